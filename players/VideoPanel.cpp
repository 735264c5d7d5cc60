/*
 * Keeps an off-screen panel's state in memory: each setter stores its value under one mutex, the
 * getters read it back, and Snapshot composes the background and the last frame into a BGRX buffer
 * the size of the client rect.
 */
#include "players/VideoPanel.h"

#include <algorithm>

namespace vocora {

void tOffscreenVideoPanel::Present(const mci::tVideoFrame &frame, const tMyRect &destination)
{
    std::lock_guard lock(Lock_);
    Frame_ = frame;
    Destination_ = destination;
    ++Frames_;
}

void tOffscreenVideoPanel::SetParent(tVideoParent *parent)
{
    std::lock_guard lock(Lock_);
    Parent_ = parent;
}

void tOffscreenVideoPanel::SetColour(tColour colour)
{
    std::lock_guard lock(Lock_);
    Colour_ = colour;
}

void tOffscreenVideoPanel::SetBounds(const tMyRect &bounds)
{
    bool resized;
    {
        std::lock_guard lock(Lock_);
        // Only a change of size counts; a move with the same size keeps OnResize silent.
        resized = bounds.Width() != Bounds_.Width() || bounds.Height() != Bounds_.Height();
        Bounds_ = bounds;
    }
    // OnResize runs after the lock is released, so a handler that calls ClientRect or Bounds does
    // not block on the mutex, which is not recursive.
    if (resized && OnResize)
        OnResize();
}

tMyRect tOffscreenVideoPanel::ClientRect() const
{
    std::lock_guard lock(Lock_);
    return {0, 0, std::max(0, Bounds_.Width()), std::max(0, Bounds_.Height())};
}

void tOffscreenVideoPanel::Repaint()
{
    std::lock_guard lock(Lock_);
    ++Repaints_;
}

void tOffscreenVideoPanel::SetHiddenCursor()
{
    std::lock_guard lock(Lock_);
    CursorHidden_ = true;
}

tVideoParent *tOffscreenVideoPanel::Parent() const
{
    std::lock_guard lock(Lock_);
    return Parent_;
}

tMyRect tOffscreenVideoPanel::Bounds() const
{
    std::lock_guard lock(Lock_);
    return Bounds_;
}

bool tOffscreenVideoPanel::CursorHidden() const
{
    std::lock_guard lock(Lock_);
    return CursorHidden_;
}

int tOffscreenVideoPanel::FramesPresented() const
{
    std::lock_guard lock(Lock_);
    return Frames_;
}

int tOffscreenVideoPanel::Repaints() const
{
    std::lock_guard lock(Lock_);
    return Repaints_;
}

std::vector<uint8_t> tOffscreenVideoPanel::Snapshot() const
{
    std::lock_guard lock(Lock_);
    // A negative width or height counts as zero, which gives an empty buffer.
    const int w = std::max(0, Bounds_.Width()), h = std::max(0, Bounds_.Height());
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (size_t i = 0; i < out.size(); i += 4) { // 0x00BBGGRR into B, G, R, X
        out[i] = uint8_t(Colour_ >> 16);
        out[i + 1] = uint8_t(Colour_ >> 8);
        out[i + 2] = uint8_t(Colour_);
        out[i + 3] = 0;
    }
    const auto &d = Destination_;
    // Without a frame, or with an empty destination, the snapshot is background only.
    if (Frame_.Pixels.empty() || d.IsEmpty())
        return out;
    // Nearest-pixel scaling of the frame into its destination.
    for (int y = std::max(0, d.Top); y < std::min(h, d.Bottom); ++y) {
        const int sy = (y - d.Top) * Frame_.Height / d.Height();
        for (int x = std::max(0, d.Left); x < std::min(w, d.Right); ++x) {
            // Rows and columns are clipped to the panel, and each maps back by proportion: a pixel
            // 150 into a destination 200 wide, over a frame 100 wide, reads source column 150 *
            // 100 / 200 = 75.
            const int sx = (x - d.Left) * Frame_.Width / d.Width();
            std::copy_n(&Frame_.Pixels[(size_t(sy) * Frame_.Width + sx) * 4], 4, &out[(size_t(y) * w + x) * 4]);
        }
    }
    return out;
}

} // namespace vocora
