// The recorder turns pointer moves and taps into start times and timings:
// start time at the first touch (plus the part's offset), one timing per
// newly lit character, skipped lines started together, nothing unlit, the
// music paused at each line's end with Auto-Pause, taps equal to a drag.
#include "editor/TimingRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace vocora {

// Timings compare by value here (the record itself is a plain stored layout).
bool operator==(const tTimingMemoryData &a, const tTimingMemoryData &b)
{
    // Defined in vocora beside the type, so EXPECT_EQ on timings and on vectors of them finds it.
    return a.RevealCount == b.RevealCount && a.Offset == b.Offset;
}

namespace {

// A clock the test moves by hand; Pause and Play as the player does them.
struct tHandClock : tRecorderMedia {
    // The position the recorder reads; tests set it before each event.
    int32_t Now = 0;
    bool Paused = false;
    int Pauses = 0, Plays = 0;
    int32_t GetPosition() override { return Now; }
    // The media counts as playing throughout; only the paused flag changes.
    bool IsPlaying() override { return true; }
    bool IsPaused() override { return Paused; }
    void Play() override { Paused = false, ++Plays; }
    void Pause() override { Paused = true, ++Pauses; }
};

// Every glyph 10 pixels wide.
struct tEvenGlyphs : tLineMeasure {
    const tLyricsData &Part;
    explicit tEvenGlyphs(const tLyricsData &part) : Part(part) {}
    int GlyphCount(int line) const override { return static_cast<int>(Part.GetLine(line)->Text().size()); }
    // The first n glyphs are n * 10 wide, so x = c * 10 + 1 lies just past glyph c and lights c
    // characters.
    int WidthOfFirst(int, int glyphs) const override { return glyphs * 10; }
};

struct tRecorderFixture : ::testing::Test {
    tVocoraData Song;
    tLyricsData &Part = *Song.GetPart(0);
    tHandClock Clock;
    tEvenGlyphs Glyphs{Part};
    // Declared after Song, Part and Clock, so those exist when the recorder is built, since
    // members initialise in declaration order.
    tTimingRecorder Recorder{Song, 0, Clock};

    void SetUp() override
    {
        Song.Multibyte = false;
        // Lines are added after the recorder is built; the recorder reads them through the song.
        for (const char *text : {"Hello world", "so long", "and fare-well", "good night"})
            Part.AddLine()->SetText(text);
    }
    const std::vector<tTimingMemoryData> &Timings(int line) { return Part.GetLine(line)->Timings; }
    // A held pointer at x on `row`, `ms` into the song.
    bool Drag(int row, int x, int32_t ms)
    {
        Clock.Now = ms;
        // Passes on PointerMoved's result: true when the move was taken, false when it was
        // ignored.
        return Recorder.PointerMoved(row, x, true, Glyphs);
    }
};

TEST_F(tRecorderFixture, ADragAlongTheFirstLineStartsItAtTheTouchAndTimesEveryNewCharacter)
{
    Part.StartOffset = 2000;
    EXPECT_TRUE(Drag(0, 0, 1000)) << "the left edge starts the line, nothing lit";
    EXPECT_EQ(Part.GetLine(0)->StartTime, 3000) << "media position + the part's start offset";
    EXPECT_TRUE(Timings(0).empty());
    for (int c = 1; c <= 11; ++c)
        Drag(0, c * 10 + 1, 1000 + c * 50);
    ASSERT_EQ(Timings(0).size(), 11u);
    for (int c = 1; c <= 11; ++c)
        EXPECT_EQ(Timings(0)[c - 1], (tTimingMemoryData{static_cast<uint8_t>(c), static_cast<uint16_t>(c * 50)}));
    EXPECT_EQ(Recorder.LitCount(), 11);

    // Several characters passed within one event make one timing; beyond the
    // end of the text the whole line is lit.
    Drag(1, 35, 2000);
    EXPECT_EQ(Timings(1), (std::vector<tTimingMemoryData>{{3, 0}}));
    Drag(1, 500, 2100);
    EXPECT_EQ(Timings(1).back(), (tTimingMemoryData{7, 100}));
}

TEST_F(tRecorderFixture, NothingIsUnlitOrRecordedBackwardsNorWithoutTheButton)
{
    Drag(1, 0, 500);
    Drag(1, 61, 900);
    const auto before = Timings(1);
    EXPECT_FALSE(Drag(1, 21, 1000)) << "moving left along the line";
    EXPECT_FALSE(Drag(0, 200, 1100)) << "rows above the current line are ignored";
    EXPECT_FALSE(Recorder.PointerMoved(1, 200, false, Glyphs)) << "button up";
    EXPECT_FALSE(Drag(-1, 200, 1200)) << "below the last row";
    EXPECT_EQ(Timings(1), before);
    EXPECT_EQ(Recorder.LitCount(), 6);
    EXPECT_EQ(Recorder.CurrentLine(), 1);
    EXPECT_EQ(Part.GetLine(0)->StartTime, 500) << "a skipped first line starts with the one entered";
}

TEST_F(tRecorderFixture, AJumpOverLinesStartsTheSkippedLinesTogetherWithoutTimings)
{
    Drag(0, 0, 100);
    Drag(0, 500, 900);
    // Jumping from row 0 straight to row 3 starts rows 1, 2 and 3 at the same 4000.
    Drag(3, 0, 4000);
    for (int line : {1, 2, 3})
        EXPECT_EQ(Part.GetLine(line)->StartTime, 4000);
    EXPECT_TRUE(Timings(1).empty());
    EXPECT_TRUE(Timings(2).empty());
    EXPECT_EQ(Part.GetLine(0)->StartTime, 100);
}

TEST_F(tRecorderFixture, AutoPauseStopsAtTheLineEndAndTheLeftEdgeResumes)
{
    Recorder.AutoPause = true;
    Drag(0, 0, 0);
    Drag(0, 60, 300);
    EXPECT_FALSE(Clock.Paused);
    Drag(0, 500, 600);
    EXPECT_TRUE(Clock.Paused) << "the whole line is lit";
    EXPECT_FALSE(Drag(1, 40, 700)) << "nothing is recorded while paused";
    EXPECT_EQ(Recorder.CurrentLine(), 0);
    EXPECT_TRUE(Recorder.PointerMoved(1, 0, false, Glyphs)) << "x < 1 resumes, even with the button up";
    EXPECT_FALSE(Clock.Paused);
    EXPECT_TRUE(Drag(1, 0, 800));
    EXPECT_EQ(Part.GetLine(1)->StartTime, 800);

    Recorder.AutoPause = false;
    Drag(1, 500, 900);
    EXPECT_FALSE(Clock.Paused) << "without Auto-Pause the music plays on";
}

TEST_F(tRecorderFixture, OffsetsKeepRisingAtTheEdgesOfTheSixteenBitOffset)
{
    Drag(0, 0, 1000);
    Drag(0, 11, 1200);
    // A second glyph in the same millisecond raises the last timing's count instead of adding a
    // timing: {2, 200}.
    Drag(0, 21, 1200);
    EXPECT_EQ(Timings(0), (std::vector<tTimingMemoryData>{{2, 200}})) << "one millisecond, one timing";
    // 70000 ms past the start does not fit in 16 bits, so the offset is held at 65535. The next
    // timing, also held there, merges with it, leaving {4, 65535}.
    Drag(0, 31, 1000 + 70000);
    Drag(0, 41, 1000 + 80000);
    EXPECT_EQ(Timings(0).back(), (tTimingMemoryData{4, 65535})) << "a 70 s line holds its last offset";
    EXPECT_EQ(Timings(0).size(), 2u);
}

TEST(NextSyllable, EndsAfterTheNextSpaceHyphenOrExtraSeparator)
{
    // Index 3 is a space, 8 the hyphen, 13 a space, 16 the slash and 20 the length. The end lies
    // one past the separator: 0 gives 4, 4 gives 9, and 14 with '/' gives 17. A lit count of 3
    // sits on the space and runs on to 9, and 20 stays 20.
    const std::u16string text = u"and fare-well to/you";
    struct {
        int Lit;
        char16_t Extra;
        int Expected;
    } cases[] = {{0, 0, 4}, {4, 0, 9}, {9, 0, 14}, {14, 0, 20}, {14, u'/', 17}, {20, 0, 20}, {3, 0, 9}};
    for (const auto &c : cases)
        EXPECT_EQ(NextSyllableEnd(text, c.Lit, c.Extra), c.Expected) << c.Lit;
}

TEST_F(tRecorderFixture, TapsWriteWhatTheSameDragWrites)
{
    // The drag: line 2 ("and fare-well") lit syllable by syllable, then line 3.
    tVocoraData dragSong;
    dragSong.Multibyte = false;
    // A second song with the same texts, driven by a drag, is the reference the taps must match.
    for (const auto &line : Part.Lines)
        dragSong.GetPart(0)->AddLine()->SetText(line->Text());
    tHandClock dragClock;
    tTimingRecorder drag(dragSong, 0, dragClock);
    tEvenGlyphs glyphs(*dragSong.GetPart(0));
    const auto dragTo = [&](int row, int x, int32_t ms) {
        dragClock.Now = ms;
        drag.PointerMoved(row, x, true, glyphs);
    };
    dragTo(2, 0, 1000);
    // x = 41, 91 and 200 light 4, 9 and all 13 characters of "and fare-well", which are the ends
    // of its syllables.
    dragTo(2, 41, 1300);
    dragTo(2, 91, 1700);
    dragTo(2, 200, 2100);
    dragTo(3, 0, 2500);
    dragTo(3, 51, 2800);

    // The taps at the same moments.
    const auto at = [&](int32_t ms) { Clock.Now = ms; };
    at(900);
    Recorder.NextLine(); // line 0
    Recorder.NextLine(); // line 1
    at(1000);
    Recorder.NextLine();
    // Each tap lights up to the next syllable end, giving 4, 9 and 13 at offsets 300, 700 and
    // 1100.
    for (int32_t ms : {1300, 1700, 2100}) {
        at(ms);
        EXPECT_TRUE(Recorder.Tap(0));
    }
    EXPECT_FALSE(Recorder.Tap(0)) << "the line is whole";
    at(2500);
    Recorder.NextLine();
    at(2800);
    Recorder.Tap(0);

    for (int line : {2, 3}) {
        EXPECT_EQ(Part.GetLine(line)->StartTime, dragSong.GetPart(0)->GetLine(line)->StartTime) << line;
        EXPECT_EQ(Timings(line), dragSong.GetPart(0)->GetLine(line)->Timings) << line;
    }
    EXPECT_EQ(Timings(2), (std::vector<tTimingMemoryData>{{4, 300}, {9, 700}, {13, 1100}}));
}

TEST_F(tRecorderFixture, BackspaceTakesTapsAndLineStartsBack)
{
    Clock.Now = 500;
    Recorder.Tap(0); // starts line 0, nothing lit
    EXPECT_EQ(Part.GetLine(0)->StartTime, 500);
    EXPECT_TRUE(Timings(0).empty());
    Clock.Now = 800;
    Recorder.Tap(0); // "Hello " sung in 300 ms
    Clock.Now = 1200;
    Recorder.NextLine();
    Clock.Now = 1300;
    Recorder.Tap(0);

    EXPECT_TRUE(Recorder.UndoTap());
    EXPECT_TRUE(Timings(1).empty());
    EXPECT_EQ(Recorder.CurrentLine(), 1);
    EXPECT_TRUE(Recorder.UndoTap()) << "the Enter";
    EXPECT_EQ(Recorder.CurrentLine(), 0);
    EXPECT_EQ(Part.GetLine(1)->StartTime, 0);
    EXPECT_TRUE(Recorder.UndoTap());
    EXPECT_TRUE(Timings(0).empty());
    EXPECT_EQ(Recorder.LitCount(), 0);
    EXPECT_EQ(Recorder.CurrentLine(), 0) << "the line stays started";

    Clock.Now = 900; // tapped again, later
    Recorder.Tap(0);
    // The line kept its start, so the new tap's offset is 900 - 500 = 400.
    EXPECT_EQ(Timings(0), (std::vector<tTimingMemoryData>{{6, 400}}));
    Recorder.UndoTap();
    EXPECT_TRUE(Recorder.UndoTap()) << "the line's start";
    EXPECT_EQ(Recorder.CurrentLine(), -1);
    EXPECT_EQ(Part.GetLine(0)->StartTime, 0);
    EXPECT_TRUE(Timings(0).empty());
    EXPECT_FALSE(Recorder.UndoTap());
}

TEST_F(tRecorderFixture, TapsWithAutoPauseStopAtTheLineEndAndEnterResumes)
{
    Recorder.AutoPause = true;
    Recorder.NextLine();
    Recorder.Tap(0);
    Recorder.Tap(0);
    EXPECT_TRUE(Clock.Paused);
    EXPECT_FALSE(Recorder.Tap(0));
    Clock.Now = 3000;
    EXPECT_TRUE(Recorder.NextLine());
    EXPECT_FALSE(Clock.Paused);
    EXPECT_EQ(Part.GetLine(1)->StartTime, 3000);
}

TEST_F(tRecorderFixture, ClearingThePartForgetsEveryTimingAndStartTime)
{
    Drag(0, 0, 100);
    Drag(2, 50, 400);
    Recorder.ClearPart();
    for (const auto &line : Part.Lines) {
        EXPECT_TRUE(line->Timings.empty());
        EXPECT_EQ(line->StartTime, 0);
    }
    EXPECT_EQ(Recorder.CurrentLine(), -1);
}

} // namespace
} // namespace vocora
