/*
 * Turns the rows a document hands over into profiles the charting engine plots, and gives
 * documents their lists, tank lookup and archiving through installed interfaces. The factory makes
 * a list around a plain, GPS or CAN graph; EditRows then keeps the rows and passes a converted
 * copy to that graph. InstallChartGraphLists has to run before anything asks for these services.
 */
#include "data/model/ChartGraphLists.h"

#include "canvoicegps/model/CanGraphTimeListObj.h"
#include "canvoicegps/model/GpsGraphTimeListObj.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/ListGraphClasses.h"
#include "docbase/doc/KivDocBase.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StartUpCode.h"

#include <algorithm>

namespace {

// The engine's profile of a document's row: its channels and lists, all
// of its samples. The document's profiles carry no file path (its title
// changes with every new name), so the series find their document by its
// identifier alone.
std::unique_ptr<CGraphListPrf> ToChartProfile(const GraphListProfile& row)
{
    auto entry = std::make_unique<CGraphListPrf>();
    entry->xChannels = row.xChannels;
    entry->yChannels = row.yChannels;
    entry->xKinds = row.xLists;
    entry->yKinds = row.yLists;
    entry->document = row.docIdent;
    entry->firstSample = 1;
    // A row without samples still gets the range 1 to 1, so the last sample never falls below the
    // first; 500 samples give 1 to 500.
    entry->lastSample = std::max(row.rowCount, 1);
    return entry;
}

} // namespace

void CChartGraphTimeList::EditRows(const GraphProfileList& profiles)
{
    // Stored first, because the chart's entries are built from what m_profiles keeps and not from
    // the argument.
    m_profiles.EditRows(profiles);
    CGraphListPrfList chart;
    // The head goes in front of the rows, so three row profiles give the engine four entries.
    chart.push_back(ToChartProfile(m_profiles.GetHead()));
    for (const GraphListProfile& row : m_profiles.GetRowProfiles())
        chart.push_back(ToChartProfile(row));
    m_graph->EditRows(chart);
}

std::unique_ptr<IGraphTimeList> CChartGraphTimeListFactory::CreateOfKind(int kind)
{
    if (kind == kGraphListGps)
        return std::make_unique<CChartGraphTimeList>(std::make_unique<CGpsGraphTimeListObj>());
    if (kind == kGraphListCan)
        return std::make_unique<CChartGraphTimeList>(std::make_unique<CCanGraphTimeListObj>());
    return Create();
}

CDataTankList* CDocumentGraphTanks::GetTankList(const fw::CDocument* document, int kind)
{
    // The cast gives null for a null document as well as for one of another class, so both end in
    // nullptr.
    auto* doc = dynamic_cast<CKivDocBase*>(const_cast<fw::CDocument*>(document));
    if (!doc)
        return nullptr;
    if (kind == CKivDocBase::kChannelList)
        return doc->GetChannelTankList();
    if (kind == CKivDocBase::kOpDataList)
        return doc->GetOpDataList();
    return nullptr;
}

void CGraphListArchive::Serialize(fw::CArchive& ar, IGraphTimeList& list)
{
    if (auto* chart = dynamic_cast<CChartGraphTimeList*>(&list)) {
        chart->Graph().Serialize(ar);
        return;
    }
    // Without this temporary list the archive position would be off for whatever is stored after
    // the graph.
    CGraphTimeListObj stand;
    stand.Serialize(ar);
}

FW_START_UP_CODE void InstallChartGraphLists()
{
    RegisterGraphClasses();
    RegisterListGraphClasses();
    // Install takes only an address, so the three objects are static and outlive this call.
    static CChartGraphTimeListFactory factory;
    fw::Install<IGraphTimeListFactory>(&factory);
    static CDocumentGraphTanks tanks;
    fw::Install<IGraphDocumentTanks>(&tanks);
    static CGraphListArchive archive;
    fw::Install<IGraphListArchive>(&archive);
}
