// A page read from a file holds its series on the tanks it kept: when the
// source document opens (or is open as the page opens), the series read the
// document's own tanks again, so that a saved monitor graph follows the next
// measurement and the legend names the channels.

#include "chart/model/GraphParamArray.h"
#include "chart/model/GraphUpdateHints.h"
#include "docbase/doc/KivDocBase.h"
#include "graphdoc/model/ProfileTanks.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "project/model/KIV5980Doc.h"

bool CSimpleGraphObj::RebindSeries(CKivDocBase& document)
{
    const bool history = IsHistoryKind();
    if (history && !dynamic_cast<CKIV5980Doc*>(&document))
        return false;
    CProfileTanks lists(document, history);
    CUpdateGraph hint;
    hint.m_secondDoc = document.GetDocIdent();
    hint.m_path = document.GetTitle();
    hint.m_firstKey = profilelist::kUsedTanks;
    hint.m_firstTanks = lists.List(profilelist::kUsedTanks);
    hint.m_secondKey = history ? profilelist::kCycleList : profilelist::kOpData;
    hint.m_secondTanks = lists.List(hint.m_secondKey);
    bool changed = m_draw.UpdateSeries(kGraphUpdateRebind, &hint);
    if (CDataTankList* can = history ? nullptr : lists.List(profilelist::kCanChannels)) {
        hint.m_firstKey = profilelist::kCanChannels;
        hint.m_firstTanks = can;
        changed = m_draw.UpdateSeries(kGraphUpdateRebind, &hint) || changed;
    }
    return changed;
}

void CSimpleGraphObj::OnDocumentOpened(CKivDocBase& document)
{
    if (!document.HasOpData())
        return;
    if (m_draw.m_dataMode == 1) {
        // A live graph reads the project's monitor tanks, which only a
        // rebuild of its series finds.
        if (!dynamic_cast<CKIV5980Doc*>(&document))
            return;
        CSimpleGraphPrfList list;
        if (GetPrfList(list))
            SetPrfList(list);
        return;
    }
    SetMonitorUse(false);
    if (RebindSeries(document)) {
        m_draw.AutoScale();
        UpdateAxisTitles();
        UpdateLegendTexts();
        MarkRedraw();
        Invalidate();
    }
    SetMonitorUse(true);
}
