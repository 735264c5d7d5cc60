/*
 * Rectangle arithmetic on tMyRect: clipping one rectangle by another, taking the box around two,
 * and fitting one rectangle's aspect ratio centred inside another. Intersect and Bounds answer the
 * default rectangle whenever their result is empty.
 */
#include "platform/Rect.h"

#include <algorithm>
#include <cmath>

namespace vocora {

tMyRect Intersect(const tMyRect &a, const tMyRect &b)
{
    tMyRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom)};
    // Disjoint inputs leave Right <= Left or Bottom <= Top, so the default rectangle is answered
    // instead, and every empty result compares equal.
    if (r.IsEmpty())
        return {};
    return r;
}

tMyRect Bounds(const tMyRect &a, const tMyRect &b)
{
    if (a.IsEmpty())
        return b.IsEmpty() ? tMyRect{} : b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

tMyRect FitRect(const tMyRect &source, const tMyRect &bounds)
{
    const double aspect = source.Height() == 0 ? 1.0 : double(source.Width()) / double(source.Height());
    const int32_t w = bounds.Width(), h = bounds.Height();
    int32_t fittedW = w;
    // Example: a 1600x900 source has aspect 1.777…; in 1000x1000 bounds fittedH = trunc(1000 /
    // 1.777…) = 562, which fits, so Left stays at bounds.Left + 500 - 500 and Top becomes
    // bounds.Top + 500 - 281.
    int32_t fittedH = w == 0 ? 1 : int32_t(std::trunc(w / aspect));
    if (fittedH > h) {
        fittedW = int32_t(std::trunc(h * aspect));
        fittedH = h;
    }
    tMyRect r;
    r.Left = bounds.Left + w / 2 - fittedW / 2;
    r.Top = bounds.Top + h / 2 - fittedH / 2;
    r.Right = r.Left + fittedW;
    r.Bottom = r.Top + fittedH;
    return r;
}

} // namespace vocora
