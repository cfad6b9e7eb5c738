// The graph-list page's grid and plot-line commands reach the list graph's
// dialogs; a confirmed dialog drops the cached row pictures and marks the
// project modified, a cancelled one leaves both.

#include "tests/project/views/ProjectWindowFixture.h"

#include "chart/model/GraphListObj.h"
#include "chart/model/ListGraphDialogs.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docview/graphpage/QtBitmap.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "grid/model/DrawCell.h"
#include "grid/model/PaneStyle.h"
#include "project/views/pages/PrjGraphView.h"
#include "tests/support/project/ProjectListGraphStub.h"

namespace prjview {
namespace {

// The fakes and the fixture let the page's commands run without real dialogs. This class hands the
// same list to whichever project asks, CountingDialogs changes a value and confirms or cancels,
// and the fixture installs both before opening the page. PaintRow fills the picture cache whose
// loss or survival the tests look for. The list stays owned by this object.
class OneListGraph : public IProjectListGraph {
public:
    CGraphListObj* ListGraph(CKIV5980Doc&) override { return &list; }
    CGraphListObj list;
};

// Each of the two line dialogs counts its call and writes a recognisable value, 4 or 7, before
// returning confirm. The value is written even on a cancel, so the return value alone tells the
// caller what to do. The other dialogs always report a cancel.
class CountingDialogs : public IListGraphDialogs {
public:
    bool EditLabels(CGraphListObj&) override { return false; }
    bool EditScales(CGraphListObj&) override { return false; }
    bool EditDrawTypes(CGraphListObj&) override { return false; }
    bool EditGridLines(GrFrameRec& frame) override
    {
        ++grid;
        frame.m_frameWidth = 4;
        return confirm;
    }
    bool EditPlotLines(tSeriesStyle& style) override
    {
        ++plot;
        style.lineColor = 7;
        return confirm;
    }
    int grid = 0;
    int plot = 0;
    bool confirm = true;
};

class GraphListLineDialogsTest : public ProjectWindowFixture {
protected:
    void Open()
    {
        // The list gets its one row before the page opens, so that row 0 exists when it is
        // painted.
        graph.list.ShapeRows({true});
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        FrameOf(doc)->OnPageCommand(prjcmd::kPageGraphList);
        page = dynamic_cast<CPrjGraphView*>(FrameOf(doc)->GetActiveView());
        ASSERT_NE(page, nullptr);
        // Creating the project and changing pages may leave the flag set, so it is cleared for the
        // tests to start from.
        doc->SetModifiedFlag(false);
    }
    // Paints row 0's graph, which caches its picture.
    void PaintRow()
    {
        // Builds by hand the drawing record for row 0, column 0, with one 200 by 120 rectangle for
        // both the cell and its text.
        CZELDrawCell cell;
        CZELPaneStyle pane;
        cell.m_format = pane.m_format;
        cell.m_pDC = &dc;
        cell.m_nRow = 0;
        cell.m_nCol = 0;
        cell.m_rcCell = fw::CRect(0, 0, 200, 120);
        cell.m_rcText = cell.m_rcCell;
        page->DrawSheetCell(cell);
    }
    bool Enabled(unsigned id)
    {
        fw::CCmdUI ui(id);
        page->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }

    OneListGraph graph;
    // Declared after the object it installs. Members are destroyed in reverse order, so the
    // installation ends while graph still exists. The pairs below follow the same order.
    fw::ScopedInstall<IProjectListGraph> installGraph{graph};
    CountingDialogs dialogs;
    fw::ScopedInstall<IListGraphDialogs> installDialogs{dialogs};
    CQtBitmapMaker bitmaps;
    fw::ScopedInstall<IBitmapMaker> installBitmaps{bitmaps};
    fw::RecordingSink sink;
    fw::CDC dc{&sink};
    CKIV5980Doc* doc = nullptr;
    CPrjGraphView* page = nullptr;
};

TEST_F(GraphListLineDialogsTest, ConfirmedDialogsReachTheListAndDropThePictures)
{
    Open();
    struct Case {
        const char* name;
        unsigned id;
        // Points to the counter the command should raise, so one loop can check that each command
        // reaches its own dialog.
        int CountingDialogs::*runs;
    } cases[] = {
        {"grid lines", graphcmd::kGrid, &CountingDialogs::grid},
        {"plot lines", graphcmd::kPlotLines, &CountingDialogs::plot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Enabled(c.id));
        // Painted again for each case, because the previous command has dropped the picture.
        PaintRow();
        // Makes sure a picture was cached, since otherwise its absence after the command would
        // prove nothing.
        ASSERT_TRUE(page->HasRowGraph(0));
        // The previous case left the project modified, so the flag is cleared to test this command
        // alone.
        doc->SetModifiedFlag(false);
        FrameOf(doc)->ExecuteCommand(c.id);
        EXPECT_EQ(dialogs.*c.runs, 1);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FALSE(page->HasRowGraph(0)) << "the row is drawn anew";
    }
    EXPECT_EQ(graph.list.m_frame.m_frameWidth, 4);
    // The edited frame is passed on to the row as well as kept in the list.
    EXPECT_EQ(graph.list.GetRow(0)->Frame().m_frameWidth, 4);
    EXPECT_EQ(graph.list.m_style.lineColor, 7);
}

TEST_F(GraphListLineDialogsTest, ACancelledDialogKeepsPicturesAndTheProjectUnmodified)
{
    Open();
    // The dialogs are still called and counted, but report a cancel.
    dialogs.confirm = false;
    PaintRow();
    ASSERT_TRUE(page->HasRowGraph(0));
    FrameOf(doc)->ExecuteCommand(graphcmd::kGrid);
    FrameOf(doc)->ExecuteCommand(graphcmd::kPlotLines);
    EXPECT_EQ(dialogs.grid, 1);
    EXPECT_EQ(dialogs.plot, 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(page->HasRowGraph(0));
}

TEST_F(GraphListLineDialogsTest, WithoutAListGraphTheCommandsAreDisabled)
{
    Open();
    kivtest::ProjectListGraphStub none;
    // Takes the place of the fixture's list graph while the page stays open, so the commands have
    // to ask for the graph each time their state is updated.
    fw::ScopedInstall<IProjectListGraph> installNone{none};
    EXPECT_FALSE(Enabled(graphcmd::kGrid));
    EXPECT_FALSE(Enabled(graphcmd::kPlotLines));
}

} // namespace
} // namespace prjview
