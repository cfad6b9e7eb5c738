// Child windows of the MDI frame: where a new one opens, the window
// commands, the list of open windows and the window keys.

#include "framework/core/StandardCommands.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/MdiLayout.h"
#include "framework/ui/Menu.h"
#include "tests/framework/ui/UiTestClasses.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using namespace fw;
using namespace uitest;

// One row of the cascade table: the area, the zero-based index of the child in the cascade and the
// rectangle it should get. The step isn't part of a row, as the test uses 25 pixels throughout.
struct NewChildCase {
    const char* name;
    QSize area;
    int index;
    QRect expected;
};

TEST(MdiLayout, ANewChildTakesThreeQuartersAndStepsDownTheCascade)
{
    // 800 * 3 / 4 = 600 and 600 * 3 / 4 = 450 give the size; index 2 moves it by 2 * 25 = 50 both
    // ways. Seven steps fit, so index 7 lands on step 0 again. In the 2 by 2 area the size rounds
    // down to 1 by 1, and the one pixel of room is less than a step, so index 3 stays at the
    // corner.
    const NewChildCase cases[] = {
        {"first", {800, 600}, 0, {0, 0, 600, 450}},
        {"third", {800, 600}, 2, {50, 50, 600, 450}},
        // 150 pixels of room down: steps 0..6 fit, the eighth starts over.
        {"wraps", {800, 600}, 7, {0, 0, 600, 450}},
        {"tiny area", {2, 2}, 3, {0, 0, 1, 1}},
    };
    for (const NewChildCase& c : cases)
        EXPECT_EQ(NewMdiChildRect(c.area, c.index, 25), c.expected) << c.name;
}

// One row of the tiling table; the expected rectangles are in the order of the children, so the
// order counts as well as the sizes.
struct TileCase {
    const char* name;
    int count;
    bool horizontal;
    std::vector<QRect> expected;
};

TEST(MdiLayout, TilingStacksUpToThreeWindowsThenMakesAGrid)
{
    const QSize area(600, 400);
    // "Horizontal" piles the windows up and "vertical" puts them side by side. The grid is filled
    // column by column: with five windows the first column takes two and the second three. 400
    // does not divide by three, so the heights there are 133, 133 and 134, the last one taking the
    // spare pixel to reach the bottom edge.
    const TileCase cases[] = {
        {"one fills", 1, true, {{0, 0, 600, 400}}},
        {"two horizontal", 2, true, {{0, 0, 600, 200}, {0, 200, 600, 200}}},
        {"two vertical", 2, false, {{0, 0, 300, 400}, {300, 0, 300, 400}}},
        {"four horizontal", 4, true, {{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 200}, {300, 200, 300, 200}}},
        {"five horizontal: the second column takes three", 5, true,
         {{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 133}, {300, 133, 300, 133}, {300, 266, 300, 134}}},
    };
    for (const TileCase& c : cases)
        EXPECT_EQ(TileMdiChildRects(area, c.count, c.horizontal), c.expected) << c.name;
}

class MdiWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size is set before the frame shows, and the events are processed before a test
        // starts, so that Area() measures a frame that has been laid out.
        main = app.MakeMainFrame();
        main->Widget()->resize(1000, 800);
        main->ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The documents close while the main frame still lives, and their deferred deletes run
        // before it is deleted; the second run takes what deleting the frame has queued. The
        // prompt check comes last so that it covers the closing too.
        app.CloseAllDocuments(true);
        RunDeferredDeletes();
        delete main;
        RunDeferredDeletes();
        EXPECT_EQ(services.prompt.Problems(), "");
    }
    CMDIChildWnd* OpenNew()
    {
        // Returns whichever child is active after the opening, so a test that keeps the result
        // relies on the new window having become the active one.
        app.notes->OpenDocumentFile(CString());
        return main->MDIGetActive();
    }
    // The geometry of a child is relative to the viewport of the MDI area, so this is the size to
    // compute with, not that of the main window.
    QSize Area() const { return main->MdiArea()->viewport()->size(); }
    int Step() const
    {
        // The step is taken from the style in use, title bar plus frame, so the expected cascade
        // holds under any style instead of a fixed number of pixels.
        const QStyle* style = main->MdiArea()->style();
        return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, main->MdiArea()) +
               style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, main->MdiArea());
    }
    // The popup of the window commands, as the frame shows it.
    QMenu* ShowWindowPopup(CMenu& popup)
    {
        // Three commands of its own come first, at positions 0 to 2. OnInitMenuPopup then adds the
        // window list behind them, which is why the tests look for the separator at position 3.
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING, ID_WINDOW_NEW, "新しいウィンドウを開く(&N)");
        popup.AppendMenu(MF_STRING, ID_WINDOW_CASCADE, "重ねて表示(&C)");
        popup.AppendMenu(MF_STRING, ID_WINDOW_TILE_HORZ, "並べて表示(&T)");
        main->OnInitMenuPopup(&popup, 0, false);
        return popup.Menu();
    }

    // Declared before the application, so the services are in place when it is built and outlive
    // it. The main frame is a plain pointer that TearDown deletes.
    test::ServiceScope services;
    TestApp app;
    MainFrame* main = nullptr;
};

TEST_F(MdiWindows, NewChildrenOpenCascadedAtThreeQuartersOfTheArea)
{
    CMDIChildWnd* first = OpenNew();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SubWindow()->geometry(), NewMdiChildRect(Area(), 0, Step()));
    // Checked by plain arithmetic as well, so that this line does not depend on NewMdiChildRect
    // being right.
    EXPECT_EQ(first->SubWindow()->width(), Area().width() * 3 / 4);
    CMDIChildWnd* second = OpenNew();
    EXPECT_EQ(second->SubWindow()->geometry(), NewMdiChildRect(Area(), 1, Step()));
    // While the active child is maximised the next one opens maximised.
    second->SubWindow()->showMaximized();
    CMDIChildWnd* third = OpenNew();
    EXPECT_TRUE(third->SubWindow()->isMaximized());
}

TEST_F(MdiWindows, ARememberedPlacementWinsOverTheCascade)
{
    // The frame is fetched through the document's first view, because the placement has to be set
    // before ActivateFrame is called.
    CDocument* doc = app.notes->OpenDocumentFile(CString(), false);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CFrameWnd* frame = doc->GetNextView(pos)->GetParentFrame();
    WINDOWPLACEMENT wp;
    wp.rcNormalPosition = CRect(40, 30, 440, 330);
    frame->SetWindowPlacement(&wp);
    frame->ActivateFrame();
    // CRect holds edges and QRect a size: 440 - 40 = 400 wide and 330 - 30 = 300 high.
    EXPECT_EQ(static_cast<CMDIChildWnd*>(frame)->SubWindow()->geometry(), QRect(40, 30, 400, 300));
}

// A window manager sizes a maximised main window after the program has
// shown it; windows opened meanwhile (files named at start-up) get the
// size the user then sees, while a remembered placement stays.
TEST_F(MdiWindows, ChildrenOpenedBeforeTheMainWindowShowsTakeTheShownArea)
{
    main->ShowWindow(SW_HIDE);
    QApplication::processEvents();
    main->Widget()->resize(600, 400);
    main->ShowWindow(SW_SHOW);
    // The test only means something while the window is shown but not yet exposed, so no events
    // may be processed between ShowWindow and this check.
    ASSERT_FALSE(main->Widget()->windowHandle()->isExposed());
    CMDIChildWnd* first = OpenNew();
    CDocument* doc = app.notes->OpenDocumentFile(CString(), false);
    POSITION pos = doc->GetFirstViewPosition();
    auto* remembered = static_cast<CMDIChildWnd*>(doc->GetNextView(pos)->GetParentFrame());
    WINDOWPLACEMENT wp;
    wp.rcNormalPosition = CRect(40, 30, 240, 130);
    remembered->SetWindowPlacement(&wp);
    remembered->ActivateFrame();
    // Plays the part of the window manager: both children were opened at 600 by 400, and the
    // larger size arrives before the first exposure.
    main->Widget()->resize(1000, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->Widget()));
    // Area() is now the larger one; a child that kept its first size would fail here.
    EXPECT_EQ(first->SubWindow()->geometry(), NewMdiChildRect(Area(), 0, Step()));
    EXPECT_EQ(remembered->SubWindow()->geometry(), QRect(40, 30, 200, 100));
}

TEST_F(MdiWindows, WindowCommandsArrangeTheChildren)
{
    CMDIChildWnd* a = OpenNew();
    CMDIChildWnd* b = OpenNew();
    main->ExecuteCommand(ID_WINDOW_TILE_VERT);
    // The expected tiles are matched to the children in the order they were opened, although b is
    // the active one.
    const std::vector<QRect> side = TileMdiChildRects(Area(), 2, false);
    EXPECT_EQ(a->SubWindow()->geometry(), side[0]);
    EXPECT_EQ(b->SubWindow()->geometry(), side[1]);
    main->ExecuteCommand(ID_WINDOW_TILE_HORZ);
    const std::vector<QRect> stacked = TileMdiChildRects(Area(), 2, true);
    EXPECT_EQ(a->SubWindow()->geometry(), stacked[0]);
    EXPECT_EQ(b->SubWindow()->geometry(), stacked[1]);
    b->SubWindow()->showMaximized();
    main->ExecuteCommand(ID_WINDOW_CASCADE);
    // Cascading has to restore a maximised child first, or it could not take its place in the
    // cascade.
    EXPECT_FALSE(b->SubWindow()->isMaximized());
    EXPECT_EQ(a->SubWindow()->geometry(), NewMdiChildRect(Area(), 0, Step()));
    EXPECT_EQ(b->SubWindow()->geometry(), NewMdiChildRect(Area(), 1, Step()));
    // Minimised windows line up along the bottom.
    a->SubWindow()->showMinimized();
    b->SubWindow()->showMinimized();
    main->ExecuteCommand(ID_WINDOW_ARRANGE);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the - 1 on the
    // right side.
    EXPECT_EQ(a->SubWindow()->geometry().bottom(), Area().height() - 1);
    EXPECT_EQ(a->SubWindow()->x(), 0);
    EXPECT_EQ(b->SubWindow()->x(), a->SubWindow()->width());
}

TEST_F(MdiWindows, NewWindowOpensASecondFrameOnTheActiveDocument)
{
    CMDIChildWnd* first = OpenNew();
    CDocument* doc = first->GetActiveDocument();
    main->ExecuteCommand(ID_WINDOW_NEW);
    // Two frames but one document with two views: the command adds a window and does not open a
    // second document.
    ASSERT_EQ(main->Children().size(), 2u);
    EXPECT_NE(main->MDIGetActive(), first);
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), doc);
    EXPECT_EQ(doc->GetViewCount(), 2u);
}

TEST_F(MdiWindows, ThePopupOfTheWindowCommandsListsTheOpenWindows)
{
    OpenNew();
    OpenNew();
    CMenu popup;
    QMenu* menu = ShowWindowPopup(popup);
    std::vector<QString> texts;
    std::vector<bool> checked;
    for (QAction* a : menu->actions()) {
        texts.push_back(a->isSeparator() ? QString("-") : a->text());
        checked.push_back(a->isChecked());
    }
    // Three commands, one separator and two windows make six.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[3], "-");
    EXPECT_EQ(texts[4], "&1 ノート1");
    EXPECT_EQ(texts[5], "&2 ノート2");
    EXPECT_EQ(CMenu::CommandOf(menu->actions()[4]), AFX_IDM_FIRST_MDICHILD);
    EXPECT_FALSE(checked[4]);
    EXPECT_TRUE(checked[5]) << "the active window";
    EXPECT_TRUE(menu->actions()[4]->isEnabled());

    // Choosing the first entry activates it; the list is rebuilt, not added to.
    main->ExecuteCommand(CMenu::CommandOf(menu->actions()[4]));
    EXPECT_EQ(main->MDIGetActive(), main->Children()[0]);
    main->OnInitMenuPopup(&popup, 0, false);
    ASSERT_EQ(menu->actions().size(), 6);
    EXPECT_TRUE(menu->actions()[4]->isChecked());

    // With no window left the list goes, separator and all.
    app.CloseAllDocuments(false);
    // The closed children have to be really gone before the popup is built again, and then only
    // its three own commands remain.
    RunDeferredDeletes();
    main->OnInitMenuPopup(&popup, 0, false);
    EXPECT_EQ(menu->actions().size(), 3);
}

// A menu item's key runs what the item's update handler allows when the key
// is pressed, not what it allowed when the menu was last opened: the undo
// left by a command that asked first runs from its key at once.
TEST_F(MdiWindows, AMenuItemsKeyFollowsItsUpdateNotTheLastOpenedMenu)
{
    CMDIChildWnd* child = OpenNew();
    ASSERT_TRUE(child && child->GetActiveView());
    QApplication::setActiveWindow(main->Widget());
    QWidget* view = child->GetActiveView()->Widget();
    QMenu* edit = main->MainWindow()->menuBar()->actions().at(1)->menu();
    ASSERT_NE(edit, nullptr);
    // Finds an item by its command in the edit menu, the second one of the menu bar; null if the
    // command is not there.
    const auto item = [&](unsigned id) {
        for (QAction* a : edit->actions()) {
            if (CMenu::CommandOf(a) == id)
                return a;
        }
        return static_cast<QAction*>(nullptr);
    };
    // Emitting the signal runs the update handlers as an opening menu would, without showing it.
    // It leaves the undo item disabled, the stale state that the key press below must not go by.
    emit edit->aboutToShow();
    ASSERT_FALSE(item(ID_EDIT_UNDO)->isEnabled()) << "the menu opened with nothing to undo";

    Log().clear();
    services.prompt.ExpectText(kClearQuestion, IDYES);
    item(ID_EDIT_CLEAR)->trigger();
    // The menu has not been opened since the clear, so undo can run only if its state is worked
    // out afresh at the key press.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view clear", "view undo"}));

    // Nothing is left to undo, though the item was last seen enabled.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view clear", "view undo"}));
}

TEST_F(MdiWindows, ControlKeysCloseAndCycleTheChildren)
{
    CMDIChildWnd* a = OpenNew();
    CMDIChildWnd* b = OpenNew();
    CMDIChildWnd* c = OpenNew();
    QApplication::setActiveWindow(main->Widget());
    QWidget* target = main->Widget();
    ASSERT_EQ(main->MDIGetActive(), c);
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    // c was the active one and is the last, so the next after it is a; the step back below returns
    // to c.
    EXPECT_EQ(main->MDIGetActive(), a) << "Ctrl+Tab goes round to the first";
    // Qt reports Tab with Shift held as Key_Backtab, so that is the key to send.
    QTest::keyClick(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->MDIGetActive(), c);
    QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
    // The closing is finished by queued work, so the counts below are right only after it has run.
    // The document goes with its only window, leaving two of three.
    RunQueued();
    EXPECT_EQ(main->Children().size(), 2u);
    EXPECT_EQ(app.notes->GetDocumentCount(), 2u);
    (void)b;
}

} // namespace
