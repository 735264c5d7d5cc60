#pragma once
// Picture files built in memory by the real encoders (giflib, libjpeg,
// libpng) or byte by byte (BMP, ICO), for the graphics importer's tests.

#include "platform/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vocora::test {

using tFileBytes = std::vector<uint8_t>;

struct tGifControl {
    int Delay = 0; // hundredths of a second
    int Disposal = 0;
    int Transparent = -1;
};
struct tGifFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<uint8_t> Pixels; // indices, row by row
    std::vector<tColour> LocalColours; // empty: the global table
    std::optional<tGifControl> Control;
    bool Interlaced = false;
};
tFileBytes MakeGif(int width, int height, const std::vector<tColour> &globalColours,
                   const std::vector<tGifFrame> &frames);

tFileBytes MakeJpeg(const tBitmap &bitmap, int quality = 95);
// RGBA pixels, row by row.
tFileBytes MakePng(int width, int height, const std::vector<uint8_t> &rgba);

struct tBmpLayout {
    uint32_t HeaderSize = 40;
    int32_t Width = 0, Height = 0; // negative height: top-down
    uint16_t Bits = 24;
    uint32_t Compression = 0;
    std::vector<tColour> Palette;
    std::vector<uint32_t> Masks; // after a 40-byte header, or inside a larger one
    tFileBytes Pixels;           // rows as stored
};
// Without the 14-byte file header when `fileHeader` is false (icon images).
tFileBytes MakeBmp(const tBmpLayout &layout, bool fileHeader = true);

struct tIcoImage {
    int Width = 0, Height = 0, Bits = 0;
    tFileBytes Bytes;
};
tFileBytes MakeIco(const std::vector<tIcoImage> &images);

void WriteFile(const std::filesystem::path &path, const tFileBytes &bytes);

} // namespace vocora::test
