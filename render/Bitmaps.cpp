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

// Keyed copies work a row at a time. Without a mask each row is split into
// runs of key pixels (skipped) and runs of other pixels, found 16 pixels at
// a time; with a mask (tKeyMask) a row is a byte-wise choice between the
// result and the target, 16 bytes at a time, and parts of the mask that are
// all key or all ink are skipped or copied whole.
//
// The result of a pixel is the source at alpha 255, else each channel is
// s·alpha >> 8 + t·(255 − alpha) >> 8, as the two tables of 256 entries give
// it; 16-bit channels use alpha div 4 and >> 6 (the tables of 64 entries).
// The spare byte of a 32-bit pixel is copied from the source.
class tMixer {
public:
    tMixer(tPixelFormat format, uint8_t alpha)
        : Format(format), Bpp(BytesPerPixel(format)), Alpha(alpha), a_(format == tPixelFormat::pf16bit ? alpha / 4 : alpha),
          b_(format == tPixelFormat::pf16bit ? 63 - a_ : 255 - a_)
    {
#if defined(__SSE2__)
        va_ = _mm_set1_epi16(static_cast<int16_t>(a_));
        vb_ = _mm_set1_epi16(static_cast<int16_t>(b_));
        spare_ = format == tPixelFormat::pf32bit ? _mm_set1_epi32(static_cast<int32_t>(0xFF000000u))
                                                 : _mm_setzero_si128();
#endif
    }

    const tPixelFormat Format;
    const int Bpp;
    const uint8_t Alpha;

    // One pixel.
    void Pixel(const uint8_t *s, uint8_t *t) const
    {
        if (Alpha == 255) {
            std::memcpy(t, s, static_cast<size_t>(Bpp));
            return;
        }
        if (Format == tPixelFormat::pf16bit) {
            const unsigned sp = s[0] | s[1] << 8, tp = t[0] | t[1] << 8;
            const unsigned p = Channel(sp >> 11, tp >> 11) << 11 | Channel((sp >> 5) & 63, (tp >> 5) & 63) << 5 |
                               Channel(sp & 31, tp & 31);
            t[0] = static_cast<uint8_t>(p);
            t[1] = static_cast<uint8_t>(p >> 8);
            return;
        }
        for (int c = 0; c < 3; ++c)
            t[c] = static_cast<uint8_t>(Channel(s[c], t[c]));
        if (Bpp == 4)
            t[3] = s[3];
    }

    // Whole pixels from the start of a row on.
    void Row(const uint8_t *s, uint8_t *t, size_t bytes) const
    {
        if (Alpha == 255) {
            std::memcpy(t, s, bytes);
            return;
        }
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= bytes; i += 16)
            Store(t + i, Mix(Load(s + i), Load(t + i)));
#endif
        Tail(s, t, nullptr, i, bytes);
    }

#if defined(__SSE2__)
    static __m128i Load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
    static void Store(uint8_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }

    // 16 bytes of whole pixels, counted from the start of a row.
    __m128i Mix(__m128i s, __m128i t) const
    {
        if (Alpha == 255)
            return s;
        if (Format == tPixelFormat::pf16bit) {
            const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
            auto channel = [&](__m128i cs, __m128i ct) {
                return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(cs, va_), 6),
                                     _mm_srli_epi16(_mm_mullo_epi16(ct, vb_), 6));
            };
            const __m128i red = channel(_mm_srli_epi16(s, 11), _mm_srli_epi16(t, 11));
            const __m128i green =
                channel(_mm_and_si128(_mm_srli_epi16(s, 5), six), _mm_and_si128(_mm_srli_epi16(t, 5), six));
            const __m128i blue = channel(_mm_and_si128(s, five), _mm_and_si128(t, five));
            return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 5)), blue);
        }
        // With the byte in the high half of a 16-bit lane, the high half of
        // the product with alpha is byte·alpha >> 8.
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, s), va_),
                                          _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, t), vb_));
        const __m128i high = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, s), va_),
                                           _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, t), vb_));
        const __m128i mixed = _mm_packus_epi16(low, high);
        return _mm_or_si128(_mm_andnot_si128(spare_, mixed), _mm_and_si128(spare_, s));
    }
#endif

    // The pixels whose mask bytes are set (a pixel's mask bytes are all set or all clear).
    void MaskedRow(const uint8_t *s, uint8_t *t, const uint8_t *m, size_t bytes) const
    {
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= bytes; i += 16) {
            const __m128i vm = Load(m + i);
            const int set = _mm_movemask_epi8(vm);
            if (set == 0)
                continue;
            const __m128i vs = Load(s + i);
            if (set == 0xFFFF && Alpha == 255) {
                Store(t + i, vs);
                continue;
            }
            const __m128i vt = Load(t + i), mixed = Mix(vs, vt);
            Store(t + i, set == 0xFFFF ? mixed : _mm_or_si128(_mm_and_si128(vm, mixed), _mm_andnot_si128(vm, vt)));
        }
#endif
        Tail(s, t, m, i, bytes);
    }

private:
    // Bytes i.. of a row after the whole vectors: pixel by pixel, or byte by
    // byte for 24-bit pixels, whose vectors end inside a pixel.
    void Tail(const uint8_t *s, uint8_t *t, const uint8_t *m, size_t i, size_t bytes) const
    {
        if (Format != tPixelFormat::pf24bit) {
            for (; i < bytes; i += static_cast<size_t>(Bpp))
                if (!m || m[i])
                    Pixel(s + i, t + i);
            return;
        }
        for (; i < bytes; ++i)
            if (!m || m[i])
                t[i] = Alpha == 255 ? s[i] : static_cast<uint8_t>(Channel(s[i], t[i]));
    }

    unsigned Channel(unsigned s, unsigned t) const
    {
        return Format == tPixelFormat::pf16bit ? (s * a_ >> 6) + (t * b_ >> 6) : (s * a_ >> 8) + (t * b_ >> 8);
    }

    const unsigned a_, b_;
#if defined(__SSE2__)
    __m128i va_, vb_, spare_;
#endif
};

// The key as a pixel is stored: the 5-6-5 word, or the three colour bytes.
uint32_t StoredKey(tColour key, tPixelFormat format)
{
    return format == tPixelFormat::pf16bit ? Pack565(key)
                                           : uint32_t{BlueOf(key)} | uint32_t{GreenOf(key)} << 8 |
                                                 uint32_t{RedOf(key)} << 16;
}

bool IsKeyAt(const uint8_t *p, tPixelFormat format, uint32_t key)
{
    if (format == tPixelFormat::pf16bit)
        return static_cast<uint32_t>(p[0] | p[1] << 8) == key;
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) == key;
}

#if defined(__SSE2__)
constexpr uint64_t kPixelStarts24 = 0x249249249249; // bits 0, 3, ... 45
#endif

// Finds runs of key pixels (wanted = true) or of other pixels along a row.
class tKeyFinder {
public:
    tKeyFinder(tPixelFormat format, tColour key) : format_(format), key_(StoredKey(key, format))
    {
#if defined(__SSE2__)
        alignas(16) uint8_t repeated[48];
        for (int i = 0; i < 48; ++i)
            repeated[i] = static_cast<uint8_t>(key_ >> (8 * (i % 3)));
        for (int i = 0; i < 3; ++i)
            pattern_[i] = _mm_load_si128(reinterpret_cast<const __m128i *>(repeated + 16 * i));
#endif
    }

    // Pixels from p on, at most n, that are (wanted) or are not the key.
    int32_t Run(const uint8_t *p, int32_t n, bool wanted) const
    {
        int32_t i = 0;
        const int bpp = BytesPerPixel(format_);
#if defined(__SSE2__)
        if (format_ == tPixelFormat::pf24bit) {
            for (; i + 16 <= n; i += 16, p += 48) {
                uint64_t stop = KeyBits24(p);
                stop = (wanted ? ~stop : stop) & kPixelStarts24;
                if (stop)
                    return i + __builtin_ctzll(stop) / 3;
            }
        } else if (format_ == tPixelFormat::pf32bit) {
            const __m128i k = _mm_set1_epi32(static_cast<int32_t>(key_)), colour = _mm_set1_epi32(0xFFFFFF);
            for (; i + 4 <= n; i += 4, p += 16) {
                const __m128i v = _mm_and_si128(tMixer::Load(p), colour);
                unsigned stop = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, k))));
                stop = (wanted ? ~stop : stop) & 15;
                if (stop)
                    return i + __builtin_ctz(stop);
            }
        }
#endif
        for (; i < n && IsKeyAt(p, format_, key_) == wanted; ++i, p += bpp) {
        }
        return i;
    }

private:
#if defined(__SSE2__)
    // Bit 3j of the answer is set when pixel j of the 16 at p is the key (the
    // other bits are noise); the 48 bytes are compared with the key repeated.
    uint64_t KeyBits24(const uint8_t *p) const
    {
        auto bits = [&](int i) {
            return static_cast<uint64_t>(static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(tMixer::Load(p + 16 * i), pattern_[i]))));
        };
        const uint64_t bytes = bits(0) | bits(1) << 16 | bits(2) << 32;
        return bytes & bytes >> 1 & bytes >> 2;
    }
    __m128i pattern_[3];
#endif
    tPixelFormat format_;
    uint32_t key_;
};

// Rows of the source rectangle r to the target at (tx, ty), key pixels skipped.
void KeyedRows(const tBitmap &source, tBitmap &target, const tMyRect &r, const tKeyFinder &finder,
               const tMixer &mixer, int32_t tx, int32_t ty)
{
    const int bpp = mixer.Bpp;
    const int32_t width = r.Width();
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t *s = source.ScanLine(y) + r.Left * bpp;
        uint8_t *t = target.ScanLine(ty + y - r.Top) + tx * bpp;
        for (int32_t x = 0; x < width;) {
            const int32_t run = finder.Run(s + x * bpp, width - x, false);
            mixer.Row(s + x * bpp, t + x * bpp, static_cast<size_t>(run) * bpp);
            x += run;
            if (x < width)
                x += finder.Run(s + x * bpp, width - x, true);
        }
    }
}

// The same through a mask: inside its area by the mask's bytes, outside it
// all pixels or none.
void MaskedRows(const tBitmap &source, tBitmap &target, const tMyRect &r, const tKeyMask &mask,
                const tMixer &mixer, int32_t tx, int32_t ty)
{
    const int bpp = mixer.Bpp;
    const tMyRect inside = Intersect(r, mask.Area);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t *s = source.ScanLine(y);
        uint8_t *t = target.ScanLine(ty + y - r.Top) + (tx - r.Left) * bpp;
        auto plain = [&](int32_t from, int32_t to) {
            if (from < to && !mask.OutsideIsKey)
                mixer.Row(s + from * bpp, t + from * bpp, static_cast<size_t>(to - from) * bpp);
        };
        if (y < inside.Top || y >= inside.Bottom) {
            plain(r.Left, r.Right);
            continue;
        }
        plain(r.Left, inside.Left);
        const uint8_t *m = mask.Bits.ScanLine(y - mask.Area.Top) + (inside.Left - mask.Area.Left) * bpp;
        mixer.MaskedRow(s + inside.Left * bpp, t + inside.Left * bpp, m, static_cast<size_t>(inside.Width()) * bpp);
        plain(inside.Right, r.Right);
    }
}

} // namespace

tKeyMask MakeKeyMask(const tBitmap &bitmap, const tMyRect &area, tColour key, tColour outside)
{
    tKeyMask mask;
    mask.Format = bitmap.PixelFormat();
    mask.Key = key;
    mask.Width = bitmap.Width();
    mask.Height = bitmap.Height();
    mask.OutsideIsKey = StoredKey(outside, mask.Format) == StoredKey(key, mask.Format);
    mask.Area = Intersect(area, bitmap.Rect());
    mask.Bits = tBitmap(mask.Area.Width(), mask.Area.Height(), mask.Format);
    const int bpp = BytesPerPixel(mask.Format);
    const tKeyFinder finder(mask.Format, key);
    for (int32_t y = 0; y < mask.Area.Height(); ++y) {
        const uint8_t *p = bitmap.ScanLine(mask.Area.Top + y) + mask.Area.Left * bpp;
        uint8_t *m = mask.Bits.ScanLine(y);
        for (int32_t x = 0; x < mask.Area.Width();) {
            const int32_t run = finder.Run(p + x * bpp, mask.Area.Width() - x, false);
            std::memset(m + x * bpp, 0xFF, static_cast<size_t>(run) * bpp);
            x += run;
            if (x < mask.Area.Width())
                x += finder.Run(p + x * bpp, mask.Area.Width() - x, true);
        }
    }
    mask.Valid = true;
    return mask;
}

bool PrepareKeyedCopy(tBitmap &source, tBitmap &target, tMyRect &r, uint8_t alpha, int32_t &tx, int32_t &ty,
                      tPixelFormat working)
{
    if (alpha == 0)
        return false;
    if (source.PixelFormat() != target.PixelFormat()) {
        source.SetPixelFormat(working);
        target.SetPixelFormat(working);
    }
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
               int32_t targetX, tPixelFormat working, const tKeyMask *mask)
{
    if (!PrepareKeyedCopy(source, target, sourceRect, alpha, targetX, targetY, working))
        return;
    const tMixer mixer(source.PixelFormat(), alpha);
    if (mask && mask->Fits(source, key))
        MaskedRows(source, target, sourceRect, *mask, mixer, targetX, targetY);
    else
        KeyedRows(source, target, sourceRect, tKeyFinder(source.PixelFormat(), key), mixer, targetX, targetY);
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
