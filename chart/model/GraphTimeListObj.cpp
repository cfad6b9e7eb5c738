/*
 * Turns device points and times into sample indices for the rows of a list, and keeps one
 * selection as a pair of such indices. A point passes through TimeAtPoint, SnapTime and
 * TimeToSample to become the time of an existing sample, which SetSelectionEdge then stores as an
 * index into the first row. Drawing and hit testing go the other way, multiplying the stored
 * indices by the interval of the row at hand. Recalculate also limits each row to the samples its
 * X scale shows.
 */
#include "chart/model/GraphTimeListObj.h"

#include "common/calc/CalcuDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <memory>

FW_IMPLEMENT_SERIAL(CGraphTimeListObj, CGraphListObj, 0)

CGraphTimeListObj::CGraphTimeListObj() = default;
CGraphTimeListObj::~CGraphTimeListObj() = default;

CListGraphDraw* CGraphTimeListObj::CreateRow()
{
    // The smart pointer frees the row if InitRow throws; on success release hands ownership to the
    // caller.
    auto row = std::make_unique<CTimeListGraphDraw>();
    InitRow(*row);
    row->Scale().m_x.autoMode = 2;
    row->Scale().m_y.autoMode = 2;
    return row.release();
}

void CGraphTimeListObj::Recalculate(bool autoScale)
{
    ApplyFonts();
    RebuildAxes();
    // The windows are cut from the scales as they stand before AutoScaleAll runs; a row with X
    // auto-scaled gets its whole record whatever its limits are.
    ApplyScaleToSampleWindows();
    if (autoScale)
        AutoScaleAll();
}

CDataTankObject* CGraphTimeListObj::RowTimeTank(int row) const
{
    CListGraphDraw* drawer = GetRow(row);
    if (!drawer)
        return nullptr;
    CGraphParamArray* series = drawer->GetSeries(0);
    return series ? series->GetItemTank(0) : nullptr;
}

// A null tank, or a calculated channel without a result yet, fails both casts and so counts 1 per
// sample.
double CGraphTimeListObj::SampleInterval(CDataTankObject* tank)
{
    // A document's elapsed-time channel is a calculated channel whose
    // result is the time axis: its step is the clock, not 1 per sample.
    if (auto* calc = dynamic_cast<CCalcuDataTank*>(tank))
        tank = calc->GetResultTank();
    if (auto* time = dynamic_cast<CTimeDataTank*>(tank))
        return time->GetInterval();
    return 1.0;
}

void CGraphTimeListObj::ClearSelection()
{
    m_selStart = -1;
    m_selEnd = -1;
}

namespace {

// A sample number as a quotient truncated toward zero; a limit typed far
// beyond the record is held inside the int range, where converting it is
// defined.
int TruncatedSample(double quotient)
{
    // The limit stays below the int maximum of 2147483647, so the caller can still step the result
    // by one without overflow.
    constexpr double kLimit = 2.0e9;
    // Clamping lets NaN through, and converting NaN to int is undefined.
    if (std::isnan(quotient))
        return 0;
    return static_cast<int>(std::clamp(quotient, -kLimit, kLimit));
}

} // namespace

// Sets the sample window of each row from its X limits, widened to the sample at or just outside
// each limit so that lines run up to the plot edge. With d = 0.5 and limits 1.2 to 2.7, first is 2
// (time 1.0) and last is 6 (time 3.0). A row without a time tank keeps its window.
void CGraphTimeListObj::ApplyScaleToSampleWindows()
{
    for (int r = 0; r < GetRowCount(); ++r) {
        CListGraphDraw* drawer = m_rows[static_cast<size_t>(r)];
        CDataTankObject* tank = drawer ? RowTimeTank(r) : nullptr;
        if (!tank)
            continue;
        const double d = SampleInterval(tank);
        const int n = tank->GetDataCount();
        const GrScaleRec::Axis& x = drawer->Scale().m_x;
        int first = 0;
        int last = n - 1;
        if (!x.autoMode && d != 0.0) {
            // Reversed limits draw the axis from right to left: the samples
            // shown are those between them all the same.
            const double low = std::min(x.minimum, x.maximum);
            const double high = std::max(x.minimum, x.maximum);
            first = TruncatedSample(low / d);
            // Truncation rounds a negative quotient up, so one step back is needed: -1.2 / 0.5
            // gives -2, whose time -1.0 lies above the limit, hence -3, which is then held at 0.
            if (d * first > low)
                --first;
            if (first < 0)
                first = 0;
            last = TruncatedSample(high / d);
            if (d * last < high)
                ++last;
            // When first is also past the end, last is left alone: pulling it back to n - 1 would
            // put it before first.
            if (last >= n && first < n)
                last = n - 1;
        }
        // No null check is needed here, because RowTimeTank found its tank through this same
        // series.
        CGraphParamArray* series = drawer->GetSeries(0);
        series->SetSampleRange(series->GetSourceDocument(), first, last);
    }
}

fw::CString CGraphTimeListObj::GetSampleText(int index)
{
    fw::CString text;
    if (m_rows.empty() || index == -1)
        return text;
    if (CDataTankObject* tank = RowTimeTank(0))
        tank->GetValueText(index, text, true);
    return text;
}

// The index is not checked against the record: apart from -1, it is simply multiplied by the first
// row's interval.
double CGraphTimeListObj::SampleToTime(int index)
{
    if (m_rows.empty() || index == -1)
        return HUGE_VAL;
    CDataTankObject* tank = RowTimeTank(0);
    if (!tank)
        return HUGE_VAL;
    return index * SampleInterval(tank);
}

int CGraphTimeListObj::TimeToSample(int row, double time)
{
    CListGraphDraw* drawer = GetRow(row);
    CDataTankObject* tank = drawer ? RowTimeTank(row) : nullptr;
    if (!tank || time == HUGE_VAL)
        return -1;
    const double d = SampleInterval(tank);
    const int n = tank->GetDataCount();
    if (n <= 0)
        return -1;
    double q = d != 0.0 ? time / d : 0.0;
    // A sample's own time (i * d) divided back may fall a hair below i;
    // it still names sample i, not the one before.
    if (const double whole = std::nearbyint(q); std::abs(q - whole) <= 1e-9 * std::max(1.0, std::abs(q)))
        q = whole;
    int i = 0;
    // The range is tested on the double, before the conversion, so a huge time cannot overflow
    // int.
    if (q >= n)
        i = n - 1;
    else if (q > 0)
        i = static_cast<int>(q);
    return std::max(0, std::min(i, n - 1));
}

double CGraphTimeListObj::SnapTime(int row, double time)
{
    const int i = TimeToSample(row, time);
    if (i == -1)
        return HUGE_VAL;
    // The tank cannot be null here, since TimeToSample returns -1 without one.
    return i * SampleInterval(RowTimeTank(row));
}

// With 100 samples, 150 becomes 99 and -4 becomes 0; a tank without samples gives 0. The list must
// have at least one row, or this throws.
int CGraphTimeListObj::ClampSample(int index)
{
    if (m_rows.empty())
        fw::ThrowInvalidArgException();
    // An empty first row has no samples: the index stays as it is.
    CDataTankObject* tank = m_rows.front() ? RowTimeTank(0) : nullptr;
    if (index < 0)
        return 0;
    if (tank && index >= tank->GetDataCount())
        return std::max(0, tank->GetDataCount() - 1);
    return index;
}

double CGraphTimeListObj::TimeAtPoint(int row, int x, int y)
{
    CListGraphDraw* drawer = GetRow(row);
    if (!drawer)
        return HUGE_VAL;
    const fw::CRect& plot = drawer->Record().m_plotRect;
    // A point dragged past the side of the plot counts as one on its edge; y is passed on as it
    // is.
    x = std::max(static_cast<int>(plot.left), std::min(x, static_cast<int>(plot.right)));
    double dataX = HUGE_VAL;
    double dataY = HUGE_VAL;
    drawer->DeviceToData(x, y, dataX, dataY);
    return SnapTime(row, dataX);
}

// Indices are always taken from row 0, since the selection is common to all rows. Setting one edge
// by name may leave start after end; NormalizeSelection puts them in order.
int CGraphTimeListObj::SetSelectionEdge(int which, double time)
{
    if (time == HUGE_VAL) {
        ClearSelection();
        return 0;
    }
    const int32_t s = TimeToSample(0, time);
    switch (which) {
    case kBothEdges:
        m_selStart = m_selEnd = s;
        return -1;
    case kStartEdge:
        m_selStart = s;
        return 1;
    case kEndEdge:
        m_selEnd = s;
        return 2;
    default:
        break;
    }
    // With an edge still unset there is no distance to compare, so both edges start at this
    // sample.
    if (m_selStart == -1 || m_selEnd == -1) {
        m_selStart = m_selEnd = s;
        return -1;
    }
    // The midpoint decides between the edges: with 10 and 20 selected, 14 moves the start and 15
    // moves the end. A sample at or before the start always moves the start.
    if (s <= m_selStart || (s < m_selEnd && s < (m_selStart + m_selEnd) / 2)) {
        m_selStart = s;
        return 1;
    }
    m_selEnd = s;
    return 2;
}

void CGraphTimeListObj::SetSelection(int32_t start, int32_t end)
{
    m_selStart = start;
    m_selEnd = end;
}

void CGraphTimeListObj::NormalizeSelection()
{
    // An unset edge must not be swapped, or its -1 would become the start of a half-set selection.
    if (m_selStart != -1 && m_selEnd != -1 && m_selEnd < m_selStart)
        std::swap(m_selStart, m_selEnd);
}

double CGraphTimeListObj::RowSampleTime(int row, int32_t sample) const
{
    if (sample < 0)
        return HUGE_VAL;
    return sample * SampleInterval(RowTimeTank(row));
}

void CGraphTimeListObj::DrawSelection(fw::CDC& dc, int row, bool cursorMarks)
{
    auto* drawer = dynamic_cast<CTimeListGraphDraw*>(GetRow(row));
    if (!drawer)
        return;
    // The band is left out in print, while the cursor marks below are still drawn there if asked
    // for.
    if (!dc.IsPrinting())
        drawer->DrawTimeRange(dc, RowSampleTime(row, m_selStart), RowSampleTime(row, m_selEnd));
    if (!cursorMarks)
        return;
    if (m_selStart >= 0)
        drawer->DrawCursorPoints(dc, m_selStart);
    if (m_selEnd >= 0)
        drawer->DrawCursorPoints(dc, m_selEnd);
}

int CGraphTimeListObj::HitTestSelection(int row, const fw::CPoint& point)
{
    auto* drawer = dynamic_cast<CTimeListGraphDraw*>(GetRow(row));
    if (!drawer)
        return TrackerHit::kNothing;
    return drawer->HitTestTimeRange(point, RowSampleTime(row, m_selStart), RowSampleTime(row, m_selEnd));
}
