#pragma once

// What a part of a solid line put out on a thread of its own, kept as it
// went out (its polylines and lone pixels) to be put out on the device
// afterwards, on the device's own thread. The part draws through a device
// context over this sink, which carries the current position and pen
// state as the device's would.

#include "chart/model/DrawnSegments.h"
#include "framework/core/DrawSink.h"

#include <cstdint>
#include <span>
#include <vector>

class CRecordedLine final : public fw::IDrawSink {
public:
    void Polyline(const fw::CDC& dc, std::span<const fw::CPoint> points) override;
    void SetPixel(const fw::CDC& dc, fw::CPoint point, fw::COLORREF color) override;
    // A part of a line draws nothing else.
    void Line(const fw::CDC&, fw::CPoint, fw::CPoint) override {}
    void Polygon(const fw::CDC&, std::span<const fw::CPoint>, int) override {}
    void Rectangle(const fw::CDC&, const fw::CRect&) override {}
    void Ellipse(const fw::CDC&, const fw::CRect&) override {}
    void FillRect(const fw::CDC&, const fw::CRect&, const fw::CBrush&) override {}
    void Text(const fw::CDC&, fw::CPoint, const fw::CString&, const fw::CRect*, const fw::CRect*) override {}
    fw::CSize TextExtent(const fw::CDC&, const fw::CString&) override { return {}; }
    fw::TEXTMETRIC TextMetrics(const fw::CDC&) override { return {}; }
    int DeviceCaps(int) const override { return 0; }

    // The vertices kept.
    size_t Size() const { return m_points.size(); }
    // Puts what was kept out on `dc` in the order it came: each polyline
    // through `segments`, which puts out only the segments no line put
    // out before, each lone pixel in `color`.
    void PutOut(fw::CDC& dc, CDrawnSegments& segments, fw::COLORREF color) const;

private:
    std::vector<fw::CPoint> m_points;
    // Where each polyline or pixel ends in m_points.
    std::vector<uint32_t> m_ends;
};
