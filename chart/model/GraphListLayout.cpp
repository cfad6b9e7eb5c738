// The layout of a list graph as its dialogs edit it and as another list
// hands it over.

#include "chart/model/GraphListObj.h"

#include "chart/model/GraphParamArray.h"
#include "chart/model/ListGraphDialogs.h"
#include "chart/model/ListGraphTables.h"
#include "framework/core/ServiceSlot.h"

#include <algorithm>

namespace {

// Fetched anew at each call, so the list holds no pointer to the dialogs.
IListGraphDialogs& ListGraphDialogs()
{
    return fw::Required<IListGraphDialogs>("The list graph's dialogs");
}

} // namespace

// The dialog edits the list itself, so nothing is copied back here. Label changes leave the axis
// ranges alone, hence Recalculate without auto-scaling.
bool CGraphListObj::EditLabels()
{
    if (!ListGraphDialogs().EditLabels(*this))
        return false;
    Recalculate(false);
    return true;
}

bool CGraphListObj::EditScales()
{
    if (!ListGraphDialogs().EditScales(*this))
        return false;
    Recalculate(true);
    return true;
}

bool CGraphListObj::EditDrawTypes()
{
    if (!ListGraphDialogs().EditDrawTypes(*this))
        return false;
    Recalculate(true);
    return true;
}

bool CGraphListObj::EditGridLines()
{
    // The dialog works on a copy, so that a cancelled one changes nothing.
    GrFrameRec frame = m_frame;
    if (!ListGraphDialogs().EditGridLines(frame))
        return false;
    // The list's own record is set first because the rows copy from it, and so does InitRow for
    // drawers made later.
    m_frame = frame;
    for (CListGraphDraw* row : m_rows) {
        if (!row)
            continue;
        row->Frame() = m_frame;
        row->CreatePlot();
    }
    return true;
}

bool CGraphListObj::EditPlotLines()
{
    tSeriesStyle style = m_style;
    if (!ListGraphDialogs().EditPlotLines(style))
        return false;
    m_style = style;
    // Just series 0 takes the new style; further series of a row keep theirs. The count is tested
    // first since a drawer may hold no series.
    for (CListGraphDraw* row : m_rows)
        if (row && row->GetSeriesCount() > 0)
            row->GetSeries(0)->SetStyle(m_style);
    return true;
}

void CGraphListObj::CopyLayoutFrom(const CGraphListObj& other)
{
    // The fonts land in the list's fields here; ApplyFonts and RebuildAxes are what carry the
    // title and tick fonts on to the rows.
    m_xTickFont = other.m_xTickFont;
    m_yTickFont = other.m_yTickFont;
    CGraphListScaleTable scales;
    scales.SetAutoOnValue(1);
    scales.LoadScales(other);
    scales.ApplyScalesByChannel(*this);
    m_legendFont = other.m_legendFont;
    m_xTitleFont = other.m_xTitleFont;
    m_yTitleFont = other.m_yTitleFont;
    CGraphListLabelTable labels;
    labels.LoadLabels(other);
    labels.ApplyLabelsByChannel(*this);
    // Draw types are matched by position, not by channel. With 5 rows here and 3 in the other
    // list, rows 0 to 2 are visited and rows 3 and 4 keep their draw types; the series of a row
    // are paired in the same way.
    const int rows = std::min(GetRowCount(), other.GetRowCount());
    for (int r = 0; r < rows; ++r) {
        CListGraphDraw* mine = m_rows[static_cast<size_t>(r)];
        const CListGraphDraw* theirs = other.m_rows[static_cast<size_t>(r)];
        if (!mine || !theirs)
            continue;
        const int series = std::min(mine->GetSeriesCount(), theirs->GetSeriesCount());
        for (int i = 0; i < series; ++i)
            mine->GetSeries(i)->SetDrawType(theirs->GetSeries(i)->GetStyle().drawType);
    }
}
