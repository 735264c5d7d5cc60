/*
 * Decodes a Windows icon or cursor held in memory. It reads the six-byte directory header and
 * walks the sixteen-byte entries to choose one image. That image's bytes go to ReadPng when they
 * start with the PNG signature, and otherwise to ReadDib with the icon AND mask. Entries whose
 * data range falls outside the buffer are skipped.
 */
#include "document/PictureReaders.h"

#include <algorithm>
#include <iterator>

namespace vocora {

namespace {
constexpr size_t kIconDirSize = 6;
constexpr size_t kIconEntrySize = 16;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads `bytes` bytes starting at `at` as a little-endian number, highest byte first; the caller
// must already have checked the range. For the bytes 0x34 0x12 the result is 0x1234.
uint32_t Le(tBytes d, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | d[at + i];
    return v;
}
} // namespace

bool ReadIco(tBytes data, tBitmap &out)
{
    if (data.size() < kIconDirSize || Le(data, 0, 2) != 0)
        return false;
    const uint32_t type = Le(data, 2, 2), count = Le(data, 4, 2);
    // A type of 1 is an icon and 2 a cursor; the whole directory must fit in the buffer before any
    // entry is read.
    if ((type != 1 && type != 2) || count == 0 || data.size() < kIconDirSize + count * kIconEntrySize)
        return false;

    // The largest image wins; among images of one size the deepest.
    int best = -1;
    uint64_t bestArea = 0;
    uint32_t bestBits = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = kIconDirSize + i * kIconEntrySize;
        // A stored width or height of 0 stands for 256.
        const uint32_t w = data[e] ? data[e] : 256, h = data[e + 1] ? data[e + 1] : 256;
        // Cursors, and icons that store no bit count, count as 32 bits deep.
        const uint32_t bits = type == 1 && Le(data, e + 6, 2) ? Le(data, e + 6, 2) : 32;
        const uint32_t size = Le(data, e + 8, 4), offset = Le(data, e + 12, 4);
        // The check subtracts rather than adds, so offset plus size cannot overflow; empty images
        // are skipped.
        if (offset > data.size() || size > data.size() - offset || size == 0)
            continue;
        const uint64_t area = uint64_t{w} * h;
        // For example, 32x32 at 8 bits beats 16x16 at 32 bits, and 48x48 at 32 bits beats 48x48 at
        // 8 bits.
        if (best < 0 || area > bestArea || (area == bestArea && bits > bestBits)) {
            best = static_cast<int>(i);
            bestArea = area;
            bestBits = bits;
        }
    }
    if (best < 0)
        return false;
    const size_t e = kIconDirSize + best * kIconEntrySize;
    // The chosen entry passed the range check in the loop, so this subspan stays inside data.
    const tBytes image = data.subspan(Le(data, e + 12, 4), Le(data, e + 8, 4));
    if (image.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin()))
        return ReadPng(image, out);
    return ReadDib(image, 0, true, out);
}

} // namespace vocora
