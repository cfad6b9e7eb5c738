// Second windows of a document under the user's hands: ウィンドウ >
// 新しいウィンドウを開く opens another window on the active document, the
// user goes through its pages, and closing either window (Ctrl+F4 on the
// first, the close box of the second, 閉じる from the first's window menu)
// leaves the other one with the document, titled without a number; the
// program then ends with code 0. A graph page offers no second window.

#include "framework/ui/MDIFrameWnd.h"
#include "frequency/views/HistViewIds.h"
#include "tests/road/RoadDriver.h"
#include "tests/road/RoadFiles.h"
#include "tests/road/RoadRun.h"

#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace road {
namespace {

struct DocumentType {
    const char* name;
    const char* frameClass;
};

const DocumentType kProject{"project", "CProjectFrame"};
const DocumentType kData{"data", "CKivDataFrame"};
const DocumentType kFrequency{"frequency", "CHistFrame"};
const DocumentType kGraph{"graph", "CGraphViewFrame"};

bool WaitForFrame(const DocumentType& type)
{
    return WaitFor([&] { return ActiveChildClass() == type.frameClass; }, 30,
                   std::string("an active ") + type.frameClass + " window") &&
           WaitForSettledChild(10);
}

// Whether the active window's title carries the window number `number`
// (0: none).
bool TitleNumbered(int number)
{
    const QString title = ActiveChildTitle();
    const QString base = title.section(" - (", 0, 0);
    if (number == 0)
        return !base.contains(QRegularExpression(":\\d+$"));
    return base.endsWith(":" + QString::number(number));
}

bool OpenSecondWindow(const DocumentType& type)
{
    const int before = ChildCount();
    if (!ChooseMenu({"ウィンドウ", "新しいウィンドウを開く"}))
        return false;
    if (!WaitFor([&] { return ChildCount() == before + 1 && ActiveChildClass() == type.frameClass; }, 10,
                 std::string("a second ") + type.name + " window") ||
        !WaitForSettledChild(10))
        return false;
    EXPECT_TRUE(TitleNumbered(2)) << "the second window's title: " << ActiveChildTitle().toStdString();
    return true;
}

// Every page of the active window, from the arrows of its group buttons.
void EveryPageFromTheDropDowns()
{
    const std::vector<DropDown> buttons = DropDownButtons();
    EXPECT_FALSE(buttons.empty()) << "the window has no group buttons with a drop-down arrow";
    for (const DropDown& button : buttons) {
        const auto arrowNow = [&]() -> QPoint {
            for (const DropDown& now : DropDownButtons())
                if (now.text == button.text)
                    return now.arrow;
            return QPoint();
        };
        for (size_t i = 0;; ++i) {
            const QPoint arrow = arrowNow();
            if (arrow.isNull())
                break;
            Click(arrow);
            if (!WaitFor(PopupShown, 5, "the page menu of " + button.text.toStdString()))
                break;
            const std::vector<MenuItem> items = PopupItems();
            if (i >= items.size()) {
                Key("Escape");
                break;
            }
            if (!items[i].enabled) {
                Key("Escape");
                WaitFor([] { return !PopupShown(); }, 5, "the page menu to close");
                continue;
            }
            Click(items[i].centre);
            WaitFor([] { return !PopupShown(); }, 5, "the page menu to close");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            std::printf("[road] page %s: %s\n", PlainCaption(items[i].caption).toStdString().c_str(),
                        ActiveChildTitle().toStdString().c_str());
        }
    }
}

// The frequency window's two clients: the input channels and the analyses.
void BothFrequencyClients()
{
    for (const unsigned id : {histview::kIdShowFrequency, histview::kIdShowInput})
        OnGui([id] {
            if (fw::CMDIChildWnd* child = ActiveChild())
                child->ExecuteCommand(id);
        });
}

void EveryPage(const DocumentType& type)
{
    if (&type == &kFrequency)
        BothFrequencyClients();
    else
        EveryPageFromTheDropDowns();
}

// Puts the `n`th window (1: the oldest) in front from the list of the
// ウィンドウ menu.
bool ActivateFromTheWindowMenu(int n)
{
    return ChooseMenu({"ウィンドウ", QString::number(n) + " "}) && WaitForSettledChild(10);
}

// The global centre of a button of the active window's title bar.
QPoint TitleButton(QStyle::SubControl button)
{
    return OnGui([button] {
        fw::CMDIChildWnd* child = ActiveChild();
        QMdiSubWindow* sub = child ? child->SubWindow() : nullptr;
        if (!sub)
            return QPoint();
        QStyleOptionTitleBar option;
        option.initFrom(sub);
        option.subControls = QStyle::SC_All;
        option.titleBarFlags = sub->windowFlags();
        option.titleBarState = static_cast<int>(sub->windowState()) | Qt::WindowActive;
        option.state |= QStyle::State_Active;
        option.text = sub->windowTitle();
        option.icon = sub->windowIcon();
        option.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub));
        const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &option, button, sub);
        return r.isValid() ? sub->mapToGlobal(r.center()) : QPoint();
    });
}

enum class CloseBy { CtrlF4, CloseBox, WindowMenu };

const char* Named(CloseBy how)
{
    switch (how) {
    case CloseBy::CtrlF4: return "Ctrl+F4";
    case CloseBy::CloseBox: return "the close box";
    case CloseBy::WindowMenu: return "閉じる in the window menu";
    }
    return "";
}

// Closes the active window, one of two of its document: the other stays,
// with the document, and its title loses its number.
void CloseActive(const DocumentType& type, CloseBy how)
{
    const int before = ChildCount();
    const std::string what = std::string(Named(how)) + " on one of two " + type.name + " windows";
    switch (how) {
    case CloseBy::CtrlF4:
        Key("ctrl+F4");
        break;
    case CloseBy::CloseBox: {
        const QPoint box = TitleButton(QStyle::SC_TitleBarCloseButton);
        ASSERT_FALSE(box.isNull()) << "no close box on the window";
        Click(box);
        break;
    }
    case CloseBy::WindowMenu: {
        const QPoint icon = TitleButton(QStyle::SC_TitleBarSysMenu);
        ASSERT_FALSE(icon.isNull()) << "no window menu on the window";
        Click(icon);
        if (!WaitFor(PopupShown, 5, "the window menu to open"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        bool clicked = false;
        for (const MenuItem& item : PopupItems())
            if (item.enabled && (PlainCaption(item.caption).startsWith("閉じる") || PlainCaption(item.caption) == "Close")) {
                Click(item.centre);
                clicked = true;
                break;
            }
        if (!clicked) {
            ADD_FAILURE() << "the window menu offers no 閉じる";
            Key("Escape");
            return;
        }
        break;
    }
    }
    if (!WaitFor([&] { return ChildCount() == before - 1; }, 10, what + " to close it"))
        return;
    EXPECT_FALSE(LoopEnded()) << what << " ended the program";
    WaitFor([&] { return ActiveChildClass() == type.frameClass; }, 5, "the other window to stay active");
    WaitFor([] { return TitleNumbered(0); }, 5,
            "the remaining window's title to lose its number (" + ActiveChildTitle().toStdString() + ")");
}

class SecondWindowRoad : public ::testing::TestWithParam<const DocumentType*> {};

TEST_P(SecondWindowRoad, ClosedInBothOrders)
{
    const DocumentType& type = *GetParam();
    const int code = RunRoad(StartArgsFor(type.frameClass), [&] {
        if (!WaitForFrame(type) || !OpenSecondWindow(type))
            return;
        EveryPage(type);
        Shot("second-window");
        // The first window goes while the second shows its last page.
        if (!ActivateFromTheWindowMenu(1))
            return;
        CloseActive(type, CloseBy::CtrlF4);
        // The second of a new pair goes by its close box.
        if (::testing::Test::HasFailure() || !OpenSecondWindow(type))
            return;
        CloseActive(type, CloseBy::CloseBox);
        // The first of a new pair goes from its window menu.
        if (::testing::Test::HasFailure() || !OpenSecondWindow(type) || !ActivateFromTheWindowMenu(1))
            return;
        CloseActive(type, CloseBy::WindowMenu);
        EXPECT_EQ(ChildCount(), 1);
    });
    EXPECT_EQ(code, 0) << "exit code";
}

// A graph page keeps to one window: the command is there, disabled.
TEST(GraphWindowRoad, AGraphPageOffersNoSecondWindow)
{
    const int code = RunRoad(StartArgsFor(kProject.frameClass), [] {
        if (!WaitForFrame(kProject) || !OpenGraphWindow() || !WaitForFrame(kGraph))
            return;
        if (!ChooseMenu({"ウィンドウ"}) || !WaitFor(PopupShown, 5, "the ウィンドウ menu to open"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        bool found = false;
        for (const MenuItem& item : PopupItems())
            if (PlainCaption(item.caption).startsWith("新しいウィンドウを開く")) {
                found = true;
                EXPECT_FALSE(item.enabled) << "新しいウィンドウを開く is enabled for a graph page";
            }
        EXPECT_TRUE(found) << "the ウィンドウ menu has no 新しいウィンドウを開く";
        Key("Escape");
    });
    EXPECT_EQ(code, 0) << "exit code";
}

std::string TypeName(const ::testing::TestParamInfo<const DocumentType*>& info)
{
    return info.param->name;
}

INSTANTIATE_TEST_SUITE_P(Windows, SecondWindowRoad, ::testing::Values(&kProject, &kData, &kFrequency), TypeName);

} // namespace
} // namespace road
