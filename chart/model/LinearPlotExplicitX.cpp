// A line over an X tank of its own (a CAN signal over its time stamps, a
// GPS item over the list's time channel, a track).
//
// The last line drawn is kept beside the Y tank's summary: a repaint that
// maps the same points the same way puts it out again and reads no value.
// What keys the line is which values were drawn and how they were mapped;
// an edit of either tank (or a time tank's new unit) shows in its summary's
// truncations, and an edit of Y also drops the memory itself.

#include "chart/model/LinearPlot.h"

#include "common/tank/ValueSummary.h"
#include "framework/core/DC.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

class CRememberedXLine final : public CValueSummary::CReaderMemory {
public:
    CLinearPlot::tXLineKey key;
    std::vector<fw::CPoint> points;
    std::vector<size_t> pieceEnds; // each piece's last vertex
};

bool SameKey(const CLinearPlot::tXLineKey& a, const CLinearPlot::tXLineKey& b)
{
    return a.yStart == b.yStart && a.xStart == b.xStart && a.count == b.count && a.xs == b.xs && a.xCount == b.xCount &&
           a.xTruncations == b.xTruncations && a.yTruncations == b.yTruncations && a.xScale == b.xScale &&
           a.xOffset == b.xOffset && a.yScale == b.yScale && a.yOffset == b.yOffset && a.transform == b.transform &&
           a.xFactor == b.xFactor && a.xOrigin == b.xOrigin;
}

} // namespace

bool CLinearPlot::XLineKeyOf(int n, bool transform, tXLineKey& key) const
{
    const tSeriesSummary& s = m_summary;
    // Both runs must lie inside what the summaries have seen, so that any
    // change of a drawn value shows in their truncations.
    if (!s.ys || !s.xs || s.timeAxis || n < 2 || s.xStart < 0 || s.yStart < 0 || s.xStart + n > s.xs->Count() ||
        s.yStart + n > s.ys->Count())
        return false;
    key.yStart = s.yStart;
    key.xStart = s.xStart;
    key.count = n;
    key.xs = s.xs;
    key.xCount = s.xs->Count();
    key.xTruncations = s.xs->Truncations();
    key.yTruncations = s.ys->Truncations();
    key.xScale = m_xScale;
    key.xOffset = m_xOffset;
    key.yScale = m_yScale;
    key.yOffset = m_yOffset;
    key.transform = transform;
    key.xFactor = transform ? m_xFactor : 0.0;
    key.xOrigin = transform ? m_xOrigin : 0.0;
    return std::isfinite(m_xScale) && std::isfinite(m_xOffset) && std::isfinite(m_yScale) && std::isfinite(m_yOffset);
}

bool CLinearPlot::DrawRememberedXLine(fw::CDC& dc, const tXLineKey& key)
{
    auto* memory = dynamic_cast<CRememberedXLine*>(m_summary.ys->RememberedWork());
    if (!memory || !SameKey(memory->key, key))
        return false;
    // The pieces as they were drawn: each after the first starts where the
    // last ended.
    const std::vector<fw::CPoint>& points = memory->points;
    size_t from = 0;
    for (const size_t last : memory->pieceEnds) {
        const int count = static_cast<int>(last - from + 1);
        if (count == 1)
            dc.SetPixel(points[last].x, points[last].y, GetColorRef());
        else
            dc.Polyline(points.data() + from, count);
        from = last;
    }
    dc.MoveTo(points.back());
    m_penUp = 0;
    m_fromSummaries = key.count;
    return true;
}

void CLinearPlot::RememberXLine(const tXLineKey& key, std::vector<fw::CPoint>&& line,
                                std::vector<size_t>&& pieceEnds)
{
    if (pieceEnds.empty() || pieceEnds.back() + 1 != line.size())
        return;
    auto memory = std::make_unique<CRememberedXLine>();
    memory->key = key;
    memory->points = std::move(line);
    memory->pieceEnds = std::move(pieceEnds);
    memory->reach = key.yStart + key.count;
    m_summary.ys->RememberWork(std::move(memory));
}

