// The user splits the pages of the program's project window: which pages
// can be split and how far, the panes as views of the project, and the
// commands going to the pane the user works in.

#include "tests/app/shell/ShellFixture.h"

#include "app/shell/MainFrame.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/SplitBox.h"
#include "framework/ui/SplitterWnd.h"
#include "grid/views/SpredView.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/PrjChView.h"
#include "project/views/ProjectFrame.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>

namespace shelltest {
namespace {

using namespace prjcmd;

class SplitPagesTest : public ShellTest {
protected:
    // A new project in the program's own project window, shown at a size
    // a user has.
    CProjectFrame* NewProject()
    {
        if (!Start())
            return nullptr;
        app.CloseAllDocuments(false);
        app.OnFileNew();
        auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        auto* frame = main ? dynamic_cast<CProjectFrame*>(main->MDIGetActive()) : nullptr;
        if (!frame)
            return nullptr;
        main->Widget()->resize(1200, 900);
        main->ShowWindow(fw::SW_SHOW);
        frame->SubWindow()->showMaximized();
        QApplication::processEvents();
        return frame;
    }
    // The view the frame routes `id` to.
    static fw::CCmdTarget* RouteOf(fw::CFrameWnd* frame, unsigned id)
    {
        fw::CmdHandlerInfo info;
        return frame->OnCmdMsg(id, fw::CN_COMMAND, nullptr, &info) ? info.target : nullptr;
    }
};

struct PageShape {
    unsigned page;
    bool dynamic;
    int maxRows;
    int maxCols;
    int minWidth;
    int minHeight;
};

TEST_F(SplitPagesTest, TablePagesSplitInFourTheUnitFormInTwoTheTwoTablePagesNot)
{
    CProjectFrame* frame = NewProject();
    ASSERT_NE(frame, nullptr);
    const PageShape shapes[] = {
        {kPageInput, true, 2, 2, 10, 10},      {kPageOutput, true, 2, 2, 10, 10},
        {kPageCalc, true, 2, 2, 10, 10},       {kPageDataList, true, 2, 2, 10, 10},
        {kPageHistory, true, 2, 2, 10, 10},    {kPageVoice, true, 2, 2, 10, 10},
        {kPageDigitalIO, true, 2, 2, 10, 10},  {kPageCanSettings, true, 1, 2, 100, 400},
        {kPageCheck, false, 1, 2, 0, 0},       {kPageCanData, false, 1, 1, 0, 0},
    };
    for (const PageShape& s : shapes) {
        fw::CSplitterWnd* page = frame->PageSplitter(s.page);
        ASSERT_NE(page, nullptr) << s.page;
        EXPECT_EQ(page->IsDynamic(), s.dynamic) << s.page;
        EXPECT_EQ(page->GetMaxRowCount(), s.maxRows) << s.page;
        EXPECT_EQ(page->GetMaxColumnCount(), s.maxCols) << s.page;
        if (s.dynamic) {
            EXPECT_EQ(page->GetMinPaneSize(), fw::CSize(s.minWidth, s.minHeight)) << s.page;
        }
        EXPECT_NE(frame->PageView(s.page), nullptr) << s.page;
    }
    EXPECT_NE(dynamic_cast<CZELGridSplitter*>(frame->PageSplitter(kPageInput)), nullptr);
}

// Split by the split box, the input-channel page shows the project in two
// panes: an edit in one is the project's, which the other shows; the pane
// with the focus gets the commands; a page switch makes the shown page's
// first pane active; closing the lower pane leaves one view.
TEST_F(SplitPagesTest, TheInputChannelPageSplitsIntoTwoViewsOfTheProject)
{
    CProjectFrame* frame = NewProject();
    ASSERT_NE(frame, nullptr);
    auto* page = dynamic_cast<CZELGridSplitter*>(frame->PageSplitter(kPageInput));
    ASSERT_NE(page, nullptr);
    auto* doc = dynamic_cast<CKIV5980Doc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    const size_t views = doc->GetViewCount();
    fw::SplitBox* box = page->RowSplitBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    box->BeginDrag();
    box->Drop(200);
    ASSERT_EQ(page->GetRowCount(), 2);
    auto* upper = dynamic_cast<CPrjChView*>(page->GetPane(0, 0));
    auto* lower = dynamic_cast<CPrjChView*>(page->GetPane(1, 0));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(doc->GetViewCount(), views + 1);
    EXPECT_EQ(lower->GetDocument(), doc);
    EXPECT_EQ(lower->GetParentFrame(), frame);

    ASSERT_TRUE(upper->GetGrid()->SetSheetText(0, 1, "STRAIN-B", 1));
    fw::CString text;
    ASSERT_TRUE(lower->GetSheetText(text, 1, 0, 1));
    EXPECT_EQ(text, "STRAIN-B");

    lower->GetGrid()->OnPaneFocus();
    EXPECT_EQ(frame->GetActiveView(), lower);
    EXPECT_EQ(RouteOf(frame, fw::ID_FILE_PRINT), lower);
    EXPECT_EQ(RouteOf(frame, kMeterSetup), lower);

    frame->ExecuteCommand(kPageCalc);
    EXPECT_EQ(frame->GetActiveView(), frame->PageView(kPageCalc));
    frame->ExecuteCommand(kPageInput);
    EXPECT_EQ(frame->GetActiveView(), upper);
    EXPECT_EQ(page->GetRowCount(), 2) << "the page stays split";

    // A pane split off to the right continues the table where its left
    // neighbour ends.
    ASSERT_TRUE(page->SplitColumn(300));
    auto* right = dynamic_cast<CPrjChView*>(page->GetPane(0, 1));
    ASSERT_NE(right, nullptr);
    EXPECT_GT(right->GetTopLeftCell().col, 0);
    EXPECT_EQ(right->GetTopLeftCell().col, upper->GetBottomRightCell().col);
    page->DeleteColumn(1);

    lower->GetGrid()->OnPaneFocus();
    QPointer<QWidget> gone = lower->Widget();
    page->DeleteRow(1);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(doc->GetViewCount(), views);
    EXPECT_EQ(frame->GetActiveView(), upper);
    EXPECT_TRUE(box->isVisible());
}

// The window closes with every table page split in four.
TEST_F(SplitPagesTest, AProjectWindowClosesWithItsPagesSplit)
{
    CProjectFrame* frame = NewProject();
    ASSERT_NE(frame, nullptr);
    for (unsigned id : {kPageInput, kPageCalc, kPageDataList}) {
        frame->ExecuteCommand(id);
        QApplication::processEvents();
        fw::CSplitterWnd* page = frame->PageSplitter(id);
        ASSERT_TRUE(page->SplitColumn(300)) << id;
        ASSERT_TRUE(page->SplitRow(200)) << id;
    }
    QPointer<QWidget> window = frame->Widget();
    app.CloseAllDocuments(false);
    uitest::RunDeferredDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(OpenDocumentCount(), 0);
}

} // namespace
} // namespace shelltest
