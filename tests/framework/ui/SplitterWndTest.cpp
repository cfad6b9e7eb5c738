// A splitter the user splits: new panes are further views of the document,
// a border dragged to the edge closes its pane again, and a window closed
// while split leaves nothing behind.

#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/SplitBox.h"
#include "framework/ui/SplitterWnd.h"
#include "tests/framework/ui/UiTestClasses.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace fw;
using namespace uitest;

// A window whose one pane the user may split in four.
class DynamicChild : public CMDIChildWnd {
    // The document template makes its frame from the runtime class, which this macro and the one
    // after the class provide.
    FW_DECLARE_DYNCREATE(DynamicChild)
public:
    bool OnCreateClient(CDocument* document, const CRuntimeClass* viewClass) override
    {
        // At most two rows and two columns, and no pane smaller than 10 by 10. The window starts
        // with a single pane; further ones are made from the same view class and document.
        return splitter.CreateDynamic(this, 2, 2, CSize(10, 10), viewClass, document);
    }
    CSplitterWnd splitter;
};
FW_IMPLEMENT_DYNCREATE(DynamicChild, CMDIChildWnd)

class DynamicSplitter : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = app.MakeMainFrame();
        auto* split = new CMultiDocTemplate(kNoteTemplate, FW_RUNTIME_CLASS(NoteDoc),
                                            FW_RUNTIME_CLASS(DynamicChild), FW_RUNTIME_CLASS(NoteView));
        split->SetDocStrings("\nノート\nノート\nノート(*.note)\n.note\nTest.Note\n");
        app.AddDocTemplate(split);
        // A fixed size leaves room for the splits at 200, 250 and 300 used below.
        main->Widget()->resize(1000, 800);
        main->ShowWindow(SW_SHOW);
        doc = split->OpenDocumentFile(CString());
        child = dynamic_cast<DynamicChild*>(main->MDIGetActive());
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use child
        // without checking it.
        ASSERT_NE(child, nullptr);
        child->SubWindow()->showMaximized();
        // The tests read pane sizes and visibility and drag handles by position, so the window has
        // to be on screen and laid out first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main->Widget()));
        QApplication::processEvents();
        // Drops what the set-up logged, such as the first view's initial update, so a test sees
        // its own entries alone.
        Log().clear();
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        RunDeferredDeletes();
        delete main;
        RunDeferredDeletes();
        EXPECT_EQ(services.prompt.Problems(), "");
    }
    CSplitterWnd& Splitter() { return child->splitter; }
    // The splitters are nested: the outer one stacks the rows, and each row is a splitter holding
    // its columns. Outer()->sizes() therefore gives row heights, and RowSplitter(r)->sizes() gives
    // column widths.
    QSplitter* Outer() { return qobject_cast<QSplitter*>(Splitter().RowSplitter(0)->parentWidget()); }
    // Null when there is no such pane or its view is not a NoteView.
    NoteView* Pane(int row, int col) { return dynamic_cast<NoteView*>(Splitter().GetPane(row, col)); }
    // Drags a handle of `splitter` to `to` (in the splitter's coordinates)
    // and lets it go, as the user does.
    static void DragHandle(QSplitter* splitter, int index, QPoint to)
    {
        // Handle i stands before widget i, and handle 0 is always hidden, so the border between
        // two panes is index 1.
        QSplitterHandle* handle = splitter->handle(index);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // The mouse functions take positions relative to the handle, not to the splitter.
        const QPoint target = handle->mapFrom(splitter, to);
        QTest::mouseMove(handle, target);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, target);
        // Work that the release has queued is done before the caller looks at the panes.
        RunQueued();
    }

    test::ServiceScope services;
    TestApp app;
    MainFrame* main = nullptr;
    CDocument* doc = nullptr;
    DynamicChild* child = nullptr;
};

TEST_F(DynamicSplitter, StartsWithOnePaneOfTheTemplatesView)
{
    EXPECT_TRUE(Splitter().IsDynamic());
    EXPECT_EQ(Splitter().GetRowCount(), 1);
    EXPECT_EQ(Splitter().GetColumnCount(), 1);
    ASSERT_NE(Pane(0, 0), nullptr);
    EXPECT_EQ(child->GetActiveView(), Pane(0, 0));
    EXPECT_EQ(doc->GetViewCount(), 1u);
    ASSERT_NE(Splitter().RowSplitBox(), nullptr);
    EXPECT_TRUE(Splitter().RowSplitBox()->isVisible());
    EXPECT_TRUE(Splitter().ColumnSplitBox()->isVisible());
}

// Both panes are views of the document: an update reaches each, the new
// one has had its initial update and stands under the next pane id.
TEST_F(DynamicSplitter, ASplitMakesAnotherViewOfTheDocument)
{
    ASSERT_TRUE(Splitter().SplitRow(200));
    ASSERT_EQ(Splitter().GetRowCount(), 2);
    NoteView* lower = Pane(1, 0);
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(lower, Pane(0, 0));
    EXPECT_EQ(lower->GetDocument(), doc);
    EXPECT_EQ(lower->GetParentFrame(), child);
    EXPECT_EQ(Log(), std::vector<std::string>{"view update 0"}) << "the new view's initial update";
    // Pane ids count from AFX_IDW_PANE_FIRST, 0xE900, with 16 to a row: row 1, column 0 is 0xE900
    // + 16 = 0xE910.
    EXPECT_EQ(Splitter().GetDlgItem(0xE910), lower);
    EXPECT_EQ(Outer()->sizes()[0], 200);
    EXPECT_FALSE(Splitter().RowSplitBox()->isVisible()) << "the rows are full";
    Log().clear();
    // With no sender given, no view is left out, so two panes make two log entries.
    doc->UpdateAllViews(nullptr, 7);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view update 7", "view update 7"}));
    // One initial update and the one just sent. The upper pane had its first in SetUp; clearing
    // the log does not reset this counter.
    EXPECT_EQ(Pane(0, 0)->updates, 2);
    EXPECT_EQ(lower->updates, 2);
}

TEST_F(DynamicSplitter, SplitsInBothDirectionsMakeFourViews)
{
    ASSERT_TRUE(Splitter().SplitColumn(300));
    // Splitting the rows while there are two columns has to add a view for each column, taking the
    // document from two views to four.
    ASSERT_TRUE(Splitter().SplitRow(200));
    EXPECT_EQ(doc->GetViewCount(), 4u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(Splitter().GetDlgItem(Splitter().IdFromRowCol(r, c)), Pane(r, c)) << r << "," << c;
    EXPECT_EQ(Splitter().RowSplitter(1)->sizes()[0], 300) << "the new row keeps the columns";
    EXPECT_FALSE(Splitter().SplitRow(100)) << "at most two rows";
    EXPECT_FALSE(Splitter().SplitColumn(100)) << "at most two columns";
}

struct RefusedSplit {
    const char* name;
    // The height asked for the upper pane, as passed to SplitRow.
    int before;
};

TEST_F(DynamicSplitter, NoSplitLeavesAPaneUnderTheMinimum)
{
    // Read from the live layout, since the lower limit depends on the height the window really
    // got.
    const int height = Outer()->height();
    // The minimum is 10: a split at 5 leaves the upper pane too small, one at height - 8 leaves at
    // most 8 for the lower, and the last lies beyond the panes.
    for (const RefusedSplit& c : {RefusedSplit{"at the top", 5}, RefusedSplit{"at the bottom", height - 8},
                                  RefusedSplit{"outside", height + 40}})
        EXPECT_FALSE(Splitter().SplitRow(c.before)) << c.name;
    EXPECT_EQ(doc->GetViewCount(), 1u);
}

// The user drags the split box above the scroll bar down into the panes.
TEST_F(DynamicSplitter, DraggingTheSplitBoxSplitsWhereItIsLetGo)
{
    SplitBox* box = Splitter().RowSplitBox();
    ASSERT_NE(box, nullptr);
    QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
    // The box does not lie inside the outer splitter, so the point goes by way of the window they
    // share: splitter to window, then window to box. Its y of 250 becomes the height of the upper
    // pane.
    const QPoint drop = box->mapFrom(Outer()->window(), Outer()->mapTo(Outer()->window(), QPoint(40, 250)));
    QTest::mouseMove(box, drop);
    QTest::mouseRelease(box, Qt::LeftButton, {}, drop);
    ASSERT_EQ(Splitter().GetRowCount(), 2);
    EXPECT_EQ(Outer()->sizes()[0], 250);
    EXPECT_EQ(doc->GetViewCount(), 2u);
}

// Dragging the border to the edge closes the pane beyond it: its view is
// deleted and leaves the document; the active pane passes to a survivor.
TEST_F(DynamicSplitter, DraggingABorderToTheEdgeClosesThePane)
{
    ASSERT_TRUE(Splitter().SplitRow(200));
    NoteView* upper = Pane(0, 0);
    // A QPointer turns null when its widget is deleted, so the check after the drag never touches
    // a dead object.
    QPointer<QWidget> lowerWidget = Pane(1, 0)->Widget();
    // The pane about to close is made the active one, so that the frame has to pass the role on.
    child->SetActiveView(Pane(1, 0));
    // Two pixels from the bottom is less than the minimum of 10, so the lower pane is closed and
    // not just made small.
    DragHandle(Outer(), 1, QPoint(20, Outer()->height() - 2));
    EXPECT_EQ(Splitter().GetRowCount(), 1);
    EXPECT_TRUE(lowerWidget.isNull());
    EXPECT_EQ(doc->GetViewCount(), 1u);
    EXPECT_EQ(child->GetActiveView(), upper);
    EXPECT_EQ(Splitter().GetDlgItem(0xE910), nullptr);
    EXPECT_TRUE(Splitter().RowSplitBox()->isVisible());
    Log().clear();
    doc->UpdateAllViews(nullptr, 9);
    // A single entry shows that the document no longer updates the closed view.
    EXPECT_EQ(Log(), std::vector<std::string>{"view update 9"});
}

// Closing the first column moves the second into its place.
TEST_F(DynamicSplitter, ClosingTheFirstColumnMovesTheSecondUp)
{
    ASSERT_TRUE(Splitter().SplitColumn(300));
    NoteView* right = Pane(0, 1);
    // The border between columns belongs to the row's own splitter. An x of 1 leaves the left
    // column under the minimum width.
    DragHandle(Splitter().RowSplitter(0), 1, QPoint(1, 20));
    ASSERT_EQ(Splitter().GetColumnCount(), 1);
    EXPECT_EQ(Pane(0, 0), right);
    // The surviving view is the same object but takes the id of its new place; the old id would
    // make GetDlgItem miss it at row 0, column 0.
    EXPECT_EQ(right->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(child->GetActiveView(), right);
}

TEST_F(DynamicSplitter, ThePaneWithTheFocusIsTheActiveView)
{
    ASSERT_TRUE(Splitter().SplitRow(200));
    main->Widget()->activateWindow();
    // Qt gives a widget the keyboard focus only in the active window, so the test waits for
    // activation before it calls setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main->Widget()));
    Pane(1, 0)->Widget()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(child->GetActiveView(), Pane(1, 0));
    Pane(0, 0)->Widget()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(child->GetActiveView(), Pane(0, 0));
}

// The window closes with four panes: every view goes with it.
TEST_F(DynamicSplitter, ClosingTheWindowSplitLeavesNoView)
{
    ASSERT_TRUE(Splitter().SplitColumn(300));
    ASSERT_TRUE(Splitter().SplitRow(200));
    // Collected before the close, because the panes can no longer be asked for through the
    // splitter once the window is gone.
    std::vector<QPointer<QWidget>> panes;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            panes.emplace_back(Pane(r, c)->Widget());
    QPointer<QWidget> frame = child->Widget();
    child->OnClose();
    // OnClose leaves the deleting for later; without this run the pointers below could still be
    // set.
    RunDeferredDeletes();
    EXPECT_TRUE(frame.isNull());
    for (const QPointer<QWidget>& pane : panes)
        EXPECT_TRUE(pane.isNull());
    // The main frame must not go on naming the closed window as its active child.
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

} // namespace
