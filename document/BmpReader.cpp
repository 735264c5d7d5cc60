/*
 * Decodes BMP files and bare DIBs, such as those stored inside icons, into a tBitmap, and writes a
 * tBitmap back out as an uncompressed 24-bit BMP. ReadBmp and ReadDib both go through DecodeDib.
 * ReadInfo parses the header, the bit-field masks and the palette into tDibInfo and finds where
 * the pixel rows start. DecodeDib then checks that the data can fill the picture before it
 * allocates the bitmap. Next ReadRows or ReadRle fills the bitmap, and for icons
 * ApplyIconTransparency blacks out the masked pixels. Every read of a header field goes through
 * tReader, which checks bounds.
 */
#include "document/PictureReaders.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

namespace vocora {

namespace {

constexpr size_t kFileHeaderSize = 14;
// The 12-byte core header holds 16-bit width and height and 3-byte palette entries; the larger
// headers hold 32-bit fields and 4-byte entries.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV2HeaderSize = 52; // with red, green and blue masks
constexpr uint32_t kV3HeaderSize = 56; // and the alpha mask

// Upper bound passed to DataCanFill: a two-byte run paints at most 255 pixels, which is under 128
// per byte.
constexpr int64_t kRlePixelsPerByte = 128;

// The compression codes as they stand in the header's compression field.
enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

// Little-endian reads that fail outside the data.
class tReader {
public:
    explicit tReader(tBytes data) : data_(data) {}
    // The test is written as size <= size() - offset after checking offset, so offset + size is
    // never computed and cannot overflow.
    bool Has(size_t offset, size_t size) const { return offset <= data_.size() && size <= data_.size() - offset; }
    std::optional<uint32_t> U16(size_t at) const
    {
        if (!Has(at, 2))
            return std::nullopt;
        return static_cast<uint32_t>(data_[at] | data_[at + 1] << 8);
    }
    std::optional<uint32_t> U32(size_t at) const
    {
        if (!Has(at, 4))
            return std::nullopt;
        return static_cast<uint32_t>(data_[at]) | static_cast<uint32_t>(data_[at + 1]) << 8 |
               static_cast<uint32_t>(data_[at + 2]) << 16 | static_cast<uint32_t>(data_[at + 3]) << 24;
    }
    const uint8_t *At(size_t offset) const { return data_.data() + offset; }
    size_t Size() const { return data_.size(); }

private:
    tBytes data_;
};

// One channel of a bit-field pixel widened to 8 bits.
struct tField {
    // Shift is the position of the mask's lowest set bit and Max is the mask shifted down. For
    // example, mask 0x7C00 gives Shift 10 and Max 31.
    uint32_t Mask = 0;
    int Shift = 0;
    uint32_t Max = 0;
    explicit tField(uint32_t mask) : Mask(mask)
    {
        if (mask) {
            Shift = std::countr_zero(mask);
            Max = mask >> Shift;
        }
    }
    uint8_t Of(uint32_t pixel) const
    {
        if (!Max)
            return 0;
        const uint64_t v = (pixel & Mask) >> Shift;
        // Scales the channel to 0..255 with rounding. A 5-bit value of 16 gives (16*255 + 15) / 31
        // = 132. A zero mask leaves Max 0, which always yields 0.
        return static_cast<uint8_t>((v * 255 + Max / 2) / Max);
    }
};

struct tDibInfo {
    int64_t Width = 0, Height = 0;
    bool TopDown = false;
    uint32_t Bits = 0, Compression = kBiRgb;
    uint32_t Masks[4] = {};
    std::vector<tColour> Palette;
    size_t BitsOffset = 0; // where the pixel rows start
};

// Fills dib from the header at `header`. A nonzero offset from the file header overrides the
// position worked out from the header and palette sizes.
bool ReadInfo(const tReader &r, size_t header, tDibInfo &dib, std::optional<size_t> bitsOffset)
{
    const auto size = r.U32(header);
    // The header must be at least 12 bytes and lie wholly in the data. That makes the field reads
    // below safe to dereference, since every field lies within the header's own size.
    if (!size || *size < kCoreHeaderSize || !r.Has(header, *size))
        return false;
    size_t paletteEntry = 4;
    size_t after = header + *size;
    uint32_t colours = 0;
    if (*size == kCoreHeaderSize) {
        dib.Width = *r.U16(header + 4);
        dib.Height = *r.U16(header + 6);
        dib.Bits = *r.U16(header + 10);
        paletteEntry = 3;
    } else {
        if (*size < kInfoHeaderSize)
            return false;
        // Width and height are signed 32-bit values; a negative height marks rows stored top row
        // first.
        dib.Width = static_cast<int32_t>(*r.U32(header + 4));
        dib.Height = static_cast<int32_t>(*r.U32(header + 8));
        dib.Bits = *r.U16(header + 14);
        dib.Compression = *r.U32(header + 16);
        colours = *r.U32(header + 32);
        if (dib.Compression == kBiBitfields || dib.Compression == kBiAlphaBitfields) {
            const int count = dib.Compression == kBiAlphaBitfields ? 4 : 3;
            // The masks follow a plain info header, and are part of the larger ones.
            const size_t at = *size >= kV2HeaderSize ? header + kInfoHeaderSize : after;
            for (int i = 0; i < count; ++i) {
                const auto m = r.U32(at + 4 * i);
                if (!m)
                    return false;
                dib.Masks[i] = *m;
            }
            // Only an exact 40-byte header has its masks after it, so only then does the palette
            // start after the masks.
            if (*size == kInfoHeaderSize)
                after += 4 * count;
        }
    }
    if (dib.Height < 0) {
        dib.TopDown = true;
        dib.Height = -dib.Height;
    }
    if (dib.Width <= 0 || dib.Height <= 0 || !IsAcceptableSize(dib.Width, dib.Height))
        return false;
    // Accepts only these bit depths; any other depth fails.
    switch (dib.Bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    const bool rle = dib.Compression == kBiRle8 || dib.Compression == kBiRle4;
    // Each compression must match its depth: RLE8 needs 8 bits, RLE4 needs 4, and bit fields need
    // 16 or 32. Unknown codes fail.
    if (dib.Compression == kBiRle8 && dib.Bits != 8)
        return false;
    if (dib.Compression == kBiRle4 && dib.Bits != 4)
        return false;
    if ((dib.Compression == kBiBitfields || dib.Compression == kBiAlphaBitfields) && dib.Bits != 16 && dib.Bits != 32)
        return false;
    if (!rle && dib.Compression != kBiRgb && dib.Compression != kBiBitfields && dib.Compression != kBiAlphaBitfields)
        return false;

    if (dib.Bits <= 8) {
        const uint32_t full = 1u << dib.Bits;
        // The header's colour count is used unless it is 0 or more than the depth allows. For
        // example, 8 bits with a count of 0 reads 256 entries.
        const uint32_t count = colours == 0 || colours > full ? full : colours;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = after + i * paletteEntry;
            if (!r.Has(at, 3))
                break; // a short palette leaves the rest black
            const uint8_t *p = r.At(at);
            dib.Palette.push_back(RGB(p[2], p[1], p[0]));
        }
        // Padded with black to 2^bits entries, so every index a pixel of this depth can hold is
        // valid.
        dib.Palette.resize(full, 0);
        after += count * paletteEntry;
    } else if (colours <= 256) {
        // Larger counts are not skipped, and the rows are then expected at the plain position.
        after += colours * paletteEntry; // an optional palette of no use to us
    }
    dib.BitsOffset = bitsOffset.value_or(after);
    // Fails when the rows would start past the end of the data.
    return dib.BitsOffset <= r.Size();
}

size_t RowBytes(int64_t width, uint32_t bits)
{
    // Rows are padded to whole 32-bit words. For example, width 3 at 24 bits gives (72 + 31) / 32
    // = 3 words, which is 12 bytes.
    return static_cast<size_t>(((width * bits + 31) / 32) * 4);
}

bool ReadRows(const tReader &r, const tDibInfo &dib, tBitmap &bitmap)
{
    const size_t rowBytes = RowBytes(dib.Width, dib.Bits);
    const bool fields = dib.Compression == kBiBitfields || dib.Compression == kBiAlphaBitfields;
    const uint32_t defaultMasks16[3] = {0x7C00, 0x03E0, 0x001F};
    const uint32_t defaultMasks32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    // Without bit fields, 16-bit pixels use 5-5-5 masks and 32-bit pixels use 8-8-8. Other depths
    // use the palette, so their masks are unused.
    const uint32_t *masks = fields ? dib.Masks : dib.Bits == 16 ? defaultMasks16 : defaultMasks32;
    const tField red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int64_t row = 0; row < dib.Height; ++row) {
        const uint8_t *p = r.At(dib.BitsOffset + static_cast<size_t>(row) * rowBytes);
        // Rows are stored bottom row first unless TopDown is set.
        const auto y = static_cast<int32_t>(dib.TopDown ? row : dib.Height - 1 - row);
        for (int32_t x = 0; x < dib.Width; ++x) {
            tColour c = 0;
            switch (dib.Bits) {
            // In 1-bit rows the most significant bit is the leftmost pixel; in 4-bit rows the high
            // nibble comes first.
            case 1: c = dib.Palette[(p[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: c = dib.Palette[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
            case 8: c = dib.Palette[p[x]]; break;
            case 24: c = RGB(p[x * 3 + 2], p[x * 3 + 1], p[x * 3]); break;
            case 16: {
                const uint32_t v = p[x * 2] | p[x * 2 + 1] << 8;
                c = RGB(red.Of(v), green.Of(v), blue.Of(v));
                break;
            }
            case 32: {
                const uint8_t *q = p + x * 4;
                // The pixel is read little-endian. The alpha byte is ignored here; only
                // ApplyIconTransparency looks at it.
                const uint32_t v = q[0] | q[1] << 8 | q[2] << 16 | static_cast<uint32_t>(q[3]) << 24;
                c = RGB(red.Of(v), green.Of(v), blue.Of(v));
                break;
            }
            }
            bitmap.SetPixel(x, y, c);
        }
    }
    return true;
}

// Run-length rows: pixels the runs leave out stay black.
bool ReadRle(const tReader &r, const tDibInfo &dib, tBitmap &bitmap)
{
    const bool four = dib.Compression == kBiRle4;
    size_t at = dib.BitsOffset;
    int64_t x = 0, row = 0;
    auto put = [&](uint8_t index) {
        // Pixels outside the picture are dropped, but x still advances, so a run that overshoots
        // the width does not shift later pixels.
        if (x < dib.Width && row < dib.Height)
            bitmap.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(dib.TopDown ? row : dib.Height - 1 - row),
                            dib.Palette[index]);
        ++x;
    };
    while (row < dib.Height) {
        if (!r.Has(at, 2))
            return true; // a missing end marker ends the picture
        const uint8_t count = *r.At(at), value = *r.At(at + 1);
        at += 2;
        // A nonzero count repeats value count times. In RLE4 the value's two nibbles alternate,
        // high nibble first.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        // Escape codes: 0 ends the line, 1 ends the picture, 2 moves by the next two bytes (right,
        // then rows), and 3 or more starts an absolute run of that many pixels.
        switch (value) {
        case 0: x = 0; ++row; break;
        case 1: return true;
        case 2:
            if (!r.Has(at, 2))
                return true;
            x += *r.At(at);
            row += *r.At(at + 1);
            at += 2;
            break;
        default: {
            // An RLE4 run of 5 pixels takes 3 bytes, which the padding below rounds up to 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (!r.Has(at, bytes))
                return true;
            for (int i = 0; i < value; ++i) {
                const uint8_t b = *r.At(at + (four ? i / 2 : i));
                put(four ? ((i & 1) ? b & 15 : b >> 4) : b);
            }
            at += (bytes + 1) & ~size_t{1}; // absolute runs are padded to a word
        }
        }
    }
    return true;
}

// Icons carry an AND mask after the colours: set bits are transparent, and
// 32-bit icons may carry alpha instead. Transparent parts become black.
void ApplyIconTransparency(const tReader &r, const tDibInfo &dib, tBitmap &bitmap)
{
    // A 32-bit icon with any nonzero alpha byte is drawn premultiplied by its alpha and its AND
    // mask is ignored. For example, red 200 at alpha 128 becomes 200*128/255 = 100.
    if (dib.Bits == 32) {
        const size_t rowBytes = RowBytes(dib.Width, 32);
        bool anyAlpha = false;
        for (int64_t row = 0; row < dib.Height && !anyAlpha; ++row)
            for (int64_t x = 0; x < dib.Width && !anyAlpha; ++x)
                anyAlpha = *r.At(dib.BitsOffset + row * rowBytes + x * 4 + 3) != 0;
        if (anyAlpha) {
            for (int64_t row = 0; row < dib.Height; ++row) {
                const auto y = static_cast<int32_t>(dib.TopDown ? row : dib.Height - 1 - row);
                for (int32_t x = 0; x < dib.Width; ++x) {
                    const uint8_t *q = r.At(dib.BitsOffset + row * rowBytes + x * 4);
                    bitmap.SetPixel(x, y, RGB(static_cast<uint8_t>(q[2] * q[3] / 255),
                                              static_cast<uint8_t>(q[1] * q[3] / 255),
                                              static_cast<uint8_t>(q[0] * q[3] / 255)));
                }
            }
            return;
        }
    }
    // The mask follows the colour rows, one bit per pixel, in rows padded to 32 bits.
    const size_t maskOffset = dib.BitsOffset + RowBytes(dib.Width, dib.Bits) * static_cast<size_t>(dib.Height);
    const size_t maskRow = RowBytes(dib.Width, 1);
    if (!r.Has(maskOffset, maskRow * static_cast<size_t>(dib.Height)))
        return; // no mask: the colours stand as they are
    for (int64_t row = 0; row < dib.Height; ++row) {
        const uint8_t *m = r.At(maskOffset + row * maskRow);
        const auto y = static_cast<int32_t>(dib.TopDown ? row : dib.Height - 1 - row);
        for (int32_t x = 0; x < dib.Width; ++x)
            if ((m[x >> 3] >> (7 - (x & 7))) & 1)
                bitmap.SetPixel(x, y, 0);
    }
}

bool DecodeDib(const tReader &r, size_t header, std::optional<size_t> bitsOffset, bool iconMask, tBitmap &out)
{
    tDibInfo dib;
    if (!ReadInfo(r, header, dib, bitsOffset))
        return false;
    // An icon's header height counts both the colour rows and the mask rows, so only half of it is
    // picture.
    if (iconMask)
        dib.Height /= 2;
    if (dib.Height <= 0)
        return false;
    // The data must be able to fill the picture before it is allocated:
    // plain rows all stand in the file, and a run of two bytes paints at
    // most 255 pixels.
    const bool rle = dib.Compression == kBiRle8 || dib.Compression == kBiRle4;
    // r.Size() - BitsOffset cannot wrap, because ReadInfo has already checked that BitsOffset <=
    // r.Size().
    if (rle ? !DataCanFill(dib.Width, dib.Height, r.Size() - dib.BitsOffset, kRlePixelsPerByte)
            : !r.Has(dib.BitsOffset, RowBytes(dib.Width, dib.Bits) * static_cast<size_t>(dib.Height)))
        return false;
    tBitmap bitmap;
    if (!bitmap.SetSize(static_cast<int32_t>(dib.Width), static_cast<int32_t>(dib.Height)))
        return false;
    if (!(rle ? ReadRle(r, dib, bitmap) : ReadRows(r, dib, bitmap)))
        return false;
    // The AND mask is applied only to uncompressed rows.
    if (iconMask && !rle)
        ApplyIconTransparency(r, dib, bitmap);
    // out changes only when decoding succeeds; on any failure it keeps its old contents.
    out = std::move(bitmap);
    return true;
}

} // namespace

bool ReadDib(tBytes data, size_t header, bool iconMask, tBitmap &out)
{
    return DecodeDib(tReader(data), header, std::nullopt, iconMask, out);
}

bool ReadBmp(tBytes data, tBitmap &out)
{
    const tReader r(data);
    if (!r.Has(0, kFileHeaderSize) || data[0] != 'B' || data[1] != 'M')
        return false;
    // Safe to dereference: Has(0, 14) above covers bytes 10 to 13.
    const uint32_t bitsOffset = *r.U32(10);
    // Some writers leave the offset 0; the rows then follow the palette.
    return DecodeDib(r, kFileHeaderSize, bitsOffset ? std::optional<size_t>(bitsOffset) : std::nullopt, false, out);
}

bool EncodeBmp(const tBitmap &bitmap, std::vector<uint8_t> &out)
{
    out.clear();
    if (bitmap.IsEmpty())
        return false;
    // Each row holds 3 bytes per pixel, rounded up to 4: width 5 gives 15 bytes, padded to 16.
    const uint32_t stride = (static_cast<uint32_t>(bitmap.Width()) * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * static_cast<uint32_t>(bitmap.Height());
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
    out.assign(offset + imageSize, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, offset + imageSize);
    put32(10, offset);
    put32(14, kInfoHeaderSize);
    put32(18, static_cast<uint32_t>(bitmap.Width()));
    put32(22, static_cast<uint32_t>(bitmap.Height())); // positive: bottom row first
    // One plane, 24 bits per pixel, no compression.
    put16(26, 1);
    put16(28, 24);
    put32(30, kBiRgb);
    put32(34, imageSize);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        // y = 0 goes to the last row in the file, matching the positive height written above.
        uint8_t *row = out.data() + offset + static_cast<size_t>(bitmap.Height() - 1 - y) * stride;
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const tColour c = bitmap.Pixel(x, y);
            // Pixels are stored in blue, green, red order.
            row[x * 3] = BlueOf(c);
            row[x * 3 + 1] = GreenOf(c);
            row[x * 3 + 2] = RedOf(c);
        }
    }
    return true;
}

} // namespace vocora
