#pragma once
// Geometry the program's painted pictures share.

#include <algorithm>
#include <cmath>

namespace vocora {

// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
inline double SegmentDistance(double x, double y, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::clamp(((x - ax) * vx + (y - ay) * vy) / len2, 0.0, 1.0) : 0.0;
    const double px = ax + t * vx - x, py = ay + t * vy - y;
    return std::sqrt(px * px + py * py);
}

} // namespace vocora
