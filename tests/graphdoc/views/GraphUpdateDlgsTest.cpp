/*
 * Checks how the plot range entered by the user reaches the objects of a page. The view opens the
 * range dialog on its document, a scripted handler fills in the sample numbers, and on OK the view
 * sends update hints to the page. A stub object on that page records the hints in the order they
 * arrive. The second test runs the dialog alone to check its upper limit.
 */
#include "chart/model/GraphUpdateHints.h"
#include "docbase/graphpage/DrawObj.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "tests/support/graphdoc/GraphPageHostStub.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/views/GraphUpdateDlgs.h"
#include "graphdoc/views/GraphView.h"
#include "tests/support/ui/DialogFixture.h"

namespace {

using appuitest::Click;

// Records the plot-range hints it gets.
class CRangeStub : public CDrawObj {
public:
    // Hints that carry some other object, or none, are dropped, because the cast then gives null.
    intptr_t OnUpdate(intptr_t hint, fw::CObject* object) override
    {
        if (auto* step = dynamic_cast<CUpdateGraphStep*>(object))
            seen.push_back({hint, step->m_key, step->m_first, step->m_second});
        return 0;
    }
    // The defaulted comparison lets a test compare the whole sequence at once, including its order
    // and length.
    struct Seen {
        intptr_t hint;
        int32_t key, first, last;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
};

// The host is declared before its installation and so outlives it. The document is a member and
// must not delete itself, hence the switched-off auto-delete.
class GraphUpdateDlgsTest : public appuitest::DialogFixture {
protected:
    GraphUpdateDlgsTest() : scope(host)
    {
        RegisterGraphDocClasses();
        host.m_documents[129] = {};
        host.m_documents[130] = {};
        doc.m_bAutoDelete = false;
        doc.m_pageSize = fw::CSize(400, 300);
        doc.SetTitle("g.kivg");
        view.AttachDocument(&doc);
    }
    // Detaches the view while both it and the document still exist, since members are destroyed
    // after this body has run.
    ~GraphUpdateDlgsTest() override { view.AttachDocument(nullptr); }

    kivtest::GraphPageHostStub host;
    fw::ScopedInstall<IGraphPageHost> scope;
    CGraphViewDoc doc;
    CGraphView view;
};

TEST_F(GraphUpdateDlgsTest, PlotRangeGoesToThePageTwiceForDataGraphs)
{
    auto* stub = new CRangeStub;
    doc.AddObject(stub);
    dialogs.On(CGraphUpdateDlg::IDD, [](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CGraphUpdateDlg::IDC_TITLE), "グラフ名：g.kivg");
        d.GetDlgItem(CGraphUpdateDlg::IDC_START)->SetWindowText("11");
        d.GetDlgItem(CGraphUpdateDlg::IDC_END)->SetWindowText("200");
        Click(d, fw::IDOK);
        return 0;
    });
    view.OnUpdatePlotRange();
    using Seen = CRangeStub::Seen;
    // The dialog counts samples from 1 and the hints count from 0, so 11 to 200 arrives as 10 to
    // 199. The same range is sent twice under hint 24, first with key 2 and then with key 5.
    EXPECT_EQ(stub->seen, (std::vector<Seen>{{24, 2, 10, 199}, {24, 5, 10, 199}}));
}

// An end of 10000001 is refused with a prompt. The dialog stays open after that, so the handler
// has to cancel it.
TEST_F(GraphUpdateDlgsTest, RangeLimits)
{
    services.prompt.ExpectText("", fw::IDOK);
    dialogs.On(CGraphUpdateDlg::IDD, [](fw::CDialog& d) {
        d.GetDlgItem(CGraphUpdateDlg::IDC_END)->SetWindowText("10000001");
        Click(d, fw::IDOK);
        EXPECT_FALSE(d.IsEnded());
        Click(d, fw::IDCANCEL);
        return 0;
    });
    CGraphUpdateDlg dialog(&doc);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

} // namespace
