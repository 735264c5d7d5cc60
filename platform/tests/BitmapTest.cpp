/*
 * Checks tBitmap's pixel layouts, format conversion, resizing and stretching, and tRegion's union
 * of rectangles. 24- and 32-bit pixels are stored as blue, green, red bytes in rows padded to four
 * bytes, and 16-bit pixels as little-endian 5-6-5 words.
 */
#include "platform/Bitmap.h"
#include "platform/Region.h"

#include <gtest/gtest.h>

#include <array>

using namespace vocora;

TEST(Bitmap, StoresEachLayoutByteForByte)
{
    const tColour c = RGB(0x12, 0x34, 0x56);
    tBitmap b16(3, 2, tPixelFormat::pf16bit), b24(3, 2, tPixelFormat::pf24bit), b32(3, 2, tPixelFormat::pf32bit);
    for (auto *b : {&b16, &b24, &b32})
        b->SetPixel(1, 1, c);
    // Three 24-bit pixels take 9 bytes, rounded up to 12.
    EXPECT_EQ(b24.Stride(), 12u); // 9 bytes padded to 4
    const uint8_t *p24 = b24.ScanLine(1) + 3;
    EXPECT_EQ((std::array{p24[0], p24[1], p24[2]}), (std::array<uint8_t, 3>{0x56, 0x34, 0x12}));
    const uint8_t *p32 = b32.ScanLine(1) + 4;
    EXPECT_EQ((std::array{p32[0], p32[1], p32[2]}), (std::array<uint8_t, 3>{0x56, 0x34, 0x12}));
    const uint8_t *p16 = b16.ScanLine(1) + 2;
    const uint16_t word = static_cast<uint16_t>(p16[0] | p16[1] << 8);
    // Worked: red 0x12 >> 3 = 2 at bit 11, green 0x34 >> 2 = 13 at bit 5, blue 0x56 >> 3 = 10, so
    // the word is 0x1000 + 0x1A0 + 0xA = 0x11AA.
    EXPECT_EQ(word, (0x12 >> 3) << 11 | (0x34 >> 2) << 5 | (0x56 >> 3));
    EXPECT_EQ(b16.RawPixel(1, 1), word);
}

TEST(Bitmap, ConversionKeepsBlackAndWhiteAndPacksByShifting)
{
    tBitmap b(2, 1, tPixelFormat::pf24bit);
    b.SetPixel(0, 0, 0xFFFFFF);
    b.SetPixel(1, 0, RGB(0x0F, 0x83, 0xFC));
    b.SetPixelFormat(tPixelFormat::pf16bit);
    EXPECT_EQ(b.RawPixel(1, 0), Pack565(RGB(0x0F, 0x83, 0xFC)));
    b.SetPixelFormat(tPixelFormat::pf32bit);
    // White survives the trip through 5-6-5: the full fields must unpack back to 0xFF.
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(b.Pixel(1, 0), Unpack565(Pack565(RGB(0x0F, 0x83, 0xFC))));
}

TEST(Bitmap, ResizingKeepsTheSharedPartAndRefusesHugeSizes)
{
    tBitmap b(2, 2);
    b.Fill(0x00FF00);
    // The overlapping pixels keep their colour and the new column is black.
    ASSERT_TRUE(b.SetSize(3, 1));
    EXPECT_EQ(b.Pixel(1, 0), 0x00FF00u);
    EXPECT_EQ(b.Pixel(2, 0), 0u);
    // A size too large returns false and leaves the bitmap as it was, still 3 wide.
    EXPECT_FALSE(b.SetSize(kMaxBitmapSide + 1, 1));
    EXPECT_FALSE(b.SetSize(kMaxBitmapSide, kMaxBitmapSide));
    EXPECT_EQ(b.Width(), 3);
}

TEST(Bitmap, StretchSmoothsAndKeepsFlatAreasFlat)
{
    tBitmap src(2, 1, tPixelFormat::pf24bit);
    src.SetPixel(0, 0, 0x000000);
    src.SetPixel(1, 0, 0xFFFFFF);
    for (auto format : {tPixelFormat::pf16bit, tPixelFormat::pf24bit, tPixelFormat::pf32bit}) {
        tBitmap dst(8, 4, format);
        // A black and a white pixel stretched to 8 by 4 keep their colours at the corners, with
        // grey between them in every format.
        dst.StretchDraw(dst.Rect(), src);
        EXPECT_EQ(dst.Pixel(0, 0), 0u);
        EXPECT_EQ(dst.Pixel(7, 3), 0xFFFFFFu);
        const uint8_t mid = RedOf(dst.Pixel(4, 2));
        EXPECT_GT(mid, 0x20);
        EXPECT_LT(mid, 0xF0) << "a smoothing filter gives grey between the two pixels";
    }
}

TEST(Region, UnionOfRowRunsIsBandedAndMeasurable)
{
    // Rectangles are left, top, right, bottom: the area is 4 + 4 + 2 = 10, the zero-width
    // rectangle adds nothing, and x = 5 falls in the gap between the two runs on row 1.
    const tRegion r({{0, 0, 4, 1}, {0, 1, 4, 2}, {6, 1, 8, 2}, {0, 0, 0, 5}});
    EXPECT_EQ(r.Area(), 10);
    EXPECT_EQ(r.Bounds(), (tMyRect{0, 0, 8, 2}));
    EXPECT_TRUE(r.Contains(7, 1));
    EXPECT_FALSE(r.Contains(5, 1));
    EXPECT_TRUE(tRegion(std::vector<tMyRect>{}).IsEmpty());
    EXPECT_TRUE(tRegion().IsEmpty());
}
