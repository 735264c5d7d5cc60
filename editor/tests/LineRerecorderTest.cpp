// Recording one line again: the start-time repairs around it, where the music
// starts and stops, and how pointer moves and taps light the line (a first
// touch records the moment singing begins; nothing is lit before the line's
// start, after the next line's, or by moving back or off the row).
#include "editor/LineRerecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocora {
namespace {

// Media clock driven by hand: GetPosition returns whatever Now holds, it always reports playing
// and never paused, and Play and Pause do nothing, so the tests move time only by setting Now.
struct tHandClock : tRecorderMedia {
    int32_t Now = 0;
    int32_t GetPosition() override { return Now; }
    bool IsPlaying() override { return true; }
    bool IsPaused() override { return false; }
    void Play() override {}
    void Pause() override {}
};

// Every glyph 10 pixels wide.
struct tEvenGlyphs : tLineMeasure {
    // Returned as the glyph count of every line, whatever line index is asked.
    int Count;
    explicit tEvenGlyphs(int count) : Count(count) {}
    int GlyphCount(int) const override { return Count; }
    // At 10 pixels a glyph, x = 25 lies past the first two glyphs, which end at 20, and the drags
    // below expect it to light two.
    int WidthOfFirst(int, int glyphs) const override { return glyphs * 10; }
};

// Each Timings pair is a reveal count, then an offset in milliseconds from the line's own start;
// the last offset plus StartTime is where the repairs treat the line as ending, e.g. 1000 + 700 =
// 1700.
struct tLine {
    std::string Text;
    int32_t Start;
    std::vector<std::pair<int, int>> Timings; // count, offset
};

// Appends the lines to part 0 in order; counts are cast to uint8_t and offsets to uint16_t, so
// given values must fit those ranges.
void Fill(tVocoraData &song, const std::vector<tLine> &lines)
{
    song.Multibyte = false;
    tLyricsData &part = *song.GetPart(0);
    for (const tLine &l : lines) {
        tTimingsLineType *line = part.AddLine();
        line->SetText(l.Text);
        line->StartTime = l.Start;
        for (auto [count, offset] : l.Timings)
            line->AddTiming({static_cast<uint8_t>(count), static_cast<uint16_t>(offset)});
    }
}

// Collects every line's StartTime in order, so a case checks the whole part at once, untouched
// lines included.
std::vector<int32_t> Starts(const tLyricsData &part)
{
    std::vector<int32_t> starts;
    for (const auto &line : part.Lines)
        starts.push_back(line->StartTime);
    return starts;
}

TEST(LineRerecorder, RepairsAroundTheLine)
{
    struct tCase {
        const char *Name;
        std::vector<tLine> Lines;
        int Line;
        bool StartTooLate, FinishTooEarly;
        std::vector<int32_t> Starts;
    };
    // Last case traced: line a ends at 1000 + 4000 = 5000, so rerecorded line b moves to 5001, and
    // line c, still at 3500 and now before b, is set to 0.
    const std::vector<tCase> cases = {
        {"nothing asked", {{"a", 1000, {{1, 300}}}, {"b", 5000, {}}, {"c", 9000, {}}}, 1, false, false,
         {1000, 5000, 9000}},
        {"line 0 starts at 0", {{"a", 1000, {{1, 300}}}, {"b", 5000, {}}}, 0, true, false, {0, 5000}},
        {"after the previous line's end",
         {{"a", 1000, {{1, 300}, {2, 700}}}, {"b", 5000, {}}, {"c", 9000, {}}}, 1, true, false,
         {1000, 1701, 9000}},
        {"after a blank line", {{"a", 1000, {{1, 300}, {2, 700}}}, {"", 4000, {}}, {"c", 6000, {}}}, 2, true, false,
         {1000, 1701, 1702}},
        {"a blank line 0 is an ordinary previous line", {{"", 1000, {}}, {"b", 5000, {}}}, 1, true, false,
         {1000, 1001}},
        {"an untimed previous line ends at its start", {{"a", 1000, {}}, {"b", 5000, {}}}, 1, true, false,
         {1000, 1001}},
        {"next line without timings starts before the one after",
         {{"a", 1000, {}}, {"b", 3000, {}}, {"c", 8000, {}}}, 0, false, true, {1000, 7999, 8000}},
        {"last-but-one line: an untimed next line stays", {{"a", 1000, {}}, {"b", 3000, {}}}, 0, false, true,
         {1000, 3000}},
        {"a next line left starting before this one starts at 0",
         {{"a", 1000, {{1, 4000}}}, {"b", 3000, {}}, {"c", 3500, {}}}, 1, true, false, {1000, 5001, 0}},
    };
    // A fresh song per case keeps one case's repairs from reaching the next.
    for (const tCase &c : cases) {
        tVocoraData song;
        Fill(song, c.Lines);
        RepairLineTimes(song, 0, c.Line, c.StartTooLate, c.FinishTooEarly);
        EXPECT_EQ(Starts(*song.GetPart(0)), c.Starts) << c.Name;
    }
}

TEST(LineRerecorder, FinishTooEarlyKeepsTheNextLinesTimingsWhereTheyWere)
{
    tVocoraData song;
    Fill(song, {{"one", 1000, {}}, {"two", 3000, {{1, 400}, {3, 900}}}});
    RepairLineTimes(song, 0, 0, false, true);
    const tTimingsLineType &next = *song.GetPart(0)->GetLine(1);
    // The next line now starts at its first reveal, 3000 + 400, and every offset drops by 400, so
    // each reveal keeps its time in the part.
    EXPECT_EQ(next.StartTime, 3400);
    ASSERT_EQ(next.Timings.size(), 2u);
    EXPECT_EQ(next.Timings[0].Offset, 0);
    EXPECT_EQ(next.Timings[1].Offset, 500) << "still 3 900 ms into the part";
    EXPECT_EQ(next.Timings[1].RevealCount, 3);
}

TEST(LineRerecorder, MusicStartsTwoSecondsEarlyAndStopsBeforeTheNextLine)
{
    tVocoraData song;
    Fill(song, {{"a", 1500, {}}, {"b", 9000, {}}, {"c", 20000, {}}});
    tLyricsData &part = *song.GetPart(0);
    part.StartOffset = 500;
    EXPECT_EQ(RecordingPlayFrom(part, 0), 0) << "never before the media's start";
    EXPECT_EQ(RecordingPlayFrom(part, 1), 6500) << "media time: less the part's offset";
    // The stop time is one before the next line's start of 20000 and stays in part time, with no
    // offset taken off.
    EXPECT_EQ(RecordingStopTime(part, 1), 19999);
    EXPECT_EQ(RecordingStopTime(part, 2), -1) << "the last line has no stop time";
}

struct tRerecordFixture : ::testing::Test {
    tVocoraData Song;
    tHandClock Clock;
    tEvenGlyphs Glyphs{5}; // "so la"
    void SetUp() override
    {
        Fill(Song, {{"intro", 0, {{5, 800}}}, {"so la", 2000, {{5, 900}}}, {"end", 6000, {{3, 100}}}});
        // Part time is media time plus this 1000, which Drag undoes when it sets the clock.
        Song.GetPart(0)->StartOffset = 1000;
    }
    const tTimingsLineType &Line() { return *Song.GetPart(0)->GetLine(1); }
    // Sets the clock to the given part time, then moves the pointer with the button held.
    bool Drag(tLineRerecorder &r, bool onRow, int x, int32_t partTime)
    {
        Clock.Now = partTime - 1000;
        return r.PointerMoved(onRow, x, true, Glyphs);
    }
};

TEST_F(tRerecordFixture, ThePointerLightsTheLineFromItsStartToTheNextLine)
{
    tLineRerecorder r(Song, 0, 1, Clock);
    r.Begin(false, false);
    EXPECT_TRUE(Line().Timings.empty()) << "Record clears the line";
    EXPECT_EQ(r.StopTime(), 5999);
    EXPECT_EQ(r.LitCount(), -1);

    EXPECT_FALSE(Drag(r, true, 25, 1999)) << "before the line's start";
    EXPECT_FALSE(r.Started());
    EXPECT_TRUE(Drag(r, true, 3, 2100)) << "first touch inside the first glyph";
    EXPECT_EQ(r.LitCount(), 0);
    EXPECT_TRUE(Drag(r, true, 25, 2300));
    EXPECT_EQ(r.LitCount(), 2);
    EXPECT_FALSE(Drag(r, true, 5, 2400)) << "moving back unlights nothing";
    EXPECT_FALSE(Drag(r, false, 45, 2500)) << "off the row";
    EXPECT_FALSE(Drag(r, true, 0, 2500)) << "at the left edge";
    Clock.Now = 2600 - 1000;
    EXPECT_FALSE(r.PointerMoved(true, 45, false, Glyphs)) << "button not held";
    EXPECT_TRUE(Drag(r, true, 500, 2700)) << "past the end: the whole line";
    EXPECT_EQ(r.LitCount(), 5);
    ASSERT_EQ(Line().Timings.size(), 3u);
    // Traced from the drags: at 2100 the first touch gives count 0 and offset 100; x = 25 at 2300
    // lights two; x = 500 at 2700 lights all five. Each offset is the part time less the line's
    // 2000 start.
    const std::pair<int, int> expected[] = {{0, 100}, {2, 300}, {5, 700}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(Line().Timings[k].RevealCount, expected[k].first) << k;
        EXPECT_EQ(Line().Timings[k].Offset, expected[k].second) << k;
    }
    EXPECT_EQ(Line().StartTime, 2000);
}

TEST_F(tRerecordFixture, NothingIsRecordedOnceTheNextLineIsDue)
{
    tLineRerecorder r(Song, 0, 1, Clock);
    r.Begin(false, false);
    // Media time 4998 is part time 5998, one before the 5999 stop time.
    Clock.Now = 5998 - 1000;
    EXPECT_FALSE(r.OutOfTime());
    EXPECT_FALSE(Drag(r, true, 25, 5999));
    EXPECT_TRUE(r.OutOfTime());
    EXPECT_TRUE(Line().Timings.empty());

    // The last line has no stop time, so even media time 60000 does not put it out of time.
    tLineRerecorder last(Song, 0, 2, Clock);
    last.Begin(false, false);
    Clock.Now = 60000;
    EXPECT_FALSE(last.OutOfTime()) << "the last line stops only when lit or on ESC";
    EXPECT_TRUE(last.MayRecord());
}

TEST_F(tRerecordFixture, TapsLightSyllablesAndBackspaceTakesThemBack)
{
    tLineRerecorder r(Song, 0, 1, Clock);
    r.Begin(false, false);
    Clock.Now = 1500 - 1000;
    EXPECT_FALSE(r.Tap(0)) << "before the line's start";
    Clock.Now = 2200 - 1000;
    EXPECT_TRUE(r.Tap(0));
    // The first tap lights the first word with its following space, three glyphs, at offset 2200 -
    // 2000 = 200.
    EXPECT_EQ(r.LitCount(), 3) << "\"so \"";
    Clock.Now = 2500 - 1000;
    EXPECT_TRUE(r.Tap(0));
    EXPECT_EQ(r.LitCount(), 5);
    // Each undo drops the latest timing: this one returns to three lit, and a second one returns
    // to the unstarted -1 with no timings left.
    EXPECT_TRUE(r.UndoTap());
    EXPECT_EQ(r.LitCount(), 3);
    ASSERT_EQ(Line().Timings.size(), 1u);
    EXPECT_EQ(Line().Timings[0].Offset, 200);
    EXPECT_TRUE(r.UndoTap());
    EXPECT_EQ(r.LitCount(), -1);
    EXPECT_TRUE(Line().Timings.empty());
    EXPECT_EQ(Song.GetPart(0)->GetLine(2)->StartTime, 6000) << "no other line is entered";
}

} // namespace
} // namespace vocora
