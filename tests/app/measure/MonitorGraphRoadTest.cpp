// A live graph as a user makes it: a calculated channel typed on the
// project's page, a 経過モニタ graph of it from the graph menu, the panel
// opened against kivsim and monitoring switched on; the graph then follows
// the channel's values poll by poll.

#include "tests/app/measure/MeasurementRoadFixture.h"

#include "chart/model/GraphParamArray.h"
#include "common/calc/MoniSPTankData.h"
#include "docbase/naming/NameListModel.h"
#include "docview/naming/NameListCtrl.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/ProfileTanks.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "graphdoc/views/GraphDataPages.h"
#include "graphdoc/views/GraphPageMaker.h"
#include "graphdoc/views/GraphPropaty.h"
#include "project/views/pages/PrjExChView.h"

#include <QItemSelectionModel>
#include <QTableWidget>

#include <cmath>

namespace shelltest {
namespace {

constexpr int kCalcChannel = CBoxArray::kFirstCalcChannel;
constexpr unsigned kElapsedMonitorCommand = 32822;

class MonitorGraphRoadTest : public MeasurementRoadFixture {
protected:
    CMainFrame* Main() { return dynamic_cast<CMainFrame*>(app.GetMainWnd()); }
    void Command(unsigned id) { app.GetMainWnd()->OnCmdMsg(id, fw::CN_COMMAND, nullptr); }

    // The first calculated channel, named and given `formula` on the
    // project's calculated-channel page as the cell editor hands them over.
    bool TypeCalcChannel(const char* name, const char* formula)
    {
        Command(prjcmd::kPageCalc);
        auto* frame = dynamic_cast<CProjectFrame*>(Main()->MDIGetActive());
        auto* page = frame ? dynamic_cast<CPrjExChView*>(frame->GetActiveView()) : nullptr;
        return page && page->SetSheetText(0, CPrjExChView::kColName, fw::CString(name), 1) &&
               page->SetSheetText(0, CPrjExChView::kColFunction, fw::CString(formula), 1);
    }

    // 経過モニタ from the graph menu of the active project, the channels
    // picked as Y in the plot-data dialog; the page's graph.
    CSimpleGraphObj* MakeElapsedMonitor(const std::vector<int>& channels)
    {
        dialogs.On(CGraphPropaty::IDD, [channels](fw::CDialog& base) -> int {
            auto& d = static_cast<CGraphPropaty&>(base);
            CNameListCtrl& y = *d.DataPage()->YList();
            for (int channel : channels)
                for (int row = 0; row < y.GetItemCount(); ++row)
                    if (y.GetItemData(row) == CNameListModel::ItemData(profilelist::kMonitorChannels, channel))
                        y.Table()->selectionModel()->select(y.Table()->model()->index(row, 0),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
            appuitest::Click(d, CGraphPropaty::IDC_CREATE);
            d.OnOK();
            return d.GetResult();
        });
        Command(kElapsedMonitorCommand);
        fw::CMDIChildWnd* child = Main()->MDIGetActive();
        auto* page = child ? dynamic_cast<CGraphViewDoc*>(child->GetActiveDocument()) : nullptr;
        if (!page)
            return nullptr;
        for (CDrawObj* object : page->GetObjects())
            if (auto* graph = dynamic_cast<CSimpleGraphObj*>(object))
                return graph;
        return nullptr;
    }

    // The project's window in front again, as a click on it makes it.
    void ActivateProject(CKIV5980Doc& doc)
    {
        fw::POSITION pos = doc.GetFirstViewPosition();
        fw::CView* view = pos ? doc.GetNextView(pos) : nullptr;
        if (fw::CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
            if (auto* child = dynamic_cast<fw::CMDIChildWnd*>(frame))
                Main()->MDIActivate(child);
    }
};

TEST_F(MonitorGraphRoadTest, AnElapsedMonitorOfACalculatedChannelFollowsThePanelsPolls)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(TypeCalcChannel("twice", "CH(1)*2+1"));
    CSimpleGraphObj* graph = MakeElapsedMonitor({0, kCalcChannel});
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GraphDraw().GetSeriesCount(), 2);
    CGraphParamArray& input = *graph->GraphDraw().GetSeries(0);
    CGraphParamArray& calc = *graph->GraphDraw().GetSeries(1);
    ASSERT_EQ(calc.GetItemCount(), 2);
    EXPECT_EQ(calc.GetItemTank(1)->GetName(), "twice");

    ActivateProject(*doc);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    wnd->ExecuteCommand(ID_MONITORING);
    constexpr int kSamples = 5;
    ASSERT_TRUE(Pump([&] { return calc.GetUsableCount() >= kSamples; }, 20))
        << "the graph never showed a polled value of the calculated channel";
    wnd->KeisokuPanel().StopPolling();

    // Every sample is the formula of the input channel's value of the same
    // poll, and kivsim's values move on by one step a poll.
    CDataTankObject* x = input.GetItemTank(1);
    CDataTankObject* y = calc.GetItemTank(1);
    const int count = y->GetDataCount();
    ASSERT_EQ(x->GetDataCount(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_DOUBLE_EQ(y->GetValue(i), x->GetValue(i) * 2 + 1) << i;
    const double step = x->GetValue(1) - x->GetValue(0);
    EXPECT_GT(step, 0);
    for (int i = 2; i < count; ++i)
        EXPECT_NEAR(x->GetValue(i) - x->GetValue(i - 1), step, std::fabs(step) * 1e-6) << i;
    EXPECT_EQ(calc.GetItemTank(0), doc->GetMonitorChannelSet().GetTimeTank()) << "over the elapsed time";
}

} // namespace
} // namespace shelltest
