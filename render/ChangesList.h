#pragma once
// The rectangles of the off-screen frame that changed since the last copy to
// the window. Adding merges strips that line up, so the list stays short; it
// never splits or subtracts, so rectangles may overlap.

#include "platform/Bitmap.h"

#include <functional>
#include <vector>

namespace vocora {

class tChangesList {
public:
    // Normalises the rectangle, then: nothing when it lies inside one already
    // listed; the union when it overlaps one with the same left and right or
    // the same top and bottom (touching is not overlapping); else appended.
    void Add(tMyRect rect);
    void AddXYWH(int32_t x, int32_t y, int32_t width, int32_t height);
    void AddList(const tChangesList &other);

    void Clear() { rects_.clear(); }
    size_t Count() const { return rects_.size(); }
    const tMyRect &operator[](size_t i) const { return rects_[i]; }
    const std::vector<tMyRect> &Rects() const { return rects_; }

    // Each rectangle from the source to the same place on the target.
    void CopyRects(const tBitmap &source, tBitmap &target) const;
    // Each rectangle of the source handed to the window's copy routine.
    void BlitRects(const tBitmap &source, const std::function<void(const tBitmap &, const tMyRect &)> &blit) const;

private:
    std::vector<tMyRect> rects_;
};

} // namespace vocora
