/*
 * Checks the picture importer. It reads BMP, JPEG, PNG, ICO and GIF from a file or from bytes in
 * memory and converts each to the requested pixel format. It finds the type from the bytes when
 * the name gives none, and refuses other types and damaged data without touching the target
 * bitmap. It also loads GIF animations as strips and saves PNG files that read back exactly. Every
 * format case encodes the same 4 × 2 picture, so one check fits all.
 */
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"
#include "document/GraphicsImporter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vocora;
using namespace vocora::test;
namespace fs = std::filesystem;

namespace {

// A 4 × 2 picture: left half red, right half blue; the two bottom-right
// pixels are transparent in the formats that can say so.
tBitmap Picture()
{
    tBitmap b(4, 2);
    b.FillRect({0, 0, 2, 2}, 0x0000FF);
    b.FillRect({2, 0, 4, 2}, 0xFF0000);
    return b;
}

std::vector<uint8_t> PictureRgba()
{
    // Rows run top to bottom, four bytes per pixel in red, green, blue, alpha order; alpha is 0
    // only at x 2 and 3 of row 1.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool left = x < 2;
            rgba.insert(rgba.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255),
                                     uint8_t(y == 1 && x >= 2 ? 0 : 255)});
        }
    return rgba;
}

struct tFormatCase {
    std::string Name;
    tFileBytes Bytes;
    bool Lossy;
};

std::vector<tFormatCase> EveryFormat()
{
    std::vector<uint8_t> bgr;
    const tBitmap p = Picture();
    tBmpLayout bmp{40, 4, -2, 24, 0, {}, {}, {}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const tColour c = p.Pixel(x, y);
            // BMP pixel bytes run blue, green, red, hence the reversed order here.
            bmp.Pixels.insert(bmp.Pixels.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
        }
    // The icon holds a PNG image, so it carries the transparent corner.
    tFileBytes icoImage = MakePng(4, 2, PictureRgba());
    return {
        {"photo.jpg", MakeJpeg(p), true},
        {"photo.JPEG", MakeJpeg(p), true},
        {"picture.png", MakePng(4, 2, PictureRgba()), false},
        {"picture.bmp", MakeBmp(bmp), false},
        {"icon.ico", MakeIco({{4, 2, 32, icoImage}}), false},
        {"still.gif", MakeGif(4, 2, {0x0000FF, 0xFF0000}, {{0, 0, 4, 2, {0, 0, 1, 1, 0, 0, 1, 1}, {}, std::nullopt}}), false},
    };
}

void ExpectPicture(const tBitmap &b, const tFormatCase &c, bool transparentCorner)
{
    ASSERT_EQ(b.Width(), 4) << c.Name;
    ASSERT_EQ(b.Height(), 2) << c.Name;
    // JPEG is allowed 40 steps of error and the other formats 8, which is enough for 16-bit
    // output.
    const int tolerance = c.Lossy ? 40 : 8; // 16-bit keeps 5 bits of red and blue
    EXPECT_NEAR(RedOf(b.Pixel(0, 0)), 255, tolerance) << c.Name;
    EXPECT_NEAR(BlueOf(b.Pixel(0, 0)), 0, tolerance) << c.Name;
    EXPECT_NEAR(BlueOf(b.Pixel(3, 0)), 255, tolerance) << c.Name;
    if (transparentCorner) {
        // Of these formats only PNG and ICO carry alpha, and their transparent pixels must come
        // out black.
        EXPECT_EQ(b.Pixel(3, 1), 0u) << c.Name << ": transparent parts lie over black";
    }
}

} // namespace

TEST(GraphicsImporter, FiltersListTheSupportedTypes)
{
    // The filter text alternates descriptions and pattern lists, separated by '|'.
    EXPECT_EQ(GraphicsFileFilter(),
              "All Supported Graphics Formats|*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.ico|All Files (*.*)|*.*");
    // The function passed in translates only the group description; "All Files (*.*)" is left as
    // it is.
    EXPECT_EQ(AnimationFileFilter([](std::string_view s) { return "<" + std::string(s) + ">"; }),
              "<All Supported Animation Formats>|*.gif|All Files (*.*)|*.*");
}

TEST(GraphicsImporter, LoadsEveryFormatFromFileAndStreamInThePlaybackFormat)
{
    tTempDir dir;
    for (const auto &c : EveryFormat()) {
        WriteFile(dir / c.Name, c.Bytes);
        tBitmap fromFile, fromStream;
        // The same bytes are loaded three ways into three pixel formats: 16-bit from the file,
        // 32-bit from memory, and 24-bit from memory under names without a picture extension.
        ASSERT_TRUE(LoadPictureFile(dir / c.Name, fromFile, tPixelFormat::pf16bit)) << c.Name;
        EXPECT_EQ(fromFile.PixelFormat(), tPixelFormat::pf16bit);
        ExpectPicture(fromFile, c, c.Name == "picture.png" || c.Name == "icon.ico");
        ASSERT_TRUE(LoadPictureStream(c.Bytes, c.Name, fromStream, tPixelFormat::pf32bit)) << c.Name;
        EXPECT_EQ(fromStream.PixelFormat(), tPixelFormat::pf32bit);
        ExpectPicture(fromStream, c, c.Name == "picture.png" || c.Name == "icon.ico");
        // Held in a song under a name without a picture extension: the bytes tell.
        for (const char *name : {"", "C:\\My.Pictures\\photo"}) {
            tBitmap unnamed;
            ASSERT_TRUE(LoadPictureStream(c.Bytes, name, unnamed, tPixelFormat::pf24bit)) << c.Name << " as " << name;
            ExpectPicture(unnamed, c, c.Name == "picture.png" || c.Name == "icon.ico");
        }
    }
}

TEST(GraphicsImporter, RefusesOtherTypesAndDamageWithoutTouchingTheBitmap)
{
    tTempDir dir;
    const auto png = MakePng(4, 2, PictureRgba());
    WriteFile(dir / "picture.tif", png);
    tBitmap b(7, 7);
    std::string error;
    // PNG bytes under a .tif name are refused by name, before any decoding.
    EXPECT_FALSE(LoadPictureFile(dir / "picture.tif", b, tPixelFormat::pf24bit, &error));
    EXPECT_EQ(error, "Not a supported picture type");
    EXPECT_FALSE(LoadPictureFile(dir / "missing.png", b, tPixelFormat::pf24bit));
    for (const auto &c : EveryFormat()) {
        // The first third of each file stands in for a truncated file.
        const tStream damaged(c.Bytes.begin(), c.Bytes.begin() + static_cast<long>(c.Bytes.size() / 3));
        EXPECT_FALSE(LoadPictureStream(damaged, c.Name, b, tPixelFormat::pf24bit, &error)) << c.Name;
        // A stream named with another picture type is read as that type.
        EXPECT_FALSE(LoadPictureStream(c.Bytes, c.Name == "picture.bmp" ? "x.png" : "x.bmp", b, tPixelFormat::pf24bit));
    }
    // After every failure above, the bitmap keeps its 7 × 7 size.
    EXPECT_EQ(b.Width(), 7);
    tColour key = 0;
    int32_t frames = 0;
    std::vector<int32_t> times;
    // Animations are refused by name in the same way.
    EXPECT_FALSE(LoadAnimationFile(dir / "picture.tif", b, key, frames, times, tPixelFormat::pf24bit));
    EXPECT_EQ(b.Width(), 7);
}

TEST(GraphicsImporter, EmptyStreamAnswersFalseAndLeavesNoTemporaryFile)
{
    // The temporary folder is pointed at an empty one of our own for the test.
    tTempDir dir;
    const char *oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", dir.Path.c_str(), 1);
    tBitmap b;
    std::string error;
    EXPECT_FALSE(LoadPictureStream({}, "picture.png", b, tPixelFormat::pf24bit, &error));
    EXPECT_EQ(error, "No file loaded in memory");
    tColour key = 0;
    int32_t frames = 0;
    std::vector<int32_t> times;
    EXPECT_FALSE(LoadAnimationStream({}, "ball.gif", b, key, frames, times, tPixelFormat::pf24bit, &error));
    // Pictures in memory are decoded where they are; nothing is written.
    const auto png = MakePng(4, 2, PictureRgba());
    EXPECT_TRUE(LoadPictureStream(tStream(png.begin(), png.end()), "p.png", b, tPixelFormat::pf24bit));
    EXPECT_TRUE(fs::is_empty(dir.Path));
    if (oldTmp)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(GraphicsImporter, AnimationStripsComeInThePlaybackFormat)
{
    tTempDir dir;
    // Frame 1 covers 3 × 2 with row 1 transparent (index 2, magenta) and a delay of 3, taken as 80
    // ms; frame 2 paints one green pixel with a delay of 20, ending at 280 ms.
    const auto gif = MakeGif(3, 2, {0x0000FF, 0x00FF00, RGB(255, 0, 255)},
                             {{0, 0, 3, 2, {0, 0, 0, 2, 2, 2}, {}, tGifControl{3, 0, 2}},
                              {0, 0, 1, 1, {1}, {}, tGifControl{20}}});
    WriteFile(dir / "ball.GIF", gif);
    tBitmap strip;
    tColour key = 0;
    int32_t frames = 0;
    std::vector<int32_t> times;
    ASSERT_TRUE(LoadAnimationFile(dir / "ball.GIF", strip, key, frames, times, tPixelFormat::pf16bit));
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(key, RGB(255, 0, 255));
    EXPECT_EQ(times, (std::vector<int32_t>{80, 280}));
    EXPECT_EQ(strip.PixelFormat(), tPixelFormat::pf16bit);
    EXPECT_EQ(strip.Width(), 6);
    // In the 16-bit strip, the transparent pixel holds the key packed as 5-6-5.
    EXPECT_EQ(strip.RawPixel(0, 1), Pack565(key));
    // x 3 is the first pixel of cell 1, green from frame 2.
    EXPECT_EQ(strip.Pixel(3, 0), 0x00FF00u);

    tBitmap first;
    // Loaded as a picture, a GIF gives only its first frame, 3 pixels wide.
    ASSERT_TRUE(LoadPictureFile(dir / "ball.GIF", first, tPixelFormat::pf24bit));
    EXPECT_EQ(first.Width(), 3);
    EXPECT_EQ(first.Pixel(0, 0), 0x0000FFu);
}

TEST(GraphicsImporter, SavedPngReadsBackPixelForPixel)
{
    tTempDir dir;
    // Each channel varies with x and y, so any swapped or shifted pixel would differ.
    tBitmap b(5, 3, tPixelFormat::pf32bit);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            b.SetPixel(x, y, RGB(uint8_t(x * 50), uint8_t(y * 80), uint8_t(x * y)));
    ASSERT_TRUE(SaveBitmapAsPng(b, dir / "out.png"));
    tBitmap back;
    // The file is read back in 24-bit, and each Pixel value is compared with the 32-bit original.
    ASSERT_TRUE(LoadPictureFile(dir / "out.png", back, tPixelFormat::pf24bit));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.Pixel(x, y), b.Pixel(x, y));
    std::string error;
    // A folder that does not exist makes the save fail, and the error text is filled in.
    EXPECT_FALSE(SaveBitmapAsPng(b, dir / "no-such-folder" / "out.png", &error));
    EXPECT_FALSE(error.empty());
}
