#include "render/Bitmaps.h"

#include "platform/Canvas.h"

#include <array>
#include <cstring>

namespace vocora {

tPixelFormat WorkingPixelFormat(int graphicsMode, int screenBitsPerPixel)
{
    switch (graphicsMode) {
    case 1: return tPixelFormat::pf16bit;
    case 2: return tPixelFormat::pf24bit;
    case 3: return tPixelFormat::pf32bit;
    default: return screenBitsPerPixel < 20 ? tPixelFormat::pf16bit : tPixelFormat::pf24bit;
    }
}

void SetPixelFormatTo(tBitmap &bitmap, tPixelFormat format)
{
    bitmap.SetPixelFormat(format);
}

namespace {

// The source rectangle clipped to both bitmaps; a negative left or top of the
// source moves the target point with it. Answers false when nothing is left.
bool ClipCopy(const tBitmap &source, const tBitmap &target, tMyRect &r, int32_t &tx, int32_t &ty)
{
    if (r.Left < 0) {
        tx -= r.Left;
        r.Left = 0;
    }
    if (r.Top < 0) {
        ty -= r.Top;
        r.Top = 0;
    }
    r.Right = std::min(r.Right, source.Width());
    r.Bottom = std::min(r.Bottom, source.Height());
    if (tx < 0) {
        r.Left -= tx;
        tx = 0;
    }
    if (ty < 0) {
        r.Top -= ty;
        ty = 0;
    }
    r.Right = std::min(r.Right, r.Left + target.Width() - tx);
    r.Bottom = std::min(r.Bottom, r.Top + target.Height() - ty);
    return !r.IsEmpty();
}

void KeyedRows24(const tBitmap &source, tBitmap &target, const tMyRect &r, tColour key, uint8_t alpha, int32_t tx,
                 int32_t ty)
{
    const int bpp = BytesPerPixel(source.PixelFormat());
    const uint8_t kb = BlueOf(key), kg = GreenOf(key), kr = RedOf(key);
    std::array<uint8_t, 256> up{}, down{};
    for (int i = 0; i < 256; ++i) {
        up[i] = static_cast<uint8_t>(i * alpha >> 8);
        down[i] = static_cast<uint8_t>(i * (255 - alpha) >> 8);
    }
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t *s = source.ScanLine(y) + r.Left * bpp;
        uint8_t *t = target.ScanLine(ty + y - r.Top) + tx * bpp;
        if (alpha == 255) {
            // Runs of pixels between key pixels go in one copy. A pixel is
            // compared as one word read from its first byte, except the
            // last of the row, whose fourth byte may lie past the bitmap.
            const uint32_t keyWord = uint32_t{kb} | uint32_t{kg} << 8 | uint32_t{kr} << 16;
            const uint8_t *run = s;
            uint8_t *runTarget = t;
            for (int32_t x = r.Left; x < r.Right; ++x, s += bpp, t += bpp) {
                if (x + 1 < r.Right) {
                    uint32_t word;
                    std::memcpy(&word, s, 4);
                    if ((word & 0xFFFFFF) != keyWord)
                        continue;
                } else if (s[0] != kb || s[1] != kg || s[2] != kr) {
                    continue;
                }
                std::memcpy(runTarget, run, static_cast<size_t>(s - run));
                run = s + bpp;
                runTarget = t + bpp;
            }
            std::memcpy(runTarget, run, static_cast<size_t>(s - run));
            continue;
        }
        for (int32_t x = r.Left; x < r.Right; ++x, s += bpp, t += bpp) {
            if (s[0] == kb && s[1] == kg && s[2] == kr)
                continue;
            t[0] = static_cast<uint8_t>(up[s[0]] + down[t[0]]);
            t[1] = static_cast<uint8_t>(up[s[1]] + down[t[1]]);
            t[2] = static_cast<uint8_t>(up[s[2]] + down[t[2]]);
            if (bpp == 4)
                t[3] = s[3];
        }
    }
}

void KeyedRows16(const tBitmap &source, tBitmap &target, const tMyRect &r, tColour key, uint8_t alpha, int32_t tx,
                 int32_t ty)
{
    const uint16_t k = Pack565(key);
    const int a = alpha / 4;
    std::array<uint16_t, 64> up{}, down{};
    for (int i = 0; i < 64; ++i) {
        up[i] = static_cast<uint16_t>(i * a >> 6);
        down[i] = static_cast<uint16_t>(i * (63 - a) >> 6);
    }
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const auto *s = reinterpret_cast<const uint16_t *>(source.ScanLine(y)) + r.Left;
        auto *t = reinterpret_cast<uint16_t *>(target.ScanLine(ty + y - r.Top)) + tx;
        for (int32_t x = r.Left; x < r.Right; ++x, ++s, ++t) {
            const uint16_t sp = *s;
            if (sp == k)
                continue;
            if (alpha == 255) {
                *t = sp;
                continue;
            }
            const uint16_t tp = *t;
            const uint16_t red = up[sp >> 11] + down[tp >> 11];
            const uint16_t green = up[(sp >> 5) & 63] + down[(tp >> 5) & 63];
            const uint16_t blue = up[sp & 31] + down[tp & 31];
            *t = static_cast<uint16_t>(red << 11 | green << 5 | blue);
        }
    }
}

} // namespace

void KeyedCopy(tBitmap &source, tBitmap &target, tMyRect sourceRect, tColour key, uint8_t alpha, int32_t targetY,
               int32_t targetX, tPixelFormat working)
{
    if (alpha == 0)
        return;
    if (source.PixelFormat() != target.PixelFormat()) {
        source.SetPixelFormat(working);
        target.SetPixelFormat(working);
    }
    if (!ClipCopy(source, target, sourceRect, targetX, targetY))
        return;
    if (source.PixelFormat() == tPixelFormat::pf16bit)
        KeyedRows16(source, target, sourceRect, key, alpha, targetX, targetY);
    else
        KeyedRows24(source, target, sourceRect, key, alpha, targetX, targetY);
}

namespace {
// The region call takes its rectangles in one table that grows by this many.
constexpr size_t kRunTableStep = 4096;
} // namespace

tRegion RegionFromKey(tBitmap &bitmap, const tMyRect &rect, tColour key, tPixelFormat working)
{
    bitmap.SetPixelFormat(working);
    const tMyRect r = Intersect(rect, bitmap.Rect());
    std::vector<tMyRect> runs;
    if (r.IsEmpty())
        return tRegion(runs);
    runs.reserve(kRunTableStep);
    const bool packed = bitmap.PixelFormat() == tPixelFormat::pf16bit;
    const uint32_t k = packed ? Pack565(key) : (RedOf(key) << 16 | GreenOf(key) << 8 | BlueOf(key));
    const int bpp = BytesPerPixel(bitmap.PixelFormat());
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t *p = bitmap.ScanLine(y) + r.Left * bpp;
        int32_t start = -1;
        for (int32_t x = r.Left; x < r.Right; ++x, p += bpp) {
            const uint32_t v = packed ? static_cast<uint32_t>(p[0] | p[1] << 8)
                                      : static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
            if (v != k) {
                if (start < 0)
                    start = x;
                continue;
            }
            if (start >= 0) {
                if (runs.size() == runs.capacity())
                    runs.reserve(runs.size() + kRunTableStep);
                runs.push_back({start, y, x, y + 1});
                start = -1;
            }
        }
        if (start >= 0) {
            if (runs.size() == runs.capacity())
                runs.reserve(runs.size() + kRunTableStep);
            runs.push_back({start, y, r.Right, y + 1});
        }
    }
    return tRegion(runs);
}

tRegion RegionFromKey(tBitmap &bitmap, tColour key, tPixelFormat working)
{
    return RegionFromKey(bitmap, bitmap.Rect(), key, working);
}

void ReplaceColour(tBitmap &bitmap, tColour from, tColour to)
{
    const bool packed = bitmap.PixelFormat() == tPixelFormat::pf16bit;
    const uint32_t f = packed ? Pack565(from) : (RedOf(from) << 16 | GreenOf(from) << 8 | BlueOf(from));
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (bitmap.RawPixel(x, y) == f)
                bitmap.SetPixel(x, y, to);
}

tColour Nudge(tColour colour, tPixelFormat format, bool second)
{
    const bool wide = format != tPixelFormat::pf16bit;
    const int step = wide ? (second ? 2 : 1) : (second ? 16 : 8);
    auto channel = [step](uint8_t c) { return static_cast<uint8_t>(c < step ? c + step : c - step); };
    return RGB(channel(RedOf(colour)), channel(GreenOf(colour)), channel(BlueOf(colour)));
}

tColour Avoid(tColour colour, tColour fill, tColour key, tPixelFormat format)
{
    if (colour != fill && colour != key)
        return colour;
    const tColour first = Nudge(colour, format, false);
    if (first != fill && first != key)
        return first;
    return Nudge(colour, format, true);
}

namespace {
constexpr char16_t kProbeText[] = u"acegmnopqrsuvwxyz";
constexpr int32_t kProbeMaxWidth = 1000;
constexpr uint8_t kInkThreshold = 5;
} // namespace

tFontProbe ProbeFont(const tLogFont &font)
{
    tLogFont mono = font;
    mono.Antialiased = false;
    tBitmap bitmap;
    tCanvas canvas(&bitmap, mono);
    tFontProbe probe;
    probe.Ascent = canvas.Font().Ascent();
    probe.Height = canvas.Font().Height();
    bitmap.SetSize(std::min(canvas.TextWidth(kProbeText), kProbeMaxWidth), probe.Height);
    bitmap.Fill(0);
    canvas.FontColour = 0xFFFFFF;
    canvas.TextOut(0, 0, kProbeText);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const tColour c = bitmap.Pixel(x, y);
            if (RedOf(c) > kInkThreshold || GreenOf(c) > kInkThreshold || BlueOf(c) > kInkThreshold) {
                probe.XHeightTop = y;
                return probe;
            }
        }
    return probe;
}

} // namespace vocora
