// Hand edits keep a line's timings rising: start-time bounds on the page,
// the insert/delete rules and box ranges of the line timings editor, and the
// time control's text and odometer.
#include "editor/LineTimingRules.h"
#include "editor/TimeSpinText.h"

#include <gtest/gtest.h>

#include <vector>

namespace vocora {
namespace {

tTimingsLineType LineWith(std::vector<tTimingMemoryData> timings)
{
    tTimingsLineType line;
    line.SetText("some words here");
    line.Timings = std::move(timings);
    return line;
}

TEST(InsertTiming, TheCasesOfTheEditor)
{
    // Each expected timing sits halfway between its neighbours. {3,400} and {5,1000} give {4,700}.
    // Counts 3 and 4 leave no whole count between them, and offsets 400 and 401 leave no
    // millisecond. A lone {4,800} gets {2,400}, halfway from zero. A line without timings gets
    // {1,0}.
    struct {
        std::vector<tTimingMemoryData> Timings;
        int Selected;
        tInsertTimingResult Result;
        bool NoCharacterRoom, NoTimeRoom;
        tTimingMemoryData Inserted;
    } cases[] = {
        {{{3, 400}, {5, 1000}}, 1, tInsertTimingResult::Inserted, false, false, {4, 700}},
        {{{3, 400}, {4, 900}}, 1, tInsertTimingResult::NoRoom, true, false, {}},
        {{{2, 400}, {6, 401}}, 1, tInsertTimingResult::NoRoom, false, true, {}},
        {{{4, 800}}, 0, tInsertTimingResult::Inserted, false, false, {2, 400}},
        {{{4, 800}}, -1, tInsertTimingResult::NoSelection, false, false, {}},
        {{}, -1, tInsertTimingResult::Inserted, false, false, {1, 0}},
    };
    for (const auto &c : cases) {
        tTimingsLineType line = LineWith(c.Timings);
        const tInsertTimingOutcome out = InsertTimingBefore(line, c.Selected, true);
        EXPECT_EQ(out.Result, c.Result);
        EXPECT_EQ(out.NoCharacterRoom, c.NoCharacterRoom);
        EXPECT_EQ(out.NoTimeRoom, c.NoTimeRoom);
        // NewIndex is where the new timing landed; the count check guards the indexing that
        // follows.
        if (c.Result == tInsertTimingResult::Inserted) {
            ASSERT_EQ(line.Count(), static_cast<int>(c.Timings.size()) + 1);
            EXPECT_EQ(line.Timings[out.NewIndex].RevealCount, c.Inserted.RevealCount);
            EXPECT_EQ(line.Timings[out.NewIndex].Offset, c.Inserted.Offset);
        } else {
            EXPECT_EQ(line.Count(), static_cast<int>(c.Timings.size())) << "nothing inserted";
        }
    }
    // With no text and no timings the call answers EmptyLine and inserts nothing.
    tTimingsLineType empty;
    EXPECT_EQ(InsertTimingBefore(empty, -1, false).Result, tInsertTimingResult::EmptyLine);
    EXPECT_EQ(empty.Count(), 0);
}

// Each return is the row to select next. Deleting index 1 of three leaves the former third row
// there, so 1. Deleting the last of two falls back to 0. Deleting the only one leaves nothing, so
// -1.
TEST(DeleteTiming, SelectsTheRowNowAtTheIndexOrTheOneBefore)
{
    tTimingsLineType line = LineWith({{1, 10}, {2, 20}, {3, 30}});
    EXPECT_EQ(DeleteTimingAt(line, 1), 1);
    EXPECT_EQ(DeleteTimingAt(line, 1), 0) << "the last one was deleted";
    EXPECT_EQ(DeleteTimingAt(line, 0), -1);
    EXPECT_EQ(line.Count(), 0);
}

TEST(TimingBoxes, RangesLieBetweenTheNeighboursAndTheLineLimit)
{
    tLyricsData part;
    for (int32_t start : {1000, 5000})
        part.AddLine()->StartTime = start;
    part.GetLine(0)->SetText("hello");
    part.GetLine(0)->Timings = {{1, 100}, {3, 400}, {5, 900}};
    // The limit is the next line's start less this line's start less one: 5000 - 1000 - 1 = 3999.
    EXPECT_EQ(LineTimeLimit(part, 0), 3999);
    EXPECT_EQ(LineTimeLimit(part, 1), 65535) << "the last line of a part";
    part.GetLine(1)->StartTime = 500;
    // With the next line earlier, -501 is masked to 16 bits, giving 65035.
    EXPECT_EQ(LineTimeLimit(part, 0), (500 - 1000 - 1) & 0xFFFF) << "wraps like the stored offset";

    // Timing 0 is bounded one below its right neighbour {3,400}: offsets 0 to 399, counts 0 to 2.
    // Timing 2 starts one above its left neighbour and ends at the limit 3999 and the text length
    // 5.
    const tTimingBoxRanges first = TimingBoxRanges(*part.GetLine(0), 0, 3999, 5);
    EXPECT_EQ(first.TimeMin, 0);
    EXPECT_EQ(first.TimeMax, 399);
    EXPECT_EQ(first.CharMin, 0);
    EXPECT_EQ(first.CharMax, 2);
    const tTimingBoxRanges last = TimingBoxRanges(*part.GetLine(0), 2, 3999, 5);
    EXPECT_EQ(last.TimeMin, 401);
    EXPECT_EQ(last.TimeMax, 3999);
    EXPECT_EQ(last.CharMin, 4);
    EXPECT_EQ(last.CharMax, 5);
}

TEST(StartTimes, SelectingALinePushesItsStartPastTheLineBefore)
{
    tLyricsData part;
    for (int i = 0; i < 4; ++i)
        part.AddLine()->SetText("a line");
    part.GetLine(0)->StartTime = 1000;
    part.GetLine(1)->StartTime = 3000;
    part.GetLine(1)->Timings = {{3, 800}, {6, 1500}};
    part.GetLine(2)->StartTime = 4000; // before line 1's last timing (4500)
    part.GetLine(3)->StartTime = 0;    // not started

    EXPECT_EQ(ClampStartTime(part, 2), 3000 + 1 + 1500);
    EXPECT_EQ(part.GetLine(2)->StartTime, 4501);
    const tStartTimeBounds b = StartTimeBounds(part, 2);
    EXPECT_EQ(b.Upper, 4501 + 100000) << "the next line has no start yet";
    EXPECT_EQ(StartTimeBounds(part, 0).Lower, 0);
    EXPECT_EQ(StartTimeBounds(part, 0).Upper, 2999);
    part.GetLine(0)->StartTime = 5000;
    EXPECT_EQ(ClampStartTime(part, 0), 2999);
}

TEST(TimingWarning, MarksUntimedLinesWithWords)
{
    tTimingsLineType line;
    // Only a line without timings whose text holds more than one word, ignoring surrounding
    // blanks, gets the warning.
    EXPECT_TRUE(NeedsTimingWarning(line, u" two words "));
    EXPECT_FALSE(NeedsTimingWarning(line, u"  oneword  "));
    EXPECT_FALSE(NeedsTimingWarning(line, u"   "));
    line.Timings = {{3, 0}};
    EXPECT_FALSE(NeedsTimingWarning(line, u"two words"));
}

TEST(TimeSpinText, TextFromTimeAndBack)
{
    // 3723004 ms is 1 h, 2 min, 3 s and 4 ms. The optional bounds clamp first: -5 becomes 0, and
    // 70000 becomes 65535, which shows as 1 min 5.535 s.
    EXPECT_EQ(TimeToText(3723004), "01:02:03.004");
    EXPECT_EQ(TimeToText(-5, 0), "00:00:00.000");
    EXPECT_EQ(TimeToText(7200000), "02:00:00.000") << "no upper bound";
    EXPECT_EQ(TimeToText(70000, 0, 65535), "00:01:05.535");
    EXPECT_EQ(TextToTime("01:02:03.004"), 3723004);
    EXPECT_EQ(TextToTime("00:75:99.000"), 75 * 60000 + 99000) << "normalised later, accepted now";
    EXPECT_EQ(TextToTime("0x:0 :01.2__"), 1200) << "other characters read as 0";
}

TEST(TimeSpinText, StepsLikeAnOdometer)
{
    // Position indexes HH:MM:SS.mmm: 11 is the last millisecond digit, 9 the hundreds of
    // milliseconds, 4 the units of minutes and 2 a colon. A step carries into or borrows from the
    // fields to its left and wraps past 99 hours, so 0 less 100 ms is 99:59:59.900.
    struct {
        const char *Text;
        int Position, Delta;
        const char *Expected;
    } cases[] = {
        {"00:00:59.999", 11, +1, "00:01:00.000"},
        {"00:00:00.000", 9, -1, "99:59:59.900"},
        {"00:00:00.000", 9, +1, "00:00:00.100"},
        {"99:59:59.999", 11, +1, "00:00:00.000"},
        {"00:00:10.000", 2, +1, "00:00:10.000"}, // a separator
        {"00:09:00.000", 4, +1, "00:10:00.000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StepTimeText(c.Text, c.Position, c.Delta), c.Expected) << c.Text << " at " << c.Position;
}

} // namespace
} // namespace vocora
