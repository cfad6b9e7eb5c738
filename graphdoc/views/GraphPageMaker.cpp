/*
 * Creates graph pages for a source document. A table row supplies the settings of the graph type,
 * a dialog lets the user adjust the profile, and after OK a new page receives the graph, its
 * legend and a title. The dialogs run before a page is opened, so a cancel leaves none behind.
 * Simple graphs start from a fresh profile list each time, while the power spectrum works on the
 * maker's own list, which carries over from one call to the next.
 */
#include "graphdoc/views/GraphPageMaker.h"

#include "common/tank/DataTankList.h"
#include "docbase/doc/KivDocBase.h"
#include "docbase/resources/GraphCommandIds.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/View.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphDataRules.h"
#include "graphdoc/model/GraphPageHost.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/DrawPowObj.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "graphdoc/views/GraphPropaty.h"
#include "graphdoc/views/objects/PowGraphDlg.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>

namespace {

// Tells CreateSimpleGraph to leave the profile's line style as constructed; -1 could not serve,
// since it is itself a style value in the table.
constexpr int kUnchanged = -2;
constexpr unsigned kProjectTemplate = 129;
constexpr unsigned kDataTemplate = 130;
constexpr int kHistoryType = 8;
constexpr int32_t kHistoryTickLabel = 3;

// The row position is the graph type and is also stored as the list's creation kind. Rows must
// keep their places: the code relies on the history graph being 8 and the trend monitor being 10.
const CGraphPageMaker::TypeRow kRows[CGraphPageMaker::kTypeCount] = {
    {graphcmd::kLineGraph, 0, 1, 0, 0, 0, -1},
    {graphcmd::kScatterGraph, 0, 1, 0, 0, 0, 0},
    {graphcmd::kTrendGraph, 0, 1, 0, 0, 0, -1},
    {graphcmd::kXDistributionMonitor, 1, 31, 2, 1, 2, kUnchanged},
    {graphcmd::kYDistributionMonitor, 1, 32, 2, 1, 2, kUnchanged},
    {graphcmd::kColumnMonitor, 1, 33, 2, 1, 2, kUnchanged},
    {graphcmd::kBarMonitor, 1, 34, 2, 1, 2, kUnchanged},
    {graphcmd::kCycleGraph, 0, 1, 0, 1, 0, -1},
    {graphcmd::kHistoryGraph, 2, 10, 0, 1, 0, -1},
    {graphcmd::kLineMonitor, 0, 1, 1, 1, 1, -1},
    {graphcmd::kTrendMonitor, 0, 1, 1, 1, 1, -1},
};

// The longest channel tank decides: counts of 120 and 300 give 300. Without a tank list or data
// the result is 1, so a range end taken from it is never 0.
int MaxDataCount(CKivDocBase& document)
{
    int count = 0;
    if (CDataTankList* tanks = document.GetChannelTankList())
        for (int i = 0; i < tanks->GetSize(); ++i)
            if (CDataTankObject* tank = tanks->GetObjectAt(i))
                count = std::max(count, tank->GetDataCount());
    return std::max(count, 1);
}

// The open project and measurement-data documents, as the graph dialogs list them.
std::vector<CKivDocBase*> SourceDocuments()
{
    std::vector<CKivDocBase*> all;
    // The order of the identifiers puts projects ahead of measurement data in the result.
    for (unsigned id : {kProjectTemplate, kDataTemplate}) {
        std::vector<CKivDocBase*> documents;
        if (GraphPageHost().DocumentsOfTemplate(id, documents))
            all.insert(all.end(), documents.begin(), documents.end());
    }
    return all;
}

void RefreshFrameTitles(CGraphViewDoc& page)
{
    fw::POSITION pos = page.GetFirstViewPosition();
    while (pos) {
        // GetNextView also advances pos, so skipping a missing or hidden view cannot stall the
        // loop.
        fw::CView* view = page.GetNextView(pos);
        if (!view || !view->IsWindowVisible())
            continue;
        if (fw::CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(true);
    }
}

// The page's legend and the source's test title over the page.
void AddLegendAndTitle(CGraphViewDoc& page, CKivDocBase& document)
{
    page.AddLegend();
    std::unique_ptr<CDrawTextObj> text;
    try {
        // Only a lack of memory is absorbed here; another exception passes on to BuildPage, which
        // gives up the whole page.
        text = std::make_unique<CDrawTextObj>(page.GetPageRect(), document.GetTestTitle());
        text->ResetSize();
    } catch (const std::bad_alloc&) {
        // The page stands without its title.
    }
    RefreshFrameTitles(page);
    if (text)
        page.AddObject(text.release());
}

// Builds a page while the panel's polling is stopped; a failure closes the
// half-made page and says so.
template <class Graph, class Build> Graph* BuildPage(Build&& build)
{
    // Declared outside the try block so that the handler can still reach a page that was opened
    // before the failure.
    CGraphViewDoc* page = nullptr;
    try {
        // Destroyed on leaving the try block, by return or by exception, hence before the handler
        // closes the page and shows its message.
        CPollingPause pause;
        page = GraphPageHost().OpenNewGraphPage();
        if (!page)
            return nullptr;
        return build(*page);
    } catch (const std::exception&) {
        if (page)
            page->OnCloseDocument();
        fw::AfxMessageBox(CGraphPageMaker::kTextCannotCreate);
        return nullptr;
    }
}

} // namespace

const CGraphPageMaker::TypeRow& CGraphPageMaker::Row(int type)
{
    if (type < 0 || type >= kTypeCount)
        fw::ThrowInvalidArgException();
    return kRows[type];
}

// Gives -1 for a command that makes no graph; check for it before calling Row, which throws on a
// type outside the table.
int CGraphPageMaker::TypeOfCommand(unsigned command)
{
    for (int type = 0; type < kTypeCount; ++type)
        if (kRows[type].command == command)
            return type;
    return -1;
}

CGraphPageMaker::CGraphPageMaker()
{
    // Entry 0 stays empty; entry 1 remembers the channel of the last
    // spectrum, first channel 1 of the used tanks over the elapsed time.
    m_spectrum.Add(nullptr);
    auto* series = new CGraphPrf;
    series->m_xChannels = {CKivDocBase::kTimeChannel};
    series->m_yChannels = {0};
    series->m_xListKinds = {CKivDocBase::kChannelList};
    series->m_yListKinds = {CKivDocBase::kChannelList};
    m_spectrum.Add(series);
}

// Returns null after a cancel or a failed build. The dialog works on the local list, and the graph
// is then given that same list.
CSimpleGraphObj* CGraphPageMaker::CreateSimpleGraph(CKivDocBase& document, int type)
{
    const TypeRow& row = Row(type);
    CSimpleGraphPrfList list;
    try {
        auto profile = std::make_unique<CGraphPrf>();
        if (row.markerKind != kUnchanged)
            profile->m_lineStyle = static_cast<int16_t>(row.markerKind);
        if (type == kHistoryType)
            profile->m_xTickLabel = kHistoryTickLabel;
        profile->m_docIdent = document.GetDocIdent();
        profile->m_strSourceName = document.GetTitle();
        // Rows with monitor 1 start with the fixed maximum range; the others end at the longest
        // tank's present count.
        profile->m_rangeEnd = row.monitor == 1 ? graphdata::kMaxMonitorRange : MaxDataCount(document);
        list.Add(profile.release());
    } catch (const std::bad_alloc& e) {
        fw::ReportException(e);
        return nullptr;
    }
    list.m_creationKind = type;
    list.m_autoScroll = type == 10 ? 1 : 0;
    CGraphPropaty dialog(list, row.kind, row.subMode);
    dialog.m_nMonitor = row.monitor;
    dialog.m_nProjectOnly = row.projectOnly;
    if (dialog.DoModal() != fw::IDOK)
        return nullptr;
    // The lambda may capture locals by reference because BuildPage runs it before returning.
    return BuildPage<CSimpleGraphObj>([&](CGraphViewDoc& page) {
        auto graph = std::make_unique<CSimpleGraphObj>(page.GetPageRect(), row.kind, row.subMode);
        graph->GraphDraw().m_dataMode = row.dataMode;
        graph->SetPrfList(list);
        // Taken before release() empties the smart pointer; from AddObject on, the graph belongs
        // to the page.
        CSimpleGraphObj* made = graph.get();
        page.AddObject(graph.release());
        AddLegendAndTitle(page, document);
        return made;
    });
}

CDrawPowObj* CGraphPageMaker::CreatePowerSpectrumGraph(CKivDocBase& document)
{
    // The profile used below is entry 1, so two entries are needed; the constructor adds them.
    if (m_spectrum.GetSize() < 2)
        fw::ThrowInvalidArgException();
    // This is the maker's lasting profile, not a copy: the document set here stays in it even if
    // the dialog is cancelled, and the channels stay as they were last left.
    CGraphPrf& profile = *m_spectrum.GetAt(1);
    profile.m_docIdent = document.GetDocIdent();
    profile.m_strSourceName = document.GetTitle();
    profile.m_rangeEnd = MaxDataCount(document);
    // The source is recorded both in the profile and in m_pow, so change the two together.
    m_spectrum.m_pow.m_docIdent = document.GetDocIdent();
    m_spectrum.m_pow.m_strName = document.GetTitle();
    CPowGraphDlg dialog(m_spectrum, SourceDocuments());
    if (dialog.DoModal() != fw::IDOK)
        return nullptr;
    return BuildPage<CDrawPowObj>([&](CGraphViewDoc& page) {
        auto graph = std::make_unique<CDrawPowObj>(page.GetPageRect());
        graph->GraphDraw().m_dataMode = 0;
        graph->SetPrfList(m_spectrum);
        CDrawPowObj* made = graph.get();
        page.AddObject(graph.release());
        AddLegendAndTitle(page, document);
        return made;
    });
}

CGraphPageMaker& GraphPageMaker()
{
    // Built on the first call and kept until the program ends, which is what lets one spectrum
    // start from the settings of the one before.
    static CGraphPageMaker maker;
    return maker;
}
