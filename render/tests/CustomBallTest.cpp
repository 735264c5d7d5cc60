// Custom balls and instrumental animations as a song names them: from the
// bytes the song holds or from the file, cut into the slot's frame count,
// with the slot's key colour, drawn by the line renderer.
#include "document/GraphicsImporter.h"
#include "render/BallAnimation.h"
#include "render/LyricLine.h"
#include "render/tests/LyricsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vocora;
using namespace vocora::test;

namespace {

constexpr tColour kKey = RGB(255, 0, 255);
constexpr tColour kFrameColours[] = {RGB(10, 200, 10), RGB(20, 20, 220), RGB(230, 230, 30), RGB(30, 230, 230)};
constexpr int32_t kFrame = 20;

// Four frames side by side: a square of the frame's colour on the key.
tBitmap MakeStrip()
{
    tBitmap strip(4 * kFrame, kFrame);
    strip.Fill(kKey);
    for (int f = 0; f < 4; ++f)
        strip.FillRect({f * kFrame + 5, 5, f * kFrame + 15, 15}, kFrameColours[f]);
    return strip;
}

tStream PngBytes(const tBitmap &bitmap)
{
    const auto path = std::filesystem::temp_directory_path() / ("vocora-custom-ball-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(SaveBitmapAsPng(bitmap, path));
    const auto size = std::filesystem::file_size(path);
    tStream bytes(size);
    std::FILE *in = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(std::fread(bytes.data(), 1, size, in), size);
    std::fclose(in);
    std::filesystem::remove(path);
    return bytes;
}

void UseCustomBall(tLyricsData &part, const tStream &bytes)
{
    part.CustomBall.Enabled = 1;
    part.CustomBall.Embedded = 1;
    part.CustomBall.FileName.Set("/gone/ball.png"); // only its extension counts
    part.CustomBall.FrameCount = 4;
    part.CustomBall.TransparentColour = kKey;
    part.BallStream = bytes;
    part.BallKind = 2;
}

} // namespace

TEST(CustomBall, EmbeddedAndFileBallsAreCutIntoTheSlotsFrames)
{
    const tBitmap strip = MakeStrip();
    tLyricsData part;
    UseCustomBall(part, PngBytes(strip));
    tBouncingBall ball;
    ASSERT_TRUE(LoadPartBall(ball, part, false));
    EXPECT_EQ(ball.FrameCount, 4);
    EXPECT_EQ(ball.FrameWidth, kFrame);
    EXPECT_EQ(ball.KeyColour, kKey);
    EXPECT_TRUE(ball.Animated);

    // Frame 2 drawn keyed: its own colour, the key left out.
    tBitmap target(40, 40);
    target.Fill(kBack);
    ball.DrawFrame(2, target, true, 0, 0);
    EXPECT_EQ(target.Pixel(10, 10), kFrameColours[2]);
    EXPECT_EQ(target.Pixel(1, 1), kBack);
    EXPECT_EQ(InkOf(target, kKey).Count, 0);

    // The same picture named by file instead of held in the song.
    const auto path = std::filesystem::temp_directory_path() / ("vocora-ball-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SaveBitmapAsPng(strip, path));
    part.CustomBall.Embedded = 0;
    part.CustomBall.FileName.Set(path.string());
    part.BallStream.clear();
    tBouncingBall fromFile;
    ASSERT_TRUE(LoadPartBall(fromFile, part, false));
    EXPECT_EQ(fromFile.FrameWidth, kFrame);
    std::filesystem::remove(path);

    // Bytes that are no picture: no ball, not a crash.
    part.CustomBall.Embedded = 1;
    part.BallStream = {1, 2, 3};
    tBouncingBall broken;
    EXPECT_FALSE(LoadPartBall(broken, part, false));
}

TEST(CustomBall, LineRendererDrawsTheCustomBallOnItsKey)
{
    tVocoraData song;
    tLyricsData &part = SetUpSong(song, kTextHighlightLine, {{"custom ball line", 0, {{6, 1000}, {16, 3000}}}});
    UseCustomBall(part, PngBytes(MakeStrip()));
    tRenderOptions options;
    tLyricsPlayback line(options);
    line.Setup(&song, 0, false, false, false, false, 1, false, false, 600, kBandHeight, kBandWidth);
    ASSERT_TRUE(line.BallEnabled);
    EXPECT_EQ(line.HalfBallWidth, kFrame / 2);
    line.SetLine(0, false, 0, false);
    tBitmap target(kBandWidth, kBandHeight);
    int seen = 0;
    for (int32_t t = 100; t < 2000; t += 40) {
        target.Fill(kBack);
        line.Draw(target, t, 255, nullptr, kBandHeight, 0, nullptr, true);
        ASSERT_EQ(InkOf(target, kKey).Count, 0) << "the key colour is never drawn";
        for (tColour c : kFrameColours)
            seen += InkOf(target, c).Count > 0;
    }
    EXPECT_GT(seen, 0);
}

TEST(CustomBall, InstrumentalAnimationFromTheSongsBytes)
{
    tLyricsData part;
    part.CustomAnimation.Enabled = 1;
    part.CustomAnimation.Embedded = 1;
    part.CustomAnimation.FileName.Set("notes.png");
    part.CustomAnimation.FrameCount = 4;
    part.CustomAnimation.TransparentColour = kKey;
    part.AnimationStream = PngBytes(MakeStrip());
    tInstrumentalAnimation animation;
    ASSERT_TRUE(LoadPartAnimation(animation, part, false));
    EXPECT_EQ(animation.FrameCount, 4);
    EXPECT_EQ(animation.FrameWidth, kFrame);
    EXPECT_EQ(animation.KeyColour, kKey);
    EXPECT_FALSE(animation.IsBall);
}
