#pragma once

// A drawing target that takes the drawing and does nothing with it but
// count the vertices, so that a benchmark measures the plot, not a painter.

#include "framework/core/DiscardingSink.h"

#include <cstddef>
#include <span>

namespace benchmain {

class NullSink final : public fw::DiscardingSink {
public:
    void Line(const fw::CDC&, fw::CPoint, fw::CPoint) override { ++vertices; }
    void Polyline(const fw::CDC&, std::span<const fw::CPoint> p) override { vertices += p.size(); }
    // A painter reads each point once and adds the move as it reads.
    void PolylineMoved(const fw::CDC&, std::span<const fw::CPoint> p, fw::CSize) override { vertices += p.size(); }
    fw::CSize TextExtent(const fw::CDC&, const fw::CString&) override { return {}; }
    fw::TEXTMETRIC TextMetrics(const fw::CDC&) override { return {}; }
    int DeviceCaps(int) const override { return 96; }
    size_t vertices = 0;
};

} // namespace benchmain
