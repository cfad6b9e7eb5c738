#pragma once

// The floor of drawing a poll's new samples: each (x, y) mapped into a
// plot rectangle by a plain linear mapping and kept as a vertex of two
// 32-bit coordinates, as a recording target keeps a polyline's.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace benchmain {

struct PlainPoint {
    int32_t x, y;
};

// The plot rectangle in pixels, its right and bottom edges included.
struct PlainRect {
    int32_t left, top, right, bottom;
};

struct PlainMapping {
    double x0, x1, y0, y1;
    PlainRect rect;
};

inline void MapPointsPlainly(std::span<const float> xs, std::span<const float> ys, const PlainMapping& m,
                             std::vector<PlainPoint>& out)
{
    const double sx = (m.rect.right - m.rect.left) / (m.x1 - m.x0);
    const double sy = (m.rect.bottom - m.rect.top) / (m.y1 - m.y0);
    for (size_t i = 0; i < xs.size(); ++i)
        out.push_back({static_cast<int32_t>(std::lround(m.rect.left + (xs[i] - m.x0) * sx)),
                       static_cast<int32_t>(std::lround(m.rect.bottom - (ys[i] - m.y0) * sy))});
}

} // namespace benchmain
