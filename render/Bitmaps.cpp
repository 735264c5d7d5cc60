#include "render/Bitmaps.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Keyed rows: each row of the source rectangle is split into runs of key
// pixels (skipped) and runs of other pixels, which are copied in one go at
// full alpha and blended a vector at a time otherwise. Blending a channel is
// c_src·alpha >> 8 + c_dst·(255 − alpha) >> 8, the same as the two tables
// of 256 entries; 16-bit channels use alpha div 4 and >> 6 (64 entries).

bool IsKey24(const uint8_t *p, const uint8_t *key)
{
    return p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
}

#if defined(__SSE2__)
// Bit 3j of the answer is set when pixel j of the 16 at p is the key (the
// other bits are noise); the 48 bytes are compared with the key repeated.
uint64_t KeyBits24(const uint8_t *p, const __m128i pattern[3])
{
    const uint64_t m0 = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), pattern[0])));
    const uint64_t m1 = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), pattern[1])));
    const uint64_t m2 = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)), pattern[2])));
    const uint64_t bytes = m0 | m1 << 16 | m2 << 32;
    return bytes & bytes >> 1 & bytes >> 2;
}
constexpr uint64_t kPixelStarts24 = 0x249249249249; // bits 0, 3, ... 45
#endif

// Pixels from p on, at most n, that are (wanted = true) or are not the key.
int32_t Run24(const uint8_t *p, int32_t n, const uint8_t *key, bool wanted, [[maybe_unused]] const void *simdKey)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const auto *pattern = static_cast<const __m128i *>(simdKey);
    for (; i + 16 <= n; i += 16, p += 48) {
        uint64_t stop = KeyBits24(p, pattern);
        stop = (wanted ? ~stop : stop) & kPixelStarts24;
        if (stop)
            return i + __builtin_ctzll(stop) / 3;
    }
#endif
    for (; i < n && IsKey24(p, key) == wanted; ++i, p += 3) {
    }
    return i;
}

int32_t Run32(const uint8_t *p, int32_t n, uint32_t key, bool wanted)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi32(static_cast<int32_t>(key)), colour = _mm_set1_epi32(0xFFFFFF);
    for (; i + 4 <= n; i += 4, p += 16) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), colour);
        unsigned stop = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, k))));
        stop = (wanted ? ~stop : stop) & 15;
        if (stop)
            return i + __builtin_ctz(stop);
    }
#endif
    for (; i < n; ++i, p += 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        if (((v & 0xFFFFFF) == key) != wanted)
            break;
    }
    return i;
}

// t = s·alpha >> 8 + t·(255 − alpha) >> 8 for n bytes; with `keepFourth`
// every fourth byte is copied from s instead (the spare byte of 32-bit pixels).
void BlendBytes(const uint8_t *s, uint8_t *t, size_t n, uint8_t alpha, bool keepFourth)
{
    const unsigned a = alpha, b = 255u - alpha;
    size_t i = 0;
#if defined(__SSE2__)
    // With the byte in the high half of a 16-bit lane, the high half of the
    // product with alpha is byte·alpha >> 8.
    const __m128i va = _mm_set1_epi16(static_cast<int16_t>(a)), vb = _mm_set1_epi16(static_cast<int16_t>(b));
    const __m128i zero = _mm_setzero_si128();
    const __m128i spare = keepFourth ? _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)) : zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i vt = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i));
        const __m128i low = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, vs), va),
                                          _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, vt), vb));
        const __m128i high = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, vs), va),
                                           _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, vt), vb));
        const __m128i mixed = _mm_packus_epi16(low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(t + i),
                         _mm_or_si128(_mm_andnot_si128(spare, mixed), _mm_and_si128(spare, vs)));
    }
#endif
    for (; i < n; ++i)
        t[i] = keepFourth && i % 4 == 3 ? s[i] : static_cast<uint8_t>((s[i] * a >> 8) + (t[i] * b >> 8));
}

void KeyedRows24(const tBitmap &source, tBitmap &target, const tMyRect &r, tColour key, uint8_t alpha, int32_t tx,
                 int32_t ty)
{
    const bool wide = source.PixelFormat() == tPixelFormat::pf32bit;
    const int bpp = wide ? 4 : 3;
    const uint8_t keyBytes[3] = {BlueOf(key), GreenOf(key), RedOf(key)};
    const uint32_t keyWord = uint32_t{keyBytes[0]} | uint32_t{keyBytes[1]} << 8 | uint32_t{keyBytes[2]} << 16;
    const void *simdKey = nullptr;
#if defined(__SSE2__)
    alignas(16) uint8_t repeated[48];
    for (int i = 0; i < 48; ++i)
        repeated[i] = keyBytes[i % 3];
    const __m128i pattern[3] = {_mm_load_si128(reinterpret_cast<const __m128i *>(repeated)),
                                _mm_load_si128(reinterpret_cast<const __m128i *>(repeated + 16)),
                                _mm_load_si128(reinterpret_cast<const __m128i *>(repeated + 32))};
    simdKey = pattern;
#endif
    const int32_t width = r.Width();
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t *s = source.ScanLine(y) + r.Left * bpp;
        uint8_t *t = target.ScanLine(ty + y - r.Top) + tx * bpp;
        for (int32_t x = 0; x < width;) {
            const int32_t run = wide ? Run32(s + x * 4, width - x, keyWord, false)
                                     : Run24(s + x * 3, width - x, keyBytes, false, simdKey);
            const size_t bytes = static_cast<size_t>(run) * bpp;
            if (alpha == 255)
                std::memcpy(t + x * bpp, s + x * bpp, bytes);
            else
                BlendBytes(s + x * bpp, t + x * bpp, bytes, alpha, wide);
            x += run;
            if (x < width)
                x += wide ? Run32(s + x * 4, width - x, keyWord, true)
                          : Run24(s + x * 3, width - x, keyBytes, true, simdKey);
        }
    }
}

void KeyedRows16(const tBitmap &source, tBitmap &target, const tMyRect &r, tColour key, uint8_t alpha, int32_t tx,
                 int32_t ty)
{
    const uint16_t k = Pack565(key);
    const unsigned a = alpha / 4, b = 63 - a;
    const bool opaque = alpha == 255;
    const int32_t width = r.Width();
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const auto *s = reinterpret_cast<const uint16_t *>(source.ScanLine(y)) + r.Left;
        auto *t = reinterpret_cast<uint16_t *>(target.ScanLine(ty + y - r.Top)) + tx;
        int32_t x = 0;
#if defined(__SSE2__)
        // Eight pixels at a time: the result, or the target again where the source is the key.
        const __m128i vk = _mm_set1_epi16(static_cast<int16_t>(k));
        const __m128i va = _mm_set1_epi16(static_cast<int16_t>(a)), vb = _mm_set1_epi16(static_cast<int16_t>(b));
        const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
        for (; x + 8 <= width; x += 8) {
            const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x));
            const __m128i vt = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + x));
            __m128i out = vs;
            if (!opaque) {
                auto mix = [&](__m128i cs, __m128i ct) {
                    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(cs, va), 6),
                                         _mm_srli_epi16(_mm_mullo_epi16(ct, vb), 6));
                };
                const __m128i red = mix(_mm_srli_epi16(vs, 11), _mm_srli_epi16(vt, 11));
                const __m128i green = mix(_mm_and_si128(_mm_srli_epi16(vs, 5), six),
                                          _mm_and_si128(_mm_srli_epi16(vt, 5), six));
                const __m128i blue = mix(_mm_and_si128(vs, five), _mm_and_si128(vt, five));
                out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 5)), blue);
            }
            const __m128i keyed = _mm_cmpeq_epi16(vs, vk);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(t + x),
                             _mm_or_si128(_mm_and_si128(keyed, vt), _mm_andnot_si128(keyed, out)));
        }
#endif
        for (; x < width; ++x) {
            const unsigned sp = s[x], tp = t[x];
            if (sp == k)
                continue;
            if (opaque) {
                t[x] = static_cast<uint16_t>(sp);
                continue;
            }
            const unsigned red = (sp >> 11) * a / 64 + (tp >> 11) * b / 64;
            const unsigned green = ((sp >> 5) & 63) * a / 64 + ((tp >> 5) & 63) * b / 64;
            const unsigned blue = (sp & 31) * a / 64 + (tp & 31) * b / 64;
            t[x] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
        }
    }
}

} // namespace

bool ClipKeyedCopy(const tBitmap &source, const tBitmap &target, tMyRect &r, int32_t &tx, int32_t &ty)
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

void KeyedCopy(tBitmap &source, tBitmap &target, tMyRect sourceRect, tColour key, uint8_t alpha, int32_t targetY,
               int32_t targetX, tPixelFormat working)
{
    if (alpha == 0)
        return;
    if (source.PixelFormat() != target.PixelFormat()) {
        source.SetPixelFormat(working);
        target.SetPixelFormat(working);
    }
    if (!ClipKeyedCopy(source, target, sourceRect, targetX, targetY))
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
