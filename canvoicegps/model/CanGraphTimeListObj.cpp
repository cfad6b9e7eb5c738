/*
 * Converts between times and sample indices for rows whose stamps need not be evenly spaced.
 * ApplyScaleToSampleWindows turns each row's X limits into the sample range of its first series,
 * TimeToSample and SampleToTime do single lookups, and DrawSelection turns the selected samples
 * back into times. A lookup without a result gives sample -1 or time HUGE_VAL, and callers test
 * for these.
 */
#include "canvoicegps/model/CanGraphTimeListObj.h"

#include "canvoicegps/model/SampleSearch.h"
#include "chart/model/GraphParamArray.h"
#include "common/tank/DataTankObject.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <cmath>

FW_IMPLEMENT_SERIAL(CCanGraphTimeListObj, CGraphTimeListObj, 0)

CCanGraphTimeListObj::CCanGraphTimeListObj() = default;
CCanGraphTimeListObj::~CCanGraphTimeListObj() = default;

void CCanGraphTimeListObj::Serialize(fw::CArchive& ar)
{
    // Passes over the direct base CGraphTimeListObj; calling its Serialize instead could change
    // the stored form.
    CGraphListObj::Serialize(ar);
}

void CCanGraphTimeListObj::ApplyScaleToSampleWindows()
{
    for (int r = 0; r < GetRowCount(); ++r) {
        CListGraphDraw* drawer = GetRow(r);
        CDataTankObject* times = drawer ? RowTimeTank(r) : nullptr;
        if (!times)
            continue;
        const int count = times->GetDataCount();
        const GrScaleRec::Axis& x = drawer->Scale().m_x;
        // An automatic axis keeps this full range; an empty tank passes 0 to -1.
        int first = 0;
        int last = count - 1;
        if (!x.autoMode && count > 0) {
            // Limits typed the other way round draw the axis from right to
            // left over the same stamps.
            const double low = std::min(x.minimum, x.maximum);
            const double high = std::max(x.minimum, x.maximum);
            // The range reaches one sample past each limit so that lines crossing the edges are
            // drawn. With stamps 10, 20, 30, 40 and limits 15 to 25, first is 0 (stamp 10) and
            // last moves from 1 to 2 (stamp 30).
            first = FindSampleAtOrBefore(times, low);
            if (times->GetValue(first) > low)
                --first;
            first = std::max(first, 0);
            last = FindSampleAtOrBefore(times, high);
            if (times->GetValue(last) < high)
                ++last;
            if (last >= count && first < count)
                last = count - 1;
        }
        CGraphParamArray* series = drawer->GetSeries(0);
        series->SetSampleRange(series->GetSourceDocument(), first, last);
    }
}

int CCanGraphTimeListObj::TimeToSample(int row, double time)
{
    CListGraphDraw* drawer = GetRow(row);
    CDataTankObject* times = drawer ? RowTimeTank(row) : nullptr;
    if (!times || time == HUGE_VAL)
        return -1;
    const int sample = FindSampleAtOrBefore(times, time);
    if (sample < 0)
        return -1;
    return std::clamp(sample, 0, times->GetDataCount() - 1);
}

double CCanGraphTimeListObj::SnapTime(int row, double time)
{
    const int sample = TimeToSample(row, time);
    if (sample == -1)
        return HUGE_VAL;
    // The tank needs no null test, because TimeToSample has returned -1 for a row without one.
    return RowTimeTank(row)->GetValue(sample);
}

double CCanGraphTimeListObj::SampleToTime(int index)
{
    if (GetRowCount() == 0)
        fw::ThrowInvalidArgException();
    CDataTankObject* times = GetRow(0) ? RowTimeTank(0) : nullptr;
    // Only -1 means no sample; other indices are clamped, so with 100 samples -5 gives sample 0
    // and 250 gives 99.
    if (!times || index == -1 || times->GetDataCount() <= 0)
        return HUGE_VAL;
    return times->GetValue(std::clamp(index, 0, times->GetDataCount() - 1));
}

int CCanGraphTimeListObj::HitTestSelection(int row, const fw::CPoint& /*point*/)
{
    GetRow(row);
    return TrackerHit::kNothing;
}

double CCanGraphTimeListObj::RowStampTime(int row, int32_t sample) const
{
    CDataTankObject* times = RowTimeTank(row);
    if (sample < 0 || !times || times->GetDataCount() <= 0)
        return HUGE_VAL;
    return times->GetValue(std::min(sample, times->GetDataCount() - 1));
}

void CCanGraphTimeListObj::DrawSelection(fw::CDC& dc, int row, bool cursorMarks)
{
    auto* drawer = dynamic_cast<CTimeListGraphDraw*>(GetRow(row));
    if (!drawer)
        return;
    int32_t start = -1;
    int32_t end = -1;
    GetSelection(start, end);
    // Printing leaves out only the band; the cursor points depend on cursorMarks alone.
    if (!dc.IsPrinting())
        drawer->DrawTimeRange(dc, RowStampTime(row, start), RowStampTime(row, end));
    if (!cursorMarks)
        return;
    if (start >= 0)
        drawer->DrawCursorPoints(dc, start);
    if (end >= 0)
        drawer->DrawCursorPoints(dc, end);
}
