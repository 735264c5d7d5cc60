/*
 * Reads and writes PNG through libpng, using memory callbacks instead of files. ReadPng checks the
 * signature, caps the dimensions and chunk sizes, and rejects pictures larger than the compressed
 * data could fill. It then has libpng expand every colour type and depth to eight-bit BGRA and
 * lays each pixel over black into the bitmap. EncodePng writes eight-bit RGB rows appended to a
 * byte vector. Both route libpng errors to OnPngError, which longjmps to the caller's setjmp
 * branch; that branch destroys the libpng structures and answers false.
 */
#include "document/PictureReaders.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace vocora {

namespace {

// A read cursor over the input; ReadFromMemory checks every request, so Position never passes
// Data.size().
struct tPngInput {
    tBytes Data;
    size_t Position = 0;
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t length)
{
    auto *in = static_cast<tPngInput *>(png_get_io_ptr(png));
    // Comparing against the remaining bytes avoids overflowing Position + length. A short read
    // raises a libpng error, so a truncated file fails instead of reading past the buffer.
    if (length > in->Data.size() - in->Position)
        png_error(png, "truncated");
    std::memcpy(target, in->Data.data() + in->Position, length);
    in->Position += length;
}

void IgnorePngWarning(png_structp, png_const_charp) {}
// libpng requires its error handler not to return; png_longjmp goes to the setjmp on png_jmpbuf in
// the calling function.
[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

constexpr int64_t kDeflateRatio = 1032;

// Largest single chunk (ancillary text, ICC profiles, ...) libpng may hold.
constexpr png_alloc_size_t kPngChunkLimit = 16 << 20;

} // namespace

bool ReadPng(tBytes data, tBitmap &out)
{
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, IgnorePngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    tPngInput input{data, 0};
    tBitmap bitmap;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    // A missing info struct shares the cleanup branch. From here on every libpng error, including
    // ReadFromMemory's png_error, returns to this point.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, ReadFromMemory);
    // png_read_info then fails on any width or height above kMaxBitmapSide, before this code sees
    // the size.
    png_set_user_limits(png, kMaxBitmapSide, kMaxBitmapSide);
    png_set_chunk_malloc_max(png, kPngChunkLimit);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Deflate packs at most 1032 bytes into one: a picture larger than the
    // compressed data can hold is not worth allocating.
    const int64_t bitsPerPixel = std::max(1, png_get_bit_depth(png, info) * png_get_channels(png, info));
    // The last argument is how many pixels one compressed byte can stand for. Eight-bit RGBA (32
    // bits a pixel) gives 1032 * 8 / 32 = 258; a one-bit picture gives 8256.
    if (!DataCanFill(width, height, data.size(), kDeflateRatio * 8 / bitsPerPixel) ||
        !bitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Everything becomes 8-bit blue, green, red, alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms a row must be exactly four bytes a pixel. Anything else is refused
    // before buffers sized on that assumption are filled.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The whole image is decoded into one buffer, because png_read_image with interlace handling
    // makes several passes over every row.
    pixels.resize(static_cast<size_t>(width) * 4 * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    // The libpng structures are freed before conversion; rows still point into pixels, which lives
    // until the function returns.
    png_destroy_read_struct(&png, &info, nullptr);

    for (png_uint_32 y = 0; y < height; ++y) {
        const uint8_t *s = rows[y];
        uint8_t *t = bitmap.ScanLine(static_cast<int32_t>(y));
        for (png_uint_32 x = 0; x < width; ++x, s += 4, t += 3) {
            // Each channel is multiplied by alpha, which lays it over black. For example, blue 255
            // at alpha 128 becomes 255 * 128 / 255 = 128. The product is at most 65025, so
            // unsigned arithmetic does not overflow.
            const unsigned a = s[3];
            t[0] = static_cast<uint8_t>(s[0] * a / 255);
            t[1] = static_cast<uint8_t>(s[1] * a / 255);
            t[2] = static_cast<uint8_t>(s[2] * a / 255);
        }
    }
    out = std::move(bitmap);
    return true;
}

namespace {
// Appends each block libpng emits; the io pointer must be the vector passed to png_set_write_fn.
void WriteToMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void FlushNothing(png_structp) {}
} // namespace

bool EncodePng(const tBitmap &bitmap, std::vector<uint8_t> &out)
{
    // out is cleared at the start and again on error, so a false answer always leaves it empty.
    out.clear();
    if (bitmap.IsEmpty())
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, IgnorePngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(static_cast<size_t>(bitmap.Width()) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            // Each pixel is split from tColour into red, green and blue, the byte order
            // PNG_COLOR_TYPE_RGB rows expect.
            const tColour c = bitmap.Pixel(x, y);
            row[x * 3] = RedOf(c);
            row[x * 3 + 1] = GreenOf(c);
            row[x * 3 + 2] = BlueOf(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace vocora
