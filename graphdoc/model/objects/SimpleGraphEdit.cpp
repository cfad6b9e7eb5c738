// The editing commands of a simple graph: its plot data, its axes and its
// plot lines, each through the dialogs the program installs.

#include "chart/model/GraphParamArray.h"
#include "framework/core/Services.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/ObjectDialogs.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <cstring>
#include <new>

namespace {

constexpr int kTimeAxis = 2;

bool IsBarGraph(int type)
{
    return type == 33 || type == 34;
}

// Bar graphs, types 33 and 34, are left out here because EditPlotLines tests for them separately.
bool HasPlotLineDialog(int type)
{
    return (type >= 1 && type <= 4) || type == 10 || type == 31 || type == 32;
}

} // namespace

void CSimpleGraphObj::OnEditProperties()
{
    CSimpleGraphPrfList list;
    if (!GetPrfList(list))
        return;
    const int xAxisKind = m_draw.Info().m_xAxisKind;
    if (!GraphObjectDialogs().EditPlotData(list, xAxisKind, m_draw.Info().m_graphType, m_draw.m_dataMode,
                                           m_creationKind > 2))
        return;
    // The pause object lives until the function returns, so it spans the rebuild, the legend and
    // the regression update.
    CPollingPause pause;
    try {
        SetPrfList(list);
    } catch (const std::bad_alloc& e) {
        fw::ReportException(e);
        return;
    }
    if (auto* page = dynamic_cast<CGraphViewDoc*>(m_pDocument)) {
        if (CDrawObj* legend = page->FindLegObj())
            legend->ResetSize();
        page->UpdateRegression(this, false);
    }
    NotifyChanged();
    MarkModified();
}

bool CSimpleGraphObj::EditAxes()
{
    const int xAxisKind = m_draw.Info().m_xAxisKind;
    if (xAxisKind == 0 || xAxisKind == 1)
        return CDrawGraphObj::EditAxes();
    // Axis kinds 0 and 1 have gone to the base class; a kind other than time, or a cancelled
    // dialog, changes nothing and returns false.
    if (xAxisKind != kTimeAxis || !GraphObjectDialogs().EditTimeScales(m_draw))
        return false;
    if (m_draw.m_dataMode == 0)
        m_draw.UpdateAutoScaleModes();
    MarkRedraw();
    return true;
}

bool CSimpleGraphObj::EditPlotLines()
{
    CSimpleGraphPrfList list;
    if (!GetPrfList(list))
        return false;
    const int type = m_draw.Info().m_graphType;
    // A type with neither dialog goes straight to the loop, where its line blocks are copied back
    // as GetPrfList read them, and the result is still true.
    if (HasPlotLineDialog(type) || IsBarGraph(type)) {
        if (!GraphObjectDialogs().EditPlotLines(list, IsBarGraph(type), type != 31 && type != 32))
            return false;
        MarkRedraw();
    }
    // Entry 0 is the placeholder that GetPrfList adds, so profile 1 belongs to series 0.
    for (int i = 1; i < list.GetSize(); ++i) {
        CGraphParamArray* series = m_draw.GetSeries(i - 1);
        if (!series)
            continue;
        int16_t block[CGraphPrf::kLineBlockValues];
        list.GetAt(i)->GetLineBlock(block);
        tSeriesStyle style;
        // The block is copied byte for byte into the style, so the build stops if one of them
        // changes size alone.
        static_assert(sizeof block == sizeof style);
        std::memcpy(&style, block, sizeof style);
        series->SetStyle(style);
    }
    return true;
}
