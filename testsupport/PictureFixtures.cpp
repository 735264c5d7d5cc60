/*
 * Builds picture files in memory as tFileBytes: GIF through giflib, JPEG through libjpeg, PNG
 * through libpng's simplified API, and BMP and ICO byte by byte with little-endian helpers.
 * MakeBmp can leave out the 14-byte file header, so its bare DIB can serve as an image that
 * MakeIco places behind its directory. WriteFile saves any of the results to disk. MakeGif throws
 * when giflib cannot start, and MakePng throws when the write fails.
 */
#include "testsupport/PictureFixtures.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vocora::test {

namespace {

// giflib output callback: appends each chunk to the tFileBytes given to EGifOpen as user data, and
// reports every byte as written.
int WriteGifBytes(GifFileType *gif, const GifByteType *data, int length)
{
    auto *out = static_cast<tFileBytes *>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

ColorMapObject *MapOf(const std::vector<tColour> &colours)
{
    if (colours.empty())
        return nullptr;
    // GIF colour maps need a power-of-two size of at least 2: 5 colours give 8 entries, the last 3
    // black.
    int size = 2;
    while (size < static_cast<int>(colours.size()))
        size *= 2;
    std::vector<GifColorType> entries(size, GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size(); ++i)
        entries[i] = {RedOf(colours[i]), GreenOf(colours[i]), BlueOf(colours[i])};
    return GifMakeMapObject(size, entries.data());
}

void Put16(tFileBytes &b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(tFileBytes &b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

} // namespace

tFileBytes MakeGif(int width, int height, const std::vector<tColour> &globalColours,
                   const std::vector<tGifFrame> &frames)
{
    tFileBytes out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, WriteGifBytes, &error);
    if (!gif)
        throw std::runtime_error("EGifOpen");
    // Marks the file as GIF89, which graphics control extensions need.
    EGifSetGifVersion(gif, true);
    ColorMapObject *global = MapOf(globalColours);
    EGifPutScreenDesc(gif, width, height, 8, 0, global);
    for (const auto &f : frames) {
        if (f.Control) {
            // Disposal, user-input flag off, delay and transparent index, all taken from the
            // frame's control block.
            GraphicsControlBlock gcb{f.Control->Disposal, false, f.Control->Delay, f.Control->Transparent};
            GifByteType ext[4];
            const size_t n = EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
        }
        ColorMapObject *local = MapOf(f.LocalColours);
        EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, f.Interlaced, local);
        std::vector<int> order;
        // Interlaced rows go out in four passes: every 8th from 0, every 8th from 4, every 4th
        // from 2, then every 2nd from 1; a height of 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        if (f.Interlaced) {
            for (int start : {0, 4, 2, 1})
                for (int y = start; y < f.Height; y += (start == 0 || start == 4) ? 8 : start == 2 ? 4 : 2)
                    order.push_back(y);
        } else {
            for (int y = 0; y < f.Height; ++y)
                order.push_back(y);
        }
        std::vector<GifPixelType> row(f.Width);
        for (int y : order) {
            // Pixels holds Width × Height colour indices row by row, whatever order the rows are
            // sent in.
            std::copy_n(f.Pixels.begin() + y * f.Width, f.Width, row.begin());
            EGifPutLine(gif, row.data(), f.Width);
        }
        GifFreeMapObject(local);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    return out;
}

tFileBytes MakeJpeg(const tBitmap &bitmap, int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer as it writes; it is copied out and freed after destroy.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = bitmap.Width();
    info.image_height = bitmap.Height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE forces baseline quantization tables.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(bitmap.Width() * 3);
    // One scanline at a time; jpeg_write_scanlines advances next_scanline.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const tColour c = bitmap.Pixel(x, static_cast<int>(info.next_scanline));
            row[x * 3] = RedOf(c);
            row[x * 3 + 1] = GreenOf(c);
            row[x * 3 + 2] = BlueOf(c);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    tFileBytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

tFileBytes MakePng(int width, int height, const std::vector<uint8_t> &rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the size needed; the second writes into a
    // buffer of that size and leaves the real length in size. A row stride of 0 means rows of
    // width × 4 bytes.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    tFileBytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png_image_write_to_memory");
    out.resize(size);
    return out;
}

tFileBytes MakeBmp(const tBmpLayout &layout, bool fileHeader)
{
    tFileBytes dib;
    Put32(dib, layout.HeaderSize);
    // A 12-byte header takes the core form, with 16-bit size fields and 3-byte palette entries;
    // any other size gets the 40-byte info layout.
    if (layout.HeaderSize == 12) {
        Put16(dib, static_cast<uint32_t>(layout.Width));
        Put16(dib, static_cast<uint32_t>(layout.Height));
        Put16(dib, 1);
        Put16(dib, layout.Bits);
    } else {
        Put32(dib, static_cast<uint32_t>(layout.Width));
        Put32(dib, static_cast<uint32_t>(layout.Height));
        Put16(dib, 1);
        Put16(dib, layout.Bits);
        Put32(dib, layout.Compression);
        // Image size is the pixel byte count, then 2835 pixels a metre (about 72 dpi) in each
        // direction, then the palette length as the number of colours used.
        Put32(dib, static_cast<uint32_t>(layout.Pixels.size()));
        Put32(dib, 2835);
        Put32(dib, 2835);
        Put32(dib, static_cast<uint32_t>(layout.Palette.size()));
        Put32(dib, 0);
        for (uint32_t m : layout.Masks)
            Put32(dib, m);
        // Pads with zeros up to HeaderSize, allowing a 40-byte header its masks after it: 40 with
        // three masks needs no padding, while 108 with three masks gets 56 zero bytes after the 52
        // written.
        while (dib.size() < layout.HeaderSize + (layout.HeaderSize == 40 ? layout.Masks.size() * 4 : 0))
            dib.push_back(0);
    }
    for (tColour c : layout.Palette) {
        dib.push_back(BlueOf(c));
        dib.push_back(GreenOf(c));
        dib.push_back(RedOf(c));
        if (layout.HeaderSize != 12)
            dib.push_back(0);
    }
    // The pixel offset counts the 14-byte file header when one is written.
    const size_t bitsOffset = dib.size() + (fileHeader ? 14 : 0);
    dib.insert(dib.end(), layout.Pixels.begin(), layout.Pixels.end());
    if (!fileHeader)
        return dib;
    tFileBytes file{'B', 'M'};
    // File size, a reserved zero, then the offset to the pixels.
    Put32(file, static_cast<uint32_t>(14 + dib.size()));
    Put32(file, 0);
    Put32(file, static_cast<uint32_t>(bitsOffset));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

tFileBytes MakeIco(const std::vector<tIcoImage> &images)
{
    tFileBytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte directory entry per image; images
    // of 100 and 200 bytes sit at 38 and 138.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const auto &img : images) {
        // Width and height keep only their low byte, so 256 is stored as 0.
        out.push_back(static_cast<uint8_t>(img.Width & 0xFF));
        out.push_back(static_cast<uint8_t>(img.Height & 0xFF));
        // Colour count 0 and a reserved 0, then planes 1.
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(img.Bits));
        Put32(out, static_cast<uint32_t>(img.Bytes.size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(img.Bytes.size());
    }
    for (const auto &img : images)
        out.insert(out.end(), img.Bytes.begin(), img.Bytes.end());
    return out;
}

void WriteFile(const std::filesystem::path &path, const tFileBytes &bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

} // namespace vocora::test
