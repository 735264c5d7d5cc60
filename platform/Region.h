#pragma once
// Our stand-in for regions: a set of pixels made of rectangles (pixman regions).

#include "platform/Bitmap.h"

#include <vector>

typedef struct pixman_region32 pixman_region32_t;

namespace vocora {

class tRegion {
public:
    tRegion();
    // The union of the rectangles (the region-from-data call).
    explicit tRegion(const std::vector<tMyRect> &rects);
    tRegion(const tRegion &other);
    tRegion &operator=(const tRegion &other);
    ~tRegion();

    bool IsEmpty() const;
    bool Contains(int32_t x, int32_t y) const;
    tMyRect Bounds() const;
    // The region's rectangles in pixman's banded form (rows merged where equal).
    std::vector<tMyRect> Rects() const;
    int64_t Area() const;

private:
    pixman_region32_t *region_;
};

} // namespace vocora
