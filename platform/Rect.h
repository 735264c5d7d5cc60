#pragma once
// The one rectangle of the program: bitmaps, changed-rectangle lists, video
// placement, device destinations and monitor bounds all use it.

#include <cstdint>

namespace vocora {

// Left, Top, Right, Bottom in pixels; Right and Bottom are exclusive, so a
// rectangle of width w starting at x ends at x + w.
struct tMyRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const tMyRect &) const = default;
};

tMyRect Intersect(const tMyRect &a, const tMyRect &b);
// The smallest rectangle holding both; an empty one adds nothing.
tMyRect Bounds(const tMyRect &a, const tMyRect &b);
// The largest rectangle of the source's aspect ratio inside the bounds,
// centred; a source without height counts as square.
tMyRect FitRect(const tMyRect &source, const tMyRect &bounds);

} // namespace vocora
