// The ball's landing points and arcs, the squash frames, the built-in
// pictures and the instrumental strips.
#include "render/BallAnimation.h"
#include "render/LyricLine.h"
#include "render/UnicodeFontEngine.h"
#include "render/tests/LyricsFixture.h"
#include "resources/Artwork.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

// Holds a text measured the way the ball tests need it: Bitmap is declared before Canvas so it
// already exists when the canvas takes its address, and every case measures with one fixed font
// that is not antialiased.
struct tText {
    tBitmap Bitmap{10, 10};
    tCanvas Canvas{&Bitmap, tLogFont{.FaceName = "Liberation Sans", .Height = 20, .Antialiased = false}};
    tUnicodeFontEngine Engine;
    explicit tText(std::u16string_view text)
    {
        // The engine is tied to this canvas and its font before any text is set; it reads left to
        // right, not in simple mode, with no extra break character.
        Engine.Prepare(Canvas, false, false, 0);
        Engine.SetText(text);
    }
};

} // namespace

TEST(BallBounces, LandingPointsSplitLongWords)
{
    struct tCase {
        std::u16string Text;
        int32_t Bounce;
        size_t Points;
    };
    // Each case is a text, the first Configure argument and how many landing points that gives:
    // eight letters at 8 need one, nine letters at 8 need two, and eight letters at setting 1 need
    // three.
    const tCase cases[] = {{u"abcdefgh", 8, 1}, {u"abcdefghi", 8, 2}, {u"abcdefgh", 1, 3}};
    for (const auto &c : cases) {
        tText text(c.Text);
        tRealBallBounces b;
        b.Configure(c.Bounce, 48, true, true);
        b.Compute(text.Engine);
        ASSERT_EQ(b.Points.size(), c.Points) << c.Bounce;
        // The points split the whole text width (count -1 runs to the end) into Points + 1 equal
        // steps, rounded down: for a width of 100 and two points the step is 33, so the points sit
        // at 33 and 66.
        const int32_t w = text.Engine.RangeWidth(1, -1), step = w / int32_t(c.Points + 1);
        for (size_t k = 0; k < c.Points; ++k)
            EXPECT_EQ(b.Points[k], int32_t(k + 1) * step);
    }
    tRealBallBounces b;
    b.Configure(1, 48, true, true);
    // Setting 1 also caps a bounce at three glyphs.
    EXPECT_EQ(b.MaxGlyphsPerBounce, 3);
}

TEST(BallBounces, ArcsAreAsHighAsThePerMilleOfTheBounceBaseAndTopAtTheStart)
{
    tVocoraData song;
    SetUpSong(song, kTextHighlightLine, {{"la la la", 0, {{8, 1000}}}});
    song.GetPart(0)->BallKind = 2;
    // With default options the arc height is 80 per mille of the 600 passed to Setup below: 600 ·
    // 80 / 1000 = 48.
    tRenderOptions options; // 80 per mille
    tLyricsPlayback line(options);
    line.Setup(&song, 0, false, false, false, false, 1, false, false, 600, kBandHeight, kBandWidth);
    line.SetLine(0, false, 0, false);
    EXPECT_EQ(line.Bounces.Height, 48);
    // The arc is at full height at the start of the text and back to 0 at the first landing point.
    EXPECT_EQ(line.Bounces.HeightAt(0), 48);
    EXPECT_EQ(line.Bounces.HeightAt(line.Bounces.Points[0]), 0);
    // The room kept for the ball is one ball cell plus the arc height, less the top of the
    // lower-case letters.
    EXPECT_EQ(line.BallSpace, kBallCell + 48 - line.XHeightTop);
}

TEST(BallFrames, SquashBallShowsFramesTwoOneZeroNearTheGround)
{
    tBouncingBall ball;
    ASSERT_TRUE(ball.LoadBuiltIn(0, false));
    EXPECT_FALSE(ball.Animated);
    EXPECT_EQ(ball.FrameCount, 4);
    // The strip holds the four frames side by side in 31-pixel cells: 4 · 31 = 124.
    EXPECT_EQ(ball.Strip.Width(), 124);
    tBitmap target(100, 100);
    const int32_t resting = 60;
    // Pairs of pixels above the resting line and the frame DrawBall returns: 0 to 2 show frame 2,
    // 3 to 5 show frame 1, and 6 or more show frame 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 2}, {2, 2}, {3, 1}, {5, 1}, {6, 0}, {8, 0}, {20, 0}};
    for (auto [above, frame] : cases)
        EXPECT_EQ(ball.DrawBall(target, 10, true, true, true, true, resting, resting - above, 1234), frame) << above;
    // Not bouncing: on the resting line with frame 0.
    EXPECT_EQ(ball.DrawBall(target, 10, true, false, true, true, resting, resting - 1, 0), 0);
}

TEST(BallFrames, SpinningBallsRunForwardAndBackward)
{
    tBouncingBall ball;
    ASSERT_TRUE(ball.LoadBuiltIn(45, false));
    EXPECT_EQ(ball.FrameCount, 15);
    tBitmap target(100, 100);
    // At 120 ms, which is three 40 ms steps, the forward ball shows frame 3 and the backward one
    // shows frame 14 − 3 = 11 of the 15.
    EXPECT_EQ(ball.DrawBall(target, 0, true, true, true, true, 50, 20, 3 * 40), 3);
    EXPECT_EQ(ball.DrawBall(target, 0, false, true, true, true, 50, 20, 3 * 40), 11);
    ASSERT_TRUE(ball.LoadBuiltIn(53, false));
    EXPECT_EQ(ball.FrameCount, 30);
    // 30 cells of 31 pixels give 930.
    EXPECT_EQ(ball.Strip.Width(), 930);
    // 54 is past the last built-in ball, so loading fails.
    EXPECT_FALSE(ball.LoadBuiltIn(54, false));
}

TEST(BuiltInArtwork, LaidOutInCellsOnTheirKeys)
{
    // Each sheet is a grid of 31-pixel cells: 15 by 9, 8 by 15 and 1 by 15.
    const std::tuple<const char *, int32_t, int32_t> sizes[] = {
        {"BALLS1", 15 * 31, 9 * 31}, {"BALLS2", 8 * 31, 15 * 31}, {"BALLS3", 31, 15 * 31}};
    for (auto [name, w, h] : sizes) {
        const tBitmap b = PaintBuiltInArtwork(name);
        EXPECT_EQ(b.Width(), w) << name;
        EXPECT_EQ(b.Height(), h) << name;
        for (int32_t y = 0; y < h; y += 31)
            for (int32_t x = 0; x < w; x += 31) {
                EXPECT_EQ(b.Pixel(x, y), 0u) << name; // corners are the black key
                EXPECT_NE(b.Pixel(x + 15, y + 20), 0u) << name; // the ball itself never is
            }
    }
    // An unknown name paints an empty bitmap.
    EXPECT_TRUE(PaintBuiltInArtwork("BALLS4").IsEmpty());
}

TEST(InstrumentalAnimation, FiveFrameStripBecomesTenFramesAt40Ms)
{
    tInstrumentalAnimation a;
    ASSERT_TRUE(a.LoadBuiltIn(2, false)); // the saxophone, 5 pictures
    EXPECT_EQ(a.FrameCount, 10);
    EXPECT_EQ(a.FrameWidth, kInstrumentalCell);
    EXPECT_EQ(a.KeyColour, a.Strip.Pixel(0, 0));
    // Each frame lasts 40 ms and the ten frames wrap every 400 ms, so 399 ms is frame 9 and 400 ms
    // is frame 0 again.
    const std::pair<int32_t, int32_t> times[] = {{0, 0}, {39, 0}, {40, 1}, {80, 2}, {399, 9}, {400, 0}};
    for (auto [ms, frame] : times)
        EXPECT_EQ(a.FrameAt(ms), frame) << ms;
    // Frames 2m and 2m + 1 are the same picture: each shows 80 ms.
    for (int32_t y = 0; y < a.FrameHeight(); ++y)
        for (int32_t x = 0; x < a.FrameWidth; ++x)
            ASSERT_EQ(a.Strip.Pixel(x, y), a.Strip.Pixel(x + a.FrameWidth, y));
    // Frame counts of built-ins 0 to 3; index 4 is past them.
    const int32_t counts[] = {18, 18, 10, 12};
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(a.LoadBuiltIn(k, false));
        EXPECT_EQ(a.FrameCount, counts[k]);
    }
    EXPECT_FALSE(a.LoadBuiltIn(4, false));
}

TEST(InstrumentalAnimation, ProtectFromColourKeepsPixelsOffTheOverlayKey)
{
    tInstrumentalAnimation a;
    ASSERT_TRUE(a.LoadBuiltIn(0, false));
    tColour used = a.KeyColour;
    // Scans frame 0 row by row for its first pixel that is not the key colour, giving a colour the
    // artwork really uses.
    for (int32_t i = 0; used == a.KeyColour && i < a.FrameWidth * a.FrameHeight(); ++i)
        used = a.Strip.Pixel(i % a.FrameWidth, i / a.FrameWidth);
    ASSERT_NE(used, a.KeyColour);
    a.ProtectFromColour(used);
    // Every pixel in the frame rows, across the full strip width and so across all frames, must
    // now differ from that colour.
    for (int32_t y = 0; y < a.FrameHeight(); ++y)
        for (int32_t x = 0; x < a.Strip.Width(); ++x)
            ASSERT_NE(a.Strip.Pixel(x, y), used);
}
