// vocora-tool find and codes, run as a script runs them.

#include "testsupport/ToolRun.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace vocora {
namespace {

using test::Quote;
using test::RunTool;
using test::tTempDir;
using test::WriteSong;

// The test builds one shell line per run and compares stdout and exit code. Matching paths are
// printed one per line, in the order given by the expected strings.
TEST(FinderCommands, FindPrintsEveryMatchingPathAndAnswersByExitCode)
{
    tTempDir dir;
    std::filesystem::create_directories(dir / "with blanks" / "deeper");
    // The folder name holds a blank and sits one level deeper, so the search must go below the top
    // folder and Quote must keep the blank inside one argument. The lyric holds uppercase Cyrillic
    // for the --mode end check.
    WriteSong(dir / "with blanks" / "deeper" / "one.vrd",
              {.Name = "Love Song", .Artist = "Ann", .Parts = {{"hello there"}, {"goodbye ЛЮБОВЬ"}}, .Wide = true});
    WriteSong(dir / "two.vrd", {.Name = "Other", .Artist = "Lovelace", .Parts = {{"nothing here"}}});

    const auto one = (dir / "with blanks" / "deeper" / "one.vrd").string();
    const auto two = (dir / "two.vrd").string();
    // With no field option only song names are searched, ignoring case. "love" matches "Love Song"
    // in one.vrd, while the artist "Lovelace" in two.vrd is not looked at.
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " love").Out, one + "\n"); // song names by default
    // With both --artist and --song-name, "LOVE" matches two.vrd through "Lovelace" and one.vrd
    // through "Love Song". two.vrd is expected first.
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " LOVE --artist --song-name").Out, two + "\n" + one + "\n");
    // --mode end needs the lyric to end with the word. "goodbye ЛЮБОВЬ" does, even though it is
    // typed here in lowercase.
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " любовь --lyrics --mode end").Out, one + "\n");
    // --mode not reverses the match. one.vrd's lyric holds "hello there", so only two.vrd is
    // printed.
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " hello --lyrics --mode not").Out, two + "\n");
    // --file-name with --mode start matches one.vrd by the "one" at the start of its file name.
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " one --file-name --mode start").Out, one + "\n");

    const auto none = RunTool("find " + Quote(dir.Path) + " absent");
    // No match gives exit 1 with nothing printed, a missing folder gives 2, and an unknown --mode
    // value gives 64, so a script can tell the three apart.
    EXPECT_EQ(none.Exit, 1);
    EXPECT_EQ(none.Out, "");
    EXPECT_EQ(RunTool("find " + Quote(dir / "missing") + " love").Exit, 2);
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " love --mode sideways").Exit, 64);

    // Names ended by a zero byte, for names that hold a line break; "--"
    // ends the options, so a folder may begin with "-".
    std::filesystem::create_directories(dir / "-x");
    WriteSong(dir / "-x" / "line\nbreak.vrd", {.Name = "Love Me"});
    const auto broken = (dir / "-x" / "line\nbreak.vrd").string();
    // With -0 each path ends in a zero byte instead of "\n", so the line break inside
    // "line\nbreak.vrd" can't be read as two paths.
    EXPECT_EQ(RunTool("find " + Quote(dir / "-x") + " love -0").Out, broken + '\0');
    // RunTool's second argument is put before the command, here a cd into dir so "-x" is a
    // relative folder. The path comes back as it was given, and --null does what -0 does.
    EXPECT_EQ(RunTool("find --null -- -x love", "cd " + Quote(dir.Path) + " && ").Out, "-x/line\nbreak.vrd" + std::string(1, '\0'));
}

// The songs of a folder by name, and what each holds.
std::map<std::string, std::string> Folder(const std::filesystem::path &folder)
{
    // Only the top level is read. Keying by name means a rename and a change of bytes both make
    // two snapshots differ.
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        out[e.path().filename().string()] = test::ReadFileBytes(e.path());
    return out;
}

// The first column of a catalogue, each with ".vrd": the files it names.
std::vector<std::string> Named(const std::filesystem::path &catalogue)
{
    std::vector<std::string> out;
    std::istringstream in(test::ReadFileBytes(catalogue));
    for (std::string line; std::getline(in, line);)
        out.push_back(line.substr(1, line.find('"', 1) - 1) + ".vrd");
    return out;
}

TEST(FinderCommands, CodesRefusesABadCatalogueBeforeRenamingAnything)
{
    tTempDir dir;
    const auto songs = dir / "songs";
    std::filesystem::create_directories(songs);
    WriteSong(songs / "a.vrd", {.Name = "Alpha"});
    WriteSong(songs / "b.vrd", {.Name = "Beta"});
    std::filesystem::create_directories(dir / "a folder");
    // backup.csv holds a song under a .csv name, so the tool must judge the target by what it
    // holds and refuse it as a song.
    WriteSong(dir / "backup.csv", {.Name = "A song under another name"});
    std::ofstream(dir / "old.csv") << "an old list";
    std::ofstream(dir / "locked.csv") << "a list kept as it is";
    ::chmod((dir / "locked.csv").c_str(), 0444);
    const auto before = Folder(songs);
    // new.vrd doesn't exist, so the "it is a song" refusal can only come from its .vrd ending.
    // songs/a.vrd is refused the same way.
    const struct {
        std::string Target, Options, Cause;
    } cases[] = {
        {"nowhere/list.csv", "", "its folder does not exist"},
        {"old.csv/list.csv", "", "its folder is a file"},
        {"a folder", "--force", "it is a folder"},
        {"new.vrd", "--force", "it is a song"},
        {"songs/a.vrd", "--force", "it is a song"},
        {"backup.csv", "--force", "it is a song"},
        {"old.csv", "", "the file exists (--force replaces it)"},
        {"locked.csv", "--force", "it is read-only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Target);
        const auto target = dir / c.Target;
        const std::string kept = std::filesystem::is_regular_file(target) ? test::ReadFileBytes(target) : "";
        const auto run = RunTool("codes " + Quote(songs) + " -o " + Quote(target) + " --prefix K " + c.Options);
        EXPECT_EQ(run.Exit, 1);
        // The exact line is the tool name, the full target path, the case's cause, and then ";
        // nothing was renamed".
        EXPECT_EQ(run.Out, "vocora-tool codes: " + target.string() + ": " + c.Cause + "; nothing was renamed\n");
        EXPECT_EQ(Folder(songs), before);
        if (std::filesystem::is_regular_file(target)) {
            EXPECT_EQ(test::ReadFileBytes(target), kept);
        }
    }
    // A disk that takes nothing more: the journal can not be written before
    // the first rename, so none is made.
    const auto full = RunTool("codes " + Quote(songs) + " -o " + Quote(dir / "full.csv") + " --prefix F",
                              "trap '' XFSZ; ulimit -f 0; ");
    // ulimit -f 0 makes every write past zero bytes fail. trap '' XFSZ ignores SIGXFSZ, so the
    // failure comes back as "File too large" instead of killing the tool. The first file to fail
    // is the journal, ".full.csv.journal", next to the target.
    EXPECT_EQ(full.Exit, 1);
    EXPECT_NE(full.Out.find("vocora-tool codes: " + (dir / ".full.csv.journal").string() +
                            ": File too large; nothing was renamed\n"),
              std::string::npos)
        << full.Out;
    EXPECT_EQ(Folder(songs), before);
    // The failed journal leaves no catalogue behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / "full.csv"));

    // With --force an old list is replaced.
    const auto run = RunTool("codes " + Quote(songs) + " -o " + Quote(dir / "old.csv") + " --prefix K --force");
    EXPECT_EQ(run.Exit, 0) << run.Out;
    // With --force the old list is replaced by a catalogue whose two rows name K01.vrd and
    // K02.vrd.
    EXPECT_EQ(Named(dir / "old.csv"), (std::vector<std::string>{"K01.vrd", "K02.vrd"}));
    // "--" ends the options: a folder may begin with "-".
    std::filesystem::rename(songs, dir / "-songs");
    // After the cd, the relative -o list.csv lands in dir, and "-songs" after "--" is taken as the
    // folder.
    const auto dashed = RunTool("codes -o list.csv --prefix N -- -songs", "cd " + Quote(dir.Path) + " && ");
    EXPECT_EQ(dashed.Exit, 0) << dashed.Out;
    EXPECT_EQ(Named(dir / "list.csv"), (std::vector<std::string>{"N01.vrd", "N02.vrd"}));
}

TEST(FinderCommands, CodesKilledMidwayLeavesATrueCatalogueAndTheNextRunFinishesIt)
{
    tTempDir dir;
    const auto songs = dir / "songs";
    std::filesystem::create_directories(songs);
    // With 200 songs, the killed run is sure to have renames still left to do when it is stopped.
    for (int i = 0; i < 200; ++i)
        WriteSong(songs / ("song " + std::to_string(i) + ".vrd"), {.Name = "Song " + std::to_string(i)});
    const auto list = dir / "list.csv";
    // A first run's catalogue, which the killed second run must not leave naming files it renamed.
    ASSERT_EQ(RunTool("codes " + Quote(songs) + " -o " + Quote(list) + " --prefix K").Exit, 0);
    const auto before = Folder(songs);
    // Compares file bytes regardless of names, since a run may rename files but must not change or
    // lose what they hold.
    const auto contents = [](const std::map<std::string, std::string> &folder) {
        std::multiset<std::string> out;
        for (const auto &[name, bytes] : folder)
            out.insert(bytes);
        return out;
    };
    // Only the second run's "X" prefix makes names that start with 'X'. The songs began as "song
    // ..." and the first run gave them "K" codes.
    const auto countWith = [&](char first) {
        int n = 0;
        for (const auto &e : std::filesystem::directory_iterator(songs))
            n += e.path().filename().string()[0] == first;
        return n;
    };

    // The second run tells each rename into a pipe nobody reads: once the
    // pipe is full it waits there, a few dozen renames in, and is killed.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::fcntl(pipe[1], F_SETPIPE_SZ, 4096);
    const pid_t child = ::fork();
    // The child puts the pipe on stdout, closes both ends and runs the tool, exiting with 127 if
    // exec fails.
    if (child == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::close(pipe[1]);
        ::execl(VOCORA_TOOL, VOCORA_TOOL, "codes", songs.c_str(), "-o", list.c_str(), "--prefix", "X", "--force", "-v",
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    int renamed = 0;
    // Polls every 10 ms and stops once the X count has been nonzero and unchanged for 30 polls,
    // about 300 ms, or after 1000 polls. For counts 0, 3, 40, 40, ... `still` stays 0 until 40
    // starts repeating.
    for (int still = 0, i = 0; still < 30 && i < 1000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = countWith('X');
        still = now > 0 && now == renamed ? still + 1 : 0;
        renamed = now;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe[0]);
    // The tool must have been killed by the signal rather than finishing.
    ASSERT_TRUE(WIFSIGNALED(status));
    renamed = countWith('X');
    EXPECT_GT(renamed, 0);
    EXPECT_LT(renamed, 200);
    // Every name in the catalogue must exist. The killed run may not leave a row for a K file
    // already renamed to X, nor for an X file not yet made.
    for (const std::string &name : Named(list))
        EXPECT_TRUE(std::filesystem::exists(songs / name)) << name << " is in the catalogue but not in the folder";

    // The same command again, without --force: the stopped run is its own.
    const auto again = RunTool("codes " + Quote(songs) + " -o " + Quote(list) + " --prefix X");
    EXPECT_EQ(again.Exit, 0) << again.Out;
    EXPECT_EQ(countWith('X'), 200);
    const std::vector<std::string> named = Named(list);
    EXPECT_EQ(named.size(), 200u);
    std::set<std::string> inFolder;
    for (const auto &[name, bytes] : Folder(songs))
        inFolder.insert(name);
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), inFolder);
    EXPECT_EQ(contents(Folder(songs)), contents(before));
    EXPECT_FALSE(std::filesystem::exists(dir / ".list.csv.journal"));
}

TEST(FinderCommands, CodesRenamesWritesTheCatalogueAndReportsWhatItCouldNotRename)
{
    tTempDir dir;
    std::filesystem::create_directories(dir / "songs" / "sub");
    WriteSong(dir / "songs" / "a.vrd", {.Name = "Alpha", .Artist = "Ann"});
    WriteSong(dir / "songs" / "b.vrd", {.Name = "Beta", .Artist = "Bob"});
    WriteSong(dir / "songs" / "sub" / "c.vrd", {.Name = "Gamma", .Artist = "Cy"});
    // A file that isn't a song sits at N-05x.vrd, the name the second code would take.
    std::ofstream(dir / "songs" / "N-05x.vrd") << "a foreign file under the second code";

    // Codes begin at 4, with "N-" before and "x" after. a.vrd becomes N-04x and b.vrd would become
    // N-05x. sub/c.vrd is reached only through --subfolders and becomes N-06x inside sub.
    const auto run = RunTool("codes " + Quote(dir / "songs") + " -o " + Quote(dir / "list.csv") +
                             " --prefix N- --start 4 --end-with x --subfolders");
    // One failed rename makes the exit 1 while the other renames still happen, and the reason
    // names the name that was taken.
    EXPECT_EQ(run.Exit, 1) << run.Out;
    EXPECT_NE(run.Out.find("b.vrd keeps its name (N-05x.vrd: File exists)"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("2 renamed, 1 not renamed, 1 skipped"), std::string::npos) << run.Out;
    EXPECT_TRUE(std::filesystem::exists(dir / "songs" / "N-04x.vrd"));
    EXPECT_TRUE(std::filesystem::exists(dir / "songs" / "b.vrd"));
    // The file already at N-05x.vrd keeps its bytes, so the tool never wrote over it.
    EXPECT_EQ(test::ReadFileBytes(dir / "songs" / "N-05x.vrd"), "a foreign file under the second code");
    EXPECT_TRUE(std::filesystem::exists(dir / "songs" / "sub" / "N-06x.vrd"));
    // Each row is four quoted fields ending in CRLF: the code, or the kept name for b, then the
    // song name, the artist and "MEDIA File: .mp3".
    EXPECT_EQ(test::ReadFileBytes(dir / "list.csv"),
              "\"N-04x\",\"Alpha\",\"Ann\",\"MEDIA File: .mp3\"\r\n"
              "\"b\",\"Beta\",\"Bob\",\"MEDIA File: .mp3\"\r\n"
              "\"N-06x\",\"Gamma\",\"Cy\",\"MEDIA File: .mp3\"\r\n");

    // A missing songs folder gives exit 2, while a catalogue whose folder is missing gives 1.
    EXPECT_EQ(RunTool("codes " + Quote(dir / "nowhere") + " -o " + Quote(dir / "l.csv")).Exit, 2);
    EXPECT_EQ(RunTool("codes " + Quote(dir / "songs") + " -o " + Quote(dir / "no" / "l.csv")).Exit, 1);
    // The catalogue is there now: it is not replaced without --force.
    EXPECT_EQ(RunTool("codes " + Quote(dir / "songs") + " -o " + Quote(dir / "list.csv")).Exit, 1);
}

} // namespace
} // namespace vocora
