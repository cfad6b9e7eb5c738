#include "tests/road/CommandWalk.h"

#include "framework/ui/FrameWnd.h"
#include "framework/ui/MDIFrameWnd.h"
#include "framework/ui/Menu.h"
#include "framework/ui/ToolBar.h"
#include "framework/ui/View.h"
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

namespace road {

namespace {

// The prompt the program falls back on when a failure carries no text of
// its own: a user who sees it learns nothing.
const QString kNoMessage = QStringLiteral("このエラーのメッセージはありません");
const QString kPanelTitle = QStringLiteral("計測パネル");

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

// Runs `act` on `target` as the next event of the program's loop, when the
// widget is still there.
void Later(QWidget* target, const std::function<void(QWidget*)>& act)
{
    QPointer<QWidget> guard(target);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, act] {
        if (guard)
            act(guard);
    }, Qt::QueuedConnection);
}

// Clicks the first enabled button `captions` names, as the next event.
bool ClickLater(QWidget* window, const QStringList& captions)
{
    for (const QString& caption : captions)
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && PlainCaption(b->text()) == caption) {
                Later(b, [](QWidget* w) { static_cast<QAbstractButton*>(w)->click(); });
                return true;
            }
    return false;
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
    // An accepting answer may lead to a question of its own, which runs
    // its loop inside the press: the press comes after this look returns.
    if (answer == Answer::Wait && tries == 0 && ClickLater(modal, {"待機"}))
        return look;
    if ((answer == Answer::Default || answer == Answer::Wait) && tries == 0) {
        Later(modal->focusWidget() ? modal->focusWidget() : modal, [](QWidget* w) { SendKey(w, Qt::Key_Return); });
        return look;
    }
    if (answer == Answer::Confirm) {
        if (tries == 0 && ClickLater(modal, {"確認"}))
            return look;
        if (tries <= 1 && ClickLater(modal, {"OK", "はい", "Yes"}))
            return look;
    }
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
// dialog) are closed as their close box closes them; the measurement
// panel stays, so that the measurement commands that follow reach it.
void CloseNewWindows(const std::string& what, const Windows& before)
{
    const Windows added = OnGui([before] {
        Windows now = VisibleTopLevels();
        Windows fresh;
        fw::CMDIFrameWnd* main = MainFrame();
        for (const QPointer<QWidget>& w : now) {
            if (!w || (main && w == main->MainWindow()) || w->windowTitle().startsWith(kPanelTitle))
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
    QString handler;    // the class whose handler the route reaches
};

struct ButtonEntry {
    bool mainFrame = false;   // a button of the main window's bar, else of the child's
    unsigned id = 0;
    QString tip;
    bool dropDown = false;
    QString handler;
};

// The class of the command target that handles `id` along the route of
// the active window now (a view handles a command as its page does).
QString HandlerOf(unsigned id)
{
    fw::CMDIFrameWnd* main = MainFrame();
    fw::CmdHandlerInfo info;
    if (!main || !main->OnCmdMsg(id, fw::CN_COMMAND, nullptr, &info))
        return "unhandled";
    if (info.target)
        return info.target->GetRuntimeClass()->name;
    fw::CMDIChildWnd* child = main->MDIGetActive();
    fw::CView* view = child ? child->GetActiveView() : nullptr;
    return view ? QString(view->GetRuntimeClass()->name) : QString("route");
}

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
            out.push_back({here, id, HandlerOf(id)});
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
                    out.push_back({frame == MainFrame(), id, a->toolTip(), tools->HasDropDownArrow(id), HandlerOf(id)});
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


// What the window offers now: its menu items and buttons, each keyed by the
// command and the class that handles it (a command a page's view handles
// is another command on another page), the window lists and recent files
// by the command alone.
struct Offer {
    QString view;
    std::vector<MenuEntry> items;
    std::vector<ButtonEntry> buttons;
};

Offer Offered(fw::CMDIChildWnd* window)
{
    Offer offer;
    fw::CView* view = window->GetActiveView();
    offer.view = view ? QString(view->GetRuntimeClass()->name) : QString();
    offer.items = MenuEntries();
    offer.buttons = ButtonEntries(window);
    return offer;
}

bool RoutedAlike(unsigned id)
{
    // The window list and the recent files: the same whatever the page.
    return id >= 0xFF00 || (id >= 57616 && id <= 57631);
}

QString KeyOf(const QString& handler, const char* kind, unsigned id, const QString& more = {})
{
    return (RoutedAlike(id) ? QString() : handler) + "|" + kind + "|" + QString::number(id) + "|" + more;
}

// Whether the command `id` keyed `key` falls to `share`: by a hash of the
// key that is the same in every run and every process (FNV-1a). The
// window list and the recent files fall to every share: which of them
// there are depends on what the share's own commands opened.
bool FallsTo(const WalkShare& share, unsigned id, const QString& key)
{
    if (share.count <= 1 || RoutedAlike(id))
        return true;
    std::uint32_t hash = 2166136261u;
    for (const char byte : key.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return static_cast<int>(hash % static_cast<std::uint32_t>(share.count)) == share.index;
}

struct WalkState {
    WalkScope scope;
    fw::CMDIChildWnd* window = nullptr;
    QPointer<QMdiSubWindow> sub;
    std::string name;
    std::vector<unsigned> skipped;
    std::set<QString> seen;
    std::set<unsigned> learnedDropDowns;
    std::vector<std::pair<ButtonEntry, QString>> pages;   // drop-down pages still to choose
    int count = 0;
    std::string last;
};

bool InvokeMenuEntry(WalkState& state, const MenuEntry& e, const QString& view)
{
    const std::string what = Describe(state.name, e.path, e.id) + " on " + view.toStdString();
    state.last = what;
    auto invoked = std::make_shared<std::atomic<bool>>(false);
    const bool back = Invoke(what, [e, invoked] {
        QAction* a = ResolveMenuItem(e.path, e.id);
        if (a && a->isEnabled()) {
            *invoked = true;
            a->trigger();
        }
    }, state.scope.answer);
    state.count += *invoked ? 1 : 0;
    if (!*invoked)
        std::printf("[walk]   disabled or gone\n");
    return back;
}

std::string ButtonName(const WalkState& state, const ButtonEntry& b)
{
    return state.name + " window: " + (b.mainFrame ? "main" : "own") + " tool-bar button \"" + b.tip.toStdString() +
           "\" (" + std::to_string(b.id) + ")";
}

bool PressButton(WalkState& state, const ButtonEntry& b, const QString& view)
{
    const std::string what = ButtonName(state, b) + " on " + view.toStdString();
    state.last = what;
    auto invoked = std::make_shared<std::atomic<bool>>(false);
    fw::CMDIChildWnd* window = state.window;
    const bool back = Invoke(what, [window, b, invoked] {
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
    }, state.scope.answer);
    state.count += *invoked ? 1 : 0;
    return back;
}

// The drop-down of button `b`, choosing `page` (none: the menu's pages are
// noted and it is closed).
bool DropDown(WalkState& state, const ButtonEntry& b, const QString& page)
{
    fw::CMDIChildWnd* window = state.window;
    const auto drop = [window, b] {
        fw::CFrameWnd* frame = b.mainFrame ? static_cast<fw::CFrameWnd*>(MainFrame()) : window;
        if (fw::CToolBar* bar = BarWith(frame, b.id))
            bar->PressDropDown(b.id);
    };
    OnGui([page] {
        g_pageWanted = page;
        g_pagesOffered.clear();
    });
    const std::string what = ButtonName(state, b) + " drop-down" +
                             (page.isEmpty() ? std::string() : " > " + PlainCaption(page).toStdString());
    state.last = what;
    const bool back = InvokeWith(what, drop, Answer::Escape, true);
    if (back && page.isEmpty())
        for (const QString& offered : OnGui([] { return g_pagesOffered; }))
            state.pages.emplace_back(b, offered);
    state.count += back && !page.isEmpty() ? 1 : 0;
    OnGui([] { g_pageWanted.clear(); });
    return back;
}

// One step of the walk: the first command not yet invoked on the page now
// shown, else a drop-down not yet opened, else a page not yet chosen.
// False when nothing is left or the program did not come back.
bool InScope(const WalkScope& scope, const MenuEntry& e)
{
    return scope.menus.isEmpty() || (!e.path.isEmpty() && scope.menus.contains(PlainCaption(e.path.front())));
}

bool NextStep(WalkState& state, const Offer& offer)
{
    for (const MenuEntry& e : offer.items) {
        if (!InScope(state.scope, e))
            continue;
        const QString key = KeyOf(e.handler, "menu", e.id, e.path.join(">"));
        if (!state.seen.insert(key).second || !FallsTo(state.scope.share, e.id, key))
            continue;
        if (Skipped(state.skipped, e.id)) {
            std::printf("[walk] left out: %s\n", Describe(state.name, e.path, e.id).c_str());
            continue;
        }
        return InvokeMenuEntry(state, e, offer.view);
    }
    for (const ButtonEntry& b : offer.buttons) {
        const QString key = KeyOf(b.handler, "button", b.id);
        if ((b.mainFrame && !state.scope.mainToolBar) || Skipped(state.skipped, b.id) ||
            !state.seen.insert(key).second || !FallsTo(state.scope.share, b.id, key))
            continue;
        return PressButton(state, b, offer.view);
    }
    for (const ButtonEntry& b : offer.buttons)
        if (b.dropDown && (state.scope.mainToolBar || !b.mainFrame) && state.learnedDropDowns.insert(b.id).second)
            return DropDown(state, b, {});
    if (state.pages.empty())
        return false;
    const auto [button, page] = state.pages.front();
    state.pages.erase(state.pages.begin());
    return DropDown(state, button, page);
}

} // namespace

std::string WalkShare::Name() const
{
    return count <= 1 ? std::string() : std::to_string(index + 1) + "of" + std::to_string(count);
}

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
    return WalkCommands(window, name, skipped, WalkScope{});
}

int WalkCommands(fw::CMDIChildWnd* window, const std::string& name, const std::vector<unsigned>& skipped,
                 const WalkScope& scope)
{
    const QPointer<QMdiSubWindow> sub = OnGui([window] { return QPointer<QMdiSubWindow>(window->SubWindow()); });
    if (!Activate(window, sub)) {
        ADD_FAILURE() << "the " << name << " window is gone before the walk";
        return 0;
    }
    WalkState state;
    state.scope = scope;
    state.window = window;
    state.sub = sub;
    state.name = name;
    state.skipped = skipped;
    for (;;) {
        if (!Activate(window, sub)) {
            ADD_FAILURE() << "the " << name << " window went away after " << state.last;
            break;
        }
        const Offer offer = OnGui([window] { return Offered(window); });
        if (!NextStep(state, offer))
            break;
        if (state.scope.afterEach)
            state.scope.afterEach();
    }
    SetRunning("");
    return state.count;
}

} // namespace road
