/*
 * Keeps polylines and pixels in one vertex list and replays them in order; the colour passed to
 * SetPixel is dropped in favour of PutOut's.
 */
#include "chart/model/RecordedLine.h"

#include "framework/core/DC.h"

void CRecordedLine::Polyline(const fw::CDC&, std::span<const fw::CPoint> points)
{
    m_points.insert(m_points.end(), points.begin(), points.end());
    m_ends.push_back(static_cast<uint32_t>(m_points.size()));
}

void CRecordedLine::SetPixel(const fw::CDC&, fw::CPoint point, fw::COLORREF)
{
    m_points.push_back(point);
    m_ends.push_back(static_cast<uint32_t>(m_points.size()));
}

void CRecordedLine::PutOut(fw::CDC& dc, CDrawnSegments& segments, fw::COLORREF color) const
{
    uint32_t from = 0;
    for (const uint32_t end : m_ends) {
        // A three-point polyline followed by a pixel gives ends 3 and 4, so the pixel is the range
        // from 3 to 4.
        const std::span<const fw::CPoint> line(m_points.data() + from, end - from);
        if (line.size() == 1)
            dc.SetPixel(line[0].x, line[0].y, color);
        else
            segments.Put(dc, line);
        from = end;
    }
}
