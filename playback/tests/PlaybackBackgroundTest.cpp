/*
 * Checks that a background picture is drawn onto a screen-sized bitmap in centre, tile and stretch
 * modes, and that unreadable files are refused. It also checks that the playback background window
 * covers the playback monitor. With no picture given, that window draws its own artwork.
 */
#include "ui/ScreenMonitors.h"
#include "playback/PlaybackBackground.h"

#include "document/GraphicsImporter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vocora;

namespace {

constexpr tColour kRed = RGB(255, 0, 0);

// Writes a 4x2 solid red PNG into the temp folder and returns its path. Each call rewrites the
// same file. A failed save fails the current test, but the path is still returned.
std::filesystem::path RedPicture()
{
    const auto path = std::filesystem::temp_directory_path() / "vocora-bg-test.png";
    tBitmap b(4, 2);
    b.Fill(kRed);
    EXPECT_TRUE(SaveBitmapAsPng(b, path));
    return path;
}

} // namespace

TEST(PlaybackBG, PictureModes)
{
    const std::string file = RedPicture().string();
    tBitmap screen;
    ASSERT_TRUE(ComposeBackgroundScreen({file, kBgCentre, true}, 10, 10, screen));
    EXPECT_EQ(screen.Pixel(5, 5), kRed);
    // Centred at its own size on 10x10, the 4x2 picture spans x 3..6 and y 4..5, so (2,4) lies
    // just left of it.
    EXPECT_EQ(screen.Pixel(2, 4), 0u) << "centred at its own size on black";
    ASSERT_TRUE(ComposeBackgroundScreen({file, kBgTile, true}, 10, 10, screen));
    EXPECT_EQ(screen.Pixel(9, 9), kRed);
    ASSERT_TRUE(ComposeBackgroundScreen({file, kBgStretch, true}, 10, 10, screen));
    // Keeping the 2:1 aspect, the picture is stretched to 10x5 in the middle, so row 1 falls in
    // the top band and row 5 in the picture.
    EXPECT_EQ(screen.Pixel(5, 1), 0u) << "2:1 keeps black bands";
    EXPECT_EQ(screen.Pixel(5, 5), kRed);
    // With the third field false the picture fills the whole 10x10, so even the top rows turn red.
    ASSERT_TRUE(ComposeBackgroundScreen({file, kBgStretch, false}, 10, 10, screen));
    EXPECT_EQ(screen.Pixel(5, 1), kRed);

    const auto text = std::filesystem::temp_directory_path() / "vocora-bg-test.png.txt";
    std::ofstream(text) << "not a picture";
    // An empty name, a file holding text and a missing file must each give false.
    for (const std::string &bad : {std::string(), text.string(), file + ".missing"})
        EXPECT_FALSE(ComposeBackgroundScreen({bad, kBgStretch, true}, 10, 10, screen)) << bad;
    std::filesystem::remove(text);
}

TEST(PlaybackBG, CoversThePlaybackMonitor)
{
    InstallScreenEnumerator();
    MonitorList().RefreshMonitors();
    // Display 1 is the second offscreen screen, 800x600 at x 1024. That is the rectangle the
    // window is expected to take.
    MonitorList().SetPlaybackMonitor(MonitorList().DisplayName(1));

    // An empty picture setting makes the window draw its artwork instead of a file.
    TPlaybackBG artwork({});
    artwork.show();
    EXPECT_EQ(artwork.geometry(), QRect(1024, 0, 800, 600));
    EXPECT_TRUE(artwork.ShowsArtwork());
    const QImage art = artwork.grab().toImage();
    EXPECT_NE(art.pixelColor(400, 300), QColor(Qt::black)) << "the glow in the middle";

    TPlaybackBG picture({RedPicture().string(), kBgStretch, false});
    picture.show();
    EXPECT_FALSE(picture.ShowsArtwork());
    const QImage shot = picture.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(255, 0, 0));
    if (const char *out = std::getenv("VOCORA_SHOTS"))
        art.save(QString(out) + "/playback-bg.png");
    // Sets the playback monitor back to the first display so later tests start from there.
    MonitorList().SetPlaybackMonitor(MonitorList().DisplayName(0));
}
