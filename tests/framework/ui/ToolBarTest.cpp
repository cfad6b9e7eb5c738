// Drop-down buttons of a tool bar: the arrow asks the frame for its menu
// with the button's id and rectangle, the button itself stays a command.

#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/ToolBar.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fw;

constexpr unsigned kGroup = 32782;
constexpr unsigned kPlain = 32780;

// Both kinds of reaction go into one list in the order they arrive, so comparing the whole list
// proves that the expected one came once and that the other did not come at all.
class DropDownFrame : public CFrameWnd, public IToolBarDropDown {
    FW_DECLARE_COMMANDS()
public:
    void OnToolbarDropDown(CToolBar& bar, unsigned id, const CRect& button) override
    {
        // The id becomes part of the text, so a drop-down of kGroup reads "drop 32782" and a wrong
        // id fails the same comparison as a missing call.
        events.push_back("drop " + std::to_string(id));
        lastBar = &bar;
        lastRect = button;
    }
    void OnGroup() { events.push_back("command"); }
    void OnPlain() { events.push_back("plain"); }

    // The bar is a member of the frame and dies with it, so neither may be touched after the frame
    // has deleted itself.
    CToolBar bar;
    std::vector<std::string> events;
    CToolBar* lastBar = nullptr;
    CRect lastRect;
};

FW_BEGIN_COMMANDS(DropDownFrame, CFrameWnd)
    FW_ON_COMMAND(kGroup, &DropDownFrame::OnGroup)
    FW_ON_COMMAND(kPlain, &DropDownFrame::OnPlain)
FW_END_COMMANDS

class ToolBarDropDown : public ::testing::Test {
protected:
    // The order matters: the bar is created on a frame that already has its window, and the style
    // is set once the buttons exist to be looked up. Showing the frame and processing events lets
    // Qt lay out the bar, because the click tests take their points from the buttons' real size.
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create("frame"));
        ASSERT_TRUE(bar.Create(&frame));
        const unsigned ids[] = {kPlain, 0, kGroup};
        bar.SetButtons(ids, 3);
        bar.SetButtonStyle(bar.CommandToIndex(kGroup), TBBS_DROPDOWN);
        frame.MainWindow()->resize(400, 200);
        frame.ShowWindow(SW_SHOW);
        frame.UpdateControlBars();
        QApplication::processEvents();
    }
    // Runs the pending deletion now, so no frame of one test lives on into the next. From here on,
    // the references frame and bar refer to nothing.
    void TearDown() override
    {
        frame.DestroyWindow();
        uitest::RunDeferredDeletes();
    }
    // Goes from the command id to its action and from there to the widget the bar shows for it.
    // The result is null when that widget is not a tool button, hence the check in each test
    // before use.
    QToolButton* Button(unsigned id) const
    {
        return qobject_cast<QToolButton*>(bar.Bar()->widgetForAction(bar.ActionOf(id)));
    }
    // A left click at `at` inside the button, as the window system sends it.
    static void Click(QToolButton* button, QPoint at)
    {
        const QPointF local(at);
        const QPointF global(button->mapToGlobal(at));
        // Qt reports the buttons held after the event: the left one for the press, none for the
        // release. sendEvent delivers at once, so the frame's list is filled when Click returns.
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    }

    // A frame deletes itself when its window goes.
    DropDownFrame& frame = *new DropDownFrame;
    // Bound through frame, so it must stay declared after it: members are initialized in the order
    // of their declaration.
    CToolBar& bar = frame.bar;
};

TEST_F(ToolBarDropDown, OnlyDropDownButtonsShowTheArrow)
{
    EXPECT_TRUE(bar.HasDropDownArrow(kGroup));
    EXPECT_FALSE(bar.HasDropDownArrow(kPlain));
    bar.SetButtonStyle(bar.CommandToIndex(kGroup), TBBS_BUTTON);
    EXPECT_FALSE(bar.HasDropDownArrow(kGroup));
}

TEST_F(ToolBarDropDown, TheArrowAsksTheFrameWithTheButtonsIdAndRectangle)
{
    QToolButton* button = Button(kGroup);
    ASSERT_NE(button, nullptr);
    // Three pixels from the right edge, at half height, lies within the arrow's part of the
    // button.
    Click(button, QPoint(button->width() - 3, button->height() / 2));
    // Also proves that the arrow does not send the command as well. It is an ASSERT because the
    // rectangle below means nothing unless the drop-down came.
    ASSERT_EQ(frame.events, std::vector<std::string>{"drop 32782"});
    EXPECT_EQ(frame.lastBar, &bar);
    // The rectangle is in screen coordinates and spans the whole button, not just the arrow.
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(frame.lastRect.left, corner.x());
    EXPECT_EQ(frame.lastRect.top, corner.y());
    EXPECT_EQ(frame.lastRect.bottom - frame.lastRect.top, button->height());
    // The right edge is exclusive, unlike QRect's: a button 30 wide at x 100 gives right 130, not
    // 129.
    EXPECT_EQ(frame.lastRect.right - frame.lastRect.left, button->width());
}

TEST_F(ToolBarDropDown, TheButtonBesideTheArrowStaysACommand)
{
    QToolButton* button = Button(kGroup);
    ASSERT_NE(button, nullptr);
    Click(button, QPoint(4, button->height() / 2));
    EXPECT_EQ(frame.events, std::vector<std::string>{"command"});
}

TEST_F(ToolBarDropDown, RebuiltButtonsKeepTheirArrowsAndADisabledArrowIsDead)
{
    // The order is the reverse of SetUp's, so kGroup is now at index 0, and its style is given
    // anew after the rebuild.
    const unsigned ids[] = {kGroup, kPlain};
    bar.SetButtons(ids, 2);
    bar.SetButtonStyle(0, TBBS_DROPDOWN);
    frame.UpdateControlBars();
    EXPECT_TRUE(bar.HasDropDownArrow(kGroup));
    bar.ActionOf(kGroup)->setEnabled(false);
    // The press on the disabled button must add nothing. The single entry expected at the end also
    // shows that this press was not merely held back until the button was enabled again.
    bar.PressDropDown(kGroup);
    EXPECT_TRUE(frame.events.empty());
    bar.ActionOf(kGroup)->setEnabled(true);
    bar.PressDropDown(kGroup);
    EXPECT_EQ(frame.events, std::vector<std::string>{"drop 32782"});
}

TEST_F(ToolBarDropDown, ARightClickOnTheBarOffersNoNamelessMenu)
{
    QToolButton* button = Button(kGroup);
    ASSERT_NE(button, nullptr);
    // Qt passes an unaccepted context menu event on to the parent widgets, and a QMainWindow
    // answers it by itself with a menu of its bars. No popup may be open afterwards.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(button, &event);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The prompt of the button under the mouse shows in the status line and
// goes when the mouse leaves the bar, so no old prompt stays behind.
class PromptFrame : public CFrameWnd {
public:
    CStatusBar status;
    CToolBar bar;
};

TEST(ToolBarPrompt, ThePromptGoesWhenTheMouseLeavesTheBar)
{
    CStringTable strings("32780\tthe plain command's prompt\nPlain\n");
    // Declared after strings, so it is destroyed first and the table outlives its installation.
    ScopedInstall<IProgramStrings> useStrings(strings);
    auto& frame = *new PromptFrame;  // a frame deletes itself when its window goes
    ASSERT_TRUE(frame.Create("frame"));
    ASSERT_TRUE(frame.status.Create(&frame));
    const unsigned panes[] = {ID_SEPARATOR};
    frame.status.SetIndicators(panes, 1);
    ASSERT_TRUE(frame.bar.Create(&frame));
    const unsigned ids[] = {kPlain};
    frame.bar.SetButtons(ids, 1);
    frame.ShowWindow(SW_SHOW);
    QApplication::processEvents();

    // Emits the action's hovered signal without a real mouse. Only the text before the newline is
    // expected in the pane.
    frame.bar.ActionOf(kPlain)->hover();
    EXPECT_EQ(frame.status.GetPaneText(0), "the plain command's prompt");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(frame.bar.Bar(), &leave);
    EXPECT_EQ(frame.status.GetPaneText(0), "レディ") << "the idle text";

    frame.DestroyWindow();
    uitest::RunDeferredDeletes();
}

} // namespace
