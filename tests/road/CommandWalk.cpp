#include "tests/road/CommandWalk.h"

#include "framework/ui/FrameWnd.h"
#include "framework/ui/MDIFrameWnd.h"
#include "framework/ui/Menu.h"
#include "framework/ui/ToolBar.h"
#include "tests/road/RoadDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace road {

namespace {

// The prompt the program falls back on when a failure carries no text of
// its own: a user who sees it learns nothing.
const QString kNoMessage = QStringLiteral("このエラーのメッセージはありません");

// --- the command that is running, for a crash report ---------------------------------
char g_running[1024] = "";

void SetRunning(const std::string& what)
{
    std::snprintf(g_running, sizeof g_running, "%s", what.c_str());
}

void OnFatalSignal(int signal)
{
    const char* head = "\n[walk] the program died (";
    (void)!write(STDERR_FILENO, head, std::strlen(head));
    const char* name = strsignal(signal);
    (void)!write(STDERR_FILENO, name, std::strlen(name));
    const char* middle = ") while running: ";
    (void)!write(STDERR_FILENO, middle, std::strlen(middle));
    (void)!write(STDERR_FILENO, g_running, std::strlen(g_running));
    (void)!write(STDERR_FILENO, "\n", 1);
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// --- what the walk saw --------------------------------------------------------------------
QStringList& Messages()
{
    static QStringList messages;
    return messages;
}

// One look at the program: what stood in the way and was answered.
struct Look {
    bool clear = true;        // no popup and no modal window
    QStringList shown;        // windows seen for the first time: "title: text"
    QStringList noMessage;    // of those, the ones that said nothing
    QString stubborn;         // a modal window that Escape did not close
};

// The page a drop-down menu is to choose (empty: none, the menu is closed
// after its items were noted), and the items it offered.
QString g_pageWanted;
QStringList g_pagesOffered;

QString TextsOf(QWidget* window)
{
    if (auto* box = qobject_cast<QMessageBox*>(window))
        return box->text();
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().trimmed().isEmpty())
            texts << label->text().trimmed();
    return texts.join(" / ").left(300);
}

bool ClickButton(QWidget* window, const QStringList& captions)
{
    for (const QString& caption : captions)
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && PlainCaption(b->text()) == caption) {
                b->click();
                return true;
            }
    return false;
}

void SendKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// A drop-down's page menu: notes its enabled items, chooses the wanted one
// (false: nothing chosen).
bool ChoosePage(QMenu* menu)
{
    QAction* wanted = nullptr;
    g_pagesOffered.clear();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || a->menu())
            continue;
        g_pagesOffered << a->text();
        if (!g_pageWanted.isEmpty() && a->text() == g_pageWanted)
            wanted = a;
    }
    if (!wanted)
        return false;
    menu->setActiveAction(wanted);
    SendKey(menu, Qt::Key_Return);
    return true;
}

// On the program's thread: answers the popup or modal window in front, if
// any, one step at a time: Escape first; a window that stays after several
// gets its cancel button, then is closed.
Look AnswerOne(Answer answer, bool pages)
{
    Look look;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        look.clear = false;
        auto* menu = qobject_cast<QMenu*>(popup);
        if (!(pages && menu && ChoosePage(menu)))
            popup->close();
        return look;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return look;
    look.clear = false;
    const int tries = modal->property("walkTries").toInt();
    modal->setProperty("walkTries", tries + 1);
    if (tries == 0) {
        const QString texts = TextsOf(modal);
        const QString seen = modal->windowTitle() + " [" + modal->metaObject()->className() + "]: " + texts;
        look.shown << seen;
        if (texts.contains(kNoMessage))
            look.noMessage << seen;
    }
    if (answer == Answer::No && ClickButton(modal, {"いいえ", "No"}))
        return look;
    if (tries < 5) {
        SendKey(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        return look;
    }
    if (tries == 5)
        look.stubborn = modal->windowTitle() + " [" + modal->metaObject()->className() + "]";
    if (tries < 10 && ClickButton(modal, {"キャンセル", "Cancel", "閉じる", "Close", "いいえ", "No", "OK"}))
        return look;
    modal->close();
    return look;
}

using Windows = std::vector<QPointer<QWidget>>;

Windows VisibleTopLevels()
{
    Windows found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w))
            found.emplace_back(w);
    return found;
}

// Answers until the command has returned and two looks in a row find
// nothing in front; false when the program did not come back.
bool Settle(const std::string& what, Answer answer, bool pages, const std::shared_ptr<std::atomic<bool>>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    int quiet = 0;
    while (quiet < 2) {
        if (LoopEnded()) {
            ADD_FAILURE() << what << ": the program ended";
            return false;
        }
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << what << ": not over after 40 s; in front: " << ModalTitle().toStdString();
            Shot("walk-stuck");
            return false;
        }
        const Look look = OnGui([answer, pages] { return AnswerOne(answer, pages); });
        for (const QString& seen : look.shown) {
            Messages() << seen;
            std::printf("[walk]   shown: %s\n", seen.toStdString().c_str());
        }
        for (const QString& empty : look.noMessage)
            ADD_FAILURE() << what << ": a message without text: " << empty.toStdString();
        if (!look.stubborn.isEmpty())
            std::printf("[walk]   Escape did not close %s\n", look.stubborn.toStdString().c_str());
        quiet = (look.clear && *done) ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(look.clear ? 40 : 120));
    }
    return true;
}

bool Post(const std::function<void()>& command, const std::shared_ptr<std::atomic<bool>>& done)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || LoopEnded())
        return false;
    QMetaObject::invokeMethod(app, [command, done] {
        command();
        *done = true;
    }, Qt::QueuedConnection);
    return true;
}

bool InvokeWith(const std::string& what, const std::function<void()>& command, Answer answer, bool pages);

// Windows of their own that a command left open (a panel, a modeless
// dialog) are closed as their close box closes them.
void CloseNewWindows(const std::string& what, const Windows& before)
{
    const Windows added = OnGui([before] {
        Windows now = VisibleTopLevels();
        Windows fresh;
        fw::CMDIFrameWnd* main = MainFrame();
        for (const QPointer<QWidget>& w : now) {
            if (!w || (main && w == main->MainWindow()))
                continue;
            if (std::find(before.begin(), before.end(), w) == before.end())
                fresh.push_back(w);
        }
        return fresh;
    });
    for (const QPointer<QWidget>& w : added) {
        const QString title = OnGui([w] { return w ? w->windowTitle() : QString(); });
        InvokeWith(what + ", then closing its window \"" + title.toStdString() + "\"", [w] {
            if (w)
                w->close();
        }, Answer::Escape, false);
    }
}

bool InvokeWith(const std::string& what, const std::function<void()>& command, Answer answer, bool pages)
{
    SetRunning(what);
    std::printf("[walk] %s\n", what.c_str());
    std::fflush(stdout);
    const Windows before = OnGui([] { return VisibleTopLevels(); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    if (!Post(command, done) || !Settle(what, answer, pages, done))
        return false;
    CloseNewWindows(what, before);
    return true;
}

// --- the commands a window offers -----------------------------------------------------------
struct MenuEntry {
    QStringList path;   // captions from the menu bar down
    unsigned id = 0;
};

struct ButtonEntry {
    bool mainFrame = false;   // a button of the main window's bar, else of the child's
    unsigned id = 0;
    QString tip;
    bool dropDown = false;
};

void CollectMenu(QMenu* menu, const QStringList& path, std::vector<MenuEntry>& out)
{
    fw::RunMenuAboutToShow(menu);
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QStringList here = path + QStringList{a->text()};
        if (a->menu()) {
            CollectMenu(a->menu(), here, out);
            continue;
        }
        const unsigned id = fw::CMenu::CommandOf(a);
        if (id != 0)
            out.push_back({here, id});
    }
}

std::vector<MenuEntry> MenuEntries()
{
    std::vector<MenuEntry> out;
    fw::CMDIFrameWnd* main = MainFrame();
    if (!main || !main->MainWindow())
        return out;
    for (QAction* top : main->MainWindow()->menuBar()->actions())
        if (top->menu() && top->isVisible())
            CollectMenu(top->menu(), {top->text()}, out);
    return out;
}

// The item at `path` as the menus show it now, after each popup's update
// pass (null when it is gone).
QAction* ResolveMenuItem(const QStringList& path, unsigned id)
{
    fw::CMDIFrameWnd* main = MainFrame();
    if (!main || !main->MainWindow() || path.isEmpty())
        return nullptr;
    QList<QAction*> actions = main->MainWindow()->menuBar()->actions();
    for (qsizetype step = 0; step < path.size(); ++step) {
        QAction* found = nullptr;
        for (QAction* a : actions)
            if (!a->isSeparator() && a->isVisible() && a->text() == path[step] &&
                (step + 1 < path.size() ? a->menu() != nullptr : fw::CMenu::CommandOf(a) == id))
                found = a;
        if (!found)
            return nullptr;
        if (step + 1 == path.size())
            return found;
        fw::RunMenuAboutToShow(found->menu());
        actions = found->menu()->actions();
    }
    return nullptr;
}

fw::CToolBar* BarWith(fw::CFrameWnd* frame, unsigned id)
{
    if (!frame)
        return nullptr;
    for (fw::CControlBar* bar : frame->ControlBars())
        if (auto* tools = dynamic_cast<fw::CToolBar*>(bar); tools && tools->CommandToIndex(id) >= 0)
            return tools;
    return nullptr;
}

std::vector<ButtonEntry> ButtonEntries(fw::CMDIChildWnd* window)
{
    std::vector<ButtonEntry> out;
    for (fw::CFrameWnd* frame : {static_cast<fw::CFrameWnd*>(MainFrame()), static_cast<fw::CFrameWnd*>(window)}) {
        if (!frame)
            continue;
        for (fw::CControlBar* bar : frame->ControlBars()) {
            auto* tools = dynamic_cast<fw::CToolBar*>(bar);
            if (!tools)
                continue;
            for (int i = 0; i < tools->GetCount(); ++i) {
                const unsigned id = tools->GetItemID(i);
                QAction* a = id ? tools->ActionOf(id) : nullptr;
                if (a && a->isVisible())
                    out.push_back({frame == MainFrame(), id, a->toolTip(), tools->HasDropDownArrow(id)});
            }
        }
    }
    return out;
}

// The walk's window in front again (a command may have opened another);
// false when it is gone.
bool Activate(fw::CMDIChildWnd* window, const QPointer<QMdiSubWindow>& sub)
{
    return OnGui([window, sub] {
        fw::CMDIFrameWnd* main = MainFrame();
        if (!sub || !main)
            return false;
        if (main->MDIGetActive() != window)
            main->MDIActivate(window);
        return main->MDIGetActive() == window;
    });
}

bool Skipped(const std::vector<unsigned>& skipped, unsigned id)
{
    return std::find(skipped.begin(), skipped.end(), id) != skipped.end();
}

std::string Describe(const std::string& window, const QStringList& path, unsigned id)
{
    QStringList plain;
    for (const QString& p : path)
        plain << PlainCaption(p);
    return window + " window: " + plain.join(" > ").toStdString() + " (" + std::to_string(id) + ")";
}

} // namespace

bool Invoke(const std::string& what, const std::function<void()>& command, Answer answer)
{
    return InvokeWith(what, command, answer, false);
}

const QStringList& MessagesSeen()
{
    return Messages();
}

void ReportCrashesOfTheWalk()
{
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        ::signal(s, OnFatalSignal);
}

bool InvokeMenuCommand(fw::CMDIChildWnd* window, unsigned id, Answer answer)
{
    const QPointer<QMdiSubWindow> sub = OnGui([window] { return QPointer<QMdiSubWindow>(window->SubWindow()); });
    if (!Activate(window, sub))
        return false;
    const std::vector<MenuEntry> entries = OnGui([] { return MenuEntries(); });
    for (const MenuEntry& e : entries) {
        if (e.id != id)
            continue;
        auto invoked = std::make_shared<std::atomic<bool>>(false);
        Invoke(Describe("active", e.path, id), [e, invoked] {
            QAction* a = ResolveMenuItem(e.path, e.id);
            if (a && a->isEnabled()) {
                *invoked = true;
                a->trigger();
            }
        }, answer);
        return *invoked;
    }
    return false;
}

int WalkCommands(fw::CMDIChildWnd* window, const std::string& name, const std::vector<unsigned>& skipped)
{
    const QPointer<QMdiSubWindow> sub = OnGui([window] { return QPointer<QMdiSubWindow>(window->SubWindow()); });
    if (!Activate(window, sub)) {
        ADD_FAILURE() << "the " << name << " window is gone before the walk";
        return 0;
    }
    int count = 0;
    const auto lost = [&](const std::string& after) {
        if (Activate(window, sub))
            return false;
        ADD_FAILURE() << "the " << name << " window went away after " << after;
        return true;
    };

    const std::vector<MenuEntry> entries = OnGui([] { return MenuEntries(); });
    for (const MenuEntry& e : entries) {
        const std::string what = Describe(name, e.path, e.id);
        if (Skipped(skipped, e.id)) {
            std::printf("[walk] left out: %s\n", what.c_str());
            continue;
        }
        auto invoked = std::make_shared<std::atomic<bool>>(false);
        const bool back = Invoke(what, [e, invoked] {
            QAction* a = ResolveMenuItem(e.path, e.id);
            if (a && a->isEnabled()) {
                *invoked = true;
                a->trigger();
            }
        });
        if (!back)
            return count;
        count += *invoked ? 1 : 0;
        if (!*invoked)
            std::printf("[walk]   disabled or gone\n");
        if (lost(what))
            return count;
    }

    const std::vector<ButtonEntry> buttons = OnGui([window] { return ButtonEntries(window); });
    for (const ButtonEntry& b : buttons) {
        const std::string what = name + " window: " + (b.mainFrame ? "main" : "own") + " tool-bar button \"" +
                                 b.tip.toStdString() + "\" (" + std::to_string(b.id) + ")";
        if (Skipped(skipped, b.id)) {
            std::printf("[walk] left out: %s\n", what.c_str());
            continue;
        }
        auto invoked = std::make_shared<std::atomic<bool>>(false);
        const auto press = [window, b, invoked] {
            fw::CFrameWnd* frame = b.mainFrame ? static_cast<fw::CFrameWnd*>(MainFrame()) : window;
            fw::CToolBar* bar = BarWith(frame, b.id);
            if (!bar)
                return;
            bar->OnUpdateCmdUI(bar->GetOwnerFrame() ? bar->GetOwnerFrame() : frame, true);
            QAction* a = bar->ActionOf(b.id);
            if (a && a->isEnabled() && a->isVisible()) {
                *invoked = true;
                a->trigger();
            }
        };
        if (!Invoke(what, press))
            return count;
        count += *invoked ? 1 : 0;
        if (lost(what))
            return count;
        if (!b.dropDown)
            continue;
        // The pages of the group: the drop-down once to learn them, then
        // once for each.
        const auto drop = [window, b] {
            fw::CFrameWnd* frame = b.mainFrame ? static_cast<fw::CFrameWnd*>(MainFrame()) : window;
            if (fw::CToolBar* bar = BarWith(frame, b.id))
                bar->PressDropDown(b.id);
        };
        OnGui([] { g_pageWanted.clear(); g_pagesOffered.clear(); });
        if (!InvokeWith(what + " drop-down", drop, Answer::Escape, true))
            return count;
        const QStringList pages = OnGui([] { return g_pagesOffered; });
        for (const QString& page : pages) {
            OnGui([page] { g_pageWanted = page; });
            if (!InvokeWith(what + " drop-down > " + PlainCaption(page).toStdString(), drop, Answer::Escape, true))
                return count;
            ++count;
            if (lost(what + " > " + PlainCaption(page).toStdString()))
                return count;
        }
        OnGui([] { g_pageWanted.clear(); });
    }
    SetRunning("");
    return count;
}

} // namespace road
