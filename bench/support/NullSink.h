#pragma once

// A drawing target that takes the drawing and does nothing with it but
// count the vertices, so that a benchmark measures the plot, not a painter.

#include "framework/core/DrawSink.h"

#include <cstddef>
#include <span>

namespace benchmain {

class NullSink final : public fw::IDrawSink {
public:
    void Line(const fw::CDC&, fw::CPoint, fw::CPoint) override { ++vertices; }
    void Polyline(const fw::CDC&, std::span<const fw::CPoint> p) override { vertices += p.size(); }
    // A painter reads each point once and adds the move as it reads.
    void PolylineMoved(const fw::CDC&, std::span<const fw::CPoint> p, fw::CSize) override { vertices += p.size(); }
    void Polygon(const fw::CDC&, std::span<const fw::CPoint>, int) override {}
    void Rectangle(const fw::CDC&, const fw::CRect&) override {}
    void Ellipse(const fw::CDC&, const fw::CRect&) override {}
    void FillRect(const fw::CDC&, const fw::CRect&, const fw::CBrush&) override {}
    void Text(const fw::CDC&, fw::CPoint, const fw::CString&, const fw::CRect*, const fw::CRect*) override {}
    void SetPixel(const fw::CDC&, fw::CPoint, fw::COLORREF) override {}
    fw::CSize TextExtent(const fw::CDC&, const fw::CString&) override { return {}; }
    fw::TEXTMETRIC TextMetrics(const fw::CDC&) override { return {}; }
    int DeviceCaps(int) const override { return 96; }
    size_t vertices = 0;
};

} // namespace benchmain
