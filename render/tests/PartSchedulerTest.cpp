// The line scheduler: when lines show and end, blank lines, removal at the
// end, fading in multi-line mode and where the next-line preview goes.
#include "render/PartScheduler.h"
#include "render/tests/LyricsFixture.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

constexpr tColour kOther = RGB(0, 200, 255);

struct tScheduled {
    tVocoraData Song;
    tRenderOptions Options;
    tLyricslinePlayback Part{Options};
    tBitmap Target{kBandWidth, 2 * kBandHeight};

    void Create()
    {
        Part.Create(&Song, true, false, 600, 2 * kBandHeight, kBandWidth, 0, 0);
        Part.SetLine(0, false, 0, false);
    }
    int32_t FrameAt(int32_t t)
    {
        Target.Fill(kBack);
        return Part.Frame(Target, nullptr, false, nullptr, t);
    }
    // Plays on like the window: the wanted line becomes current after the frame.
    int32_t PlayTo(int32_t from, int32_t to)
    {
        for (int32_t t = from; t <= to; t += 20) {
            const int32_t wanted = FrameAt(t);
            if (wanted != Part.CurrentIndex)
                Part.SetLine(wanted, false, 0, false);
        }
        return Part.CurrentIndex;
    }
};

} // namespace

TEST(LyricsScheduler, FirstLineShowsEarlyUnlessShowFirstLine)
{
    for (bool showFirst : {false, true}) {
        tScheduled s;
        SetUpSong(s.Song, kTextHighlightLine, {{"first line", 2000, {{10, 1000}}}});
        s.Options.ShowFirstLine = showFirst;
        s.Create();
        s.FrameAt(1199); // 1199 + 800 < 2000
        EXPECT_EQ(InkOf(s.Target, kNormal).Count > 0, showFirst);
        s.FrameAt(1200);
        EXPECT_GT(InkOf(s.Target, kNormal).Count, 0);
    }
}

TEST(LyricsScheduler, LastLineIsRemovedAtTheEndOnlyWhenAsked)
{
    for (bool remove : {true, false}) {
        tScheduled s;
        SetUpSong(s.Song, kTextHighlightLine, {{"only line", 0, {{9, 1000}}}});
        s.Options.RemoveLyricsAtSongEnd = remove;
        s.Create();
        EXPECT_EQ(s.PlayTo(0, 2000), remove ? 1 : 0);
        s.FrameAt(2020);
        EXPECT_EQ(InkOf(s.Target, kSung).Count > 0, !remove);
    }
}

TEST(LyricsScheduler, BlankLineEndsAtOnceAndTheNextShowsEarly)
{
    for (bool skip : {false, true}) {
        tScheduled s;
        SetUpSong(s.Song, kTextHighlightLine,
                  {{"before", 0, {{6, 1000}}}, {"", 2000, {}}, {"after", 10000, {{5, 1000}}}});
        s.Options.SkipBlankLines = skip;
        s.Create();
        // Line 0 ends near 1000; the blank line (when not skipped) ends at once.
        EXPECT_EQ(s.PlayTo(0, 1100), 2);
        s.FrameAt(9199);
        EXPECT_EQ(InkOf(s.Target, kNormal).Count, 0);
        s.FrameAt(9200);
        EXPECT_GT(InkOf(s.Target, kNormal).Count, 0);
    }
}

TEST(LyricsScheduler, MultiLineFadesThePreviousOutAndTheNextIn)
{
    constexpr tColour kThird = RGB(200, 100, 0);
    tScheduled s;
    SetUpSong(s.Song, kTextHighlightLine,
              {{"one", 0, {{3, 1000}}}, {"two", 1000, {{3, 2000}}}, {"three", 3000, {{5, 1000}}}});
    s.Song.MultiLineMode = 3;
    s.Song.PreviewFadeIn = 1;
    s.Song.GetPart(0)->GetLine(0)->NormalColour = kOther; // the previous line
    s.Song.GetPart(0)->GetLine(2)->NormalColour = kThird; // the next line
    s.Create();
    ASSERT_EQ(s.Part.Mode, 2);
    EXPECT_EQ(s.PlayTo(0, 1000), 1);
    ASSERT_TRUE(s.Part.PreviousShown);
    // Pixels of neither the background nor the current line's looks: the faded lines.
    auto faded = [&] {
        int32_t n = 0;
        for (int32_t y = 0; y < s.Target.Height(); ++y)
            for (int32_t x = 0; x < s.Target.Width(); ++x) {
                const tColour c = s.Target.Pixel(x, y);
                n += c != kBack && c != kNormal && c != kSung;
            }
        return n;
    };
    // Line 1 runs from 1000 to its last timing at 3000; its middle is 2000.
    s.FrameAt(1001);
    EXPECT_GT(InkOf(s.Target, kOther).Count, 0) << "the previous line at full strength";
    s.FrameAt(1500);
    EXPECT_GT(faded(), 0);
    s.FrameAt(2000);
    EXPECT_EQ(faded(), 0) << "nothing of the previous or next line at the middle";
    s.FrameAt(2500);
    EXPECT_GT(faded(), 0);
    EXPECT_EQ(InkOf(s.Target, kThird).Count, 0);
    s.FrameAt(3000);
    EXPECT_GT(InkOf(s.Target, kThird).Count, 0) << "the next line at full strength at the last timing";
    EXPECT_EQ(InkOf(s.Target, kOther).Count, 0);
}

// The first and last rows holding a colour.
static std::pair<int32_t, int32_t> RowsOf(const tBitmap &b, tColour c)
{
    int32_t first = -1, last = -1;
    for (int32_t y = 0; y < b.Height(); ++y)
        if (InkOf(b, c, y, y + 1).Count) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

TEST(LyricsScheduler, MultiLineKeepsEachLineInPlaceWhenItStopsOrStartsBeingCurrent)
{
    // A ball leaves room above the current line in the top slot. The previous
    // line keeps that room (its object was the current one) and the next line
    // has none (it is drawn without ball); both must sit on the rows the line
    // has while current.
    constexpr tColour kFirst = RGB(0, 200, 255), kSecond = RGB(250, 10, 250), kThird = RGB(200, 100, 0);
    tScheduled s;
    SetUpSong(s.Song, kTextHighlightLine,
              {{"Tiny", 0, {{4, 1000}}}, {"Jumpy", 1500, {{5, 1000}}}, {"Yelling", 3000, {{7, 1000}}}});
    s.Song.MultiLineMode = 3;
    s.Song.PreviewFadeIn = 1;
    s.Song.FirstLineIsTop = 1;
    s.Song.GetPart(0)->BallKind = 2;
    s.Song.GetPart(0)->BallIndex = 0;
    s.Song.GetPart(0)->GetLine(0)->NormalColour = kFirst;
    s.Song.GetPart(0)->GetLine(1)->NormalColour = kSecond;
    s.Song.GetPart(0)->GetLine(2)->NormalColour = kThird;
    s.Create();
    ASSERT_EQ(s.Part.Mode, 2);
    ASSERT_FALSE(s.Part.InBottomSlot);
    ASSERT_GT(s.Part.Current->BallSpace, 10);

    s.FrameAt(-100); // line 0 current in the top slot, not yet sung
    const auto firstAsCurrent = RowsOf(s.Target, kFirst);
    ASSERT_GE(firstAsCurrent.first, 0);
    s.FrameAt(1000); // line 0 at its last timing: line 1 fully in, in the bottom slot
    const auto secondAsNext = RowsOf(s.Target, kSecond);
    ASSERT_GE(secondAsNext.first, 0);

    ASSERT_EQ(s.PlayTo(0, 1400), 1);
    s.FrameAt(1400); // line 1 current, not yet sung; line 0 at full strength before it
    EXPECT_EQ(RowsOf(s.Target, kFirst), firstAsCurrent) << "the previous line in the top slot";
    EXPECT_EQ(RowsOf(s.Target, kSecond), secondAsNext) << "the current line in the bottom slot";
    s.FrameAt(2500); // line 1 at its last timing: line 2 fully in, in the top slot
    const auto thirdAsNext = RowsOf(s.Target, kThird);
    ASSERT_GE(thirdAsNext.first, 0);

    ASSERT_EQ(s.PlayTo(1400, 2900), 2);
    ASSERT_FALSE(s.Part.InBottomSlot);
    s.FrameAt(2900);
    EXPECT_EQ(RowsOf(s.Target, kThird), thirdAsNext) << "the next line in the top slot";
    // The text sits below the ball's room: its bottom is the top slot's lower edge.
    const int32_t dividing = s.Target.Height() / 2 - (s.Part.TopSlotHeight + s.Part.BottomSlotHeight) / 2 +
                             s.Part.TopSlotHeight;
    EXPECT_LE(thirdAsNext.second, dividing);
    EXPECT_GT(thirdAsNext.second, dividing - 8);
}

TEST(LyricsScheduler, PreviewGoesBelowLyricsAtTheTopAndAboveLyricsAtTheBottom)
{
    struct tCase {
        uint8_t Position;
        bool PreviewBelow;
        bool ExpectBelow;
    };
    const tCase cases[] = {{1, false, true}, {2, true, false}, {0, true, true}, {0, false, false}};
    for (const auto &c : cases) {
        tScheduled s;
        SetUpSong(s.Song, kTextHighlightLine, {{"now", 0, {{3, 1000}}}, {"later", 1000, {{5, 1000}}}});
        s.Song.MultiLineMode = 2;
        s.Song.PreviewBelow = c.PreviewBelow;
        s.Song.GetPart(0)->LyricsPosition = c.Position;
        s.Song.GetPart(0)->GetLine(1)->NormalColour = kOther;
        s.Create();
        s.FrameAt(500);
        const tInk preview = InkOf(s.Target, kOther);
        ASSERT_GT(preview.Count, 0);
        const tInk current = InkOf(s.Target, kNormal);
        int32_t previewTop = INT32_MAX, currentTop = INT32_MAX;
        for (int32_t y = s.Target.Height() - 1; y >= 0; --y) {
            if (InkOf(s.Target, kOther, y, y + 1).Count)
                previewTop = y;
            if (InkOf(s.Target, kNormal, y, y + 1).Count || InkOf(s.Target, kSung, y, y + 1).Count)
                currentTop = y;
        }
        (void)current;
        EXPECT_EQ(previewTop > currentTop, c.ExpectBelow) << int(c.Position) << c.PreviewBelow;
    }
}

TEST(LyricsScheduler, InstrumentalAnimationFillsAGapAfterABlankLine)
{
    tScheduled s;
    SetUpSong(s.Song, kTextHighlightLine,
              {{"verse", 0, {{5, 1000}}}, {"", 2000, {}}, {"chorus", 20000, {{6, 1000}}}});
    s.Song.GetPart(0)->InstrumentalAnimation = 1;
    s.Song.GetPart(0)->SetAnimationPlacement(kPlacementCentred);
    s.Create();
    ASSERT_TRUE(s.Part.Animation);
    s.PlayTo(0, 1200);
    ASSERT_TRUE(s.Part.InstrumentalActive);
    EXPECT_EQ(s.Part.InstrumentalStart, 1000 + 500 + 1);
    EXPECT_EQ(s.Part.InstrumentalEnd, 20000 - 500 - 800 - 1);
    s.FrameAt(5000);
    const tColour key = s.Part.Animation->KeyColour;
    int32_t drawn = 0;
    for (int32_t y = 0; y < s.Target.Height(); ++y)
        for (int32_t x = 0; x < s.Target.Width(); ++x)
            drawn += s.Target.Pixel(x, y) != kBack && s.Target.Pixel(x, y) != key;
    EXPECT_GT(drawn, 100);
    s.FrameAt(18700);
    EXPECT_FALSE(s.Part.InstrumentalActive);
}
