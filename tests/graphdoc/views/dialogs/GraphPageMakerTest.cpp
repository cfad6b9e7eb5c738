// Graph pages made from a data document: the profile each graph type
// starts from, the page with graph, legend and title under paused polling,
// nothing made when the settings are cancelled, and the spectrum settings
// kept from one spectrum graph to the next.

#include "chart/model/GraphDocumentLookup.h"
#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "docbase/doc/KivDocBase.h"
#include "framework/core/ServiceSlot.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "tests/support/project/PollingPauseSpy.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/graphdoc/GraphPageHostStub.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/DrawPowObj.h"
#include "graphdoc/model/objects/GraphObjectClasses.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "docview/naming/NameListCtrl.h"
#include "graphdoc/views/GraphDataPages.h"
#include "graphdoc/views/GraphPageMaker.h"
#include "graphdoc/views/GraphPropaty.h"
#include "graphdoc/views/objects/PowGraphDlg.h"
#include "project/model/ProjectHost.h"
#include "tests/support/ui/DialogFixture.h"
#include "tests/support/project/ProjectHostStub.h"
#include "tests/support/data/DataDocHostScope.h"

#include <QItemSelectionModel>
#include <QTableWidget>

#include <memory>

namespace {

using appuitest::Click;

// A small document with three channels, named T, V and V. Its tank list is a member, so the
// pointer from GetChannelTankList is valid only as long as the document lives.
class EmptyTanks : public CKivDocBase {
public:
    explicit EmptyTanks(int samples)
    {
        m_docIdent = CDocIdent(4, 44);
        SetTitle("run.kivd");
        SetTestTitle("engine test");
        for (int c = 0; c < 3; ++c) {
            auto* tank = new CFltDataTank;
            tank->SetName(c == 0 ? "T" : "V");
            // Each value equals its index; with 25 samples the values run from 0 to 24, and the
            // dialog shows a range end of 25.
            for (int i = 0; i < samples; ++i)
                tank->SetValue(i, i);
            m_list.AddTank(tank, false);
        }
    }
    CDataTankList* GetChannelTankList() override { return &m_list; }
    CDataTankList m_list;
};

// Makes a real page document for each request and keeps it, so a test can count the pages and look
// into them after the maker has returned.
class PageHost : public kivtest::GraphPageHostStub {
public:
    CGraphViewDoc* OpenNewGraphPage() override
    {
        auto page = std::make_unique<CGraphViewDoc>();
        page->m_bAutoDelete = false;
        // A fixed size gives the layout check known bounds to compare the graph's position with.
        page->m_pageSize = fw::CSize(2000, 1400);
        pages.push_back(std::move(page));
        // The raw pointer stays good when the vector grows, since only the unique_ptrs move and
        // not the documents they hold.
        return pages.back().get();
    }
    std::vector<std::unique_ptr<CGraphViewDoc>> pages;
};

// Writes the pausing and resuming of polling into one string, so a test can check the order as
// well as the number of calls. meter has to point to a profile before MeterProfile is called.
class PollingLog : public kivtest::ProjectHostStub {
public:
    CMeterInterfacePrf& MeterProfile() override { return *meter; }
    CADSetPrf& AdDefaults() override { return ad; }
    CMeterInterfacePrf* meter = nullptr;
    CADSetPrf ad;
    std::string log;
    // The callbacks append to log through this, so log is declared first and outlives panel.
    kivtest::PollingPauseSpy panel{[this] { log += "stop "; }, [this] { log += "restart "; }};
};

// Member order matters here. documents comes first, so it is in place while doc is built and
// destroyed, and the three stubs precede the scopes that install them, so each is uninstalled
// before it goes away.
class GraphPageMakerTest : public appuitest::DialogFixture {
protected:
    kivtest::DataDocHostScope documents;
    GraphPageMakerTest() : hostScope(host), pollingScope(polling), lookupScope(lookup)
    {
        RegisterGraphDocClasses();
        RegisterGraphObjectClasses();
        host.m_documents[129] = {};
        host.m_documents[130] = {&doc};
        // The maker's side finds documents by ident, so doc is entered here as well as in the
        // host's list.
        lookup.Add(doc.GetDocIdent(), &doc);
    }

    EmptyTanks doc{25};
    PageHost host;
    PollingLog polling;
    kivtest::GraphDocumentLookupStub lookup;
    fw::ScopedInstall<IGraphPageHost> hostScope;
    fw::ScopedInstall<IProjectHost> pollingScope;
    fw::ScopedInstall<IGraphDocumentLookup> lookupScope;
    CGraphPageMaker maker;
};

TEST_F(GraphPageMakerTest, CommandsMapToTheirGraphTypes)
{
    EXPECT_EQ(CGraphPageMaker::TypeOfCommand(32870), 0);
    EXPECT_EQ(CGraphPageMaker::TypeOfCommand(32871), 1);
    EXPECT_EQ(CGraphPageMaker::TypeOfCommand(32815), 8);
    EXPECT_EQ(CGraphPageMaker::TypeOfCommand(32822), 10);
    // A command that belongs to no graph type gives -1, which must not be used as a row index.
    EXPECT_EQ(CGraphPageMaker::TypeOfCommand(32940), -1);
    EXPECT_EQ(CGraphPageMaker::Row(5).subMode, 33);
}

TEST_F(GraphPageMakerTest, TheDialogStartsFromTheTypesProfile)
{
    // Some columns are named differently from the fields they are compared with: marker is checked
    // against m_lineStyle, values against m_rangeEnd and firstSetting against m_xTickLabel.
    struct Row {
        const char* name;
        int type;
        int16_t marker;
        int32_t values;
        int32_t firstSetting;
        int scroll;
    };
    // A history graph's range counts cycles, which start as one. A monitor
    // reads a project only: the data document it was asked from is not
    // offered, so its dialog starts without a document (range 1 to 1).
    const Row rows[] = {
        {"line", 0, -1, 25, 1, 0},
        {"scatter", 1, 0, 25, 1, 0},
        {"line monitor", 9, -1, 1, 1, 0},
        {"elapsed monitor", 10, -1, 1, 1, 1},
        {"history", 8, -1, 1, 3, 0},
    };
    for (const Row& r : rows) {
        // One handler is registered per pass and used up by the CreateSimpleGraph call below, so
        // capturing r by reference is enough.
        dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
            auto& d = static_cast<CGraphPropaty&>(base);
            const CSimpleGraphPrfList& list = d.GetPrfList();
            EXPECT_EQ(d.m_nMonitor, CGraphPageMaker::Row(r.type).monitor) << r.name;
            EXPECT_EQ(list.m_creationKind, r.type) << r.name;
            EXPECT_EQ(list.m_autoScroll, r.scroll) << r.name;
            EXPECT_EQ(list.GetAt(0)->m_lineStyle, r.marker) << r.name;
            EXPECT_EQ(list.GetAt(0)->m_rangeEnd, r.values) << r.name;
            EXPECT_EQ(list.GetAt(0)->m_xTickLabel, r.firstSetting) << r.name;
            const bool projectOnly = CGraphPageMaker::Row(r.type).projectOnly == 1;
            // A graph type that reads projects only must start with an empty ident, even though
            // doc was passed to the maker.
            EXPECT_EQ(list.GetAt(0)->m_docIdent, projectOnly ? CDocIdent() : doc.GetDocIdent()) << r.name;
            return fw::IDCANCEL;
        });
        EXPECT_EQ(maker.CreateSimpleGraph(doc, r.type), nullptr) << r.name;
    }
    // Cancelled: no page, polling untouched.
    EXPECT_TRUE(host.pages.empty());
    // An empty log shows that polling is paused only once the settings are accepted, not while the
    // dialog is open.
    EXPECT_EQ(polling.log, "");
}

TEST_F(GraphPageMakerTest, ALineGraphPageHoldsGraphLegendAndTestTitle)
{
    dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
        auto& d = static_cast<CGraphPropaty&>(base);
        CGraphDataPage& page = *d.DataPage();
        // Picks X row 0 and Y row 1, the one pair from which Create makes a single plot line.
        for (auto [list, row] : {std::pair{page.XList(), 0}, std::pair{page.YList(), 1}}) {
            QTableWidget* table = list->Table();
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        Click(d, CGraphPropaty::IDC_CREATE);
        // OnOK ends the dialog, so its result stands and the IDCANCEL returned afterwards has no
        // effect; the non-null graph below depends on that.
        d.OnOK();
        return fw::IDCANCEL;
    });
    CSimpleGraphObj* graph = maker.CreateSimpleGraph(doc, 0);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(host.pages.size(), 1u);
    CGraphViewDoc& page = *host.pages[0];
    // Exactly one pause, already over when the maker returns.
    EXPECT_EQ(polling.log, "stop restart ");
    const fw::CRect area = graph->GetPosition();
    EXPECT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= 2000 && area.bottom <= 1400);
    EXPECT_GT(area.Width(), 1000);
    EXPECT_EQ(graph->GetCreationKind(), 0);
    // The dialog's row 0 is a template and draws nothing, so one created line gives one series.
    EXPECT_EQ(graph->GraphDraw().GetSeriesCount(), 1);
    const auto& objects = page.GetObjects();
    ASSERT_EQ(objects.size(), 3u);
    // The order in the page is fixed: graph, then legend, then title.
    EXPECT_EQ(objects[0], graph);
    EXPECT_TRUE(IsKindOfClassName(objects[1], "CDrawLegObj"));
    auto* title = dynamic_cast<CDrawTextObj*>(objects[2]);
    ASSERT_NE(title, nullptr);
    // The text comes from the document's test title and not from its file title, run.kivd.
    EXPECT_EQ(title->m_strText, "engine test");
}

// Two handlers are queued under the same id and used in the order they were registered: the first
// accepts the dialog with changed settings, the second only looks at what it starts with and
// cancels.
TEST_F(GraphPageMakerTest, TheSecondSpectrumStartsFromTheFirstsSettings)
{
    // Starts at -1, a value no button gives, so a second dialog that never opened would fail the
    // check.
    int windowShown = -1;
    dialogs.On(CPowGraphDlg::IDD, [&](fw::CDialog& d) -> int {
        d.GetDlgItemAs<fw::CListBox>(CPowGraphDlg::IDC_CHANNELS)->SetCurSel(1);
        // The window buttons have consecutive ids from IDC_WINDOW, so an offset of 2 is the third
        // button and m_nWindow becomes 2.
        d.GetDlgItemAs<fw::CButton>(CPowGraphDlg::IDC_WINDOW + 2)->Click();
        d.OnOK();
        return fw::IDCANCEL;
    });
    dialogs.On(CPowGraphDlg::IDD, [&](fw::CDialog& d) -> int {
        windowShown = static_cast<CPowGraphDlg&>(d).m_nWindow;
        return fw::IDCANCEL;
    });
    CDrawPowObj* spectrum = maker.CreatePowerSpectrumGraph(doc);
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->GetPowPrf().m_channel, 1);
    ASSERT_EQ(host.pages.size(), 1u);
    EXPECT_TRUE(IsKindOfClassName(host.pages[0]->GetObjects()[1], "CDrawPowLegObj"));
    // The same maker is asked again; the cancelled dialog yields no graph and the page count stays
    // at 1.
    EXPECT_EQ(maker.CreatePowerSpectrumGraph(doc), nullptr);
    EXPECT_EQ(windowShown, 2);
    EXPECT_EQ(host.pages.size(), 1u);
}

} // namespace
