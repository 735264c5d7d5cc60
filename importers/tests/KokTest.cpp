/*
 * Writes KOK text to a temporary file, imports it with ImportKokFile and checks the lines, times,
 * part settings and result message. The time after each syllable is when that syllable is
 * revealed, and Line(i) reads back line i of the first part.
 */
#include "importers/KOKImporter.h"
#include "testsupport/MidiBuilder.h"
#include "importers/tests/ImportTestSupport.h"

#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

struct Kok : ::testing::Test {
    tTempDir dir;
    tVocoraData song;
    tRecordingForm form;

    tImportResult Import(const std::string &text)
    {
        WriteFile(dir / "song.kok", text);
        return ImportKokFile(dir / "song.kok", song, {}, &form);
    }
    const tTimingsLineType &Line(int i) { return *song.GetPart(0)->GetLine(i); }
};

TEST_F(Kok, SyllablesJoinWithHyphensAndKeepTheirTimes)
{
    // Hel is at 10 s, lo at 10.5 s and world at 11 s. The line starts 1 s early, at 9000, so the
    // reveals sit 1000, 1500 and 2000 ms in, after 3, 6 and 12 characters of Hel-lo world. The
    // untimed trailing and the blank line add nothing.
    ASSERT_TRUE(Import("  Hel;10,0;lo;10,5000; world;11,0;trailing\r\n\r\n"));
    ASSERT_EQ(song.GetPart(0)->Count(), 1);
    EXPECT_EQ(song.LineTextForDisplay(Line(0)), "Hel-lo world");
    EXPECT_EQ(Line(0).StartTime, 9000);
    EXPECT_EQ(TimingsOf(Line(0)), (tTimings{{3, 1000}, {6, 1500}, {12, 2000}}));
    EXPECT_EQ(Line(0).NormalColour, 0x00FFFFu);
    EXPECT_EQ(song.GetPart(0)->PartName.Str(), "Imported .KOK Lyrics");
    EXPECT_TRUE(song.MediaIsFile);
    EXPECT_EQ(song.MediaFileName.Str(), (dir / "song.mp3").string());
    EXPECT_EQ(song.ExtraWordSeparatorChar(), u'-');
    ASSERT_EQ(form.Results.size(), 1u);
    EXPECT_EQ(form.Results[0].second,
              "Import of the KOK file song.kok was sucessful. Please Note: The timings will only be accurate for MP3 "
              "files...");
}

TEST_F(Kok, TimesAndLineStarts)
{
    // S,F is S seconds and F/10 milliseconds; what is not a number counts as 0.
    ASSERT_TRUE(Import("a;3,999;b;4,x;\n"));
    // a is at 3 s + 999/10 = 3099 ms, which starts the line at 2099. b at 4,x is 4000 ms, so it
    // sits 1901 ms in.
    EXPECT_EQ(Line(0).StartTime, 2099);
    EXPECT_EQ(TimingsOf(Line(0)), (tTimings{{1, 1000}, {3, 1901}}));

    // A line starts a second early, but only once the line above is sung.
    ASSERT_TRUE(Import("A;10,0;\nB;10,5000;\nC;20,0;\n"));
    EXPECT_EQ(Line(0).StartTime, 9000);
    // B at 10500 would start at 9500, but A is sung at 10000, so the line starts at 10002 and B
    // sits 498 ms in.
    EXPECT_EQ(Line(1).StartTime, 10002);
    EXPECT_EQ(TimingsOf(Line(1)), (tTimings{{1, 498}}));
    EXPECT_EQ(Line(2).StartTime, 19000);

    // A line whose first syllable comes before the line above ends is not
    // started after that syllable.
    ASSERT_TRUE(Import("A;10,0;B;12,0;\nC;11,0;D;13,0;\nno units\n"));
    EXPECT_EQ(Line(1).StartTime, 11000);
    EXPECT_EQ(TimingsOf(Line(1)), (tTimings{{1, 0}, {3, 2000}}));
    EXPECT_EQ(song.LineTextForDisplay(Line(2)), "");
}

TEST_F(Kok, MissingFileFailsSilently)
{
    EXPECT_EQ(ImportKokFile(dir / "none.kok", song, {}, &form).Error, tImportError::CannotRead);
    EXPECT_TRUE(form.Results.empty());
    EXPECT_FALSE(song.MediaIsFile);
}

} // namespace
