// The live side of a simple graph: the series of a monitor graph read the
// project's monitor tanks, which the measurement panel fills at every poll,
// and the graph counts as a user of the calculated channels it reads, so
// that the panel keeps evaluating them.

#include "chart/model/GraphParamArray.h"
#include "common/calc/CalcuDataTank.h"
#include "common/calc/MoniSPTankData.h"
#include "chart/model/GraphDataTankAr.h"
#include "graphdoc/model/ProfileTanks.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "project/model/KIV5980Doc.h"

namespace {

// The monitor tank of `channel`, made and linked to the channel's tank when
// the panel has not polled that channel yet.
CDataTankObject* MonitorTank(CKIV5980Doc& project, int channel)
{
    CMoniSPTankData& set = project.GetMonitorChannelSet();
    if (channel == CKivSPTankData::kTimeIndex)
        return set.GetTimeTank();
    CDataTankList* channels = project.GetChannelTankList();
    CDataTankObject* source = channels && channel < channels->GetSize() ? channels->GetObjectAt(channel) : nullptr;
    if (!source)
        return channel < set.GetSize() ? set.GetObjectAt(channel) : nullptr;
    return set.LinkedItem(static_cast<int16_t>(channel), static_cast<int16_t>(source->GetKind()), source);
}

} // namespace

bool CSimpleGraphObj::IsMonitorGraph() const
{
    const int xAxisKind = m_draw.Info().m_xAxisKind;
    return m_draw.m_dataMode != 0 && (xAxisKind == 0 || xAxisKind == 2) && !IsHistoryKind();
}

bool CSimpleGraphObj::BuildMonitorSeries(CKivDocBase& document, const CGraphPrf& profile, CGraphParamArray& series)
{
    auto* project = dynamic_cast<CKIV5980Doc*>(&document);
    if (!project || !IsMonitorGraph())
        return false;
    const int xChannel = profile.m_xChannels.front();
    const int yChannel = profile.m_yChannels.front();
    CDataTankObject* x = MonitorTank(*project, xChannel);
    CDataTankObject* y = MonitorTank(*project, yChannel);
    PlaceSeriesItem(series, 0, profilelist::kMonitorChannels, xChannel, x);
    PlaceSeriesItem(series, 1, profilelist::kMonitorChannels, yChannel, y);
    series.SetDrawRange(0, x ? x->GetDataCount() - 1 : -1);
    if (!profile.m_strNote.IsEmpty())
        series.SetName(profile.m_strNote);
    else
        series.RebuildName();
    return true;
}

void CSimpleGraphObj::FollowMonitorCounts()
{
    if (!IsMonitorGraph())
        return;
    for (int i = 0; i < m_draw.GetSeriesCount(); ++i) {
        CGraphParamArray& series = *m_draw.GetSeries(i);
        if (series.GetItemCount() < 2 || series.GetTanks()->GetAt(0).first != profilelist::kMonitorChannels)
            continue;
        if (CDataTankObject* x = series.GetItemTank(0))
            series.SetDrawRange(std::max(series.GetSampleIndex(0), 0), x->GetDataCount() - 1);
    }
}

void CSimpleGraphObj::SetMonitorUse(bool use)
{
    if (use == m_monitorUse || IsHistoryKind())
        return;
    m_monitorUse = use;
    for (int i = 0; i < m_draw.GetSeriesCount(); ++i) {
        const CGraphParamArray& series = *m_draw.GetSeries(i);
        for (int item = 0; item < series.GetItemCount(); ++item) {
            auto* calc = dynamic_cast<CCalcuDataTank*>(series.GetItemTank(item));
            if (!calc)
                continue;
            if (use)
                calc->AddUse();
            else
                calc->RemoveUse();
        }
    }
}
