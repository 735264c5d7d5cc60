/*
 * Runs the title effect on a clock the test controls. The fixture fills in the song, points Clock
 * at `now` and draws frames at chosen milliseconds. It then reads Completed, FadingOut,
 * BlockWidth/BlockHeight, Effect and the canvas pixels. The tests fix completion times at speed
 * three, the one-second hold and 765 ms fade, optional fade-in, line heights, empty blocks, effect
 * wrapping, which areas get copied, and right-to-left titles.
 */
#include "render/KaraokeTitle.h"

#include <gtest/gtest.h>

using namespace vocora;

namespace {

constexpr tColour kWhite = RGB(255, 255, 255), kBlack = 0;

// A title on a black 320 x 200 screen with a white 20-point font; the clock
// is driven by the test.
struct Title : ::testing::Test {
    tVocoraData song;
    tTitleEffect title;
    tBitmap canvas;
    uint32_t now = 0;

    void Prepare(int effect, int speed, const char *year = "1999", bool fadeIn = true,
                 const char *name = "Moonlight Road", const char *artist = "The Quiet Ones")
    {
        now = 0;
        song.SetSongName(name);
        song.SetSongArtist(artist);
        song.SetSongYear(year);
        song.Multibyte = 0;
        song.TitleEffect = uint8_t(effect);
        song.TitleEffectSpeed = uint8_t(speed);
        song.TitleFadeIn = fadeIn;
        song.TitleFadeOut = 1;
        song.BackgroundEnabled = 0;
        song.BackgroundColour = kBlack;
        song.TitleFont.Name.Set("Arial");
        song.TitleFont.Size = 20;
        song.TitleFont.Colour = kWhite;
        song.TitleFont.Style = 0;
        song.PlayWidth = 320;
        song.RightToLeft = 0;
        // The lambda captures this, so each Frame reads whatever time At last stored.
        title.Clock = [this] { return now; };
        title.PrepareForSong(song, 320, 200, tPixelFormat::pf24bit);
        title.Frame(canvas, true, false); // the title state begins at 0
    }
    // Sets the clock and then draws one frame. full goes to Frame unchanged, and the return value
    // is what the tests loop on to see the title end.
    bool At(uint32_t t, bool full = true)
    {
        now = t;
        return title.Frame(canvas, full, true);
    }
    // The first millisecond from `from` at which the effect counts as complete.
    uint32_t CompletesAt(uint32_t from)
    {
        // Steps one millisecond at a time for up to 5000 ms and returns 0 if the effect has not
        // completed in that span.
        for (uint32_t t = from; t < from + 5000; ++t)
            if (At(t); title.Completed)
                return t;
        return 0;
    }
    // Counts every pixel that is not the black background.
    int InkPixels()
    {
        int n = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                n += canvas.Pixel(x, y) != kBlack;
        return n;
    }
};

} // namespace

TEST_F(Title, CompletionTimesAtSpeedThree)
{
    Prepare(kTitleRevealTop, 3);
    ASSERT_GT(title.BlockHeight, 0);
    // At exactly 2250 ms the reveal is not complete yet. Completion follows within the next 150
    // ms.
    At(2250);
    EXPECT_FALSE(title.Completed) << "f = 100 reveals H rows, which does not exceed H";
    const uint32_t revealed = CompletesAt(2251);
    EXPECT_GT(revealed, 2250u);
    EXPECT_LT(revealed, 2400u);

    Prepare(kTitleScrollLeft, 3);
    At(4500);
    EXPECT_FALSE(title.Completed);
    const uint32_t scrolled = CompletesAt(4501);
    EXPECT_GT(scrolled, 4500u);
    EXPECT_LT(scrolled, 4600u);
}

TEST_F(Title, HoldsASecondThenFadesOutIn765Ms)
{
    Prepare(kTitleNone, 14); // factor 15: f = 100 at 600 ms
    const uint32_t complete = CompletesAt(1);
    EXPECT_EQ(complete, 600u);
    At(complete + 1000);
    EXPECT_FALSE(title.FadingOut);
    // The millisecond after the one-second hold starts the fade. A false return means the title
    // has not finished.
    EXPECT_FALSE(At(complete + 1001));
    EXPECT_TRUE(title.FadingOut);
    const int opaque = InkPixels();
    EXPECT_FALSE(At(complete + 1001 + 600));
    EXPECT_GT(InkPixels(), 0);
    EXPECT_FALSE(At(complete + 1001 + 764));
    // The fade starts at 600 + 1001 = 1601 ms and ends exactly 765 ms later, at 2366 ms.
    EXPECT_TRUE(At(complete + 1001 + 765, false)) << "765 ms of fade";
    EXPECT_EQ(InkPixels(), 0) << "the last frame takes the block away";
    EXPECT_GT(opaque, 0);
}

TEST_F(Title, FadeInOnlyWhenAskedFor)
{
    Prepare(kTitleRevealLeft, 0, "1999", false);
    At(500);
    int white = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            white += canvas.Pixel(x, y) == kWhite;
    EXPECT_GT(white, 0) << "the revealed part is opaque from the start";
    Prepare(kTitleRevealLeft, 0, "1999", true);
    At(500);
    EXPECT_GT(InkPixels(), 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_LT(RedOf(canvas.Pixel(x, y)), 64) << "f = 5: alpha 12";
}

TEST_F(Title, EmptyLinesAddNoHeight)
{
    Prepare(kTitleNone, 3, "1999");
    const int32_t three = title.BlockHeight;
    Prepare(kTitleNone, 3, "");
    const int32_t two = title.BlockHeight;
    // Three lines of height h take 3(h + 1) and two take 2(h + 1). The difference, h + 1, is half
    // of the two-line block.
    EXPECT_EQ(three - two, two / 2) << "each line is its height + 1";
}

TEST_F(Title, AnEmptyBlockStillEnds)
{
    for (int effect = 0; effect < kTitleEffectCount; ++effect) {
        Prepare(effect, 3, "", true, "", "");
        ASSERT_EQ(title.BlockWidth, 0);
        ASSERT_EQ(title.BlockHeight, 0);
        const uint32_t complete = CompletesAt(1);
        // With nothing to draw, no effect takes the 2250 ms of a speed-3 reveal. Corners,
        // stretch-out and the effects numbered below the scrolls complete on the first step, and
        // the scrolls still run past 4500 ms.
        if (effect == kTitleNone)
            EXPECT_EQ(complete, 2250u);
        else if (effect == kTitleRevealCorners || effect == kTitleStretchOut || effect < kTitleScrollTop)
            EXPECT_EQ(complete, 1u) << effect;
        else
            EXPECT_GT(complete, 4500u) << effect;
        bool done = false;
        // After completion the title has to report its end within another 3000 ms.
        for (uint32_t t = complete; t < complete + 3000 && !done; t += 10)
            done = At(t);
        EXPECT_TRUE(done) << effect;
    }
}

TEST_F(Title, EffectNumbersWrapAtThirteen)
{
    // Effect numbers are taken modulo 13: 13 + kTitleScrollRight gives kTitleScrollRight, and 255
    // gives 255 % 13.
    Prepare(13 + kTitleScrollRight, 3);
    EXPECT_EQ(title.Effect, kTitleScrollRight);
    Prepare(255, 3);
    EXPECT_EQ(title.Effect, 255 % 13);
}

TEST_F(Title, EveryEffectDrawsMidWayAndOnlyChangedRectanglesAreCopied)
{
    for (int effect = 0; effect < kTitleEffectCount; ++effect) {
        Prepare(effect, 3, "1999", false);
        At(1125);
        EXPECT_GT(InkPixels(), 0) << effect;
    }
    Prepare(kTitleNone, 3, "1999", false);
    // The canvas is pre-filled grey, then a non-full frame is drawn. Only the block's area may be
    // written, so grey outside proves nothing else was copied.
    canvas.Fill(RGB(9, 9, 9));
    At(100, false);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(9, 9, 9)) << "outside the block: untouched";
    // (160, 100) is the centre of the 320 x 200 screen. The sampled point sits half a block height
    // above it.
    EXPECT_EQ(canvas.Pixel(160, 100 - title.BlockHeight / 2), kBlack) << "inside the block: copied";
}

TEST_F(Title, RightToLeftTitlesDraw)
{
    // Prepare is not called here, so the clock and font fields are set by hand before
    // PrepareForSong. The Frame call with false then starts the title at time 0 before At(10).
    song.RightToLeft = 1;
    song.Multibyte = 1;
    song.SetSongNameWide(u"\u05E9\u05D9\u05E8 123");
    title.Clock = [this] { return now; };
    song.TitleFont.Name.Set("Arial");
    song.TitleFont.Size = 20;
    song.TitleFont.Colour = kWhite;
    song.BackgroundEnabled = 0;
    song.PlayWidth = 320;
    song.TitleEffect = 0;
    song.TitleFadeIn = 0;
    title.PrepareForSong(song, 320, 200, tPixelFormat::pf24bit);
    EXPECT_TRUE(title.RightToLeft);
    EXPECT_GT(title.BlockWidth, 0);
    title.Frame(canvas, true, false);
    At(10);
    EXPECT_GT(InkPixels(), 0);
}
