// The graph list's axis, label, draw-method, grid and plot-line commands
// reach the time list graph's dialogs; a confirmed one marks the document
// modified, a label change also gives the legend column the list's font.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "chart/model/GraphTimeListObj.h"
#include "chart/model/ListGraphDialogs.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataGraphView.h"
#include "docbase/resources/GraphCommandIds.h"
#include "grid/model/GridStyle.h"

namespace dataview {
namespace {

// Takes the place of the real dialogs: each call adds one to runs and returns confirm as the
// user's answer, so a test can tell how often a dialog ran and choose its outcome.
class AnsweringDialogs : public IListGraphDialogs {
public:
    bool EditLabels(CGraphListObj& list) override
    {
        ++runs;
        // An unusual height that the test can recognise later in the grid's sheet pane, as proof
        // that the legend font was passed on.
        list.m_legendFont.lfHeight = -31;
        return confirm;
    }
    bool EditScales(CGraphListObj&) override { return ++runs, confirm; }
    bool EditDrawTypes(CGraphListObj&) override { return ++runs, confirm; }
    bool EditGridLines(GrFrameRec&) override { return ++runs, confirm; }
    bool EditPlotLines(tSeriesStyle&) override { return ++runs, confirm; }
    int runs = 0;
    bool confirm = true;
};

class GraphListDialogs : public DataViewFixture {
protected:
    // Hides the base fixture's member of the same name, which that class still checks on its own.
    // It must stand before installDialogs, so that it is built before being installed and
    // destroyed after being removed.
    AnsweringDialogs dialogs;
    fw::ScopedInstall<IListGraphDialogs> installDialogs{dialogs};
};

TEST_F(GraphListDialogs, EachCommandRunsItsDialogAndAConfirmedOneModifiesTheDocument)
{
    CKivDataDoc* doc = OpenData(20);
    ASSERT_NE(doc, nullptr);
    FrameOf(doc)->OnDataView(prjcmd::kPageGraphList);
    auto* view = ViewOf<CKivDataGraphView>(doc);
    ASSERT_NE(view, nullptr);
    const unsigned ids[] = {graphcmd::kAxes, graphcmd::kLabels,
                            graphcmd::kDrawTypes, graphcmd::kGrid,
                            graphcmd::kPlotLines};
    for (bool confirm : {false, true}) {
        dialogs.confirm = confirm;
        for (unsigned id : ids) {
            SCOPED_TRACE(testing::Message() << "command " << id << (confirm ? " confirmed" : " cancelled"));
            // Cleared before every command, otherwise the flag from the previous confirmed dialog
            // would make the next check pass.
            doc->SetModifiedFlag(false);
            // runs keeps counting over all ten rounds, so the difference is tested: exactly one
            // dialog for one command, cancelled or not.
            const int before = dialogs.runs;
            FrameOf(doc)->ExecuteCommand(id);
            EXPECT_EQ(dialogs.runs, before + 1);
            EXPECT_EQ(doc->IsModified(), confirm);
        }
    }
    // Read after the confirmed round, in which the label command set -31 on the list's legend
    // font.
    EXPECT_EQ(view->GetGrid()->GetStyle()->GetPane(kPaneSheet).m_format.lf.lfHeight, -31)
        << "the legend column takes the list's legend font";
}

} // namespace
} // namespace dataview
