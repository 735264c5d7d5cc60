/*
 * Decodes a GIF held in memory into an animation strip. Each frame is drawn onto a canvas the size
 * of the logical screen, and the canvas is copied into one bitmap with the frames side by side. A
 * key colour stands for transparency, and each frame records its end time. ReadFrames walks the
 * records through giflib, which reads from tGifInput; it gives each graphics control block to the
 * image after it and checks sizes before reading any pixels. ChooseKey then picks the key, and
 * ReadGifStrip applies each frame's disposal before it draws the next.
 */
#include "document/PictureReaders.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

namespace vocora {

namespace {

// The most pixels one byte of compressed data can stand for: a 12-bit code
// brings out at most 4096 of them.
constexpr int64_t kLzwPixelsPerByte = 4096 * 8 / 12 + 1;

// The bytes and read offset that ReadFromMemory serves through UserData; ReadFrames also reads
// Position to learn how much compressed data is left.
struct tGifInput {
    tBytes Data;
    size_t Position = 0;
};

// A negative length counts as zero and the copy is cut to the bytes left, so once the data runs
// out it answers fewer bytes than asked, down to 0.
int ReadFromMemory(GifFileType *gif, GifByteType *target, int length)
{
    auto *in = static_cast<tGifInput *>(gif->UserData);
    const size_t n = std::min<size_t>(static_cast<size_t>(std::max(length, 0)), in->Data.size() - in->Position);
    std::memcpy(target, in->Data.data() + in->Position, n);
    in->Position += n;
    return static_cast<int>(n);
}

// Lets the unique_ptr in ReadGifStrip close the handle on every return; the close error is
// ignored.
struct tGifCloser {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

struct tFrame {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<tColour> Colours; // the local table, else the global one
    bool LocalTable = false;
    std::vector<uint8_t> Pixels;
    bool HasControl = false;
    // Stands for no disposal and no transparent colour when no control block came before the
    // frame.
    GraphicsControlBlock Control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
};

std::vector<tColour> ColoursOf(const ColorMapObject *map)
{
    std::vector<tColour> colours;
    // A missing table gives an empty one, and DrawFrame then skips every pixel of a frame that
    // uses it.
    if (!map || !map->Colors)
        return colours;
    for (int i = 0; i < map->ColorCount; ++i)
        colours.push_back(RGB(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return colours;
}

// The raster of one frame, rows put in place when the frame is interlaced.
bool ReadRaster(GifFileType *gif, tFrame &frame, bool interlaced)
{
    frame.Pixels.assign(static_cast<size_t>(frame.Width) * frame.Height, 0);
    auto readRow = [&](int32_t y) {
        return DGifGetLine(gif, frame.Pixels.data() + static_cast<size_t>(y) * frame.Width, frame.Width) == GIF_OK;
    };
    if (!interlaced) {
        for (int32_t y = 0; y < frame.Height; ++y)
            if (!readRow(y))
                return false;
        return true;
    }
    // The four interlace passes read rows 0, 8, 16...; then 4, 12...; then 2, 6, 10...; then every
    // odd row. A frame 5 rows high is read as rows 0, 4, 2, 1, 3.
    static constexpr int kOffsets[4] = {0, 4, 2, 1}, kJumps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = kOffsets[pass]; y < frame.Height; y += kJumps[pass])
            if (!readRow(y))
                return false;
    return true;
}

// A frame without pixels still carries its (empty) compressed data.
bool SkipRaster(GifFileType *gif)
{
    // A zero-area frame still has its code blocks; they are read and dropped so that the next
    // record type is read at the right place.
    int codeSize = 0;
    GifByteType *block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK)
        return false;
    while (block)
        if (DGifGetCodeNext(gif, &block) != GIF_OK)
            return false;
    return true;
}

bool ReadFrames(GifFileType *gif, std::vector<tFrame> &frames)
{
    const std::vector<tColour> global = ColoursOf(gif->SColorMap);
    // Holds a graphics control block until the next image takes it; hasPending is cleared after
    // every image, so a block never reaches a later frame.
    GraphicsControlBlock pending{};
    bool hasPending = false;
    int64_t pixels = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        if (type == TERMINATE_RECORD_TYPE)
            return true;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return false;
            // Only blocks of at least four bytes are parsed, and a failed parse leaves nothing
            // pending.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                hasPending = DGifExtensionToGCB(block[0], block + 1, &pending) == GIF_OK;
            }
            // Every sub-block of every extension is consumed before the next record, whatever its
            // code.
            while (block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return false;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return false;
        tFrame frame;
        frame.Left = gif->Image.Left;
        frame.Top = gif->Image.Top;
        frame.Width = gif->Image.Width;
        frame.Height = gif->Image.Height;
        frame.LocalTable = gif->Image.ColorMap != nullptr;
        frame.Colours = frame.LocalTable ? ColoursOf(gif->Image.ColorMap) : global;
        frame.HasControl = hasPending;
        if (hasPending)
            frame.Control = pending;
        hasPending = false;
        // Frames and strip are checked before their pixels are read: the
        // frame against the compressed data left, the strip against the file.
        const auto *in = static_cast<const tGifInput *>(gif->UserData);
        pixels += int64_t{frame.Width} * frame.Height;
        // The strip will be screen width times the frame count so far: the third frame of a GIF
        // 100 pixels wide checks a strip 300 pixels wide against the whole data.
        const int64_t stripWidth = int64_t{gif->SWidth} * static_cast<int64_t>(frames.size() + 1);
        if (pixels > kMaxBitmapPixels ||
            !DataCanFill(frame.Width, frame.Height, in->Data.size() - in->Position, kLzwPixelsPerByte) ||
            !DataCanFill(stripWidth, gif->SHeight, in->Data.size(), kLzwPixelsPerByte))
            return false;
        if (frame.Width > 0 && frame.Height > 0) {
            if (!ReadRaster(gif, frame, gif->Image.Interlace))
                return false;
        } else if (!SkipRaster(gif)) {
            return false;
        }
        frames.push_back(std::move(frame));
    }
}

// The key: the first frame's transparent colour when no visible entry of any
// colour table has it, else the smallest colour value that no table holds.
tColour ChooseKey(const GifFileType *gif, const std::vector<tFrame> &frames)
{
    const std::vector<tColour> global = ColoursOf(gif->SColorMap);
    const tFrame &first = frames.front();
    const int transparent = first.HasControl ? first.Control.TransparentColor : NO_TRANSPARENT_COLOR;
    std::set<tColour> all(global.begin(), global.end()), visible;
    auto addVisible = [&](const std::vector<tColour> &table, bool ofFirstFrame) {
        for (size_t i = 0; i < table.size(); ++i)
            if (!(ofFirstFrame && static_cast<int>(i) == transparent))
                visible.insert(table[i]);
    };
    // The global table's entry at the transparent index counts as invisible only when the first
    // frame uses the global table; `all` holds the global table even if no frame uses it.
    addVisible(global, !first.LocalTable);
    for (const tFrame &f : frames)
        if (f.LocalTable) {
            all.insert(f.Colours.begin(), f.Colours.end());
            addVisible(f.Colours, &f == &first);
        }
    // If the first frame's transparent index holds colour C and no visible entry anywhere is C, C
    // becomes the key. Otherwise, with tables holding only 0, 1 and 5, the loop stops at 2.
    if (transparent >= 0 && static_cast<size_t>(transparent) < first.Colours.size() &&
        !visible.count(first.Colours[transparent]))
        return first.Colours[transparent];
    tColour key = 0;
    while (all.count(key))
        ++key;
    return key;
}

void DrawFrame(const tFrame &frame, tBitmap &picture)
{
    // Pixels with the transparent index, or with an index past the table, leave the canvas as it
    // was; with no transparency the index is compared with -1, which no uint8_t equals.
    const int transparent = frame.HasControl ? frame.Control.TransparentColor : NO_TRANSPARENT_COLOR;
    for (int32_t y = 0; y < frame.Height; ++y) {
        const uint8_t *row = frame.Pixels.data() + static_cast<size_t>(y) * frame.Width;
        for (int32_t x = 0; x < frame.Width; ++x) {
            const uint8_t index = row[x];
            if (index == transparent || index >= frame.Colours.size())
                continue;
            picture.SetPixel(frame.Left + x, frame.Top + y, frame.Colours[index]);
        }
    }
}

} // namespace

bool ReadGifStrip(tBytes data, tAnimationStrip &out)
{
    tGifInput input{data, 0};
    int error = 0;
    std::unique_ptr<GifFileType, tGifCloser> gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif || gif->SWidth <= 0 || gif->SHeight <= 0 || !IsAcceptableSize(gif->SWidth, gif->SHeight))
        return false;
    std::vector<tFrame> frames;
    // A GIF with no images fails here, which keeps frames.front() in ChooseKey and the division by
    // FrameCount in DecodePicture valid.
    if (!ReadFrames(gif.get(), frames) || frames.empty())
        return false;

    const int32_t w = gif->SWidth, h = gif->SHeight;
    tAnimationStrip strip;
    strip.FrameCount = static_cast<int32_t>(frames.size());
    strip.Key = ChooseKey(gif.get(), frames);
    if (!strip.Strip.SetSize(w * strip.FrameCount, h))
        return false;
    // Strip and canvas both start as the key, so anything no frame draws reads as transparent.
    strip.Strip.Fill(strip.Key);

    tBitmap picture(w, h), previous;
    picture.Fill(strip.Key);
    int64_t total = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const tFrame &frame = frames[k];
        // The previous frame's disposal comes first: a background disposal clears its rectangle to
        // the key, and a previous disposal restores the canvas saved before it was drawn.
        if (k > 0) {
            const tFrame &before = frames[k - 1];
            if (before.HasControl && before.Control.DisposalMode == DISPOSE_BACKGROUND)
                picture.FillRect({before.Left, before.Top, before.Left + before.Width, before.Top + before.Height},
                                 strip.Key);
            else if (before.HasControl && before.Control.DisposalMode == DISPOSE_PREVIOUS)
                picture = previous;
        }
        if (frame.HasControl && frame.Control.DisposalMode == DISPOSE_PREVIOUS)
            previous = picture;
        DrawFrame(frame, picture);
        strip.Strip.Draw(static_cast<int32_t>(k) * w, 0, picture);

        // Delays in hundredths of a second are raised to kMinGifDelay and multiplied by 10 to give
        // milliseconds. Entries are cumulative: delays of 20 and 30, if at least kMinGifDelay,
        // give 200 and 500.
        total += frame.HasControl ? std::max(frame.Control.DelayTime, kMinGifDelay) * 10 : kGifFrameWithoutControlMs;
        total = std::min<int64_t>(total, INT32_MAX);
        strip.FrameTimes.push_back(static_cast<int32_t>(total));
    }
    out = std::move(strip);
    return true;
}

} // namespace vocora
