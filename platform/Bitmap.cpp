/*
 * Keeps raw pixel rows in a byte vector and moves colours between the three layouts through ReadAt
 * and WriteAt. Drawing and copying first clip the rectangle to the bitmaps, then hand it to
 * CopyBlock, which copies whole rows when both layouts match and converts pixel by pixel
 * otherwise. SetPixelFormat works the same way: it draws the bitmap into a new one of the other
 * layout. StretchDraw wraps both pixel buffers in pixman images and lets pixman scale and filter.
 */
#include "platform/Bitmap.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vocora {

bool IsAcceptableSize(int64_t width, int64_t height)
{
    // The sides are checked before the product, so the product is only computed when it is at most
    // 2^30 and cannot overflow. For example 32768 x 2048 is exactly 2^26 and is accepted, while
    // 32768 x 2049 is refused.
    return width >= 0 && height >= 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= kMaxBitmapPixels;
}

bool DataCanFill(int64_t width, int64_t height, size_t dataBytes, int64_t pixelsPerByte)
{
    if (!IsAcceptableSize(width, height))
        return false;
    const int64_t pixels = width * height;
    // Small pictures always pass. For example, with pixelsPerByte 8, a 4000 x 4000 picture has
    // 16,000,000 pixels, which is above 2^20, so it needs at least 2,000,000 data bytes.
    return pixels <= kFreeCanvasPixels || pixels / pixelsPerByte <= static_cast<int64_t>(dataBytes);
}

namespace {

size_t StrideFor(int32_t width, tPixelFormat format)
{
    // Rounds the row up to a multiple of four bytes, which pixman also requires. For example,
    // width 5 at 24-bit gives 15 bytes, and (15 + 3) & ~3 = 16.
    return (static_cast<size_t>(width) * BytesPerPixel(format) + 3) & ~size_t{3};
}

tColour ReadAt(const uint8_t *p, tPixelFormat format)
{
    // The 16-bit word is little-endian, so the low byte comes first. The other layouts store blue
    // first, so p[2] holds red.
    if (format == tPixelFormat::pf16bit)
        return Unpack565(static_cast<uint16_t>(p[0] | p[1] << 8));
    return RGB(p[2], p[1], p[0]);
}

void WriteAt(uint8_t *p, tPixelFormat format, tColour c)
{
    if (format == tPixelFormat::pf16bit) {
        const uint16_t w = Pack565(c);
        p[0] = static_cast<uint8_t>(w);
        p[1] = static_cast<uint8_t>(w >> 8);
        return;
    }
    p[0] = BlueOf(c);
    p[1] = GreenOf(c);
    p[2] = RedOf(c);
    // The unused fourth byte is set to zero, so raw copies of 32-bit rows stay predictable.
    if (format == tPixelFormat::pf32bit)
        p[3] = 0;
}

pixman_format_code_t PixmanFormat(tPixelFormat format)
{
    switch (format) {
    case tPixelFormat::pf16bit: return PIXMAN_r5g6b5;
    case tPixelFormat::pf24bit: return PIXMAN_r8g8b8;
    case tPixelFormat::pf32bit: return PIXMAN_x8r8g8b8;
    }
    // Used for any value outside the three enumerators.
    return PIXMAN_r8g8b8;
}

pixman_image_t *WrapForPixman(const tBitmap &b)
{
    // pixman uses the bitmap's own bytes in place rather than a copy. The const_cast is only
    // reached from a source that is read.
    return pixman_image_create_bits(PixmanFormat(b.PixelFormat()), b.Width(), b.Height(),
                                    reinterpret_cast<uint32_t *>(const_cast<uint8_t *>(b.Bits())),
                                    static_cast<int>(b.Stride()));
}

} // namespace

tBitmap::tBitmap(int32_t width, int32_t height, tPixelFormat format) : format_(format)
{
    SetSize(width, height);
}

bool tBitmap::SetSize(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!IsAcceptableSize(width, height))
        return false;
    // An unchanged size keeps the pixels and skips the reallocation.
    if (width == width_ && height == height_)
        return true;
    const size_t stride = StrideFor(width, format_);
    std::vector<uint8_t> data(stride * static_cast<size_t>(height), 0);
    // ScanLine still reads the old buffer here because the swap comes after. Each kept row copies
    // the shorter of the two strides. Rows below the old height stay zero, which is black.
    const size_t keep = std::min(stride, stride_);
    for (int32_t y = 0; y < std::min(height, height_); ++y)
        std::memcpy(data.data() + y * stride, ScanLine(y), keep);
    data_.swap(data);
    stride_ = stride;
    width_ = width;
    height_ = height;
    return true;
}

void tBitmap::SetPixelFormat(tPixelFormat format)
{
    if (format == format_)
        return;
    // Draw goes through CopyBlock, which converts each pixel between the two layouts.
    tBitmap converted(width_, height_, format);
    converted.Draw(0, 0, *this);
    *this = std::move(converted);
}

tColour tBitmap::Pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return ReadAt(ScanLine(y) + x * BytesPerPixel(format_), format_);
}

uint32_t tBitmap::RawPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint8_t *p = ScanLine(y) + x * BytesPerPixel(format_);
    if (format_ == tPixelFormat::pf16bit)
        return static_cast<uint32_t>(p[0] | p[1] << 8);
    // 24-bit and 32-bit pixels are stored blue, green, red, so the result reads as 0x00RRGGBB. The
    // fourth byte of a 32-bit pixel is dropped.
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
}

void tBitmap::SetPixel(int32_t x, int32_t y, tColour colour)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    WriteAt(ScanLine(y) + x * BytesPerPixel(format_), format_, colour);
}

void tBitmap::BlendPixel(int32_t x, int32_t y, tColour colour, uint8_t coverage)
{
    if (coverage == 0)
        return;
    if (coverage == 255) {
        SetPixel(x, y, colour);
        return;
    }
    const tColour under = Pixel(x, y);
    auto mix = [coverage](uint8_t a, uint8_t b) {
        // The 127 rounds to the nearest value. For example, coverage 128 of 255 over 0 gives
        // (32640 + 127) / 255 = 128.
        return static_cast<uint8_t>((a * coverage + b * (255 - coverage) + 127) / 255);
    };
    SetPixel(x, y, RGB(mix(RedOf(colour), RedOf(under)), mix(GreenOf(colour), GreenOf(under)),
                       mix(BlueOf(colour), BlueOf(under))));
}

void tBitmap::FillRect(const tMyRect &rect, tColour colour)
{
    const tMyRect r = Intersect(rect, Rect());
    if (r.IsEmpty())
        return;
    const int bpp = BytesPerPixel(format_);
    uint8_t pixel[4];
    WriteAt(pixel, format_, colour);
    // The first row pixel by pixel, doubling what is written; the others copy it.
    const size_t bytes = static_cast<size_t>(r.Width()) * bpp;
    // Each memcpy copies at most the bytes already written, so the source and destination never
    // overlap. For example, 10 pixels at 24-bit (30 bytes) are filled by copies of 3, 6, 12 and 6
    // bytes.
    uint8_t *first = ScanLine(r.Top) + static_cast<size_t>(r.Left) * bpp;
    std::memcpy(first, pixel, bpp);
    for (size_t done = bpp; done < bytes;) {
        const size_t n = std::min(done, bytes - done);
        std::memcpy(first + done, first, n);
        done += n;
    }
    for (int32_t y = r.Top + 1; y < r.Bottom; ++y)
        std::memcpy(ScanLine(y) + static_cast<size_t>(r.Left) * bpp, first, bytes);
}

void tBitmap::CopyBlock(const tMyRect &target, int32_t dx, int32_t dy, const tBitmap &source)
{
    // The caller must already have clipped `target` to both bitmaps, because the pointers are not
    // checked.
    const int sb = BytesPerPixel(source.format_), tb = BytesPerPixel(format_);
    for (int32_t ty = target.Top; ty < target.Bottom; ++ty) {
        const uint8_t *s = source.ScanLine(ty - dy) + (target.Left - dx) * sb;
        uint8_t *t = ScanLine(ty) + target.Left * tb;
        if (source.format_ == format_) {
            std::memcpy(t, s, static_cast<size_t>(target.Width()) * tb);
            continue;
        }
        for (int32_t tx = target.Left; tx < target.Right; ++tx, s += sb, t += tb)
            WriteAt(t, format_, ReadAt(s, source.format_));
    }
}

void tBitmap::Draw(int32_t x, int32_t y, const tBitmap &source)
{
    // x and y become dx and dy, so target pixel (tx, ty) reads source pixel (tx - x, ty - y).
    // Clipping to this bitmap is enough, because the unclipped rectangle is exactly the source's
    // size.
    const tMyRect target = Intersect({x, y, x + source.Width(), y + source.Height()}, Rect());
    if (!target.IsEmpty())
        CopyBlock(target, x, y, source);
}

void tBitmap::CopyRect(const tMyRect &rect, const tBitmap &source)
{
    const tMyRect r = Intersect(Intersect(rect, Rect()), source.Rect());
    if (!r.IsEmpty())
        CopyBlock(r, 0, 0, source);
}

void tBitmap::StretchDraw(const tMyRect &target, const tBitmap &source)
{
    if (target.IsEmpty() || source.IsEmpty() || IsEmpty())
        return;
    pixman_image_t *src = WrapForPixman(source);
    pixman_image_t *dst = WrapForPixman(*this);
    pixman_transform_t transform;
    // The transform maps destination pixels to source pixels, so the scale is source size over
    // target size. For example, 200 pixels drawn into 100 gives 2.0.
    pixman_transform_init_scale(&transform,
                                pixman_double_to_fixed(static_cast<double>(source.Width()) / target.Width()),
                                pixman_double_to_fixed(static_cast<double>(source.Height()) / target.Height()));
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_GOOD, nullptr, 0);
    // Edge pixels repeat outward so the filter does not darken the borders.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    // PIXMAN_OP_SRC replaces the target pixels instead of blending over them.
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, target.Left, target.Top,
                             target.Width(), target.Height());
    // This drops the wrappers only; the pixel bytes stay owned by the bitmaps.
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

} // namespace vocora
