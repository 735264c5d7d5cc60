/*
 * Holds a BGRX canvas that the window thread paints with the colour key wherever video should
 * show, plus the newest decoded frame, stored by the engine's thread under a mutex. Present copies
 * each frame's pixels and destination rectangle. Compose builds the visible image by replacing
 * every key-coloured canvas pixel with the nearest frame pixel inside the destination, or with
 * black outside it. The mutex covers the picture, destination and frame count, not the canvas.
 */
#include "players/OverlaySurface.h"

#include <algorithm>
#include <cstring>

namespace vocora {
namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr uint32_t kBlack = 0;

// memcpy reads the four bytes without alignment requirements; the word takes the machine's byte
// order.
uint32_t Load(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Store(uint8_t *p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

} // namespace

uint32_t tOverlaySurface::KeyPixel() const
{
    // 0x00BBGGRR → the bytes B, G, R, X read as one little-endian word.
    return ((ColorKey_ & 0xFF) << 16) | (ColorKey_ & 0xFF00) | ((ColorKey_ >> 16) & 0xFF);
}

void tOverlaySurface::Resize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    // Negative sizes become 0, and an unchanged size keeps the painted canvas; any change discards
    // it and refills every pixel with the key.
    if (width == Width_ && height == Height_)
        return;
    Width_ = width;
    Height_ = height;
    // Four bytes per pixel: 640×480 gives 1,228,800 bytes.
    Canvas_.assign(size_t(width) * height * 4, 0);
    const uint32_t key = KeyPixel();
    for (size_t i = 0; i < Canvas_.size(); i += 4)
        Store(&Canvas_[i], key);
}

void tOverlaySurface::Present(const mci::tVideoFrame &frame, const tMyRect &destination)
{
    std::lock_guard lock(Lock_);
    Picture_.Width = frame.Width;
    Picture_.Height = frame.Height;
    Picture_.TimeMs = frame.TimeMs;
    Picture_.Pixels.assign(frame.Pixels.begin(), frame.Pixels.end());
    Destination_ = destination;
    ++Frames_;
}

void tOverlaySurface::ClearPicture()
{
    std::lock_guard lock(Lock_);
    Picture_ = {};
    Destination_ = {};
}

int tOverlaySurface::FramesPresented() const
{
    std::lock_guard lock(Lock_);
    return Frames_;
}

int64_t tOverlaySurface::PictureTimeMs() const
{
    std::lock_guard lock(Lock_);
    return Picture_.TimeMs;
}

void tOverlaySurface::Compose(std::vector<uint8_t> &picture) const
{
    picture.resize(Canvas_.size());
    // Only the three colour bytes are compared, so the fourth byte of a canvas pixel never
    // prevents a match.
    const uint32_t key = KeyPixel() & kRgbMask;
    const size_t row = size_t(Width_) * 4;
    std::lock_guard lock(Lock_);
    const tMyRect &d = Destination_;
    const bool hasPicture = !Picture_.Pixels.empty() && !d.IsEmpty();
    // Picture column of each canvas column inside the destination (nearest pixel).
    std::vector<int> column;
    if (hasPicture) {
        // Nearest pixel: a 320-wide picture in a 640-wide destination maps canvas columns 0, 1, 2,
        // 3 to picture columns 0, 0, 1, 1.
        column.resize(size_t(d.Width()));
        for (int x = 0; x < d.Width(); ++x)
            column[size_t(x)] = x * Picture_.Width / d.Width();
    }
    for (int y = 0; y < Height_; ++y) {
        const uint8_t *in = &Canvas_[row * y];
        uint8_t *out = &picture[row * y];
        const bool rowInPicture = hasPicture && y >= d.Top && y < d.Bottom;
        // Rows scale the same way: canvas row d.Top + y reads picture row y × Picture_.Height /
        // d.Height().
        const uint8_t *source =
            rowInPicture ? &Picture_.Pixels[size_t((y - d.Top) * Picture_.Height / d.Height()) * Picture_.Width * 4]
                         : nullptr;
        for (int x = 0; x < Width_; ++x) {
            uint32_t pixel = Load(in + x * 4);
            if ((pixel & kRgbMask) == key) {
                const bool inPicture = source && x >= d.Left && x < d.Right;
                // Key pixels outside the destination, or any key pixel while no picture is held,
                // become black; non-key pixels are copied unchanged.
                pixel = inPicture ? Load(source + size_t(column[size_t(x - d.Left)]) * 4) : kBlack;
            }
            Store(out + x * 4, pixel);
        }
    }
}

} // namespace vocora
