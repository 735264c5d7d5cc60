// The composed lyrics frame: frames painted only where they changed must
// equal frames painted whole, and the rectangles reported must carry every
// changed pixel to the screen.
#include "render/LyricsFrame.h"
#include "render/tests/LyricsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace vocora;
using namespace vocora::test;

namespace {

// Frames are composed every 40 ms. From 0 to 10500 ms that gives 263 frames (0, 40, …, 10480),
// which the counts checked at the end of the first test are measured against.
constexpr int32_t kWidth = 640, kHeight = 400, kFrameMs = 40;

// The first pixel where two bitmaps differ, or (-1, -1).
std::pair<int32_t, int32_t> FirstDifference(const tBitmap &a, const tBitmap &b)
{
    // Only Width times bytes-per-pixel bytes of each row are compared, so any padding past the
    // pixels in a scan line is ignored. Both bitmaps must have the size and format of `a`.
    const size_t bytes = static_cast<size_t>(a.Width()) * BytesPerPixel(a.PixelFormat());
    // A memcmp per row finds a differing row quickly; only that row is then searched pixel by
    // pixel for the first column.
    for (int32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), bytes) != 0)
            for (int32_t x = 0; x < a.Width(); ++x)
                if (a.RawPixel(x, y) != b.RawPixel(x, y))
                    return {x, y};
    return {-1, -1};
}

// Options is declared before Frame, so it is already constructed when Frame is built from it.
struct tComposer {
    tRenderOptions Options;
    tLyricsFrame Frame{Options};
    int32_t Time = 0;
    tComposer(const tVocoraData &song, tPixelFormat working, const tBitmap *picture)
    {
        Options.Working = working;
        Options.MinTimePlay = 500;
        Options.ScrollTime = 1000;
        // The clock reads Time, which Compose sets before each frame, so the options' clock always
        // agrees with the composed time. The lambda captures `this`, so a tComposer must stay
        // where it was built and must not be copied or moved.
        Options.Clock = [this] { return int64_t{Time}; };
        Frame.PrepClock = [] { return int64_t{0}; };
        Frame.Setup(&song, kWidth, kHeight, {0, 0, kWidth, kHeight}, true, false);
        // With a picture, erasing copies the same rectangle out of the picture. The lambda keeps
        // only a pointer, so the picture must outlive the composer.
        if (picture)
            Frame.EraseBackground = [picture](tBitmap &target, const tMyRect &r) { target.CopyRect(r, *picture); };
    }
    // full = true repaints the whole frame; false paints only what changed since the last frame.
    void Compose(int32_t t, bool full)
    {
        Time = t;
        Frame.Compose(t, full);
    }
};

struct tFrameCase {
    const char *Name;
    uint8_t TextMode, MultiLineMode, Format, BallKind;
    bool Transparent, RightToLeft, Picture;
    tPixelFormat Working;
};

// Two parts: a verse, a blank line with an instrumental animation in the gap
// after it (first part), and a last line.
void MakeSong(tVocoraData &song, const tFrameCase &c)
{
    // The second part is the same lyric shifted by 700 ms. Part 0 starts lines at 500, 2200, 4000
    // and 8600, and part 1 at 1200, 2900, 4700 and 9300, so the two parts' changes overlap in
    // time.
    for (int p = 0; p < 2; ++p) {
        const int32_t shift = p * 700;
        tLyricsData &part = SetUpSong(song, c.TextMode,
                                      {{"Under the silver moon", 500 + shift, {{6, 300}, {10, 600}, {17, 900}, {21, 1300}}},
                                       {"we sang the long song of home", 2200 + shift, {{3, 250}, {8, 500}, {17, 1100}, {29, 1600}}},
                                       {"", 4000 + shift, {}},
                                       {"and every word rang out", 8600 + shift, {{4, 200}, {10, 500}, {23, 1400}}}},
                                      p);
        part.TextFormat = c.Format;
        part.TextSpacing = 2;
        part.BallKind = c.BallKind;
        part.BallIndex = 3;
        part.BallIndexHigh = static_cast<uint8_t>(p);
        // Only part 0 gets the instrumental animation, in its gap from the blank line at 4000 to
        // the line at 8600. The test inspects Parts[0] for that reason.
        part.InstrumentalAnimation = p == 0 ? 1 : 0;
        part.SetAnimationPlacement(kPlacementScroll | 1 << 2 | 2);
    }
    song.MultiLineMode = c.MultiLineMode;
    song.PreviewFadeIn = true;
    song.BackgroundTransparent = c.Transparent;
    song.CutoutText = c.Transparent;
    song.RightToLeft = c.RightToLeft;
}

} // namespace

TEST(LyricsFrame, FramesPaintedWhereTheyChangedEqualFramesPaintedWhole)
{
    // Multi-line mode fades lines in and out; the next-line preview and the
    // single line move only the wipe; shadows and bubble writing widen the
    // copied rectangles; the balls spin, squash and bounce; the instrumental
    // animation scrolls in and out over the gap.
    const tFrameCase cases[] = {
        {"highlight line, multi-line, shadow, spinning ball", kTextHighlightLine, 3, kFormatShadowBR, 1, true, false, false, tPixelFormat::pf24bit},
        {"highlight line, opaque, over a picture", kTextHighlightLine, 3, kFormatPlain, 2, false, false, true, tPixelFormat::pf24bit},
        {"reveal line, next-line preview, squash ball", kTextRevealLine, 2, kFormatBubble, 2, false, false, false, tPixelFormat::pf24bit},
        {"highlight words, single line, bubble", kTextHighlightWords, 1, kFormatBubble, 1, true, false, false, tPixelFormat::pf32bit},
        {"highlight timings, right to left, multi-line", kTextHighlightTimings, 3, kFormatShadowTL, 1, false, true, true, tPixelFormat::pf24bit},
        {"highlight characters, 16-bit", kTextHighlightChars, 3, kFormatPlain, 2, false, false, true, tPixelFormat::pf16bit},
        {"highlight line, 16-bit over a picture", kTextHighlightLine, 3, kFormatShadowTR, 1, true, false, true, tPixelFormat::pf16bit},
    };
    for (const tFrameCase &c : cases) {
        SCOPED_TRACE(c.Name);
        tVocoraData song;
        MakeSong(song, c);
        // The picture's colour changes across both axes, so a rectangle erased or copied from the
        // wrong place shows up as differing pixels.
        tBitmap picture(kWidth, kHeight, c.Working);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                picture.SetPixel(x, y, RGB(static_cast<uint8_t>(x / 3), static_cast<uint8_t>(y / 2), 90));
        // Both composers get the same song. The incremental one paints only changes after frame 0,
        // while the whole one repaints every frame, so the two back buffers must match pixel for
        // pixel.
        tComposer incremental(song, c.Working, c.Picture ? &picture : nullptr);
        tComposer whole(song, c.Working, c.Picture ? &picture : nullptr);
        // Without an animation on part 0, the animated-frame count below could not pass.
        ASSERT_TRUE(incremental.Frame.Parts[0]->Animation);
        tBitmap screen;
        int32_t partial = 0, animated = 0;
        for (int32_t t = 0; t <= 10500; t += kFrameMs) {
            incremental.Compose(t, t == 0);
            whole.Compose(t, true);
            const auto [x, y] = FirstDifference(incremental.Frame.BackBuffer, whole.Frame.BackBuffer);
            ASSERT_EQ(x, -1) << "at " << t << " ms, pixel " << x << "," << y;
            // What the window copies brings the screen up to the frame.
            if (t == 0)
                screen = incremental.Frame.BackBuffer;
            incremental.Frame.Changes.CopyRects(incremental.Frame.BackBuffer, screen);
            const auto [sx, sy] = FirstDifference(screen, incremental.Frame.BackBuffer);
            ASSERT_EQ(sx, -1) << "screen at " << t << " ms, pixel " << sx << "," << sy;
            // Counts frames that painted anything. More than 200 of the 263 frames must do so for
            // the comparison to mean something.
            partial += incremental.Frame.PreviousChanges.Count() > 0;
            // Counts frames in which the animation is running, past its start time.
            animated += incremental.Frame.Parts[0]->InstrumentalActive && t > incremental.Frame.Parts[0]->InstrumentalStart;
        }
        EXPECT_GT(partial, 200) << "frames that painted something";
        EXPECT_GT(animated, 50) << "frames with the instrumental animation";
    }
}

TEST(LyricsFrame, AStillFrameDrawsNothingAndAMovingWipeOnlyItsNewColumns)
{
    tVocoraData song;
    SetUpSong(song, kTextHighlightLine, {{"Under the silver moon", 500, {{6, 400}, {21, 2000}}}});
    tComposer composer(song, tPixelFormat::pf24bit, nullptr);
    // A full frame followed by a still frame at the same time draws nothing. Changes still carries
    // the full frame's rectangle, and one more still frame empties it.
    composer.Compose(1000, true);
    composer.Compose(1000, false);
    EXPECT_EQ(composer.Frame.PreviousChanges.Count(), 0u) << "nothing drawn";
    EXPECT_EQ(composer.Frame.Changes.Count(), 1u) << "only the last (full) frame's rectangle";
    composer.Compose(1000, false);
    EXPECT_EQ(composer.Frame.Changes.Count(), 0u);

    tLyricsPlayback &line = *composer.Frame.Parts[0]->Current;
    // The wipe moves between 1000 and 1040 ms. The one rectangle drawn at 1040 must span exactly
    // the newly wiped columns, offset by the line's left edge, and be no taller than the line.
    const auto from = static_cast<int32_t>(line.WipePosition(1000)), to = static_cast<int32_t>(line.WipePosition(1040));
    ASSERT_LT(from, to);
    composer.Compose(1040, false);
    ASSERT_EQ(composer.Frame.PreviousChanges.Count(), 1u);
    const tMyRect drawn = composer.Frame.PreviousChanges[0];
    const int32_t left = line.Engine.Line(0).LineLeft;
    EXPECT_EQ(drawn.Left, left + from);
    EXPECT_EQ(drawn.Right, left + to);
    EXPECT_LE(drawn.Height(), line.TotalHeight);

    // Something else drew over the lyrics: the next frame paints that part again.
    const tBitmap before = composer.Frame.BackBuffer;
    const tMyRect scribble{0, 0, kWidth, kHeight / 2};
    composer.Frame.BackBuffer.FillRect(scribble, RGB(1, 2, 3));
    composer.Frame.Invalidate(scribble);
    composer.Compose(1040, false);
    EXPECT_EQ(FirstDifference(composer.Frame.BackBuffer, before).first, -1);
    EXPECT_EQ(composer.Frame.PreviousChanges.Rects(), std::vector<tMyRect>{scribble});
}
