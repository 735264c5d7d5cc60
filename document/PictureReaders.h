#pragma once
// The picture readers behind the graphics importer. Each decodes a whole
// picture file held in memory into a 24-bit bitmap and answers false on
// anything it cannot read; none throws. Sizes are checked against the bitmap
// limits before anything is allocated.

#include "platform/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vocora {

using tBytes = std::span<const uint8_t>;

bool ReadJpeg(tBytes data, tBitmap &out);
// Transparent parts are laid over black, as drawing onto a new bitmap does.
bool ReadPng(tBytes data, tBitmap &out);
// 1/4/8/16/24/32-bit, bit fields, RLE4 and RLE8, bottom-up and top-down.
bool ReadBmp(tBytes data, tBitmap &out);
// The largest image of the icon (the deepest among equals), bitmap or PNG;
// transparent pixels are black.
bool ReadIco(tBytes data, tBitmap &out);

// A device-independent bitmap without its file header (as inside icons):
// `header` is where the info header starts; with `iconMask` the height is
// doubled and an AND mask follows the colours.
bool ReadDib(tBytes data, size_t header, bool iconMask, tBitmap &out);

// An animated GIF as a strip: frame k in the k-th cell from the left, each
// cell the composed picture after frame k (GIF89a disposal methods).
struct tAnimationStrip {
    tBitmap Strip; // 24-bit
    tColour Key = 0;
    int32_t FrameCount = 0;
    std::vector<int32_t> FrameTimes; // cumulative end times in ms
};
bool ReadGifStrip(tBytes data, tAnimationStrip &out);

// Frame times of a GIF: a delay below this many hundredths counts as this many.
inline constexpr int kMinGifDelay = 8;
// Milliseconds of a frame without a graphic control extension.
inline constexpr int kGifFrameWithoutControlMs = 100;

// Encodes a bitmap as an 8-bit RGB PNG file.
bool EncodePng(const tBitmap &bitmap, std::vector<uint8_t> &out);
// Encodes a bitmap as a 24-bit bottom-up Windows bitmap file.
bool EncodeBmp(const tBitmap &bitmap, std::vector<uint8_t> &out);

} // namespace vocora
