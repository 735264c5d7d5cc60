/*
 * tRegion owns a heap-allocated pixman_region32_t from construction to destruction: every
 * constructor initialises it, and the destructor finalises and frees it. Rectangles go into pixman
 * as boxes with the same exclusive right and bottom edges, and come back out the same way through
 * Bounds and Rects; Area is built on Rects.
 */
#include "platform/Region.h"

#include <pixman.h>

namespace vocora {

namespace {
// Empty rectangles are dropped before pixman sees them, so a list holding only empty ones gives an
// empty region.
std::vector<pixman_box32_t> ToBoxes(const std::vector<tMyRect> &rects)
{
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(rects.size());
    for (const auto &r : rects)
        if (!r.IsEmpty())
            boxes.push_back({r.Left, r.Top, r.Right, r.Bottom});
    return boxes;
}
} // namespace

tRegion::tRegion() : region_(new pixman_region32_t)
{
    pixman_region32_init(region_);
}

tRegion::tRegion(const std::vector<tMyRect> &rects) : region_(new pixman_region32_t)
{
    const auto boxes = ToBoxes(rects);
    pixman_region32_init_rects(region_, boxes.data(), static_cast<int>(boxes.size()));
}

tRegion::tRegion(const tRegion &other) : region_(new pixman_region32_t)
{
    // The new region is initialised first because pixman_region32_copy writes into an existing
    // region.
    pixman_region32_init(region_);
    pixman_region32_copy(region_, other.region_);
}

tRegion &tRegion::operator=(const tRegion &other)
{
    // Both regions are already initialised, so copying in place is enough; self-assignment is
    // skipped.
    if (this != &other)
        pixman_region32_copy(region_, other.region_);
    return *this;
}

tRegion::~tRegion()
{
    pixman_region32_fini(region_);
    delete region_;
}

bool tRegion::IsEmpty() const
{
    return !pixman_region32_not_empty(region_);
}

bool tRegion::Contains(int32_t x, int32_t y) const
{
    return pixman_region32_contains_point(region_, x, y, nullptr);
}

tMyRect tRegion::Bounds() const
{
    const pixman_box32_t *b = pixman_region32_extents(region_);
    // An empty region answers the default rectangle, whatever its extents hold.
    if (IsEmpty())
        return {};
    return {b->x1, b->y1, b->x2, b->y2};
}

std::vector<tMyRect> tRegion::Rects() const
{
    int n = 0;
    const pixman_box32_t *boxes = pixman_region32_rectangles(region_, &n);
    std::vector<tMyRect> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    return out;
}

int64_t tRegion::Area() const
{
    int64_t area = 0;
    for (const auto &r : Rects())
        area += int64_t{r.Width()} * r.Height();
    return area;
}

} // namespace vocora
