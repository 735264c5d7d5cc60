/*
 * Checks the bitmap helpers. KeyedCopy copies all but key-coloured pixels between 16-, 24- and
 * 32-bit bitmaps, with an alpha blend, clipping and format conversion. It is tested on small cases
 * first, then row by row against a byte-level reference copy, with and without a key mask. The
 * rest covers regions built from the non-key pixels, colour replacement on stored values, nudging
 * a colour by a format's step, choosing a colour away from fill and key, and probing a font for
 * the top of its lower-case letters.
 */
#include "render/Bitmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace vocora;

namespace {
constexpr tColour kKey = RGB(255, 0, 255);
}

TEST(KeyedCopy, HalfAlphaOfWhiteOverBlackGives127AndKeyPixelsStay)
{
    for (auto format : {tPixelFormat::pf24bit, tPixelFormat::pf32bit}) {
        tBitmap source(2, 1, format), target(2, 1, format);
        source.SetPixel(0, 0, 0xFFFFFF);
        source.SetPixel(1, 0, kKey);
        target.SetPixel(1, 0, 0x123456);
        KeyedCopy(source, target, source.Rect(), kKey, 128, 0, 0, format);
        // Per channel 255 · 128 >> 8 = 127, plus 0 from the black underneath.
        EXPECT_EQ(target.Pixel(0, 0), RGB(127, 127, 127));
        EXPECT_EQ(target.Pixel(1, 0), 0x123456u) << "key pixels are skipped";
    }
}

TEST(KeyedCopy, FullAlphaCopiesEverythingButKeyPixels)
{
    for (auto format : {tPixelFormat::pf24bit, tPixelFormat::pf32bit, tPixelFormat::pf16bit}) {
        const tColour row[] = {kKey, 0x0000FF, 0x00FF00, kKey, kKey, 0xFF0000, kKey};
        tBitmap source(7, 1, format), target(8, 1, format);
        for (int x = 0; x < 7; ++x)
            source.SetPixel(x, 0, row[x]);
        target.Fill(0x808080);
        // The target point is given y first, then x, so this means row 0, column 1: source pixel x
        // lands at x + 1.
        KeyedCopy(source, target, source.Rect(), kKey, 255, 0, 1, format);
        // Column 0 is never written, so it holds the grey fill as this format stores it; key
        // pixels must leave that value in place.
        const tColour under = target.Pixel(0, 0);
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(target.Pixel(x + 1, 0), row[x] == kKey ? under : source.Pixel(x, 0)) << x;
    }
}

TEST(KeyedCopy, SixteenBitBlendsWithTheSixtyFourEntryTables)
{
    tBitmap source(1, 1, tPixelFormat::pf16bit), target(1, 1, tPixelFormat::pf16bit);
    source.SetPixel(0, 0, 0xFFFFFF);
    target.SetPixel(0, 0, 0);
    KeyedCopy(source, target, source.Rect(), kKey, 128, 0, 0, tPixelFormat::pf16bit);
    // alpha div 4 = 32: red and blue 31·32 >> 6 = 15, green 63·32 >> 6 = 31.
    EXPECT_EQ(target.RawPixel(0, 0), 15u << 11 | 31u << 5 | 15u);

    target.SetPixel(0, 0, 0);
    KeyedCopy(source, target, source.Rect(), kKey, 0, 0, 0, tPixelFormat::pf16bit);
    EXPECT_EQ(target.RawPixel(0, 0), 0u) << "alpha 0 draws nothing";
}

TEST(KeyedCopy, ClipsToBothBitmapsAndConvertsMixedFormats)
{
    tBitmap source(4, 4, tPixelFormat::pf24bit), target(4, 4, tPixelFormat::pf32bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetPixel(x, y, RGB(static_cast<uint8_t>(10 * x + 1), static_cast<uint8_t>(10 * y + 1), 0));
    // A source rectangle starting left of and above the bitmap moves the target point.
    KeyedCopy(source, target, {-1, -1, 2, 2}, kKey, 255, 0, 0, tPixelFormat::pf16bit);
    EXPECT_EQ(source.PixelFormat(), tPixelFormat::pf16bit);
    EXPECT_EQ(target.PixelFormat(), tPixelFormat::pf16bit);
    EXPECT_EQ(target.RawPixel(0, 0), 0u);
    EXPECT_EQ(target.RawPixel(1, 1), source.RawPixel(0, 0));
    EXPECT_EQ(target.RawPixel(2, 2), source.RawPixel(1, 1));
    // Only the clipped 2 by 2 corner is copied, so (0, 0) and (3, 3) stay 0.
    EXPECT_EQ(target.RawPixel(3, 3), 0u);
    // A target point off the top left cuts the source instead.
    tBitmap other(4, 4, tPixelFormat::pf16bit);
    // At y −2, x −3 only source column 3, rows 2 and 3, falls inside; it lands in column 0, rows 0
    // and 1.
    KeyedCopy(source, other, source.Rect(), kKey, 255, -2, -3, tPixelFormat::pf16bit);
    EXPECT_EQ(other.RawPixel(0, 0), source.RawPixel(3, 2));
    EXPECT_EQ(other.RawPixel(1, 0), 0u);
    EXPECT_EQ(other.RawPixel(0, 2), 0u);
}

namespace {
// KeyedCopy pixel by pixel on the stored bytes, as the tables describe it.
void ReferenceKeyedCopy(const tBitmap &source, tBitmap &target, const tMyRect &r, tColour key, uint8_t alpha,
                        int32_t tx, int32_t ty)
{
    // Works on stored bytes with no clipping, so each rectangle must fit in both bitmaps at the
    // target point.
    const int bpp = BytesPerPixel(source.PixelFormat());
    const bool packed = source.PixelFormat() == tPixelFormat::pf16bit;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) {
            const uint8_t *s = source.ScanLine(y) + x * bpp;
            uint8_t *t = target.ScanLine(ty + y - r.Top) + (tx + x - r.Left) * bpp;
            // The key is compared in the form RawPixel returns: packed 5-6-5 for 16-bit, and red,
            // green, blue as shifted bytes otherwise.
            const uint32_t raw = packed ? Pack565(key) : (RedOf(key) << 16 | GreenOf(key) << 8 | BlueOf(key));
            if (source.RawPixel(x, y) == raw)
                continue;
            if (alpha == 255) {
                // Full alpha copies every stored byte, including the spare byte of a 32-bit pixel.
                std::copy_n(s, bpp, t);
            } else if (packed) {
                // Sixteen-bit blends split the 5-6-5 word and weigh each field with a = alpha / 4
                // out of 64, and the target side with 63 − a.
                const unsigned sp = s[0] | s[1] << 8, tp = t[0] | t[1] << 8, a = alpha / 4;
                auto mix = [a](unsigned cs, unsigned ct) { return (cs * a >> 6) + (ct * (63 - a) >> 6); };
                const unsigned p = mix(sp >> 11, tp >> 11) << 11 | mix((sp >> 5) & 63, (tp >> 5) & 63) << 5 |
                                   mix(sp & 31, tp & 31);
                t[0] = static_cast<uint8_t>(p);
                t[1] = static_cast<uint8_t>(p >> 8);
            } else {
                // Other formats weigh each byte out of 256: alpha 77 with source 255 over 0 gives
                // 255 · 77 >> 8 = 76.
                for (int c = 0; c < 3; ++c)
                    t[c] = static_cast<uint8_t>((s[c] * alpha >> 8) + (t[c] * (255 - alpha) >> 8));
                // A blended 32-bit pixel takes its spare byte from the source.
                if (bpp == 4)
                    t[3] = s[3];
            }
        }
}
} // namespace

TEST(KeyedCopy, RowsOfKeyRunsAndInkRunsMatchThePixelByPixelCopy)
{
    // Runs of every length around the widths the copy handles at once (4, 8
    // and 16 pixels), key pixels among them, at every alpha that takes its
    // own path; the spare byte of 32-bit pixels is random. The same again
    // through a key mask of a bitmap that is one colour (the key or not)
    // outside the mask's area.
    std::mt19937 random(7);
    // Two entries are one step off the key in a single channel, so the copy must match the whole
    // stored pixel against the key.
    const tColour palette[] = {kKey, RGB(255, 0, 254), RGB(254, 0, 255), 0xFFFFFF, 0x102030, 0};
    // The mask area covers columns 10 to 60 and rows 2 to 6.
    const tMyRect area{10, 2, 61, 7};
    for (auto format : {tPixelFormat::pf24bit, tPixelFormat::pf32bit, tPixelFormat::pf16bit})
        for (uint8_t alpha : {255, 254, 128, 77, 1})
            for (int masked : {0, 1, 2}) {
                const tColour outside = masked == 1 ? kKey : 0x102030;
                tBitmap source(83, 9, format), target(90, 11, format);
                for (int32_t y = 0; y < source.Height(); ++y)
                    for (int32_t x = 0; x < source.Width();) {
                        const tColour c = palette[random() % 6];
                        // Runs of 1 to 20 pixels of one colour, cut off at the row end.
                        for (int32_t n = 1 + random() % 20; n > 0 && x < source.Width(); --n, ++x)
                            source.SetPixel(x, y, masked && Intersect(area, {x, y, x + 1, y + 1}).IsEmpty() ? outside : c);
                    }
                for (int32_t y = 0; y < source.Height(); ++y)
                    for (size_t i = 0; i < source.Stride(); ++i)
                        if (format == tPixelFormat::pf32bit && i % 4 == 3)
                            source.ScanLine(y)[i] = static_cast<uint8_t>(random());
                // Random target bytes expose any byte that one copy writes and the other leaves.
                for (int32_t y = 0; y < target.Height(); ++y)
                    for (size_t i = 0; i < target.Stride(); ++i)
                        target.ScanLine(y)[i] = static_cast<uint8_t>(random());
                // Built once per source and passed to KeyedCopy only when masked is not 0.
                const tKeyMask mask = MakeKeyMask(source, area, kKey, outside);
                for (const tMyRect r :
                     {source.Rect(), tMyRect{3, 1, 80, 8}, tMyRect{17, 0, 18, 9}, tMyRect{5, 2, 38, 3}, area}) {
                    // The reference starts from the target as earlier rectangles left it, so each
                    // copy is checked on its own.
                    tBitmap expected = target;
                    // x 4, y 1 puts the 83 by 9 source at most at 87 by 10, inside the 90 by 11
                    // target.
                    ReferenceKeyedCopy(source, expected, r, kKey, alpha, 4, 1);
                    // The same point as the reference, given y first.
                    KeyedCopy(source, target, r, kKey, alpha, 1, 4, format, masked ? &mask : nullptr);
                    for (int32_t y = 0; y < target.Height(); ++y)
                        ASSERT_TRUE(std::equal(target.ScanLine(y), target.ScanLine(y) + target.Stride(),
                                               expected.ScanLine(y)))
                            << "format " << int(format) << " alpha " << int(alpha) << " mask " << masked << " row "
                            << y << " rect " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
                }
            }
}

TEST(RegionFromKey, CoversExactlyTheNonKeyPixels)
{
    tBitmap all(5, 3, tPixelFormat::pf24bit);
    all.Fill(kKey);
    // A bitmap filled entirely with the key gives an empty region.
    EXPECT_TRUE(RegionFromKey(all, kKey, tPixelFormat::pf24bit).IsEmpty());

    tBitmap none(5, 3, tPixelFormat::pf24bit);
    // A new bitmap has no key pixel here, so the region covers all 15 pixels and is bounded by the
    // bitmap.
    const tRegion full = RegionFromKey(none, kKey, tPixelFormat::pf24bit);
    EXPECT_EQ(full.Area(), 15);
    EXPECT_EQ(full.Bounds(), none.Rect());

    tBitmap holes(6, 2, tPixelFormat::pf24bit);
    holes.SetPixel(2, 0, kKey);
    holes.SetPixel(5, 1, kKey);
    // The rectangle is clipped to columns 1 to 5 of both rows, 10 pixels, less the 2 key pixels,
    // which leaves 8; the 16-bit format argument also converts the bitmap.
    const tRegion r = RegionFromKey(holes, {1, 0, 100, 2}, kKey, tPixelFormat::pf16bit);
    EXPECT_EQ(holes.PixelFormat(), tPixelFormat::pf16bit);
    EXPECT_EQ(r.Area(), 8);
    EXPECT_FALSE(r.Contains(0, 0)) << "outside the rectangle";
    EXPECT_FALSE(r.Contains(2, 0));
    EXPECT_TRUE(r.Contains(3, 0));
    EXPECT_FALSE(r.Contains(5, 1));
}

TEST(ReplaceColour, ComparesThePixelAsStored)
{
    tBitmap b(3, 1, tPixelFormat::pf16bit);
    b.SetPixel(0, 0, RGB(200, 100, 50));
    b.SetPixel(1, 0, RGB(201, 101, 51)); // the same 5-6-5 word
    b.SetPixel(2, 0, RGB(0, 0, 255));
    // Both first pixels store the same word as the colour searched for, so both are replaced; the
    // blue pixel does not match.
    ReplaceColour(b, RGB(200, 100, 50), 0xFFFFFF);
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(b.Pixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(b.Pixel(2, 0), RGB(0, 0, 255));
}

TEST(Nudge, MovesEveryChannelByTheFormatsStep)
{
    // Each channel moves by the format's step: 1 or 2 for 24- and 32-bit and 8 or 16 for 16-bit,
    // as Second is false or true. Low channels go up and high ones go down, as in 200 → 198 and
    // 255 → 239.
    struct tCase {
        tColour In;
        tPixelFormat Format;
        bool Second;
        tColour Out;
    } const cases[] = {
        {0x000000, tPixelFormat::pf24bit, false, RGB(1, 1, 1)},
        {0xFFFFFF, tPixelFormat::pf24bit, false, RGB(254, 254, 254)},
        {0x000000, tPixelFormat::pf32bit, true, RGB(2, 2, 2)},
        {RGB(1, 200, 0), tPixelFormat::pf24bit, true, RGB(3, 198, 2)},
        {0x000000, tPixelFormat::pf16bit, false, RGB(8, 8, 8)},
        {0xFFFFFF, tPixelFormat::pf16bit, true, RGB(239, 239, 239)},
        {RGB(7, 8, 15), tPixelFormat::pf16bit, true, RGB(23, 24, 31)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Nudge(c.In, c.Format, c.Second), c.Out) << std::hex << c.In;
}

TEST(Avoid, KeepsAwayFromFillAndKey)
{
    const auto f = tPixelFormat::pf24bit;
    // A colour other than the fill comes back unchanged; a colour equal to the fill is nudged
    // once.
    EXPECT_EQ(Avoid(0x102030, 0, kKey, f), 0x102030u);
    EXPECT_EQ(Avoid(0, 0, kKey, f), RGB(1, 1, 1));
    EXPECT_EQ(Avoid(0, 0, RGB(1, 1, 1), f), RGB(2, 2, 2)) << "the first nudge is the key";
}

TEST(ProbeFont, FindsTheTopOfTheLowerCaseLetters)
{
    const tLogFont font{.FaceName = "Arial", .Height = 100};
    const tFontProbe p = ProbeFont(font);
    // Ascent and height are the font's own values; only XHeightTop comes from the probe.
    EXPECT_EQ(p.Ascent, tFont(font).Ascent());
    EXPECT_EQ(p.Height, tFont(font).Height());
    // Liberation Sans: ascent 0.905 em, x-height 0.519 em, round letters overshoot a little.
    EXPECT_NEAR(p.XHeightTop, 91 - 52, 3);
}
