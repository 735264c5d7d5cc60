// The picture preview window: the size it opens at, its caption, and the
// messages for pictures it cannot show.
#include "editor/PicturePreviewWindow.h"

#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace vocora {
namespace {

using test::tTempDir;

// In every row the minimum is half the chosen size. A picture that is too small is doubled and one
// that is too large is halved. At 2000x1500, 4000x3000 is still over the screen, so it is halved
// again to 1000x750. A side of 0 counts as 1, and doubled eight times it gives 256.
TEST(PicturePreviewSize, DoublesSmallAndHalvesLargePictures)
{
    struct tCase {
        int Width, Height, ScreenWidth, ScreenHeight;
        tPreviewSize Expected;
    } cases[] = {
        {50, 10, 1920, 1080, {200, 40, 100, 20}},      // doubled twice: 100x20 is still too low
        {140, 40, 1920, 1080, {140, 40, 70, 20}},      // already large enough
        {4000, 3000, 1920, 1080, {1000, 750, 500, 375}}, // halved twice
        {1920, 1080, 1920, 1080, {1920, 1080, 960, 540}}, // exactly the screen stays
        {100, 900, 1280, 720, {50, 450, 25, 225}},     // doubled for its width, then halved twice
        {0, 0, 800, 600, {256, 256, 128, 128}},        // an empty side counts as one pixel
    };
    for (const tCase &c : cases) {
        const tPreviewSize size = PicturePreviewClientSize(c.Width, c.Height, c.ScreenWidth, c.ScreenHeight);
        EXPECT_EQ(size.Width, c.Expected.Width) << c.Width << "x" << c.Height;
        EXPECT_EQ(size.Height, c.Expected.Height) << c.Width << "x" << c.Height;
        EXPECT_EQ(size.MinWidth, c.Expected.MinWidth) << c.Width << "x" << c.Height;
        EXPECT_EQ(size.MinHeight, c.Expected.MinHeight) << c.Width << "x" << c.Height;
    }
}

// width times height opaque red RGBA pixels, encoded as PNG.
test::tFileBytes RedPng(int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {255, 0, 0, 255});
    return test::MakePng(width, height, rgba);
}

// The caption names the file and the picture's own size. The window opens at 200x40, twice 50x10,
// with half that as its minimum, while Picture() keeps the decoded image unscaled.
TEST(PicturePreviewWindow, OpensAFileAtTheDoubledSize)
{
    tTempDir dir;
    test::WriteFile(dir / "small.png", RedPng(50, 10));
    auto window = TPicPreviewWindow::CreateFromFile((dir / "small.png").string(), nullptr);
    EXPECT_EQ(window->windowTitle(), "Preview Picture \"small.png\" - 50x10");
    EXPECT_EQ(window->size(), QSize(200, 40));
    EXPECT_EQ(window->minimumSize(), QSize(100, 20));
    EXPECT_EQ(window->Picture().size(), QSize(50, 10));
    EXPECT_EQ(window->Picture().pixelColor(3, 3), QColor(255, 0, 0));
}

TEST(PicturePreviewWindow, OpensBytesHeldInASong)
{
    const test::tFileBytes png = RedPng(160, 90);
    // From a stream the caption has no file name, even though a name is passed, and 160x90 needs
    // no resizing.
    auto window = TPicPreviewWindow::CreateFromStream("slide.png", tStream(png.begin(), png.end()), nullptr);
    EXPECT_EQ(window->windowTitle(), "Preview Picture - 160x90");
    EXPECT_EQ(window->size(), QSize(160, 90));
}

// What the caller shows for each picture the window cannot open.
TEST(PicturePreviewWindow, RaisesTheMessageForPicturesItCannotShow)
{
    tTempDir dir;
    // Eight bytes that are not a picture, and an empty file; missing.png is never written.
    test::WriteFile(dir / "broken.png", {1, 2, 3, 4, 5, 6, 7, 8});
    test::WriteFile(dir / "empty.png", {});
    const std::string undecodable = "No suitable graphics plugin was found to load this file...";
    const std::string empty = "The file was empty or not found";
    const struct {
        std::function<std::unique_ptr<TPicPreviewWindow>()> Open;
        std::string Message;
    } cases[] = {
        {[&] { return TPicPreviewWindow::CreateFromFile((dir / "broken.png").string(), nullptr); }, undecodable},
        {[&] { return TPicPreviewWindow::CreateFromStream("x.png", {1, 2, 3, 4}, nullptr); }, undecodable},
        {[&] { return TPicPreviewWindow::CreateFromStream("x.png", {}, nullptr); }, empty},
        {[&] { return TPicPreviewWindow::CreateFromFile((dir / "empty.png").string(), nullptr); }, empty},
        {[&] { return TPicPreviewWindow::CreateFromFile((dir / "missing.png").string(), nullptr); }, empty},
    };
    // Each opener must throw tPicturePreviewError with its message. Returning a window fails the
    // case, and any other exception escapes the loop and fails the test.
    for (const auto &c : cases) {
        try {
            // Any window returned is dropped at once.
            c.Open();
            ADD_FAILURE() << "opened; expected " << c.Message;
        } catch (const tPicturePreviewError &error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

} // namespace
} // namespace vocora
