/*
 * Tests the batch converter over a temporary folder holding a karaoke MIDI file, an LRC file, a
 * .kok file, a file that is not MIDI and a saved song. Each test calls ConvertNext until Done or
 * stops the batch early. It then checks each outcome's status, message and output path, the
 * summary line, the numbered names given when an output already exists, and which file names are
 * taken.
 */
#include "importers/BatchConverter.h"
#include "testsupport/MidiBuilder.h"

#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <set>

using namespace vocora;
using namespace vocora::test;

namespace {

struct BatchConverter : ::testing::Test {
    tTempDir dir;
    std::filesystem::path out = dir / "out";
    std::vector<std::filesystem::path> inputs;

    void SetUp() override
    {
        std::filesystem::create_directory(out);
        WriteFile(dir / "song.kar", MidiFile({tMidiTrack().Lyric(0, "a").Lyric(10, "/b").End()}));
        WriteFile(dir / "words.lrc", "[00:01]one\n[00:02]two\n");
        WriteFile(dir / "duet.kok", "x;1,0;\n");
        WriteFile(dir / "broken.mid", "not midi");
        tVocoraData song;
        song.SetSongName("Existing");
        ASSERT_EQ(song.SaveToFile(dir / "old.vrd"), 0);
        // Of these five inputs only broken.mid fails to import; the stopping test below depends on
        // their order.
        inputs = {dir / "song.kar", dir / "words.lrc", dir / "broken.mid", dir / "duet.kok", dir / "old.vrd"};
    }

    // The template's name goes into the song's year, to be seen in the output.
    static void Apply(tVocoraData &song, const std::string &name) { song.SetSongYear(name); }
};

TEST_F(BatchConverter, ConvertsEveryFileAndReportsFailures)
{
    // Two templates are given, and Apply writes the applied one's name into the song's year, so
    // each converted file shows which was used and both must appear.
    tBatchConverter converter(inputs, {"Red", "Blue"}, out, Apply, 1);
    std::set<std::string> used;
    while (!converter.Done())
        converter.ConvertNext({}, nullptr);
    ASSERT_EQ(converter.Outcomes().size(), 5u);
    for (const auto &o : converter.Outcomes()) {
        SCOPED_TRACE(o.Input.string());
        if (o.Input.filename() == "broken.mid") {
            EXPECT_EQ(o.Status, tConvertStatus::ImportFailed);
            EXPECT_EQ(o.Message, "This file is NOT a MIDI file...");
            EXPECT_TRUE(o.Output.empty());
            continue;
        }
        EXPECT_EQ(o.Status, tConvertStatus::Converted);
        EXPECT_EQ(o.Output, out / (o.Input.stem().string() + ".vrd"));
        tVocoraData song;
        ASSERT_EQ(song.LoadFromFile(o.Output, false), 0);
        EXPECT_EQ(song.SongYear(), o.Template);
        used.insert(o.Template);
    }
    EXPECT_EQ(used, (std::set<std::string>{"Red", "Blue"}));
    // Four of five convert: the MIDI, LRC and .kok imports and the saved song; broken.mid alone
    // fails and leaves no output file.
    EXPECT_EQ(converter.Summary(), "4 converted, 1 failed to import, 0 could not be written.");
    EXPECT_FALSE(std::filesystem::exists(out / "broken.vrd"));
}

TEST_F(BatchConverter, ExistingOutputsGetANumberAndStoppingKeepsTheRest)
{
    tBatchConverter first({dir / "song.kar", dir / "song.kar"}, {}, out, Apply, 1);
    EXPECT_EQ(first.ConvertNext({}, nullptr).Output, out / "song.vrd");
    // The second conversion of the same input finds song.vrd taken and puts 1 after the stem;
    // BatchOutputName then gives the next free number, 2.
    EXPECT_EQ(first.ConvertNext({}, nullptr).Output, out / "song1.vrd");
    EXPECT_EQ(BatchOutputName(out, dir / "song.kar"), out / "song2.vrd");

    tBatchConverter second(inputs, {"Red"}, out, Apply, 1);
    second.ConvertNext({}, nullptr);
    second.ConvertNext({}, nullptr);
    // After song.kar and words.lrc are converted, Stop returns the three inputs not yet converted,
    // in their given order, and ends the batch.
    EXPECT_EQ(second.Stop(), (std::vector<std::filesystem::path>{dir / "broken.mid", dir / "duet.kok", dir / "old.vrd"}));
    EXPECT_TRUE(second.Done());
}

TEST_F(BatchConverter, UnwritableOutputIsReported)
{
    // The output folder does not exist, so the import succeeds but the write fails.
    tBatchConverter converter({dir / "words.lrc"}, {}, dir / "missing" / "folder", Apply, 1);
    const auto &o = converter.ConvertNext({}, nullptr);
    EXPECT_EQ(o.Status, tConvertStatus::WriteFailed);
    EXPECT_FALSE(o.Message.empty());
    EXPECT_EQ(converter.Summary(), "0 converted, 0 failed to import, 1 could not be written.");
}

TEST(BatchFiles, OnlyKaraokeFilesAndSongsAreTaken)
{
    // Extensions match whatever their case, and only a file's last extension counts.
    for (const char *name : {"a.MID", "a.kar", "a.Midi", "a.rmi", "a.LRC", "a.kok", "a.vrd"})
        EXPECT_TRUE(IsConvertibleFile(name)) << name;
    for (const char *name : {"a.txt", "a.mp3", "mid", "a.kar.bak"})
        EXPECT_FALSE(IsConvertibleFile(name)) << name;
}

} // namespace
