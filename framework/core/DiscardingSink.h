#pragma once

// A drawing sink whose drawing calls draw nothing: the base of the sinks
// that only measure (an information context, a paint made outside
// painting) or take a few calls for their own use (the outline of a plot,
// a benchmark's count, a test's notes). How text measures and what the
// device is stay with the subclass.

#include "framework/core/DrawSink.h"

#include <span>

namespace fw {

class DiscardingSink : public IDrawSink {
public:
    void Line(const CDC&, CPoint, CPoint) override {}
    void Polyline(const CDC&, std::span<const CPoint>) override {}
    void Polygon(const CDC&, std::span<const CPoint>, int) override {}
    void Rectangle(const CDC&, const CRect&) override {}
    void Ellipse(const CDC&, const CRect&) override {}
    void FillRect(const CDC&, const CRect&, const CBrush&) override {}
    void Text(const CDC&, CPoint, const CString&, const CRect*, const CRect*) override {}
    void SetPixel(const CDC&, CPoint, COLORREF) override {}
};

} // namespace fw
