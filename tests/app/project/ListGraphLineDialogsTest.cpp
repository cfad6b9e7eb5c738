// The graph list's grid and plot-line commands in the running program open
// the graph pages' dialogs on the project's own list graph and give every
// row what the user chose.

#include "tests/app/shell/ShellFixture.h"

#include "app/shell/GraphListHooks.h"
#include "app/shell/MainFrame.h"
#include "chart/views/ListGraphDlgs.h"
#include "chart/views/ListGraphGrids.h"
#include "chart/model/GraphParamArray.h"
#include "docbase/resources/GraphCommandIds.h"
#include "framework/ui/Controls.h"
#include "framework/ui/Menu.h"
#include "grid/views/GridPane.h"
#include "graphdoc/views/GraphGrid.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/ProjectFrame.h"
#include "project/views/pages/PrjGraphView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

namespace shelltest {
namespace {

// The plot-line dialog by its resource ids: its header names a profile
// list of the graph pages that this file cannot see beside the list
// graph's own.
constexpr unsigned kPlotLineDialog = 182;
// Control ids inside the plot-line dialog: the list of lines, the line colour and the symbol size.
constexpr int kLines = 1109;
constexpr int kLineColor = 1135;
constexpr int kSize = 1138;

// Opens the graph list of a new project and keeps its frame, page and list graph, so that a test
// can send a command to the frame and then read the result from the list.
class ListGraphLineDialogsTest : public ShellTest {
protected:
    // Has to run before the other members are used. It leaves the project unmodified, so a flag
    // set afterwards comes from the command under test.
    void OpenGraphList()
    {
        ASSERT_TRUE(Start());
        app.CloseAllDocuments(false);
        app.OnFileNew();
        auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        ASSERT_NE(main, nullptr);
        frame = dynamic_cast<CProjectFrame*>(main->MDIGetActive());
        ASSERT_NE(frame, nullptr);
        frame->OnPageCommand(prjcmd::kPageGraphList);
        page = dynamic_cast<CPrjGraphView*>(frame->GetActiveView());
        ASSERT_NE(page, nullptr);
        list = page->GetListGraph();
        ASSERT_NE(list, nullptr);
        // GetRow can return null for a row index, so the rows that exist are counted. At least one
        // is required, or the row loops in the tests would pass without checking anything.
        for (int r = 0; r < list->GetRowCount(); ++r)
            if (list->GetRow(r))
                ++rows;
        ASSERT_GT(rows, 0);
        // A new project may already count as modified by the time its page is open; the flag is
        // cleared so the tests can tell what the dialog did.
        page->GetProjectDoc()->SetModifiedFlag(false);
    }

    CProjectFrame* frame = nullptr;
    CPrjGraphView* page = nullptr;
    CGraphListObj* list = nullptr;
    int rows = 0;
};

TEST_F(ListGraphLineDialogsTest, TheGridDialogSetsEveryRowsGridLines)
{
    OpenGraphList();
    // The handler is registered first, because the command opens the dialog and returns after the
    // handler has played the user's part.
    dialogs.On(CGraphGrid::IDD, [](fw::CDialog& d) {
        d.GetDlgItemAs<fw::CComboBox>(CGraphGrid::IDC_MAIN_X)->UserSelect(3);
        d.OnOK();
        return 0;
    });
    frame->ExecuteCommand(graphcmd::kGrid);
    // The choice is checked in two places: the list's own frame settings and those of the existing
    // rows, to which the list hands it on. Entry 3 of the box is width 3.
    EXPECT_EQ(list->m_frame.m_xGridMajorWidth, 3);
    for (int r = 0; r < list->GetRowCount(); ++r) {
        if (CListGraphDraw* row = list->GetRow(r)) {
            EXPECT_EQ(row->Frame().m_xGridMajorWidth, 3) << "row " << r;
        }
    }
    EXPECT_TRUE(page->GetProjectDoc()->IsModified());
}

TEST_F(ListGraphLineDialogsTest, ThePlotLineDialogShowsOneLineAndSetsEveryRowsFirstSeries)
{
    OpenGraphList();
    // A copy, not a reference: the command changes m_style, and the old values are needed
    // afterwards.
    const tSeriesStyle before = list->m_style;
    dialogs.On(kPlotLineDialog, [&](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemAs<fw::CListBox>(kLines)->GetCount(), 1) << "one line stands for every row";
        // The dialog starts from the style of the list graph itself, not from that of a row.
        EXPECT_EQ(d.GetDlgItemAs<fw::CComboBox>(kLineColor)->GetCurSel(), before.lineColor);
        // Colour is chosen by index and size typed as text: index 5 is stored as lineColor 5, the
        // text "7" as symbolSize 7.
        d.GetDlgItemAs<fw::CComboBox>(kLineColor)->SetCurSel(5);
        d.GetDlgItem(kSize)->SetWindowText("7");
        d.OnOK();
        return 0;
    });
    frame->ExecuteCommand(graphcmd::kPlotLines);
    EXPECT_EQ(list->m_style.lineColor, 5);
    EXPECT_EQ(list->m_style.symbolSize, 7);
    // A setting the user did not touch keeps its value, so the dialog does not reset the rest of
    // the style.
    EXPECT_EQ(list->m_style.drawType, before.drawType);
    for (int r = 0; r < list->GetRowCount(); ++r) {
        if (CListGraphDraw* row = list->GetRow(r)) {
            // Asserted rather than expected, since the next lines use series 0 and need it to
            // exist.
            ASSERT_GT(row->GetSeriesCount(), 0) << "row " << r;
            EXPECT_EQ(row->GetSeries(0)->GetStyle().lineColor, 5) << "row " << r;
            EXPECT_EQ(row->GetSeries(0)->GetStyle().symbolSize, 7) << "row " << r;
        }
    }
    EXPECT_TRUE(page->GetProjectDoc()->IsModified());
}

TEST_F(ListGraphLineDialogsTest, CancellingLeavesTheListAsItWas)
{
    OpenGraphList();
    // The width is read before the dialog opens, as the value that has to survive the cancel.
    const int16_t width = list->m_frame.m_xGridMajorWidth;
    dialogs.On(CGraphGrid::IDD, [](fw::CDialog& d) {
        // The box is changed before the cancel, so the test shows that a changed choice is dropped
        // and not merely that nothing was entered.
        d.GetDlgItemAs<fw::CComboBox>(CGraphGrid::IDC_MAIN_X)->UserSelect(3);
        d.OnCancel();
        return 0;
    });
    frame->ExecuteCommand(graphcmd::kGrid);
    EXPECT_EQ(list->m_frame.m_xGridMajorWidth, width);
    // Cancelling must not mark the project as modified either; OpenGraphList cleared the flag
    // beforehand.
    EXPECT_FALSE(page->GetProjectDoc()->IsModified());
}

// A right click on a cell of the label and scale dialogs' grids opens
// their context menus (318 and 317), whose choices reach the grid.
TEST_F(ListGraphLineDialogsTest, TheLabelAndScaleGridsOfferTheirMenusOnARightClick)
{
    OpenGraphList();
    // The menu's texts as shown, and its OFF chosen.
    auto rightClickOff = [](CListGraphGridBase& grid, std::vector<std::string>& shown) {
        // Just the menu request is sent below, without a mouse press, so the cell the menu acts on
        // is selected here.
        grid.SetSelection({0, 0, 0, 0}, {0, 0}, {0, 0}, false);
        CZELGridPane* sheet = grid.GetSheetPane();
        ASSERT_NE(sheet, nullptr);
        QWidget* widget = sheet->Widget();
        const fw::CPoint cell = sheet->GetCellRect(CCellRange::Cell({0, 0})).CenterPoint();
        const QPoint local(cell.x, cell.y);
        // Notes the menu's texts in their order and then answers with OFF, as if the user had
        // picked it. The list belongs to the caller and outlives the hook.
        fw::CMenu::SetTrackHook([&shown](fw::CMenu& menu) -> unsigned {
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                shown.push_back(menu.GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
            return listgraphcmd::kOff;
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, widget->mapToGlobal(local));
        QCoreApplication::sendEvent(widget, &event);
        // The hook is taken away before the grid is read, so no later menu is answered by it.
        fw::CMenu::SetTrackHook(nullptr);
        fw::CString text;
        // Reads back cell 0, 0, which was selected above, to see that the menu's command changed
        // it.
        grid.GetSheetText(text, 0, 0, 0);
        EXPECT_EQ(text, "OFF") << "the menu's OFF reached the grid";
    };
    std::vector<std::string> labelMenu;
    dialogs.On(CGraphListLabelDlg::kTemplateId, [&](fw::CDialog& d) {
        // The handler is registered for this dialog's template id, which is what the cast to its
        // class rests on.
        auto& dlg = static_cast<CGraphListLabelDlg&>(d);
        rightClickOff(*dlg.Grid(), labelMenu);
        // The dialog is cancelled after the check: the test is about the menu and the grid, not
        // about applying the result.
        d.OnCancel();
        return 0;
    });
    frame->ExecuteCommand(graphcmd::kLabels);
    // The list is filled by the hook alone, so an empty one means no menu came up. The assertion
    // also protects front() below.
    ASSERT_FALSE(labelMenu.empty()) << "menu 318 opened";
    EXPECT_EQ(labelMenu.front(), "元に戻す");
    EXPECT_NE(std::find(labelMenu.begin(), labelMenu.end(), "切り取り"), labelMenu.end());

    std::vector<std::string> scaleMenu;
    dialogs.On(CGraphListScaleDlg::kTemplateId, [&](fw::CDialog& d) {
        auto& dlg = static_cast<CGraphListScaleDlg&>(d);
        rightClickOff(*dlg.Grid(), scaleMenu);
        d.OnCancel();
        return 0;
    });
    frame->ExecuteCommand(graphcmd::kAxes);
    ASSERT_FALSE(scaleMenu.empty()) << "menu 317 opened";
    EXPECT_EQ(scaleMenu.front(), "元に戻す");
    // Here the search has to reach the end: the scale grid's menu has no cut item, unlike the
    // label grid's menu above.
    EXPECT_EQ(std::find(scaleMenu.begin(), scaleMenu.end(), "切り取り"), scaleMenu.end());
}

} // namespace
} // namespace shelltest
