// The appearance previews drawn without a window: the preview song, the
// lyrics preview of a part without lines and of a timed part, the title run
// to its end, and the instrumental animation where its placement puts it.
#include "editor/AppearancePreview.h"

#include <gtest/gtest.h>

namespace vocora {
namespace {

constexpr int32_t kWidth = 400, kHeight = 160;
constexpr tColour kBack = 0x402010;

// Pixels of one colour inside a rectangle.
int CountColour(const tBitmap &b, tColour colour, tMyRect r = {0, 0, kWidth, kHeight})
{
    int n = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            n += b.Pixel(x, y) == colour;
    return n;
}

int NotBackground(const tBitmap &b, tMyRect r = {0, 0, kWidth, kHeight})
{
    return (r.Right - r.Left) * (r.Bottom - r.Top) - CountColour(b, kBack, r);
}

struct LivePreview : ::testing::Test {
    tVocoraData song;
    tAppearancePreview preview;
    void SetUp() override
    {
        song.BackgroundColour = kBack;
        song.PlayWidth = kWidth; // the fonts as big as on the karaoke screen
        song.PlayHeight = kHeight;
    }
};

TEST(PreviewSong, HoldsTheSampleLineAndTakesThePartsLook)
{
    tVocoraData preview;
    MakePreviewSong(preview);
    ASSERT_EQ(preview.Count(), 1);
    const tTimingsLineType &line = *preview.GetPart(0)->GetLine(0);
    EXPECT_EQ(line.Text(), "Some Example Text for Pre-viewing");
    ASSERT_EQ(line.Count(), 7);
    EXPECT_EQ(line.GetTiming(0).RevealCount, 5);
    EXPECT_EQ(line.GetTiming(6).Offset, 3000);
    EXPECT_EQ(preview.ExtraWordSeparatorChar(), u'-');

    tVocoraData song;
    song.ExtraWordSeparatorLow = '/';
    song.TitleEffect = 7;
    tLyricsData &part = *song.AddPart();
    part.TextMode = 5;
    part.BallKind = 2;
    part.LyricsFont.Size = 30;
    part.CustomAnimation.FrameCount = 9;
    RefreshPreviewSong(preview, song, 1);
    const tLyricsData &to = *preview.GetPart(0);
    EXPECT_EQ(preview.TitleEffect, 7);
    EXPECT_EQ(preview.ExtraWordSeparatorChar(), u'-'); // the sample line's blocks stay
    EXPECT_EQ(to.TextMode, 5);
    EXPECT_EQ(to.BallKind, 2);
    EXPECT_EQ(to.LyricsFont.Size, 30);
    EXPECT_EQ(to.CustomAnimation.FrameCount, 9);
    // A part without lines: red, lime and blue.
    EXPECT_EQ(to.GetLine(0)->NormalColour, kPreviewNormalColour);
    EXPECT_EQ(to.GetLine(0)->HighlightColour, kPreviewHighlightColour);
    // A part with lines lends its first line's colours; the text stays.
    tTimingsLineType &first = *part.AddLine();
    first.NormalColour = 0x111111;
    first.HighlightColour = 0x222222;
    RefreshPreviewSong(preview, song, 1);
    EXPECT_EQ(to.GetLine(0)->NormalColour, 0x111111u);
    EXPECT_EQ(to.GetLine(0)->HighlightColour, 0x222222u);
    EXPECT_EQ(to.GetLine(0)->Text(), kPreviewSampleText);
}

TEST_F(LivePreview, LyricsOfAPartWithoutLinesSingTheSampleLine)
{
    song.GetPart(0)->TextMode = 1; // highlight line
    preview.StartLyrics(song, 0, kWidth, kHeight);
    EXPECT_TRUE(preview.ShowsSampleLine);
    EXPECT_EQ(preview.Bitmap.Width(), kWidth);
    EXPECT_EQ(preview.Bitmap.Height(), kHeight);
    // At the start all of it is unsung (red), by the end all sung (lime).
    EXPECT_GT(CountColour(preview.Bitmap, kPreviewNormalColour), 100);
    EXPECT_EQ(CountColour(preview.Bitmap, kPreviewHighlightColour), 0);
    EXPECT_FALSE(preview.Frame(1500));
    EXPECT_GT(CountColour(preview.Bitmap, kPreviewNormalColour), 50);
    EXPECT_GT(CountColour(preview.Bitmap, kPreviewHighlightColour), 50);
    bool ended = false;
    for (int32_t t = 1500; t < 6000 && !ended; t += kPreviewFrameMs)
        ended = preview.Frame(t);
    EXPECT_TRUE(ended);
    EXPECT_EQ(CountColour(preview.Bitmap, kPreviewNormalColour), 0);
    // Started again, it is unsung once more.
    preview.Restart();
    preview.Frame(0);
    EXPECT_EQ(CountColour(preview.Bitmap, kPreviewHighlightColour), 0);
}

TEST_F(LivePreview, LyricsOfATimedPartPlayItsLinesFromTheFirstLinesStart)
{
    tLyricsData &part = *song.GetPart(0);
    part.TextMode = 1;
    for (int i = 0; i < 2; ++i) {
        tTimingsLineType &line = *part.AddLine();
        line.SetText(i == 0 ? "First line here" : "Second line");
        line.StartTime = 20000 + 2000 * i;
        line.NormalColour = 0x00FFFF;
        line.HighlightColour = 0xFF00FF;
        line.AddTiming({5, 500});
        line.AddTiming({static_cast<uint8_t>(line.Text().size()), 1500});
    }
    preview.StartLyrics(song, 0, kWidth, kHeight);
    EXPECT_FALSE(preview.ShowsSampleLine);
    EXPECT_EQ(preview.StartTime, 20000);
    EXPECT_GT(CountColour(preview.Bitmap, 0x00FFFF), 50);
    EXPECT_EQ(CountColour(preview.Bitmap, kPreviewNormalColour), 0);
    // Not over until the second line has been sung.
    EXPECT_FALSE(preview.Frame(1900));
    bool ended = false;
    int32_t t = 1900;
    for (; t < 8000 && !ended; t += kPreviewFrameMs)
        ended = preview.Frame(t);
    EXPECT_TRUE(ended);
    EXPECT_GT(t, 2000 + 1000);
}

TEST_F(LivePreview, TitleRunsToItsEndAndShowsExampleTextWhenUntitled)
{
    song.TitleEffect = kTitleNone + kTitleEffectCount; // stored out of range: taken modulo
    song.TitleFont.Colour = 0xFFFFFF;
    preview.StartTitle(song, kWidth, kHeight);
    EXPECT_FALSE(preview.Frame(500));
    EXPECT_GT(CountColour(preview.Bitmap, 0xFFFFFF), 50); // "Example Title Text"
    bool ended = false;
    for (int32_t t = 500; t < 10000 && !ended; t += kPreviewFrameMs)
        ended = preview.Frame(t);
    EXPECT_TRUE(ended);
}

TEST_F(LivePreview, AnimationSitsWhereItsPlacementSays)
{
    tLyricsData &part = *song.GetPart(0);
    part.InstrumentalAnimation = 1;
    const tMyRect left{0, 0, kWidth / 3, kHeight}, right{kWidth - kWidth / 3, 0, kWidth, kHeight};
    part.SetAnimationPlacement(0); // left, top
    preview.StartAnimation(song, 0, kWidth, kHeight);
    EXPECT_GT(NotBackground(preview.Bitmap, left), 0);
    EXPECT_EQ(NotBackground(preview.Bitmap, right), 0);
    part.SetAnimationPlacement(2 | 2 << 2); // right, bottom
    preview.StartAnimation(song, 0, kWidth, kHeight);
    EXPECT_EQ(NotBackground(preview.Bitmap, left), 0);
    EXPECT_GT(NotBackground(preview.Bitmap, right), 0);
    // The run ends after one cycle of frames.
    bool ended = false;
    for (int32_t t = 0; t < 60000 && !ended; t += kPreviewFrameMs)
        ended = preview.Frame(t);
    EXPECT_TRUE(ended);

    // Nothing to show: the panel in the background colour.
    part.InstrumentalAnimation = 0;
    preview.StartAnimation(song, 0, kWidth, kHeight);
    EXPECT_EQ(NotBackground(preview.Bitmap), 0);
    part.CustomAnimation.Enabled = 1; // custom, but its file is missing
    part.CustomAnimation.FileName.Set("/no/such/animation.bmp");
    preview.StartAnimation(song, 0, kWidth, kHeight);
    EXPECT_EQ(NotBackground(preview.Bitmap), 0);
}

} // namespace
} // namespace vocora
