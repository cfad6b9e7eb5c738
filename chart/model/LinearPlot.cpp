#include "chart/model/LinearPlot.h"

#include "chart/model/DeviceRound.h"
#include "chart/model/GrRecord.h"
#include "chart/model/OGPRecord.h"
#include "common/base/ZelException.h"
#include "common/cache/CacheFileReport.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

constexpr uint16_t kSolid = 0xFFFF;
constexpr int kPatternBits = 16;

// The points of a midpoint walk along the longer axis (y when both are
// equal), one per unit; it may go on past the end along the same line.
class DashWalker {
public:
    DashWalker(int x1, int y1, int x2, int y2)
        : m_p(x1, y1), m_sx(x2 < x1 ? -1 : 1), m_sy(y2 < y1 ? -1 : 1)
    {
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        m_xMajor = dy < dx;
        m_major = m_xMajor ? dx : dy;
        m_minor = m_xMajor ? dy : dx;
        m_error = m_major / 2;
    }
    int Steps() const { return m_major; }
    fw::CPoint Point() const { return m_p; }
    void Advance()
    {
        m_error += m_minor;
        if (m_error > m_major) {
            m_error -= m_major;
            if (m_xMajor)
                m_p.y += m_sy;
            else
                m_p.x += m_sx;
        }
        if (m_xMajor)
            m_p.x += m_sx;
        else
            m_p.y += m_sy;
    }

private:
    fw::CPoint m_p;
    int m_sx, m_sy;
    bool m_xMajor = false;
    int m_major = 0, m_minor = 0, m_error = 0;
};

void Line(fw::CDC& dc, fw::CPoint from, fw::CPoint to)
{
    dc.MoveTo(from);
    dc.LineTo(to);
}

} // namespace

CLinearPlot::CLinearPlot()
{
    SetLinePattern(kSolid);
    ResetPen();
    m_piece.reserve(2 * kStepBatch + 1);
}

void CLinearPlot::ApplyAttributes(const tSeriesStyle& style)
{
    CPlotData::ApplyAttributes(style);
    SetLinePattern(style.linePattern);
    SetSymbolType(style.symbolType);
    SetSymbolSize(style.symbolSize);
    SetSymbolInterval(style.symbolInterval);
}

void CLinearPlot::AdjustDevicePoint(double& x, double& y, OGPRecord*)
{
    if (!(x >= -32768.0 && x <= 32767.0))
        ThrowZelException(1, 0);
    if (!(y >= -32768.0 && y <= 32767.0))
        ThrowZelException(1, 0);
}

void CLinearPlot::SetLinePattern(uint16_t pattern)
{
    m_linePattern = pattern;
    m_runCount = 0;
    auto bitSign = [pattern](int position) { return (pattern >> position) & 1u ? -1 : 1; };
    int s = bitSign(15);
    if (s > 0)
        m_baseRuns[m_runCount++] = 0;
    int b = 0;
    for (int j = 1; j < kPatternBits; ++j) {
        const int t = bitSign(15 - j);
        if (t != s) {
            m_baseRuns[m_runCount++] = (j - b) + s;
            b = j;
            s = t;
        }
    }
    m_baseRuns[m_runCount++] = (kPatternBits - b) + s;
    std::copy(m_baseRuns, m_baseRuns + m_runCount, m_runs);
    m_stretch = 1;
}

void CLinearPlot::SetXTransform(double factor, double origin)
{
    m_xFactor = factor;
    m_xOrigin = origin;
}

void CLinearPlot::ResetPen()
{
    m_penUp = 1;
    m_runIndex = 0;
    m_runLength = 0;
    m_inGap = 1;
}

void CLinearPlot::SetPenState(const tPenState& state)
{
    m_dashPoint = {state.values[0], state.values[1]};
    m_runStart = {state.values[2], state.values[3]};
    m_runIndex = static_cast<uint16_t>(state.values[4]);
    m_runLength = static_cast<uint16_t>(state.values[5]);
    m_inGap = state.inGap;
}

void CLinearPlot::GetPenState(tPenState& state) const
{
    state.values[0] = static_cast<int16_t>(m_dashPoint.x);
    state.values[1] = static_cast<int16_t>(m_dashPoint.y);
    state.values[2] = static_cast<int16_t>(m_runStart.x);
    state.values[3] = static_cast<int16_t>(m_runStart.y);
    state.values[4] = static_cast<int16_t>(m_runIndex);
    state.values[5] = static_cast<int16_t>(m_runLength);
    state.inGap = m_inGap;
}

void CLinearPlot::DrawSeries(fw::CDC& dc, CZELDataPoter* xs, CZELDataPoter* ys, OGPRecord* rec, int restart)
{
    if (!xs || !ys)
        return;
    const int n = std::min(xs->GetCount(), ys->GetCount());
    if (n <= 0)
        return;
    // The pattern stretches with the line-width factor; the table is
    // scaled from the pattern's own, so repeated calls do not compound.
    const int f = std::max<int>(rec->m_lineWidthFactor, 1);
    for (int i = 0; i < m_runCount; ++i)
        m_runs[i] = i % 2 == 0 ? (m_baseRuns[i] + 1) * f - 1 : m_baseRuns[i] * f;
    m_stretch = static_cast<int16_t>(f);

    BeginDraw(dc, rec);
    ComputeFactors(rec);
    // A channel file that fails to read (cut by another program, say)
    // fails at every value read: the drawing tells it once.
    const CCacheReportScope reports;
    try {
        // Without both ranges there are no factors to map with.
        if (!GrHasError(rec) && rec->m_xRangeSet && rec->m_yRangeSet) {
            if (restart || m_linePattern == kSolid)
                ResetPen();
            // The time axis' cursor first: it starts where the axis' last
            // accessor did, which the summaries are found from.
            std::unique_ptr<CZELDataPtr> xc(xs->CreateCursor());
            m_summary = {};
            const bool steps = m_drawType != 0;
            const bool transform = m_xFactor > 0.0;
            if (xc && !steps && m_linePattern == kSolid && typeid(*this) == typeid(CLinearPlot))
                FindSummaries(xs, ys, transform);
            tLineKey key;
            const bool rememberable = xc && LineKeyOf(n, key);
            tXLineKey xKey;
            const bool xRememberable = xc && !rememberable && XLineKeyOf(n, transform, xKey);
            const bool xDrawn = xRememberable && DrawRememberedXLine(dc, xKey);
            m_shifted = {};
            if (xRememberable && !xDrawn)
                ShiftKeptXColumns(xc.get(), xKey);
            const eRemembered xMoved =
                m_shifted.columns ? DrawMovedXLine(dc, xc.get(), ys, xKey, rec) : eRemembered::kNotDrawn;
            if (xMoved == eRemembered::kCursorsSpent) {
                ResetPen();
                xc.reset(xs->CreateCursor());
                m_shifted.hint = 0;
            }
            const eRemembered remembered =
                rememberable ? DrawRemembered(dc, xc.get(), ys, key, rec) : eRemembered::kNotDrawn;
            if (remembered == eRemembered::kCursorsSpent) {
                ResetPen();
                xc.reset(xs->CreateCursor());
            }
            const bool drawn = remembered == eRemembered::kDrawn || xDrawn || xMoved == eRemembered::kDrawn;
            std::unique_ptr<CZELDataPtr> yc(drawn ? nullptr : ys->CreateCursor());
            if (xc && yc) {
                std::vector<fw::CPoint> line;
                std::vector<size_t> pieceEnds;
                m_capture = rememberable || xRememberable ? &line : nullptr;
                m_captureLimit = CaptureLimit(rec);
                m_capturePieceEnds = xRememberable ? &pieceEnds : nullptr;
                m_captureOnly = false;
                m_captureBroken = false;
                m_xAccessor = xs;
                m_yAccessor = ys;
                if (steps)
                    transform ? DrawStepsX(dc, n, xc.get(), yc.get(), rec) : DrawSteps(dc, n, xc.get(), yc.get(), rec);
                else
                    transform ? DrawPolylineX(dc, n, xc.get(), yc.get(), rec)
                              : DrawPolyline(dc, n, xc.get(), yc.get(), rec);
                m_capture = nullptr;
                m_capturePieceEnds = nullptr;
                if (rememberable && !m_captureBroken && line.size() > 1)
                    RememberLine(key, std::move(line));
                else if (xRememberable)
                    RememberXLine(xKey, std::move(line), std::move(pieceEnds), !m_captureBroken && line.size() > 1);
            }
        }
    } catch (const fw::CException&) {
        // A failure inside the loops ends this series' drawing; the context
        // is restored below either way.
    }
    m_capture = nullptr;
    m_capturePieceEnds = nullptr;
    m_captureOnly = false;
    m_shifted = {};
    m_xAccessor = m_yAccessor = nullptr;
    EndDraw(dc);
}

void CLinearPlot::DrawPolyline(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec)
{
    DrawLine(dc, n, xs, ys, rec, false, false);
}

void CLinearPlot::DrawPolylineX(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec)
{
    DrawLine(dc, n, xs, ys, rec, false, true);
}

void CLinearPlot::DrawSteps(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec)
{
    DrawLine(dc, n, xs, ys, rec, true, false);
}

void CLinearPlot::DrawStepsX(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec)
{
    DrawLine(dc, n, xs, ys, rec, true, true);
}

void CLinearPlot::DrawLine(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec, bool steps,
                           bool transform)
{
    if (m_linePattern == kSolid)
        DrawSolid(dc, n, xs, ys, rec, steps, transform);
    else
        DrawDashed(dc, n, xs, ys, rec, steps, transform);
}

bool CLinearPlot::NextPoint(CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec, bool transform, fw::CPoint& out)
{
    double x = 0, y = 0;
    // Both cursors are read every time so that they stay in step.
    const bool xValid = xs->ReadNext(x);
    const bool yValid = ys->ReadNext(y);
    if (!xValid || !yValid || !std::isfinite(x) || !std::isfinite(y))
        return false;
    if (transform)
        x = (x - m_xOrigin) * m_xFactor;
    try {
        int16_t dx = 0, dy = 0;
        MapDataPoint(x, y, dx, dy, rec);
        out = {dx, dy};
    } catch (const CZelException&) {
        return false;
    }
    return true;
}

void CLinearPlot::DrawSolid(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec, bool steps,
                            bool transform)
{
    tBatches at;
    at.n = n;
    at.batch = steps ? kStepBatch : kBatch;
    at.left = std::min(n, at.batch);
    // Subclasses map through their own MapDataPoint and AdjustDevicePoint.
    at.inlineMapping = !steps && typeid(*this) == typeid(CLinearPlot);
    at.transform = transform;
    at.steps = steps;
    m_blockPos = m_blockCount = 0;
    m_unread = n;
    m_seriesCount = n;
    m_takenBeyond = 0;
    m_fromSummaries = 0;
    m_columnTaken = m_lineStart != eLineStart::kPoints && (m_summary.xPerPoint != 0.0 || m_summary.xSearched);
    m_columnTotal = 0;
    m_pieceThinned = false;
    m_drawnRanges.clear();
    m_drawnXColumns.clear();
    m_rangeHint = 0;
    m_putVertices = 0;
    m_segmentsOnce = false;
    m_drawnSegments.Clear(SegmentsKept());
    while (DrawBatch(dc, at, xs, ys, rec))
        if (m_segmentsOnce && StartsAfresh(at) && SpreadRest(dc, at))
            break;
    // A part of a line drawn apart keeps the whole drawing's ranges.
    if (m_summary.ys && !m_drawnRanges.empty() && !m_captureOnly)
        m_summary.ys->RememberRanges(m_drawnRanges);
    m_drawnSegments.Clear(0);
}

bool CLinearPlot::DrawBatch(fw::CDC& dc, tBatches& at, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec)
{
    for (;;) {
        fw::CPoint previous;
        bool hasPrevious = false;
        if (!at.keepPiece) {
            m_piece.clear();
            m_pieceThinned = false;
            m_pieceJoined = !m_penUp;
            if (!m_penUp) {
                previous = m_captureOnly ? m_capturePosition : dc.GetCurrentPosition();
                m_piece.push_back(previous);
                hasPrevious = true;
            }
        }
        bool gap = false;
        while (at.left > 0) {
            if (at.inlineMapping) {
                if (!ReadPlainPoints(xs, ys, at.left, at.transform)) {
                    gap = true;
                    break;
                }
                continue;
            }
            --at.left;
            fw::CPoint p;
            if (!NextPoint(xs, ys, rec, at.transform, p)) {
                gap = true;
                break;
            }
            if (at.steps && hasPrevious)
                AddVertex({p.x, previous.y});
            AddVertex(p);
            previous = p;
            hasPrevious = true;
        }
        // A pixel column that the next batch goes on filling stays open,
        // so a dense column costs four vertices, not four per batch; and a
        // piece of thinned columns goes on into the next batch, so that
        // joining pieces costs no vertex either. A line of sparse points
        // keeps its batches.
        const bool more = at.inlineMapping && !gap && at.done + at.batch < at.n;
        const bool denseColumn = m_columnTotal >= kPointsPerColumn;
        at.keepPiece = more && (denseColumn || m_pieceThinned) && m_piece.size() < kMaxPiece;
        at.carried = at.keepPiece || (more && denseColumn);
        if (!at.carried)
            CloseColumn();
        if (!at.keepPiece)
            FlushPiece(dc);
        // Only a piece that holds a point may be continued: a batch that
        // ended in a gap must not join the next batch across it.
        if (gap)
            ResetPen();
        else if (!m_piece.empty())
            m_penUp = 0;
        if (gap)
            continue;
        at.done += at.batch;
        if (at.done >= at.n)
            return false;
        const int batch = at.batch, n = at.n;
        at.left = at.done + batch < n ? batch : n - at.done;
        // Points taken from the summaries beyond the batch they started in
        // count against the batches they fall in. A batch inside them would
        // end with the column still open and nothing new to draw.
        while (m_takenBeyond >= at.left && at.done + batch < n) {
            m_takenBeyond -= at.left;
            at.done += batch;
            at.left = at.done + batch < n ? batch : n - at.done;
        }
        const int alreadyTaken = std::min(m_takenBeyond, at.left);
        at.left -= alreadyTaken;
        m_takenBeyond -= alreadyTaken;
        return true;
    }
}

bool CLinearPlot::StartsAfresh(const tBatches& at) const
{
    return !at.carried && m_takenBeyond == 0 && !m_columnTaken && at.left == std::min(at.batch, at.n - at.done);
}

size_t CLinearPlot::SegmentsKept() const
{
    // Bounded by the pixels, as the kept line is.
    return m_captureLimit == SIZE_MAX ? 0 : std::min(2 * m_captureLimit, size_t(1) << 20);
}

bool CLinearPlot::ReadPlainPoints(CZELDataPtr* xs, CZELDataPtr* ys, int& left, bool transform)
{
    // The column lives in locals here, so that the loop keeps it in
    // registers.
    int column = m_columnTotal > 0 ? m_column[0].x : 0;
    int total = m_columnTotal;
    double low = m_columnLow, high = m_columnHigh, last = m_columnLast;
    bool usable = true;
    while (left > 0 && usable) {
        if (m_blockPos == m_blockCount) {
            if (m_summary.ys &&
                (total >= kPointsPerColumn || (total == 0 && m_columnTaken && m_lineStart == eLineStart::kColumns))) {
                m_columnTotal = total;
                m_columnLow = low;
                m_columnHigh = high;
                m_columnLast = last;
                const bool batchTaken = TakeSummarised(xs, ys, left);
                column = m_column[0].x;
                total = m_columnTotal;
                low = m_columnLow;
                high = m_columnHigh;
                last = m_columnLast;
                if (batchTaken)
                    break;
            }
            int want = ReadAheadCount(m_seriesCount - m_unread, std::min(kBlock, m_unread));
            if (m_columnTaken) {
                // The next column's first points, then the rest of it at once.
                want = std::min(want, kPointsPerColumn);
                m_columnTaken = false;
            }
            const int gotX = want > 0 ? xs->ReadBlock(m_blockX, m_validX, want) : 0;
            const int gotY = want > 0 ? ys->ReadBlock(m_blockY, m_validY, want) : 0;
            m_blockPos = 0;
            m_blockCount = std::min(gotX, gotY);
            m_unread -= want;
            if (m_blockCount == 0) {
                // Past the values: the point is as unusable as a missing one.
                --left;
                usable = false;
                break;
            }
            MapBlock(transform);
        }
        const int end = m_blockPos + std::min(left, m_blockCount - m_blockPos);
        const int mapped = std::min(end, m_blockMapped);
        int k = m_blockPos;
        for (; k < mapped; ++k) {
            const int px = m_blockColumn[k];
            const double dy = m_blockY[k];
            if (px == column && total > 0) {
                if (total < kPointsPerColumn)
                    m_column[total] = {px, m_blockRow[k]};
                low = dy < low ? dy : low;
                high = dy > high ? dy : high;
                last = dy;
                ++total;
                continue;
            }
            if (total > 0) {
                m_columnTotal = total;
                m_columnLow = low;
                m_columnHigh = high;
                m_columnLast = last;
                CloseColumn();
            }
            m_column[0] = {px, m_blockRow[k]};
            column = px;
            total = 1;
            low = high = last = dy;
        }
        if (k < end) {
            // A point that cannot be mapped ends the line here.
            usable = false;
            ++k;
            m_blockMapped = NextUnmapped(k);
        }
        left -= k - m_blockPos;
        m_blockPos = k;
    }
    m_columnTotal = total;
    m_columnLow = low;
    m_columnHigh = high;
    m_columnLast = last;
    return usable;
}

void CLinearPlot::MapBlock(bool transform)
{
    // The mapping and its checks are those of MapDataPoint and
    // AdjustDevicePoint, two points at a time without a branch: a value
    // that is not finite maps outside the device range. Device Y replaces
    // Y; the pixel column and row go beside it. A block of an odd count
    // maps one more lane, past its count, for nothing.
    static_assert(kBlock % 2 == 0);
    const double xScale = m_xScale, xOffset = m_xOffset, yScale = m_yScale, yOffset = m_yOffset;
    const double origin = m_xOrigin, factor = m_xFactor;
    const int count = m_blockCount;
    tDeviceMask all = {-1, -1};
    for (int k = 0; k < count; k += 2) {
        tDevicePair x, y;
        std::memcpy(&x, m_blockX + k, sizeof x);
        std::memcpy(&y, m_blockY + k, sizeof y);
        if (transform)
            x = (x - origin) * factor;
        const tDevicePair dx = xScale * x + xOffset;
        const tDevicePair dy = yOffset - yScale * y;
        const tDeviceMask valid = {(m_validX[k] & m_validY[k]) != 0 ? -1LL : 0LL,
                                   (m_validX[k + 1] & m_validY[k + 1]) != 0 ? -1LL : 0LL};
        const tDeviceMask ok = (dx >= -32768.0) & (dx <= 32767.0) & (dy >= -32768.0) & (dy <= 32767.0) & valid;
        const tRowPair columns = RoundDevicePair(reinterpret_cast<tDevicePair>(reinterpret_cast<tDeviceMask>(dx) & ok));
        const tRowPair rows = RoundDevicePair(reinterpret_cast<tDevicePair>(reinterpret_cast<tDeviceMask>(dy) & ok));
        std::memcpy(m_blockColumn + k, &columns, sizeof columns);
        std::memcpy(m_blockRow + k, &rows, sizeof rows);
        std::memcpy(m_blockY + k, &dy, sizeof dy);
        m_validX[k] = ok[0] != 0;
        m_validX[k + 1] = ok[1] != 0;
        all &= ok;
    }
    m_blockMapped = BothLanes(all) ? count : NextUnmapped(0);
}

int CLinearPlot::NextUnmapped(int from) const
{
    while (from < m_blockCount && m_validX[from])
        ++from;
    return from;
}

bool CLinearPlot::TakeSummarised(CZELDataPtr* xs, CZELDataPtr* ys, int& left)
{
    int taken = 0;
    if (!m_columnTaken)
        taken = TakeFromSummaries(xs, ys, m_seriesCount - m_unread, m_unread, m_column[0].x, m_columnTotal,
                                  m_columnLow, m_columnHigh, m_columnLast);
    if (m_columnTaken && (m_summary.xPerPoint != 0.0 || m_summary.xSearched))
        taken += TakeDenseColumns(xs, ys, m_seriesCount - m_unread + taken, m_unread - taken);
    if (taken <= 0)
        return false;
    m_unread -= taken;
    m_fromSummaries += taken;
    if (taken >= left) {
        m_takenBeyond += taken - left;
        left = 0;
        return true;
    }
    left -= taken;
    return false;
}

void CLinearPlot::AddColumnPoint(int x, double y)
{
    if (m_columnTotal > 0 && x != m_column[0].x)
        CloseColumn();
    if (m_columnTotal < kPointsPerColumn)
        m_column[m_columnTotal] = {x, RoundDevice(y)};
    if (m_columnTotal == 0) {
        m_columnLow = m_columnHigh = y;
    } else if (y < m_columnLow) {
        m_columnLow = y;
    } else if (y > m_columnHigh) {
        m_columnHigh = y;
    }
    m_columnLast = y;
    ++m_columnTotal;
}

void CLinearPlot::CloseColumn()
{
    m_pieceThinned = m_pieceThinned || m_columnTotal > kPointsPerColumn;
    if (m_columnTotal <= kPointsPerColumn) {
        // Most columns of a line that goes to and fro hold a point or two.
        const size_t at = m_piece.size();
        m_piece.resize(at + static_cast<size_t>(m_columnTotal));
        std::copy_n(m_column, m_columnTotal, m_piece.data() + at);
    } else {
        // All these points share one pixel column: its first, lowest,
        // highest and last cover every pixel the full line would.
        fw::CPoint vertices[kPointsPerColumn];
        fw::CPoint* end = WriteThinnedColumn(vertices, m_column[0].x, m_column[0].y, RoundDevice(m_columnLow),
                                             RoundDevice(m_columnHigh), RoundDevice(m_columnLast));
        m_piece.insert(m_piece.end(), vertices, end);
    }
    m_columnTotal = 0;
}

void CLinearPlot::PutDenseColumn(const tDenseColumn& column)
{
    if (m_columnTotal > 0)
        CloseColumn();
    // Whole rows, which round to themselves when the column closes.
    m_column[0] = {column.x, column.first};
    m_columnTotal = column.count;
    m_columnLow = column.low;
    m_columnHigh = column.high;
    m_columnLast = column.last;
}

size_t CLinearPlot::CaptureLimit(const OGPRecord* rec)
{
    const fw::CRect& plot = rec->m_plotRect;
    const size_t width = static_cast<size_t>(std::abs(plot.Width())) + 1;
    const size_t height = static_cast<size_t>(std::abs(plot.Height())) + 1;
    // A line whose X rises keeps at most a column's few vertices, however
    // low its plot.
    return std::max(width * height, width * (kPointsPerColumn + 2));
}

void CLinearPlot::FlushPiece(fw::CDC& dc)
{
    if (m_piece.empty())
        return;
    if (m_capture && m_capturePieceEnds && !m_captureOnly && m_capture->size() + m_piece.size() > m_captureLimit) {
        // A line that needs more vertices than its plot has pixels (a track
        // going round many times) is not kept: what a repaint would put out
        // again must not grow with the samples.
        m_captureBroken = true;
        std::vector<fw::CPoint>().swap(*m_capture);
        m_capture = nullptr;
        if (m_capturePieceEnds)
            std::vector<size_t>().swap(*m_capturePieceEnds);
        m_capturePieceEnds = nullptr;
    }
    if (m_capture) {
        if (m_pieceJoined && !m_capture->empty())
            m_capture->insert(m_capture->end(), m_piece.begin() + 1, m_piece.end());
        else if (!m_pieceJoined && m_capture->empty())
            m_capture->insert(m_capture->end(), m_piece.begin(), m_piece.end());
        else
            m_captureBroken = true;
        if (m_capturePieceEnds && !m_capture->empty())
            m_capturePieceEnds->push_back(m_capture->size() - 1);
        m_capturePosition = m_piece.back();
        if (m_captureOnly)
            return;
    }
    if (m_piece.size() == 1)
        dc.SetPixel(m_piece.front().x, m_piece.front().y, GetColorRef());
    else if (m_segmentsOnce)
        m_drawnSegments.Put(dc, std::span<const fw::CPoint>(m_piece.data(), m_piece.size()));
    else
        dc.Polyline(m_piece.data(), static_cast<int>(m_piece.size()));
    m_putVertices += m_piece.size();
    if (!m_segmentsOnce && m_putVertices > m_captureLimit)
        m_segmentsOnce = CDrawnSegments::Applies(dc);
    dc.MoveTo(m_piece.back());
}

void CLinearPlot::DrawDashed(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec, bool steps,
                             bool transform)
{
    for (int i = 0; i < n; ++i) {
        fw::CPoint p;
        if (!NextPoint(xs, ys, rec, transform, p)) {
            ResetPen();
            continue;
        }
        if (steps && !m_penUp)
            DashToPoint(dc, p.x, m_runStart.y, rec);
        DashToPoint(dc, p.x, p.y, rec);
    }
}

void CLinearPlot::LineToPoint(fw::CDC& dc, int x, int y, OGPRecord*)
{
    if (m_penUp) {
        dc.SetPixel(x, y, GetColorRef());
        dc.MoveTo(x, y);
        m_penUp = 0;
    } else {
        dc.LineTo(x, y);
    }
}

void CLinearPlot::DashToPoint(fw::CDC& dc, int x, int y, OGPRecord*)
{
    if (m_penUp) {
        StartDash(x, y);
        m_penUp = 0;
    } else {
        DashTo(dc, x, y);
    }
}

void CLinearPlot::StartDash(int x, int y)
{
    m_dashPoint = m_runStart = {x, y};
    // The start point has not been walked yet.
    m_runLength = 0;
}

void CLinearPlot::FlushDash(fw::CDC& dc, int x, int y)
{
    Line(dc, m_dashPoint, {x, y});
    m_dashPoint = {x, y};
}

void CLinearPlot::DashTo(fw::CDC& dc, int x, int y)
{
    DashLineByRuns(dc, m_runStart.x, m_runStart.y, x, y);
}

void CLinearPlot::DashLineByMask(fw::CDC& dc, int x1, int y1, int x2, int y2)
{
    DashWalk(dc, x1, y1, x2, y2, 1);
}

void CLinearPlot::DashLineByRuns(fw::CDC& dc, int x1, int y1, int x2, int y2)
{
    DashWalk(dc, x1, y1, x2, y2, m_stretch);
}

void CLinearPlot::DashWalk(fw::CDC& dc, int x1, int y1, int x2, int y2, int stretch)
{
    // The phase counts steps through the pattern, `stretch` steps a bit;
    // a point shared with the previous segment is walked only once, so
    // the phase runs on across joins as along one line.
    const int period = kPatternBits * std::max(stretch, 1);
    DashWalker walk(x1, y1, x2, y2);
    const bool startWalked = m_runLength != 0 && m_runStart == fw::CPoint(x1, y1);
    if (startWalked && walk.Steps() == 0)
        return; // nothing new to walk
    for (int i = 0; i <= walk.Steps(); ++i) {
        if (i > 0 || !startWalked) {
            const fw::CPoint p = walk.Point();
            const int bit = 15 - static_cast<int>(m_runIndex % period) / std::max(stretch, 1);
            const bool on = (m_linePattern >> bit) & 1u;
            if (on && m_inGap) {
                m_dashPoint = p;
                m_inGap = 0;
            } else if (!on && !m_inGap) {
                Line(dc, m_dashPoint, p);
                m_inGap = 1;
            }
            m_runIndex = static_cast<uint16_t>((m_runIndex + 1) % period);
        }
        if (i < walk.Steps())
            walk.Advance();
    }
    if (!m_inGap) {
        // Up to one step past the end, which the platform line leaves out.
        walk.Advance();
        Line(dc, m_dashPoint, walk.Point());
        m_dashPoint = {x2, y2};
    }
    m_runStart = {x2, y2};
    m_runLength = 1;
}
