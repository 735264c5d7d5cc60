// What the commands do with the files they are asked to write: a target the
// user may not write, or a folder, is refused and left alone; a device or a
// FIFO is written into, never replaced by a file; a damaged song is not
// written unless asked; and every failure names the file and the cause.
#include "document/VocoraData.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"
#include "testsupport/TargetFixtures.h"
#include "testsupport/ToolRun.h"
#include "testsupport/WaveFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vocora;
using namespace vocora::test;
namespace fs = std::filesystem;

namespace {

struct tWriterCommand {
    const char *Name;
    std::string Arguments; // OUT stands for the target
    std::string Starts;    // how the file written begins
};

// The commands that write a file the user names, and inputs for each.
std::vector<tWriterCommand> WriterCommands(const tTempDir &dir)
{
    WriteSong(dir / "song.vrd", {.Name = "Song", .Parts = {{"one line"}}});
    WriteFile(dir / "song.lrc", tFileBytes{'[', '0', '0', ':', '0', '1', ']', 'l', 'a', '\n'});
    WriteBytes(dir / "in.wav", WaveBytes({}, tFrames(1000, {1000, 0})));
    WriteFile(dir / "picture.png", MakePng(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)));
    const std::string song = Quote(dir / "song.vrd");
    return {
        {"resave", "resave " + song + " OUT", "VRDF"},
        {"import", "import " + Quote(dir / "song.lrc") + " -o OUT", "VRDF"},
        {"export-lrc", "export-lrc " + song + " -o OUT", "[ar:]"},
        {"render", "render " + song + " --time 0 --size 32x24 -o OUT", "\x89PNG"},
        {"picture", "picture " + Quote(dir / "picture.png") + " -o OUT", "\x89PNG"},
        {"suppress", "suppress " + Quote(dir / "in.wav") + " OUT", "RIFF"},
    };
}

tRun RunWriter(const tWriterCommand &command, const fs::path &target)
{
    std::string arguments = command.Arguments;
    arguments.replace(arguments.find("OUT"), 3, Quote(target));
    return RunTool(arguments);
}

} // namespace

TEST(WriteTargets, ReadOnlyFilesAndFoldersAreRefusedWithTheFileAndTheCause)
{
    tTempDir dir;
    const fs::path readOnly = dir / "read-only.out";
    const fs::path folder = dir / "folder.out";
    fs::create_directory(folder);
    const struct {
        fs::path Target;
        const char *Cause;
    } targets[] = {{readOnly, "Permission denied"}, {folder, "Is a directory"}};

    for (const auto &command : WriterCommands(dir)) {
        // Marked read-only: refused even as root, as the desktop refuses it.
        fs::remove(readOnly);
        std::ofstream(readOnly) << "the user's file";
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::vector<std::string> before = FolderNames(dir.Path);
        for (const auto &t : targets) {
            const tRun run = RunWriter(command, t.Target);
            EXPECT_EQ(run.Exit, 1) << command.Name << " " << t.Target << ": " << run.Out;
            EXPECT_NE(run.Out.find(t.Target.string()), std::string::npos) << command.Name << ": " << run.Out;
            EXPECT_NE(run.Out.find(t.Cause), std::string::npos) << command.Name << ": " << run.Out;
        }
        EXPECT_EQ(ReadFileBytes(readOnly), "the user's file") << command.Name;
        EXPECT_TRUE(fs::is_empty(folder)) << command.Name;
        EXPECT_EQ(FolderNames(dir.Path), before) << command.Name << " left nothing beside them";
    }
}

TEST(WriteTargets, DevicesAndFifosAreWrittenIntoAndStayWhatTheyWere)
{
    tTempDir dir;
    const fs::path null = DeviceNode(dir.Path, "null", 3);
    const fs::path fifo = dir / "pipe";
    for (const auto &command : WriterCommands(dir)) {
        const tRun toNull = RunWriter(command, null);
        EXPECT_EQ(toNull.Exit, 0) << command.Name << ": " << toNull.Out;
        EXPECT_TRUE(fs::is_character_file(null)) << command.Name;

        tFifoReader reader(fifo);
        const tRun toFifo = RunWriter(command, fifo);
        const std::string bytes = reader.Finish();
        EXPECT_EQ(toFifo.Exit, 0) << command.Name << ": " << toFifo.Out;
        EXPECT_TRUE(fs::is_fifo(fifo)) << command.Name;
        EXPECT_EQ(bytes.substr(0, command.Starts.size()), command.Starts) << command.Name;
    }
}

TEST(WriteTargets, ADamagedSongIsNotWrittenUnlessForced)
{
    tTempDir dir;
    WriteDamagedSong(dir / "damaged.vrd", {.Name = "Damaged", .Parts = {{"one", "two"}}});
    const std::string damaged = Quote(dir / "damaged.vrd");
    fs::create_directory(dir / "converted");
    const struct {
        const char *Name;
        std::string Arguments;
        fs::path Written;
    } cases[] = {
        {"resave", "resave " + damaged + " " + Quote(dir / "out.vrd"), dir / "out.vrd"},
        {"import", "import " + damaged + " -o " + Quote(dir / "out.vrd"), dir / "out.vrd"},
        {"convert", "convert -o " + Quote(dir / "converted") + " " + damaged, dir / "converted" / "damaged.vrd"},
    };
    for (const auto &c : cases) {
        const tRun refused = RunTool(c.Arguments);
        EXPECT_NE(refused.Exit, 0) << c.Name;
        EXPECT_NE(refused.Out.find("damaged.vrd"), std::string::npos) << c.Name << ": " << refused.Out;
        EXPECT_NE(refused.Out.find("damaged"), std::string::npos) << c.Name << ": " << refused.Out;
        EXPECT_FALSE(fs::exists(c.Written)) << c.Name;

        const tRun forced = RunTool(c.Arguments + " --force");
        EXPECT_EQ(forced.Exit, 0) << c.Name << ": " << forced.Out;
        EXPECT_TRUE(fs::exists(c.Written)) << c.Name;
        fs::remove(c.Written);
    }
    // Written over itself, a damaged song stays as it was.
    const std::string before = ReadFileBytes(dir / "damaged.vrd");
    EXPECT_NE(RunTool("resave " + damaged + " " + damaged).Exit, 0);
    EXPECT_EQ(ReadFileBytes(dir / "damaged.vrd"), before);
}

// A temporary folder that takes no more bytes (the file size limit stands in
// for a full disk) fails the load that needs it with a message naming the
// song, the folder and the cause, and the song is not written with less.
TEST(WriteTargets, AFullTemporaryFolderNeverStripsASong)
{
    tTempDir dir;
    WriteFile(dir / "music.ogg", tFileBytes(100000, 'M'));
    tVocoraData song;
    song.MediaIsFile = song.EmbedMedia = true;
    song.MediaFileName.Set((dir / "music.ogg").string());
    song.GetPart(0)->AddLine()->SetText("la la");
    ASSERT_EQ(song.SaveToFile(dir / "s.vrd"), 0);
    const std::string before = ReadFileBytes(dir / "s.vrd");
    fs::create_directory(dir / "tmp");

    const tRun run = RunTool("resave " + Quote(dir / "s.vrd") + " " + Quote(dir / "s.vrd"),
                             "trap '' XFSZ; ulimit -f 40; TMPDIR=" + Quote(dir / "tmp") + " ");
    EXPECT_EQ(run.Exit, 1) << run.Out;
    // Our own folder in the temporary folder.
    const fs::path ours = dir / "tmp" / ("vocora-" + std::to_string(::getuid()));
    EXPECT_NE(run.Out.find((dir / "s.vrd").string() + ": cannot copy the embedded media to the temporary folder (" +
                           ours.string() + "): File too large"),
              std::string::npos)
        << run.Out;
    EXPECT_EQ(ReadFileBytes(dir / "s.vrd"), before);
    EXPECT_TRUE(fs::is_empty(ours));
}
