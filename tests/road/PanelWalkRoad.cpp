// The measurement panel open on the emulator's unit while the user goes
// through everything else the project offers: every enabled command of the
// 計測 menu and of the project window's own tool bar (its pages through
// the drop-downs), and the context menus of the history pages, each dialog
// answered once with its default button and once with 確認 and OK; a second
// project's 測定器設定 checked while the panel polls. Then a record and its
// fetch: the program is alive, the panel polls on and the record holds
// every sample.

#include "data/model/KivDataDoc.h"
#include "common/tank/UseTankList.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/Document.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/MDIFrameWnd.h"
#include "framework/ui/WinApp.h"
#include "grid/views/GridPane.h"
#include "grid/views/SpredView.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "tests/road/CommandWalk.h"
#include "tests/road/PanelRoadSteps.h"
#include "tests/road/RoadDriver.h"
#include "tests/road/RoadEmulator.h"
#include "tests/road/RoadRun.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

namespace road {
namespace {

constexpr int kSamples = 300;

// F9 would close the panel; the record is the road's own last step; the end
// of the program and the closing of the window are RunRoad's.
const std::vector<unsigned> kLeftOut{32779, ID_START, fw::ID_APP_EXIT, fw::ID_FILE_CLOSE};

// The history pages whose context menus the walk opens.
const unsigned kHistoryPages[] = {prjcmd::kPageHistory, prjcmd::kPageStatistics, prjcmd::kPageFreqHistory,
                                  prjcmd::kPageVoice};

// A command may have left a mode of the panel running (a data trigger, a
// free run, a program): its own command ends it, answered with OK; a
// record it started runs to its end.
void EndPanelModes()
{
    struct Mode {
        unsigned id;
        bool (*on)(CKeisokuPanel&);
    };
    const Mode modes[] = {
        {ID_DATA_TRIGGER, [](CKeisokuPanel& p) { return p.IsDataTrigger(); }},
        {ID_FREE_RUN, [](CKeisokuPanel& p) { return p.GetFreeRun() != 0; }},
        {ID_PROGRAM, [](CKeisokuPanel& p) { return p.GetProgram() != 0; }},
        {ID_INTERVAL, [](CKeisokuPanel& p) { return p.IsInterval(); }},
        {ID_COMPARATOR, [](CKeisokuPanel& p) { return p.IsComparator(); }},
        {ID_CYCLE_TRIGGER, [](CKeisokuPanel& p) { return p.IsCycleTrigger(); }},
    };
    for (const Mode& mode : modes) {
        for (int round = 0; round < 2; ++round) {
            const bool on = OnGui([&] { return Panel() && mode.on(Panel()->KeisokuPanel()); });
            if (!on)
                break;
            Invoke("ending the panel's mode " + std::to_string(mode.id), [id = mode.id] {
                if (CKeisokuPanelWnd* panel = Panel())
                    panel->ExecuteCommand(id);
            }, Answer::Confirm);
        }
    }
    WaitFor([] { return OnGui([] { return !Panel() || !Panel()->KeisokuPanel().IsMeasuring(); }); }, 60,
            "a record a command started to end");
}

// The middle of the active page's sheet (its first cell when it has a
// grid), on the screen.
QPoint PagePoint()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        fw::CView* view = child ? child->GetActiveView() : nullptr;
        if (!view || !view->Widget())
            return QPoint();
        if (auto* spread = dynamic_cast<CZELSpredView*>(view); spread && spread->GetGrid()) {
            CZELGridPane* sheet = spread->GetGrid()->GetSheetPane();
            if (sheet && sheet->Widget()) {
                const fw::CRect r = sheet->GetCellRect(CCellRange::Cell({0, 0}));
                return sheet->Widget()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            }
        }
        return view->Widget()->mapToGlobal(view->Widget()->rect().center());
    });
}

// The context menu of the page now shown, as a right click opens it: its
// enabled items.
std::vector<MenuItem> OpenContextMenu()
{
    const QPoint at = PagePoint();
    if (at.isNull())
        return {};
    Click(at, 3);
    if (!Holds(PopupShown, 5))
        return {};
    std::vector<MenuItem> items;
    for (const MenuItem& item : PopupItems())
        if (item.enabled)
            items.push_back(item);
    return items;
}

// Every enabled item of the context menus of the history pages, chosen by
// a click and answered as `answer` says.
void WalkHistoryMenus(fw::CMDIChildWnd* window, Answer answer, const std::string& how)
{
    for (const unsigned page : kHistoryPages) {
        OnGui([window, page] {
            if (MainFrame() && MainFrame()->MDIGetActive() != window)
                MainFrame()->MDIActivate(window);
            window->ExecuteCommand(page);
        });
        Xdo("windowactivate --sync " + std::to_string(MainWindowId()));
        WaitForSettledChild(10);
        std::vector<MenuItem> items = OpenContextMenu();
        Key("Escape");
        Holds([] { return !PopupShown(); }, 5);
        std::printf("[walk] history page %u: %d items in its context menu\n", page, static_cast<int>(items.size()));
        for (const MenuItem& wanted : items) {
            const std::string what = "history page " + std::to_string(page) + " context menu > " +
                                     PlainCaption(wanted.caption).toStdString() + " (" + how + ")";
            OnGui([window, page] {
                if (MainFrame() && MainFrame()->MDIGetActive() != window)
                    MainFrame()->MDIActivate(window);
                window->ExecuteCommand(page);
            });
            // Where the focus goes when the last item's message closes is
            // the window manager's choice (often the panel); the user picks
            // the main window again before the next right click.
            Xdo("windowactivate --sync " + std::to_string(MainWindowId()));
            WaitForSettledChild(10);
            const std::vector<MenuItem> now = OpenContextMenu();
            const auto item = std::find_if(now.begin(), now.end(),
                                           [&](const MenuItem& m) { return m.caption == wanted.caption; });
            if (item == now.end()) {
                std::printf("[walk] %s: gone\n", what.c_str());
                Key("Escape");
                continue;
            }
            // The click runs the item inside the menu's own loop; the walk
            // then answers what it shows.
            Click(item->centre);
            if (!Invoke(what, [] {}, answer))
                return;
            EndPanelModes();
        }
    }
}

// The record from the panel's start button, its fetch answered as it
// asks: the history gains the record, whose data file holds every sample
// of every channel.
void RecordAndFetch(const std::string& what)
{
    const int before = OnGui([] {
        CKeisokuPanelWnd* panel = Panel();
        return panel ? panel->Document().GetHistory().GetLastIndex() : -2;
    });
    ASSERT_GT(before, -2) << what << ": no panel";
    // The transfer's own window runs by itself and closes: nothing here
    // answers it, as a user waits for it.
    std::printf("[walk] %s: 計測開始\n", what.c_str());
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
        if (CKeisokuPanelWnd* panel = Panel())
            panel->ExecuteCommand(ID_START);
    }, Qt::QueuedConnection);
    const bool ended = WaitFor([before] {
        return OnGui([before] {
            CKeisokuPanelWnd* panel = Panel();
            return panel && !panel->KeisokuPanel().IsMeasuring() &&
                   panel->Document().GetHistory().GetLastIndex() > before;
        });
    }, 90, what + " to end and its data to come home");
    if (!ended)
        return;
    const auto [samples, channels] = LastRecordCounts(kSamples);
    EXPECT_EQ(samples, kSamples) << what << ": the record's sample count";
    EXPECT_GT(channels, 0) << what << ": every channel holds every sample";
}

// The walk in two halves that run side by side, one a way of answering
// the dialogs; the half that confirms also walks a second project.
struct PanelWalkCase {
    const char* name;
    Answer answer;
    const char* how;
    bool secondProject;
};

// A second project: its 測定器設定 is offered, and its check meets the link
// the panel polls through.
void WalkSecondProject()
{
    Invoke("ファイル > 新規作成", [] { fw::AfxGetApp()->OnCmdMsg(fw::ID_FILE_NEW, fw::CN_COMMAND, nullptr); });
    fw::CMDIChildWnd* second = OnGui([] { return ActiveChild(); });
    if (!second)
        return;
    WalkScope scope;
    scope.menus = {"計測プロジェクト"};
    scope.mainToolBar = false;
    scope.answer = Answer::Confirm;
    scope.afterEach = EndPanelModes;
    WalkCommands(second, "second project (panel open on the first)", kLeftOut, scope);
    ASSERT_TRUE(PanelOpen()) << "the panel closed during the second project's walk";
    Invoke("closing the second project", [second] {
        if (MainFrame())
            MainFrame()->MDIActivate(second);
        second->Guard([second] { second->OnClose(); });
    }, Answer::No);
}

class PanelWalkRoad : public ::testing::TestWithParam<PanelWalkCase> {};

TEST_P(PanelWalkRoad, EveryCommandWithThePanelOpenThenARecordAndItsFetch)
{
    const PanelWalkCase walk = GetParam();
    Emulator emulator;
    ASSERT_GT(emulator.Port(), 0);
    SeedEmulatorProfile(emulator);
    ReportCrashesOfTheWalk();
    const int code = RunRoad({"--no-start-page"}, [&walk] {
        fw::CMDIChildWnd* window = PanelOnFirstProject(kSamples);
        if (!window)
            return;
        // A record first, so that the history pages have a row to offer.
        RecordAndFetch("the first record");
        if (::testing::Test::HasFatalFailure())
            return;

        WalkScope scope;
        scope.menus = {"計測"};
        scope.mainToolBar = false;
        scope.answer = walk.answer;
        scope.afterEach = EndPanelModes;
        const int invoked = WalkCommands(window, std::string("project (panel open, ") + walk.how + ")", kLeftOut, scope);
        std::printf("[walk] panel open, %s: %d commands invoked\n", walk.how, invoked);
        EXPECT_GT(invoked, 5) << "the 計測 menu and the page tool bar offered few commands";
        ASSERT_TRUE(PanelOpen()) << "the panel closed during the walk (" << walk.how << ")";
        WalkHistoryMenus(window, walk.answer, walk.how);
        ASSERT_TRUE(PanelOpen()) << "the panel closed during the history menus (" << walk.how << ")";

        if (walk.secondProject) {
            WalkSecondProject();
            if (::testing::Test::HasFatalFailure())
                return;
        }

        OnGui([window] {
            if (MainFrame())
                MainFrame()->MDIActivate(window);
        });
        RecordAndFetch("the last record");
        EXPECT_TRUE(PanelOpen()) << "the panel after the last record";
    });
    EXPECT_EQ(code, 0) << "exit code";
}

INSTANTIATE_TEST_SUITE_P(Answers, PanelWalkRoad,
                         ::testing::Values(PanelWalkCase{"Default", Answer::Default, "default", false},
                                           PanelWalkCase{"Confirm", Answer::Confirm, "確認/OK", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window manager's stacking of the program's windows, bottom first.
std::vector<unsigned long> Stacking()
{
    std::vector<unsigned long> order;
    if (FILE* out = popen("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null", "r")) {
        char line[4096];
        std::string text;
        while (std::fgets(line, sizeof line, out))
            text += line;
        pclose(out);
        const auto hash = text.find('#');
        std::istringstream ids(hash == std::string::npos ? std::string() : text.substr(hash + 1));
        std::string id;
        while (std::getline(ids, id, ','))
            order.push_back(std::stoul(id, nullptr, 16));
    }
    return order;
}

bool Above(unsigned long upper, unsigned long lower)
{
    const std::vector<unsigned long> order = Stacking();
    const auto up = std::find(order.begin(), order.end(), upper);
    const auto low = std::find(order.begin(), order.end(), lower);
    return up != order.end() && low != order.end() && up > low;
}

// The panel is owned by the main window: a click on the main window, on a
// project window's title or into its page leaves it on top.
TEST(PanelRoad, ThePanelStaysAboveTheMainWindow)
{
    Emulator emulator;
    ASSERT_GT(emulator.Port(), 0);
    SeedEmulatorProfile(emulator);
    const int code = RunRoad({"--no-start-page"}, [] {
        if (!WaitFor([] { return ActiveChildClass() == "CProjectFrame"; }, 30, "the project window") ||
            !WaitForSettledChild(10))
            return;
        const std::optional<TopWindow> panel = OpenPanelByF9();
        if (!panel)
            return;
        const unsigned long main = MainWindowId();
        ASSERT_NE(main, 0ul);
        ASSERT_TRUE(WaitFor([&] { return Above(panel->wid, main); }, 5, "the panel to open above the main window"));
        EXPECT_TRUE(WaitFor([&] { return ActiveWindowId() == panel->wid; }, 5, "the panel to take the keyboard"));
        const std::pair<const char*, QPoint> clicks[] = {
            {"the project window's title", ChildTitlePoint()},
            {"the project window's page", PagePoint()},
        };
        for (const auto& [where, at] : clicks) {
            Click(at);
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            EXPECT_TRUE(Above(panel->wid, main)) << "the panel dropped behind after a click on " << where;
        }
        Shot("panel-above");
        CloseWindow(panel->wid);
    });
    EXPECT_EQ(code, 0) << "exit code";
}

} // namespace
} // namespace road
