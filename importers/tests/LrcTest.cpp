/*
 * Feeds LRC text to ImportLrcFile and checks the lines it builds, and writes songs with
 * ExportLrcFile and compares the bytes. LinesOf flattens the first part into text, start and
 * (reveal count, offset) pairs, so whole parts compare at once, and operator<< prints them on a
 * mismatch. The fixture's Import writes song.lrc and passes a form only when a test gives one, so
 * most imports record no result.
 */
#include "importers/LRCImporter.h"
#include "testsupport/MidiBuilder.h"
#include "importers/tests/ImportTestSupport.h"

#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

struct tLine {
    std::string Text;
    int32_t Start;
    std::vector<std::pair<int, int>> Timings;
    bool operator==(const tLine &) const = default;
};

std::ostream &operator<<(std::ostream &os, const tLine &l)
{
    os << "{" << l.Text << " @" << l.Start << ":";
    for (auto [c, o] : l.Timings)
        os << " {" << c << "," << o << "}";
    return os << "}";
}

std::vector<tLine> LinesOf(const tVocoraData &song)
{
    std::vector<tLine> out;
    for (const auto &line : song.GetPart(0)->Lines) {
        tLine l{song.LineTextForDisplay(*line), line->StartTime, {}};
        for (const auto &t : line->Timings)
            l.Timings.emplace_back(t.RevealCount, t.Offset);
        out.push_back(l);
    }
    return out;
}

std::string ReadAll(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Lrc : ::testing::Test {
    tTempDir dir;
    tVocoraData song;
    tRecordingForm form;

    tImportResult Import(const std::string &text, tImportForm *f = nullptr)
    {
        WriteFile(dir / "song.lrc", text);
        return ImportLrcFile(dir / "song.lrc", song, {}, f);
    }
};

TEST_F(Lrc, TagsGiveLinesLitJustBeforeTheNextOne)
{
    ASSERT_TRUE(Import("[ti:Song Title]\r\n[ar:Artist]\r\n[la:EN]\n[al:Album]\n[length: 03:20]\n[re:Editor]\n"
                       "[ve:1.0]\n[au:Writer]\n[by:Someone]\n"
                       "[00:10][01:10]Hello\n"
                       "[00:20]Bravo\n[00:20]alpha\n" // the same second: one line, the first after sorting
                       "[00:30]Done\n[00:32]\n"       // an empty entry ends the line before it
                       "  [00:40] Last  \nno tag here\n",
                       &form));
    EXPECT_EQ(song.SongNameText(), "Song Title");
    EXPECT_EQ(song.SongArtistText(), "Artist");
    EXPECT_EQ(song.GetPart(0)->PartName.Str(), "Imported .LRC Lyrics");
    EXPECT_TRUE(song.GetPart(0)->TimingsRecorded);
    EXPECT_FALSE(song.MediaIsFile);
    // A line without word tags is lit 3 ms before the next line's start and fully 1 ms before it,
    // with a reveal count one past its text length. Hello at 10000, with alpha at 20000, gives
    // 9997 and 9999. The final line has nothing after it and gets 2000 ms.
    EXPECT_EQ(LinesOf(song), (std::vector<tLine>{
                                 {"Hello", 10000, {{0, 9997}, {6, 9999}}},
                                 {"alpha", 20000, {{0, 9997}, {6, 9999}}},
                                 {"Done", 30000, {{0, 1997}, {5, 1999}}},
                                 {"Last", 40000, {{0, 29997}, {5, 29999}}},
                                 {"Hello", 70000, {{0, 1997}, {6, 1999}}},
                             }));
    ASSERT_EQ(form.Results.size(), 1u);
    EXPECT_EQ(form.Results[0].second, "Import of the LRC file song.lrc was sucessful. Please Note: The timings in "
                                      "this type of file are not very accurate.  For best results we strogly advise "
                                      "you re-record them.");
}

TEST_F(Lrc, FractionsOfASecondAreRead)
{
    // Digits after the seconds are a decimal fraction: .75 is 750 ms, .5 is 500 and .125 is 125. A
    // second colon reads like a point, so 08:20 is 8200.
    ASSERT_TRUE(Import("[00:05.75]a\n[00:06.5]b\n[00:07.125]c\n[00:08:20]d\n[00:08.90]e\n"));
    std::vector<std::pair<std::string, int32_t>> starts;
    for (const auto &l : LinesOf(song))
        starts.emplace_back(l.Text, l.Start);
    EXPECT_EQ(starts, (std::vector<std::pair<std::string, int32_t>>{
                          {"a", 5750}, {"b", 6500}, {"c", 7125}, {"d", 8200}, {"e", 8900}}));
}

TEST_F(Lrc, OffsetShiftsTheLinesAndWordTagsBecomeTimings)
{
    ASSERT_TRUE(Import("[offset:+500]\n[00:10.00]<00:10.00>Hel<00:10.50>lo <00:11.00>world<00:12.00>\n"
                       "[00:15.00]Plain <b>text</b>\n[00:20.00]\n"));
    // +500 moves everything 500 ms earlier: the line to 9500 and the later word tags to 10000,
    // 10500 and 11500, which sit 500, 1000 and 2000 ms in. Each tag reveals the text before it: 3,
    // 6 and 11 characters. <b> is no time tag and stays as text.
    EXPECT_EQ(LinesOf(song), (std::vector<tLine>{
                                 {"Hello world", 9500, {{3, 500}, {6, 1000}, {11, 2000}}},
                                 {"Plain <b>text</b>", 14500, {{0, 4997}, {18, 4999}}},
                             }));
    ASSERT_TRUE(Import("[offset:-250]\n[00:01]x\n"));
    // A negative offset moves lines later, so 1000 becomes 1250.
    EXPECT_EQ(LinesOf(song)[0].Start, 1250);
}

TEST_F(Lrc, ReadFailuresLeaveAnEmptySong)
{
    EXPECT_EQ(ImportLrcFile(dir / "missing.lrc", song, {}, &form).Error, tImportError::CannotRead);
    // The bad tag refuses the whole file, so the good line before it is not kept either.
    EXPECT_EQ(Import("[00:10]ok\n[00:xx]bad\n").Error, tImportError::BadTimeTag);
    EXPECT_EQ(song.GetPart(0)->Count(), 0);
    EXPECT_TRUE(form.Results.empty());
}

TEST_F(Lrc, ExportMergesRepeatedLinesAndWritesWholeSeconds)
{
    song.SetSongName("Title");
    song.SetSongArtist("Band");
    song.GetPart(0)->PartName.Set("Lead");
    // 5250 ms is written as [00:05]. 3725999 ms is 3725 whole seconds, [62:05], and " chorus "
    // merges with Chorus as one line under both tags.
    const std::vector<std::pair<std::string, int32_t>> lines = {
        {"Chorus", 5250}, {"Verse one", 65000}, {"x", 70000}, {"y", 80000}, {" chorus ", 3725999}};
    song.Multibyte = false;
    for (const auto &[text, start] : lines) {
        auto *line = song.GetPart(0)->AddLine();
        line->SetText(text);
        line->StartTime = start;
    }
    ASSERT_EQ(ExportLrcFile(dir / "out.lrc", song, 0, {}, nullptr), 0);
    EXPECT_EQ(ReadAll(dir / "out.lrc"), "[ar:Band]\r\n[by:(Exported from Vocora)]\r\n[ti:Title (Lead)]\r\n\r\n"
                                        "[00:05][62:05]Chorus \r\n[01:05]Verse one \r\n[01:10]x \r\n[01:20]y \r\n");
    // Part 1 does not exist in this one-part song.
    EXPECT_EQ(ExportLrcFile(dir / "out.lrc", song, 1, {}, nullptr), ERANGE);
    // A folder that does not exist makes the write fail with a nonzero code.
    EXPECT_NE(ExportLrcFile(dir / "no" / "such" / "folder.lrc", song, 0, {}, nullptr), 0);
}

TEST_F(Lrc, TextBeyondWindows1252IsWrittenAsUtf8AndReadBack)
{
    song.Multibyte = true;
    song.SetSongNameWide(u"さくら");
    song.GetPart(0)->AddLine()->SetWideText(u"桜の花");
    song.GetPart(0)->GetLine(0)->StartTime = 1000;
    ASSERT_EQ(ExportLrcFile(dir / "jp.lrc", song, 0, {}, nullptr), 0);
    // Wide text is written as UTF-8 behind a byte order mark.
    EXPECT_TRUE(ReadAll(dir / "jp.lrc").starts_with("\xEF\xBB\xBF[ar:]"));

    tVocoraData back;
    ASSERT_TRUE(ImportLrcFile(dir / "jp.lrc", back, {}, nullptr));
    EXPECT_TRUE(back.Multibyte);
    // The exported title carries the part name in brackets, as Title (Lead) did above, so that is
    // what reads back.
    EXPECT_EQ(back.SongNameText(), "さくら (Main Part)");
    EXPECT_EQ(LinesOf(back)[0].Text, "桜の花");
}

} // namespace
