// The line renderer: the wipe position in time, what each text mode puts on
// the frame (checked on pixels), right-to-left lines and alpha.
#include "render/Lyricsplayback.h"
#include "render/tests/LyricsFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vocora;
using namespace vocora::test;

namespace {

// Song and Options come before Line, so both exist when Line is constructed from Options. Target
// is one band in size.
struct tRendered {
    tVocoraData Song;
    tRenderOptions Options;
    tLyricsPlayback Line{Options};
    tBitmap Target{kBandWidth, kBandHeight};

    // Lays out the chosen line of part 0 and clears the target to the background colour.
    void Prepare(int32_t index = 0)
    {
        Line.Setup(&Song, 0, false, false, false, false, 1, false, false, 600, kBandHeight, kBandWidth);
        Line.SetLine(index, false, 0, false);
        Target.Fill(kBack);
    }
    bool DrawAt(int32_t t, int32_t alpha = 255)
    {
        // The target is refilled before every draw, so ink counts see only this frame.
        Target.Fill(kBack);
        return Line.Draw(Target, t, alpha, nullptr, kBandHeight, 0, nullptr, true);
    }
};

} // namespace

TEST(LyricsWipe, LineWithoutTimingsRunsToTheNextLineAndEndsIntelliCropEarly)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightLine, {{"hello there", 1000, {}}, {"next", 3001, {{4, 500}}}});
    r.Options.IntelliCrop = 30;
    r.Prepare();
    // With no timings, the wipe runs from the line's start at 1000 to 3000, one millisecond before
    // the next line at 3001. Halfway, at 2000, it covers half the width. IntelliCrop 30 makes it
    // end (−1) at 3000 − 30 = 2970.
    EXPECT_EQ(r.Line.WipePosition(1000), 0);
    EXPECT_DOUBLE_EQ(r.Line.WipePosition(2000), r.Line.TotalWidth / 2.0); // half of 1000..3000
    EXPECT_GE(r.Line.WipePosition(2969), 0);
    EXPECT_EQ(r.Line.WipePosition(2970), -1);

    // The part's last line wipes over 1000 ms.
    r.Line.SetLine(1, false, 0, false);
    r.Song.GetPart(0)->GetLine(1)->ClearTimings();
    EXPECT_DOUBLE_EQ(r.Line.WipePosition(3501), r.Line.TotalWidth / 2.0);
    EXPECT_EQ(r.Line.WipePosition(4001 - 30), -1);
}

TEST(LyricsWipe, BeforeTheFirstTimingMovesToItsPositionAndFinishesBeforeTheLastTiming)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightLine, {{"one two three", 1000, {{3, 500}, {8, 1500}}}});
    r.Options.IntelliCrop = 40;
    r.Prepare();
    // The timings are at 1500 (glyph 3) and 2500 (glyph 8). At 1250 the wipe is halfway to glyph
    // 3's end, and at 2000 halfway from glyph 3 to glyph 8. IntelliCrop 40 ends it at 2500 − 40 =
    // 2460.
    EXPECT_DOUBLE_EQ(r.Line.WipePosition(1250), r.Line.WidthOf(3) / 2.0);
    EXPECT_DOUBLE_EQ(r.Line.WipePosition(2000), r.Line.WidthOf(3) + (r.Line.WidthOf(8) - r.Line.WidthOf(3)) / 2.0);
    EXPECT_GE(r.Line.WipePosition(2459), 0);
    EXPECT_EQ(r.Line.WipePosition(2460), -1);
    // Finished: the whole line in the sung look.
    EXPECT_TRUE(r.DrawAt(2460));
    EXPECT_EQ(InkOf(r.Target, kNormal).Count, 0);
    EXPECT_GT(InkOf(r.Target, kSung).Count, 0);
}

TEST(LyricsWipe, SungColourReachesExactlyTheWidthOfTheSungGlyphsAtATiming)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightLine, {{"Wipe Moves Along", 0, {{5, 1000}, {10, 2000}, {16, 3000}}}});
    r.Prepare();
    // At 1000 ms the wipe reaches the end of glyph 5, the space after "Wipe". The space has no
    // ink, so sung ink ends before that width but reaches past glyph 3. Unsung ink begins at "M".
    r.DrawAt(1000);
    const auto &l = r.Line.Engine.Line(0);
    const tInk sung = InkOf(r.Target, kSung);
    ASSERT_GT(sung.Count, 0);
    EXPECT_LT(sung.Right, l.LineLeft + r.Line.WidthOf(5));
    EXPECT_GE(sung.Right, l.LineLeft + r.Line.WidthOf(3)); // the 'e' before the space is sung
    EXPECT_GE(InkOf(r.Target, kNormal).Left, l.LineLeft + r.Line.WidthOf(5));
}

TEST(LyricsModes, RevealLineKeepsTheUnsungBitmapEmpty)
{
    tRendered r;
    SetUpSong(r.Song, kTextRevealLine, {{"revealed", 1000, {{8, 1000}}}});
    r.Prepare();
    // In reveal mode the unsung look is blank, so nothing shows before the line starts at 1000.
    // After that, only sung ink appears.
    EXPECT_EQ(InkOf(r.Line.UnsungBitmap, kNormal).Count, 0);
    r.DrawAt(500);
    EXPECT_EQ(InkOf(r.Target, kNormal).Count + InkOf(r.Target, kSung).Count, 0);
    r.DrawAt(1500);
    EXPECT_GT(InkOf(r.Target, kSung).Count, 0);
}

TEST(LyricsModes, HighlightCharactersShowsNothingInsideTheFirstGlyph)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightChars, {{"Mama", 0, {{4, 4000}}}});
    r.Prepare();
    // The wipe inside the first glyph: no highlight yet.
    const int32_t inFirst = static_cast<int32_t>(4000.0 * (r.Line.WidthOf(1) - 1) / r.Line.WidthOf(4));
    r.DrawAt(inFirst);
    EXPECT_EQ(InkOf(r.Target, kSung).Count, 0);
    // Once the wipe is in the second glyph, the first one (sung by now) is highlighted.
    const int32_t inSecond = static_cast<int32_t>(4000.0 * (r.Line.WidthOf(1) + 1) / r.Line.WidthOf(4)) + 1;
    r.DrawAt(inSecond);
    const auto &l = r.Line.Engine.Line(0);
    const tInk sung = InkOf(r.Target, kSung);
    ASSERT_GT(sung.Count, 0);
    EXPECT_GE(sung.Left, l.LineLeft);
    EXPECT_LT(sung.Right, l.LineLeft + r.Line.WidthOf(1));
}

TEST(LyricsModes, WordsAndTimingsHighlightTheirSpan)
{
    struct tCase {
        uint8_t Mode;
        int32_t Time;
        int32_t From, To; // glyphs
    };
    const tCase cases[] = {
        {kTextHighlightWords, 1500, 5, 12},  // "fine-day": words end at spaces only
        {kTextHighlightBlocks, 1500, 5, 8},  // the extra break character ends "fine"
        {kTextHighlightTimings, 1500, 5, 9}, // from the timing at 3 (+1 for the space) to 9
    };
    for (const auto &c : cases) {
        tRendered r;
        SetUpSong(r.Song, c.Mode, {{"all fine-day now", 0, {{3, 1000}, {9, 2000}, {16, 3000}}}});
        // '-' becomes a break only for block highlighting, which is why blocks end "fine" at glyph
        // 8 while words run on to the space at 12.
        r.Song.ExtraWordSeparatorLow = '-';
        r.Prepare();
        // 1500 lies between the timings at 1000 (glyph 3) and 2000 (glyph 9). Each mode must keep
        // sung ink between the end of glyph From − 1 and the end of glyph To.
        r.DrawAt(c.Time);
        const auto &l = r.Line.Engine.Line(0);
        const tInk sung = InkOf(r.Target, kSung);
        ASSERT_GT(sung.Count, 0) << int(c.Mode);
        EXPECT_GE(sung.Left, l.LineLeft + r.Line.WidthOf(c.From - 1)) << int(c.Mode);
        EXPECT_LT(sung.Right, l.LineLeft + r.Line.WidthOf(c.To)) << int(c.Mode);
    }
}

TEST(LyricsModes, RightToLeftWipeAndBallStartAtTheRight)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightLine, {{"abcdefgh", 0, {{8, 2000}}}});
    r.Song.RightToLeft = 1;
    r.Song.GetPart(0)->BallKind = 2;
    r.Song.GetPart(0)->BallIndex = 0;
    r.Prepare();
    r.DrawAt(1000);
    const auto &l = r.Line.Engine.Line(0);
    const double p = r.Line.WipePosition(1000);
    const tInk sung = InkOf(r.Target, kSung);
    ASSERT_GT(sung.Count, 0);
    // Right to left, the wipe grows leftward from the line's right end. Sung ink starts no further
    // left than right end − p, and unsung ink lies to its left.
    EXPECT_GE(sung.Left, l.LineLeft + l.LineWidth - static_cast<int32_t>(p));
    EXPECT_LT(InkOf(r.Target, kNormal).Left, sung.Left);
    // The ball is drawn around x = right end - p.
    tChangesList changes;
    r.Target.Fill(kBack);
    r.Line.Draw(r.Target, 1000, 255, &changes, kBandHeight, 40, nullptr, true);
    // The ball's rectangle is centred on the wipe edge: its left is the edge minus half the ball
    // width, and its width is one ball frame.
    const int32_t ballX = l.LineLeft + l.LineWidth - static_cast<int32_t>(p) - r.Line.HalfBallWidth;
    bool found = false;
    for (const auto &rect : changes.Rects())
        found |= rect.Left == ballX && rect.Width() == r.Line.Ball.FrameWidth;
    EXPECT_TRUE(found);
}

TEST(LyricsModes, AlphaAbove255IsOpaqueAndZeroDrawsNothing)
{
    tRendered r;
    SetUpSong(r.Song, kTextStatic, {{"alpha", 0, {{5, 1000}}}});
    r.Prepare();
    r.DrawAt(500, 255);
    const tBitmap opaque = r.Target;
    // An alpha of 300 must give the same bytes as 255, covering the full Stride × Height buffer,
    // padding included.
    r.DrawAt(500, 300);
    EXPECT_EQ(0, std::memcmp(opaque.Bits(), r.Target.Bits(), opaque.Stride() * opaque.Height()));
    // An alpha of 0 or below must leave every band pixel in the background colour.
    for (int alpha : {0, -5}) {
        r.DrawAt(500, alpha);
        EXPECT_EQ(InkOf(r.Target, kBack).Count, kBandWidth * kBandHeight);
    }
}

TEST(LyricsFormats, BubbleWritingSurroundsTheTextAndWidensTheMargins)
{
    tRendered r;
    SetUpSong(r.Song, kTextStatic, {{"Bubble", 0, {{6, 1000}}}});
    r.Song.GetPart(0)->TextFormat = kFormatBubble;
    r.Song.GetPart(0)->TextSpacing = 3;
    r.Prepare();
    // Spacing 3 gives an effect size of 6, that is 2 × 3, with 3-pixel margins on every side. The
    // outline ink reaches exactly 3 pixels past the text ink on the left and right.
    EXPECT_EQ(r.Line.EffectSize, 6);
    EXPECT_EQ(r.Line.EffectMargins, (tMyRect{-3, -3, 3, 3}));
    const tInk text = InkOf(r.Line.UnsungBitmap, kNormal), outline = InkOf(r.Line.UnsungBitmap, kFormatting);
    EXPECT_EQ(outline.Left, text.Left - 3);
    EXPECT_EQ(outline.Right, text.Right + 3);
}
