/*
 * Tests the BMP and ICO readers on files built by hand: each case encodes the same 3 × 2 picture
 * in a different bit depth, header or compression, and ExpectPicture compares it pixel by pixel,
 * exactly or within 8 per channel for 16-bit depths. Further cases check that damaged or
 * unsupported files answer false and leave the bitmap empty, that EncodeBmp output reads back
 * unchanged, and that ReadIco takes the largest image, applies the AND mask and lays alpha over
 * black.
 */
#include "testsupport/PictureFixtures.h"
#include "document/PictureReaders.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

// Every case shows this 3 × 2 picture.
constexpr tColour kTop[3] = {0x0000FF, 0x00FF00, 0xFF0000};
constexpr tColour kBottom[3] = {0xFFFFFF, 0x000000, 0x808080};
// Indices 0 to 2 are the top row and 3 to 5 the bottom, so the indexed cases store rows {0, 1, 2}
// and {3, 4, 5}.
const std::vector<tColour> kPalette{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000, 0x808080};

void ExpectPicture(const tBitmap &b, const std::string &name, bool approx = false)
{
    ASSERT_EQ(b.Width(), 3) << name;
    ASSERT_EQ(b.Height(), 2) << name;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            // y 0 is the top row.
            const tColour want = y ? kBottom[x] : kTop[x];
            const tColour got = b.Pixel(x, y);
            // A 5-bit channel keeps only the top five of eight bits, so a value may come back off
            // by up to 7.
            if (approx) {
                EXPECT_NEAR(RedOf(got), RedOf(want), 8) << name << " " << x << "," << y;
                EXPECT_NEAR(GreenOf(got), GreenOf(want), 8) << name << " " << x << "," << y;
                EXPECT_NEAR(BlueOf(got), BlueOf(want), 8) << name << " " << x << "," << y;
            } else {
                EXPECT_EQ(got, want) << name << " " << x << "," << y;
            }
        }
}

// Rows as stored: bottom row first unless top-down.
tFileBytes Rows(const std::vector<tFileBytes> &topToBottom, bool topDown = false)
{
    tFileBytes out;
    auto add = [&](const tFileBytes &row) {
        out.insert(out.end(), row.begin(), row.end());
        // Rows are padded to multiples of four bytes: three 24-bit pixels take 9 bytes and become
        // 12. Each row starts aligned because the one before it was padded.
        while (out.size() % 4)
            out.push_back(0);
    };
    if (topDown)
        for (const auto &r : topToBottom)
            add(r);
    else
        for (auto it = topToBottom.rbegin(); it != topToBottom.rend(); ++it)
            add(*it);
    return out;
}

tFileBytes Bgr(const tColour *row, int bytesPerPixel)
{
    tFileBytes out;
    for (int x = 0; x < 3; ++x) {
        // BMP stores pixels in blue, green, red order; 32-bit pixels add a fourth byte of 0x7F.
        out.insert(out.end(), {BlueOf(row[x]), GreenOf(row[x]), RedOf(row[x])});
        if (bytesPerPixel == 4)
            out.push_back(0x7F);
    }
    return out;
}

uint16_t Word555(tColour c)
{
    // Keeps the top five bits of each channel, red in bits 10 to 14: 0xFF becomes 31.
    return static_cast<uint16_t>((RedOf(c) >> 3) << 10 | (GreenOf(c) >> 3) << 5 | BlueOf(c) >> 3);
}

tFileBytes Words(const tColour *row, uint16_t (*pack)(tColour))
{
    tFileBytes out;
    for (int x = 0; x < 3; ++x) {
        const uint16_t w = pack(row[x]);
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

} // namespace

TEST(Bmp, ReadsEveryDepthAndLayout)
{
    // 1-bit needs a two-colour picture of its own; the rest show the 3 × 2 one.
    struct tCase {
        std::string Name;
        tBmpLayout Layout;
        bool Approx = false;
    };
    const uint32_t masks565[3] = {0xF800, 0x07E0, 0x001F};
    // A negative height marks a top-down file; compression 1, 2, 3 and 4 are RLE8, RLE4, bit
    // fields and JPEG in the BMP format. In the 4-bit rows two indices share a byte, high nibble
    // first: 0x01, 0x20 is 0, 1, 2.
    const std::vector<tCase> cases = {
        {"8-bit", {40, 3, 2, 8, 0, kPalette, {}, Rows({{0, 1, 2}, {3, 4, 5}})}},
        {"8-bit top-down", {40, 3, -2, 8, 0, kPalette, {}, Rows({{0, 1, 2}, {3, 4, 5}}, true)}},
        {"4-bit", {40, 3, 2, 4, 0, kPalette, {}, Rows({{0x01, 0x20}, {0x34, 0x50}})}},
        {"24-bit", {40, 3, 2, 24, 0, {}, {}, Rows({Bgr(kTop, 3), Bgr(kBottom, 3)})}},
        {"24-bit core header", {12, 3, 2, 24, 0, {}, {}, Rows({Bgr(kTop, 3), Bgr(kBottom, 3)})}},
        {"32-bit", {40, 3, 2, 32, 0, {}, {}, Rows({Bgr(kTop, 4), Bgr(kBottom, 4)})}},
        {"32-bit bit fields in a V5 header",
         {124, 3, 2, 32, 3, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, Rows({Bgr(kTop, 4), Bgr(kBottom, 4)})}},
        {"16-bit 5-5-5", {40, 3, 2, 16, 0, {}, {}, Rows({Words(kTop, Word555), Words(kBottom, Word555)})}, true},
        {"16-bit 5-6-5 bit fields",
         {40, 3, 2, 16, 3, {}, {masks565[0], masks565[1], masks565[2]}, Rows({Words(kTop, Pack565), Words(kBottom, Pack565)})},
         true},
        // RLE8: the bottom row as runs of one, the top row as one absolute run.
        {"RLE8", {40, 3, 2, 8, 1, kPalette, {}, {1, 3, 1, 4, 1, 5, 0, 0, 0, 3, 0, 1, 2, 0, 0, 1}}},
        {"RLE4", {40, 3, 2, 4, 2, kPalette, {}, {2, 0x34, 1, 0x50, 0, 0, 2, 0x01, 1, 0x20, 0, 1}}},
    };
    for (const auto &c : cases) {
        tBitmap b;
        ASSERT_TRUE(ReadBmp(MakeBmp(c.Layout), b)) << c.Name;
        ExpectPicture(b, c.Name, c.Approx);
    }

    tBitmap one;
    // 0xA0 is 101 for the top row, white, black, white; 0x40 gives the bottom row black, white,
    // black.
    ASSERT_TRUE(ReadBmp(MakeBmp({40, 3, 2, 1, 0, {0x000000, 0xFFFFFF}, {}, Rows({{0xA0}, {0x40}})}), one));
    EXPECT_EQ(one.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(one.Pixel(1, 0), 0u);
    EXPECT_EQ(one.Pixel(2, 0), 0xFFFFFFu);
    EXPECT_EQ(one.Pixel(1, 1), 0xFFFFFFu);
}

TEST(Bmp, RleDeltaSkipsPixelsAndAbsoluteRunsArePadded)
{
    // Bottom row: delta right 2 then index 0; top row: absolute run of 3 (padded to a word).
    const tBmpLayout layout{40, 3, 2, 8, 1, kPalette, {}, {0, 2, 2, 0, 1, 0, 0, 0, 0, 3, 3, 4, 5, 0, 0, 1}};
    tBitmap b;
    ASSERT_TRUE(ReadBmp(MakeBmp(layout), b));
    EXPECT_EQ(b.Pixel(0, 1), 0u);
    EXPECT_EQ(b.Pixel(1, 1), 0u);
    EXPECT_EQ(b.Pixel(2, 1), kPalette[0]);
    EXPECT_EQ(b.Pixel(0, 0), kPalette[3]);
    EXPECT_EQ(b.Pixel(2, 0), kPalette[5]);
}

TEST(Bmp, DamagedOrUnsupportedFilesAnswerFalse)
{
    const auto good = MakeBmp({40, 3, 2, 24, 0, {}, {}, Rows({Bgr(kTop, 3), Bgr(kBottom, 3)})});
    tBitmap b;
    EXPECT_FALSE(ReadBmp(tBytes(good.data(), good.size() - 1), b)) << "rows cut short";
    EXPECT_FALSE(ReadBmp(tBytes(good.data(), 20), b)) << "header cut short";
    EXPECT_FALSE(ReadBmp(MakeBmp({40, 3, 2, 24, 4, {}, {}, Rows({Bgr(kTop, 3), Bgr(kBottom, 3)})}), b)) << "JPEG inside";
    EXPECT_FALSE(ReadBmp(MakeBmp({40, 3, 2, 7, 0, {}, {}, {}}), b)) << "7 bits";
    // 100000 × 100000 pixels exceeds the reader's size limit.
    EXPECT_FALSE(ReadBmp(MakeBmp({40, 100000, 100000, 24, 0, {}, {}, {}}), b)) << "beyond the size limit";
    EXPECT_FALSE(ReadBmp(MakeBmp({40, 0, 2, 24, 0, {}, {}, {}}), b));
    EXPECT_TRUE(b.IsEmpty()) << "the bitmap is untouched on failure";
}

TEST(Bmp, WrittenBitmapsReadBackPixelForPixel)
{
    // Widths whose rows need 1, 2 and 3 bytes of padding.
    for (int width : {1, 2, 3, 5}) {
        tBitmap picture(width, 3, tPixelFormat::pf32bit);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, RGB(uint8_t(40 * x), uint8_t(70 * y), uint8_t(x + y)));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(EncodeBmp(picture, bytes));
        tBitmap back;
        ASSERT_TRUE(ReadBmp(bytes, back)) << width;
        ASSERT_EQ(back.Width(), width);
        ASSERT_EQ(back.Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(back.Pixel(x, y), picture.Pixel(x, y)) << width << ": " << x << "," << y;
    }
    std::vector<uint8_t> bytes;
    // An empty bitmap can not be encoded.
    EXPECT_FALSE(EncodeBmp(tBitmap(), bytes));
}

TEST(Ico, TakesTheLargestImageAndReadsPngInside)
{
    // A 3 × 2 24-bit image with a mask hiding its middle top pixel, and a 4 × 4 PNG.
    tBmpLayout small{40, 3, 4, 24, 0, {}, {}, Rows({Bgr(kTop, 3), Bgr(kBottom, 3)})};
    const tFileBytes mask = Rows({{0x40}, {0x00}});
    small.Pixels.insert(small.Pixels.end(), mask.begin(), mask.end());
    const tFileBytes smallBytes = MakeBmp(small, false);

    tBitmap b;
    ASSERT_TRUE(ReadIco(MakeIco({{3, 2, 24, smallBytes}}), b));
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Pixel(0, 0), kTop[0]);
    EXPECT_EQ(b.Pixel(1, 0), 0u) << "masked pixels are black";
    EXPECT_EQ(b.Pixel(2, 1), kBottom[2]);

    std::vector<uint8_t> rgba(4 * 4 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 3] = 255; // opaque red
    // The 4 × 4 PNG is larger than the 3 × 2 image, so it is the one read; opaque red lands in
    // tColour's low byte.
    ASSERT_TRUE(ReadIco(MakeIco({{3, 2, 24, smallBytes}, {4, 4, 32, MakePng(4, 4, rgba)}}), b));
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Pixel(3, 3), 0x0000FFu);

    // 32-bit icons with alpha are laid over black.
    tBmpLayout alpha{40, 1, 2, 32, 0, {}, {}, {255, 255, 255, 128, 0, 0, 0, 0}};
    ASSERT_TRUE(ReadIco(MakeIco({{1, 1, 32, MakeBmp(alpha, false)}}), b));
    EXPECT_EQ(b.Pixel(0, 0), RGB(128, 128, 128));

    EXPECT_FALSE(ReadIco(MakeIco({}), b));
    auto broken = MakeIco({{3, 2, 24, smallBytes}});
    broken[18] = 0xFF; // offset beyond the file
    EXPECT_FALSE(ReadIco(broken, b));
}
