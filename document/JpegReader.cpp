/*
 * Decodes a JPEG held in memory through libjpeg. Library errors longjmp back to the setjmp branch,
 * which destroys the decompressor and answers false; warnings and messages are dropped. Ordinary
 * pictures are decoded straight into the bitmap's scan lines as blue, green, red bytes. CMYK and
 * YCCK pictures go through a four-byte-per-pixel row buffer and are converted pixel by pixel.
 */
#include "document/PictureReaders.h"

#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>

namespace vocora {

namespace {

// Manager must stay the first member, because OnJpegError casts the err pointer libjpeg hands back
// to this whole struct to reach Jump.
struct tJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<tJpegError *>(info->err)->Jump, 1);
}

void IgnoreJpegMessage(j_common_ptr, int) {}

// Working memory libjpeg may take for one picture.
constexpr long kJpegMemoryLimit = 512L << 20;

// Adobe's CMYK pictures store the inks inverted.
tColour FromCmyk(const uint8_t *p, bool inverted)
{
    // ch gives each channel as brightness, where 255 means no ink; with the Adobe marker the
    // stored byte already is that. For example, stored C=0 and K=0 without the marker give 255 *
    // 255 / 255 = 255 red.
    auto ch = [&](int i) { return inverted ? p[i] : 255 - p[i]; };
    const int k = ch(3);
    auto mix = [k](int c) { return static_cast<uint8_t>(c * k / 255); };
    return RGB(mix(ch(0)), mix(ch(1)), mix(ch(2)));
}

} // namespace

bool ReadJpeg(tBytes data, tBitmap &out)
{
    if (data.empty())
        return false;
    jpeg_decompress_struct info{};
    tJpegError error{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnJpegError;
    error.Manager.emit_message = IgnoreJpegMessage;
    tBitmap bitmap;
    std::vector<uint8_t> row;
    // Every later libjpeg error lands here through OnJpegError; the decompressor is destroyed
    // before answering false.
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kJpegMemoryLimit;
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Non-CMYK output is asked for as blue, green, red, the same byte order the PNG reader writes
    // into scan lines.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&info);
    // The output size is checked and the bitmap allocated before jpeg_start_decompress, so
    // oversized pictures are refused before libjpeg allocates its decoding buffers.
    if (!IsAcceptableSize(info.output_width, info.output_height) ||
        !bitmap.SetSize(static_cast<int32_t>(info.output_width), static_cast<int32_t>(info.output_height))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    row.resize(static_cast<size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        const auto y = static_cast<int32_t>(info.output_scanline);
        // A CMYK row is decoded into the buffer, four bytes a pixel; any other row goes directly
        // into the bitmap's scan line.
        JSAMPROW rows[1] = {cmyk ? row.data() : bitmap.ScanLine(y)};
        jpeg_read_scanlines(&info, rows, 1);
        if (cmyk)
            for (int32_t x = 0; x < bitmap.Width(); ++x)
                bitmap.SetPixel(x, y, FromCmyk(row.data() + x * 4, info.saw_Adobe_marker));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out = std::move(bitmap);
    return true;
}

} // namespace vocora
