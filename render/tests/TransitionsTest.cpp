#include "render/Transitions.h"

#include <gtest/gtest.h>

using namespace vocora;

namespace {

// F and T carry their own coordinates so a test can tell which pixel of
// which picture landed where: red = x, green = y, blue 0 for F and 255 for T.
tBitmap Picture(int32_t w, int32_t h, bool incoming, tPixelFormat format = tPixelFormat::pf24bit)
{
    tBitmap b(w, h, format);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.SetPixel(x, y, RGB(uint8_t(x * 7), uint8_t(y * 5), incoming ? 255 : 0));
    return b;
}

int Differences(const tBitmap &a, const tBitmap &b)
{
    int n = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            n += a.RawPixel(x, y) != b.RawPixel(x, y);
    return n;
}

bool FromT(const tBitmap &o, int32_t x, int32_t y) { return BlueOf(o.Pixel(x, y)) > 127; }

} // namespace

TEST(Transitions, NamesAndNormalising)
{
    std::vector<std::string> names{"stale"};
    TransitionNames(names, [](std::string_view s) { return "<" + std::string(s) + ">"; });
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names[0], "<No Transition>");
    EXPECT_EQ(names[17], "<Dissolve>");
    EXPECT_EQ(names[24], "<Random>");
    for (auto [in, out] : {std::pair{0, 0}, {1, 1}, {24, 24}, {25, 0}, {-3, 0}})
        EXPECT_EQ(NormaliseTransition(in), out) << in;
}

// Every transition starts on F and ends on T, in every layout; the picture is
// not a multiple of 8 or 10 in either direction.
TEST(Transitions, EndsShowTheirPictures)
{
    for (tPixelFormat format : {tPixelFormat::pf16bit, tPixelFormat::pf24bit, tPixelFormat::pf32bit}) {
        const tBitmap F = Picture(163, 121, false, format), T = Picture(163, 121, true, format);
        for (int n = 0; n <= 25; ++n) {
            tBitmap O(163, 121, format);
            Transition(F, T, O, n, 0.0, format);
            if (n == kDissolve)
                // Cell 0 already comes from T.
                EXPECT_EQ(Differences(O, F), 1 * 1) << "dissolve cell 0 is 1x1 at this size";
            else
                EXPECT_EQ(Differences(O, F), 0) << "x = 0, transition " << n << ", " << int(format);
            Transition(F, T, O, n, 1.0, format);
            EXPECT_EQ(Differences(O, T), 0) << "x = 1, transition " << n << ", " << int(format);
        }
    }
}

TEST(Transitions, DifferentSizesDrawNothing)
{
    const tBitmap F = Picture(40, 30, false), T = Picture(41, 30, true);
    tBitmap O(40, 30);
    O.Fill(RGB(9, 9, 9));
    for (int n = 0; n <= 23; ++n)
        Transition(F, T, O, n, 0.5, tPixelFormat::pf24bit);
    EXPECT_EQ(O.Pixel(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(O.Pixel(39, 29), RGB(9, 9, 9));
}

TEST(Transitions, CrossFadeWeights)
{
    // 16-bit: d = Trunc(0.5 * 63) = 31 on 5-6-5 channels.
    tBitmap F(4, 1, tPixelFormat::pf16bit), T(4, 1, tPixelFormat::pf16bit), O(4, 1, tPixelFormat::pf16bit);
    F.Fill(0);
    T.Fill(RGB(255, 255, 255));
    Transition(F, T, O, kCrossFade, 0.5, tPixelFormat::pf16bit);
    EXPECT_EQ(O.RawPixel(0, 0), uint32_t((31 * 31 >> 6) << 11 | (63 * 31 >> 6) << 5 | (31 * 31 >> 6)));
    // 24-bit: d = 127, white over black gives 255 * 127 >> 8.
    tBitmap F24(4, 1), T24(4, 1), O24(4, 1);
    F24.Fill(0);
    T24.Fill(RGB(255, 255, 255));
    Transition(F24, T24, O24, kCrossFade, 0.5, tPixelFormat::pf24bit);
    EXPECT_EQ(O24.Pixel(3, 0), RGB(126, 126, 126));
    // 32-bit, 3 pixels wide: blended eight bytes at a time, the rest one by one.
    tBitmap F32(3, 1, tPixelFormat::pf32bit), T32(3, 1, tPixelFormat::pf32bit), O32(3, 1, tPixelFormat::pf32bit);
    F32.Fill(RGB(0, 100, 255));
    T32.Fill(RGB(255, 100, 0));
    Transition(F32, T32, O32, kCrossFade, 0.5, tPixelFormat::pf32bit);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(O32.Pixel(x, 0), RGB(126, 100 * 128 / 256 + 100 * 127 / 256, 127)) << x;
    // A 16-bit picture into a 24-bit frame is converted, not misread.
    Transition(F, T24, O24, kCrossFade, 0.5, tPixelFormat::pf24bit);
    EXPECT_EQ(O24.Pixel(0, 0), RGB(126, 126, 126));
}

TEST(Transitions, Geometry)
{
    const tBitmap F = Picture(108, 60, false), T = Picture(108, 60, true);
    tBitmap O(108, 60);
    // Vertical blinds at a half: s = 10, 5 columns of T in each strip; the
    // eleventh strip covers the remainder 100..107.
    Transition(F, T, O, 6, 0.5, tPixelFormat::pf24bit);
    for (auto [x, t] : {std::pair{0, true}, {4, true}, {5, false}, {9, false}, {10, true}, {104, true}, {105, false},
                        {107, false}})
        EXPECT_EQ(FromT(O, x, 0), t) << "column " << x;
    // Scroll Left at a quarter: F moved 27 to the left, T follows it.
    Transition(F, T, O, 13, 0.25, tPixelFormat::pf24bit);
    EXPECT_EQ(O.Pixel(0, 3), F.Pixel(27, 3));
    EXPECT_EQ(O.Pixel(81, 3), T.Pixel(0, 3));
    // Waterfall: rows [h, H) of T in place, T's row h - 1 stretched above.
    Transition(F, T, O, 8, 0.5, tPixelFormat::pf24bit);
    EXPECT_EQ(O.Pixel(5, 0), T.Pixel(5, 29));
    EXPECT_EQ(O.Pixel(5, 30), T.Pixel(5, 30));
    // Checker board right: cells 13 wide, odd rows moved left by 6.
    Transition(F, T, O, 10, 0.5, tPixelFormat::pf24bit);
    EXPECT_TRUE(FromT(O, 13, 0)) << "first 6 columns of the second cell";
    EXPECT_FALSE(FromT(O, 19, 0));
    EXPECT_TRUE(FromT(O, 7, 7)) << "odd row: a cell starts at 7";
    EXPECT_FALSE(FromT(O, 13, 7));
}

TEST(Transitions, BoxHalvesRoundToEven)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(2.4999), 2);
    // Box Out on 10 x 10 at a half: b = round(2.5) = 2, columns 3..7 from T.
    const tBitmap F = Picture(10, 10, false), T = Picture(10, 10, true);
    tBitmap O(10, 10);
    Transition(F, T, O, 19, 0.5, tPixelFormat::pf24bit);
    for (auto [x, t] : {std::pair{2, false}, {3, true}, {7, true}, {8, false}})
        EXPECT_EQ(FromT(O, x, 5), t) << "column " << x;
    EXPECT_FALSE(FromT(O, 5, 2));
    EXPECT_TRUE(FromT(O, 5, 3));
}

TEST(Transitions, DissolveVisitsCellsInStepsOf20573)
{
    // On 320 x 240 each cell is 2 x 2; one step past cell 0 is cell 1373:
    // column 93, row 8.
    const tBitmap F = Picture(320, 240, false), T = Picture(320, 240, true);
    tBitmap O(320, 240);
    Transition(F, T, O, kDissolve, 1.5 / 19200, tPixelFormat::pf24bit);
    EXPECT_TRUE(FromT(O, 0, 0));
    EXPECT_TRUE(FromT(O, 187, 17));
    EXPECT_EQ(Differences(O, F), 8);
    Transition(F, T, O, kDissolve, 0.5, tPixelFormat::pf24bit);
    EXPECT_EQ(Differences(O, F), 9601 * 4);
}
