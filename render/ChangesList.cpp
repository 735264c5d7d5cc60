/*
 * Collects the changed areas of a frame. Add normalises each rectangle and then drops it, widens a
 * listed strip it overlaps, or appends it. CopyRects and BlitRects walk the list in order to move
 * only those areas.
 */
#include "render/ChangesList.h"

#include <algorithm>

namespace vocora {

namespace {
bool Inside(const tMyRect &inner, const tMyRect &outer)
{
    return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
           inner.Bottom <= outer.Bottom;
}
} // namespace

void tChangesList::Add(tMyRect rect)
{
    // Swapping corners makes Left ≤ Right and Top ≤ Bottom hold for every stored rectangle, which
    // Inside and the union below rely on.
    if (rect.Left > rect.Right)
        std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom)
        std::swap(rect.Top, rect.Bottom);
    for (tMyRect &old : rects_) {
        if (Inside(rect, old))
            return;
        const bool linedUp = (rect.Left == old.Left && rect.Right == old.Right) ||
                             (rect.Top == old.Top && rect.Bottom == old.Bottom);
        if (linedUp && !Intersect(rect, old).IsEmpty()) {
            // The old entry is widened in place and the loop stops, so the widened rectangle is
            // not compared again with later entries.
            old = {std::min(old.Left, rect.Left), std::min(old.Top, rect.Top), std::max(old.Right, rect.Right),
                   std::max(old.Bottom, rect.Bottom)};
            return;
        }
    }
    rects_.push_back(rect);
}

void tChangesList::AddXYWH(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Right and Bottom are exclusive: (10, 20, 5, 5) gives 10, 20, 15, 25.
    Add({x, y, x + width, y + height});
}

void tChangesList::AddList(const tChangesList &other)
{
    for (const tMyRect &r : other.rects_)
        Add(r);
}

void tChangesList::CopyRects(const tBitmap &source, tBitmap &target) const
{
    for (const tMyRect &r : rects_)
        target.CopyRect(r, source);
}

void tChangesList::BlitRects(const tBitmap &source,
                             const std::function<void(const tBitmap &, const tMyRect &)> &blit) const
{
    for (const tMyRect &r : rects_) {
        const tMyRect clipped = Intersect(r, source.Rect());
        if (!clipped.IsEmpty())
            blit(source, clipped);
    }
}

} // namespace vocora
