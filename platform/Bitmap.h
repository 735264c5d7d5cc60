#pragma once
// Our stand-in for device-independent bitmaps: rows of raw pixels in one of
// three layouts, rows padded to four bytes and stored top row first.
//   16-bit: one little-endian word per pixel, red 5 bits (high), green 6, blue 5;
//   24-bit: bytes blue, green, red;
//   32-bit: bytes blue, green, red and a fourth byte ignored on reading.
// Colours are 0x00BBGGRR values, red in the low byte.

#include "platform/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vocora {

using tColour = uint32_t;

enum class tPixelFormat : uint8_t { pf16bit = 16, pf24bit = 24, pf32bit = 32 };

inline constexpr uint8_t RedOf(tColour c) { return c & 0xFF; }
inline constexpr uint8_t GreenOf(tColour c) { return (c >> 8) & 0xFF; }
inline constexpr uint8_t BlueOf(tColour c) { return (c >> 16) & 0xFF; }
inline constexpr tColour RGB(uint8_t r, uint8_t g, uint8_t b) { return r | g << 8 | tColour{b} << 16; }

// A colour as a 5-6-5 word: each channel shifted right, then packed.
inline constexpr uint16_t Pack565(tColour c)
{
    return static_cast<uint16_t>((RedOf(c) >> 3) << 11 | (GreenOf(c) >> 2) << 5 | (BlueOf(c) >> 3));
}
// A 5-6-5 word widened again; the top bits are repeated below so that white
// stays white and black stays black.
inline constexpr tColour Unpack565(uint16_t p)
{
    const uint8_t r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
    return RGB(static_cast<uint8_t>(r5 << 3 | r5 >> 2), static_cast<uint8_t>(g6 << 2 | g6 >> 4),
               static_cast<uint8_t>(b5 << 3 | b5 >> 2));
}

inline constexpr int BytesPerPixel(tPixelFormat f) { return static_cast<int>(f) / 8; }

// The largest bitmap we agree to hold; readers of outside files check against it
// before they allocate.
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;
inline constexpr int32_t kMaxBitmapSide = 1 << 15;
bool IsAcceptableSize(int64_t width, int64_t height);

// Pictures up to this many pixels are worth holding whatever the file's size.
inline constexpr int64_t kFreeCanvasPixels = int64_t{1} << 20;
// Whether a file of dataBytes bytes, in a format that fills at most
// pixelsPerByte pixels with each byte it holds, can really describe a
// width x height picture. A few header bytes must not make a reader allocate
// hundreds of megabytes for a canvas no data will ever fill.
bool DataCanFill(int64_t width, int64_t height, size_t dataBytes, int64_t pixelsPerByte);

class tBitmap {
public:
    tBitmap() = default;
    tBitmap(int32_t width, int32_t height, tPixelFormat format = tPixelFormat::pf24bit);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    tPixelFormat PixelFormat() const { return format_; }
    size_t Stride() const { return stride_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    tMyRect Rect() const { return {0, 0, width_, height_}; }

    uint8_t *ScanLine(int32_t y) { return data_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t *ScanLine(int32_t y) const { return data_.data() + static_cast<size_t>(y) * stride_; }
    uint8_t *Bits() { return data_.data(); }
    const uint8_t *Bits() const { return data_.data(); }

    // New size; the part that both sizes share keeps its pixels, the rest is
    // black. Negative sizes count as 0. Sizes beyond the limits leave the
    // bitmap as it was and answer false.
    bool SetSize(int32_t width, int32_t height);
    // Converts the pixels to another layout (no change when it already has it).
    void SetPixelFormat(tPixelFormat format);

    // Pixels outside the bitmap read as 0 and are not written.
    tColour Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, tColour colour);
    // The pixel as stored: the 5-6-5 word, or the three colour bytes as 0x00RRGGBB.
    uint32_t RawPixel(int32_t x, int32_t y) const;

    void Fill(tColour colour) { FillRect(Rect(), colour); }
    void FillRect(const tMyRect &rect, tColour colour);
    // Blends `colour` over the pixel with a coverage of 0..255.
    void BlendPixel(int32_t x, int32_t y, tColour colour, uint8_t coverage);

    // Copies `source` (any layout) with its top-left corner at x, y; clipped.
    void Draw(int32_t x, int32_t y, const tBitmap &source);
    // Copies the rectangle `rect` of `source` to the same place; clipped.
    void CopyRect(const tMyRect &rect, const tBitmap &source);
    // Scales all of `source` into `target` with a smoothing filter (halftone).
    void StretchDraw(const tMyRect &target, const tBitmap &source);

private:
    // Copies `target` (already clipped to both) from source pixel (x - dx, y - dy).
    void CopyBlock(const tMyRect &target, int32_t dx, int32_t dy, const tBitmap &source);

    int32_t width_ = 0, height_ = 0;
    tPixelFormat format_ = tPixelFormat::pf24bit;
    size_t stride_ = 0;
    std::vector<uint8_t> data_;
};

} // namespace vocora
