/*
 * Tests the services the framework gets from Qt: clipboard, instance lock, prompt mapping, posted
 * messages and timers. The message tests share one path: InstallQtEventHooks, a Receiver attached
 * to a widget, PostMessage, then RunQueued, which brings the messages to OnMessage. A wait in
 * between must leave them queued. Each of those tests ends by clearing the queue waker and the
 * repaint service, so that the hooks do not reach into the next test.
 */
#include "framework/core/Message.h"
#include "framework/core/ServiceSlot.h"
#include "framework/ui/InstanceLock.h"
#include "framework/ui/QtClipboard.h"
#include "framework/ui/QtServices.h"
#include "framework/ui/Wnd.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace fw;

TEST(Clipboard, TextAndDataFormsTravelTogether)
{
    QtClipboard qt;
    MemoryClipboard memory;
    // Both clipboards go through the same checks, so code tested against the memory one can expect
    // the same behaviour from the Qt one.
    for (IClipboard* c : std::vector<IClipboard*>{&qt, &memory}) {
        SCOPED_TRACE(c == &qt ? "qt" : "memory");
        // The zero and 0xFF bytes would show a form that was cut at a null or converted as text.
        const std::vector<uint8_t> objects{0x01, 0x00, 0xFF, 0xFF, 0x00};
        c->Clear();
        EXPECT_FALSE(c->HasText());
        c->SetText("CH1\t1.5\r\nCH2\t-2e-005\r\n");
        // Adding data must keep the text set just before; the checks below look for both.
        c->SetData(kZelAppMime, objects);
        EXPECT_TRUE(c->HasText());
        EXPECT_EQ(c->GetText(), "CH1\t1.5\r\nCH2\t-2e-005\r\n");
        ASSERT_TRUE(c->HasFormat(kZelAppMime));
        EXPECT_EQ(*c->GetData(kZelAppMime), objects);
        EXPECT_FALSE(c->GetData("image/x-emf").has_value());
        c->Clear();
        EXPECT_FALSE(c->HasFormat(kZelAppMime));
    }
}

TEST(InstanceLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    kivtest::TempDir dir;
    const CString path((dir / "KIV5980.lock").string());
    InstanceLock first, second;
    EXPECT_TRUE(first.Acquire(path));
    EXPECT_FALSE(second.Acquire(path));
    first.Release();
    EXPECT_TRUE(second.Acquire(path));
    // The folder "missing" was not made, so no lock file can be created there and Acquire reports
    // failure.
    EXPECT_FALSE(InstanceLock().Acquire(CString((dir / "missing" / "x.lock").string())));
}

TEST(QtPromptMapping, FlagsGiveButtonsIconAndDefault)
{
    struct Row {
        const char* name;
        unsigned flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton def;
    };
    // Without a default flag the first button is the default. MB_DEFBUTTON2 takes the second in
    // the set's order: No for yes/no, but Cancel for OK/Cancel.
    const Row rows[] = {
        {"ok_stop", MB_OK | MB_ICONSTOP, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok},
        {"yesno_second", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question, QMessageBox::No},
        {"yesnocancel", MB_YESNOCANCEL | MB_ICONEXCLAMATION, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Warning, QMessageBox::Yes},
        {"okcancel_info_second", MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information, QMessageBox::Cancel},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QtPrompt::ButtonsFor(r.flags), r.buttons);
        EXPECT_EQ(QtPrompt::IconFor(r.flags), r.icon);
        EXPECT_EQ(QtPrompt::DefaultFor(r.flags), r.def);
    }
    EXPECT_EQ(QtPrompt::AnswerFor(QMessageBox::Yes), IDYES);
    EXPECT_EQ(QtPrompt::AnswerFor(QMessageBox::No), IDNO);
    EXPECT_EQ(QtPrompt::AnswerFor(QMessageBox::Cancel), IDCANCEL);
}

struct Receiver : CWnd {
    intptr_t OnMessage(uint32_t message, uintptr_t w, intptr_t l) override
    {
        // Recorded before the base class handles it, so WM_CLOSE shows up in the list and then
        // also reaches OnClose.
        got.push_back(message);
        return CWnd::OnMessage(message, w, l);
    }
    // Does not call the base class, so a close request just leaves its mark here.
    void OnClose() override { closed = true; }
    std::vector<uint32_t> got;
    bool closed = false;
};

TEST(PostedMessages, TheQtLoopDeliversThemToTheWindow)
{
    InstallQtEventHooks();
    Receiver r;
    r.Attach(new QWidget);
    ASSERT_TRUE(r.PostMessage(WM_APP + 6, 1, 2));
    ASSERT_TRUE(r.PostMessage(WM_CLOSE));
    EXPECT_TRUE(r.got.empty()) << "posting never delivers at once";
    uitest::RunQueued();
    // The order of posting is kept.
    EXPECT_EQ(r.got, (std::vector<uint32_t>{WM_APP + 6, WM_CLOSE}));
    EXPECT_TRUE(r.closed);
    SetQueueWaker(nullptr);
    Install<IWaitRepaint>(nullptr);
}

TEST(PostedMessages, WaitPumpKeepsThemQueued)
{
    InstallQtEventHooks();
    Receiver r;
    r.Attach(new QWidget);
    r.PostMessage(WM_APP + 1);
    WaitPump(1);
    EXPECT_TRUE(r.got.empty()) << "no handler runs inside a wait";
    // The message must still be there after the wait, and be delivered exactly once.
    uitest::RunQueued();
    EXPECT_EQ(r.got, std::vector<uint32_t>{WM_APP + 1});
    SetQueueWaker(nullptr);
    Install<IWaitRepaint>(nullptr);
}

class PaintCount : public QWidget {
public:
    // Atomic because the interface thread counts up in paintEvent while the worker thread reads
    // it.
    std::atomic<int> paints{0};

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Work on another thread awaited on the interface thread: a window shown
// meanwhile is painted, posted messages wait for the end, and the work's
// wake ends the wait, however long the window system stays quiet.
TEST(PostedMessages, AWaitForOtherWorkRepaintsKeepsThemAndEndsWhenWoken)
{
    InstallQtEventHooks();
    Receiver r;
    r.Attach(new QWidget);
    PaintCount window;
    window.resize(40, 30);
    window.show();
    r.PostMessage(WM_APP + 2);
    std::atomic<bool> done{false};
    std::thread work([&] {
        // The bound ends the worker even if no paint ever comes, so the test fails instead of
        // hanging. The 4-second limit checked below is shorter, so a wait that ran to this bound
        // fails as well.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (window.paints == 0 && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Set before the wake: a waiter woken first could still read false and go back to waiting.
        done = true;
        WakeRepaintingWait();
    });
    const auto start = std::chrono::steady_clock::now();
    WaitRepainting([&] { return done.load(); });
    const auto waited = std::chrono::steady_clock::now() - start;
    // The worker uses window and done by reference, so it must have ended before they go out of
    // scope.
    work.join();
    EXPECT_GT(window.paints, 0);
    EXPECT_LT(waited, std::chrono::seconds(4));
    EXPECT_TRUE(r.got.empty()) << "no handler runs inside a wait";
    uitest::RunQueued();
    EXPECT_EQ(r.got, std::vector<uint32_t>{WM_APP + 2});
    SetQueueWaker(nullptr);
    Install<IWaitRepaint>(nullptr);
}

TEST(Timers, SetAndKillById)
{
    Receiver r;
    r.Attach(new QWidget);
    EXPECT_EQ(r.SetTimer(7, 1000), 7u);
    EXPECT_TRUE(r.HasTimer(7));
    EXPECT_TRUE(r.KillTimer(7));
    // The first call removed the timer, so the same id is no longer found.
    EXPECT_FALSE(r.KillTimer(7));
}

} // namespace
