// Every command of each window type, invoked in the running program with a
// second window of the same document open (a graph page has only one),
// every dialog answered with Escape; then the windows of the document
// closed one by one and the program ended: no crash, no abort, no message
// without text, exit code 0. The measurement commands talk to the
// control-unit emulator through the project's measurement panel.

#include "framework/core/Document.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/MDIFrameWnd.h"
#include "framework/ui/WinApp.h"
#include "tests/road/CommandWalk.h"
#include "tests/road/RoadDriver.h"
#include "tests/road/RoadEmulator.h"
#include "tests/road/RoadFiles.h"
#include "tests/road/RoadRun.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace road {
namespace {

struct WalkType {
    const char* name;
    const char* frameClass;
    bool secondWindow;   // whether ウィンドウ > 新しいウィンドウを開く is offered
};

// A graph page's new-window item stays disabled: a page has one window.
const WalkType kProject{"project", "CProjectFrame", true};
const WalkType kData{"data", "CKivDataFrame", true};
const WalkType kGraph{"graph", "CGraphViewFrame", false};
const WalkType kFrequency{"frequency", "CHistFrame", true};

// The end of the program is the road's own last step, and closing the
// document is the walk's last step, window by window.
const std::vector<unsigned> kLeftOut{fw::ID_APP_EXIT, fw::ID_FILE_CLOSE};
// 計測 > 計測パネル表示 (F9).
constexpr unsigned kShowPanel = 32779;

bool Reach(const WalkType& type)
{
    const char* first = &type == &kGraph ? kProject.frameClass : type.frameClass;
    if (!WaitFor([first] { return ActiveChildClass() == first; }, 30, std::string("an active ") + first + " window") ||
        !WaitForSettledChild(10))
        return false;
    return &type != &kGraph || OpenGraphWindow();
}

// The windows of `window`'s document (of the active child's when null),
// oldest first.
std::vector<fw::CMDIChildWnd*> WindowsOfDocument(fw::CMDIChildWnd* window = nullptr)
{
    return OnGui([window] {
        std::vector<fw::CMDIChildWnd*> found;
        fw::CMDIFrameWnd* main = MainFrame();
        if (!main)
            return found;
        fw::CMDIChildWnd* of = nullptr;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (fw::CWnd::FromWidget(sub) == window)
                of = window;
        if (!window)
            of = ActiveChild();
        fw::CDocument* document = of ? of->GetActiveDocument() : nullptr;
        if (!document)
            return found;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* child = dynamic_cast<fw::CMDIChildWnd*>(fw::CWnd::FromWidget(sub));
                child && child->GetActiveDocument() == document)
                found.push_back(child);
        return found;
    });
}

// A second window of the active document, from ウィンドウ > 新しいウィンドウを開く.
bool OpenSecondWindow(const WalkType& type)
{
    const std::vector<fw::CMDIChildWnd*> before = WindowsOfDocument();
    if (before.empty() || !InvokeMenuCommand(before.back(), fw::ID_WINDOW_NEW)) {
        ADD_FAILURE() << "the " << type.name << " window offers no new window";
        return false;
    }
    return WaitFor([&] { return WindowsOfDocument().size() == before.size() + 1; }, 10,
                   std::string("a second ") + type.name + " window of the same document");
}

bool Alive(fw::CMDIChildWnd* window)
{
    return OnGui([window] {
        fw::CMDIFrameWnd* main = MainFrame();
        if (!main)
            return false;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (fw::CWnd::FromWidget(sub) == window)
                return true;
        return false;
    });
}

// Closes `window` as Ctrl+F4 does; a question whether to save is answered
// with いいえ, so that the window goes.
void CloseWindow(fw::CMDIChildWnd* window, const std::string& what)
{
    Invoke("closing " + what, [window] {
        fw::CMDIFrameWnd* main = MainFrame();
        if (!main)
            return;
        main->MDIActivate(window);
        if (main->MDIGetActive() == window)
            window->Guard([window] { window->OnClose(); });
    }, Answer::No);
    WaitFor([window] { return !Alive(window); }, 10, "Ctrl+F4 to close " + what);
}

// Closes the windows one by one in the order given.
void CloseInOrder(const std::vector<fw::CMDIChildWnd*>& windows, const WalkType& type, const char* order)
{
    for (size_t i = 0; i < windows.size(); ++i)
        CloseWindow(windows[i], std::string("the ") + type.name + " window " + std::to_string(i + 1) + " of " +
                                    std::to_string(windows.size()) + " (" + order + ")");
}

std::vector<fw::CMDIChildWnd*> Reversed(std::vector<fw::CMDIChildWnd*> windows)
{
    std::reverse(windows.begin(), windows.end());
    return windows;
}

// A window type's walk in shares that run side by side.
constexpr int kShares = 3;

struct WalkCase {
    const WalkType* type;
    WalkShare share;
};

std::vector<WalkCase> EveryShareOf(std::initializer_list<const WalkType*> types)
{
    std::vector<WalkCase> cases;
    for (const WalkType* type : types)
        for (int i = 0; i < kShares; ++i)
            cases.push_back({type, {i, kShares}});
    return cases;
}

class CommandWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CommandWalk, EveryCommandThenWindowsClosedAndExit)
{
    const WalkType& type = *GetParam().type;
    WalkScope scope;
    scope.share = GetParam().share;
    Emulator emulator;
    ASSERT_GT(emulator.Port(), 0);
    SeedEmulatorProfile(emulator);
    const std::vector<std::string> args = StartArgsFor(type.frameClass);
    ReportCrashesOfTheWalk();
    const int code = RunRoad(args, [&] {
        if (!Reach(type) || (type.secondWindow && !OpenSecondWindow(type)))
            return;
        // The project's measurement commands go to its panel, open on the
        // emulator (the project is saved under the name offered first).
        if (&type == &kProject && !OpenPanelByF9())
            return;
        const std::vector<fw::CMDIChildWnd*> windows = WindowsOfDocument();
        // F9 opened the panel; the walk leaves it open (F9 again would close it).
        std::vector<unsigned> leftOut = kLeftOut;
        if (&type == &kProject)
            leftOut.push_back(kShowPanel);
        const int invoked = WalkCommands(windows.front(), type.name, leftOut, scope);
        std::printf("[walk] %s window, share %s: %d commands invoked, %d messages shown\n", type.name,
                    scope.share.Name().c_str(), invoked, static_cast<int>(MessagesSeen().size()));
        EXPECT_GT(invoked, 20 / kShares) << "the " << type.name << " window offered few commands";
        if (::testing::Test::HasFatalFailure())
            return;
        // The walk may have opened more windows of the document.
        ASSERT_FALSE(WindowsOfDocument(windows.front()).empty()) << "the walked window is gone";
        const std::vector<fw::CMDIChildWnd*> now = WindowsOfDocument(windows.front());
        CloseInOrder(Reversed(now), type, "newest first");
    });
    EXPECT_EQ(code, 0) << "exit code";
}

std::string CaseName(const ::testing::TestParamInfo<WalkCase>& info)
{
    return std::string(info.param.type->name) + "_" + info.param.share.Name();
}

INSTANTIATE_TEST_SUITE_P(Windows, CommandWalk, ::testing::ValuesIn(EveryShareOf({&kProject, &kData, &kGraph, &kFrequency})),
                         CaseName);

} // namespace
} // namespace road
