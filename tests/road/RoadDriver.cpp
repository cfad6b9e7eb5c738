/*
 * Drives the program as a user would, from a thread other than the program's own. Input goes out
 * as real X events through xdotool, while the program's state is read by functions run on its
 * thread. PostToGui carries such a function over and gives up once the event loop has ended. As
 * input is not acknowledged, steps poll with Holds or WaitFor until the expected state shows;
 * WaitFor also records a test failure and a screenshot. The menu, dialog and graph steps are built
 * from these: find a point on the screen, click it, wait for the result.
 */
#include "tests/road/RoadDriver.h"

#include "framework/core/Document.h"
#include "framework/ui/MDIFrameWnd.h"
#include "framework/ui/View.h"
#include "framework/ui/WinApp.h"
#include "framework/ui/Wnd.h"
#include "graphdoc/views/GraphDataPages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace road {

namespace {

// Makes one shell word of the text. Nothing is special inside single quotes except the quote
// itself, which has to close the word, add an escaped quote and open it again: a'b becomes
// 'a'\''b'.
std::string Quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string Env(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// On the program's thread only. A popup that is not a QMenu, such as a combo box's list, gives
// nullptr.
QMenu* ActivePopup()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

std::string SessionFolder()
{
    return Env("ROAD_TMP", std::filesystem::temp_directory_path().string());
}

std::string HomeFolder()
{
    return Env("HOME", SessionFolder());
}

namespace {
// Written on the program's thread and read from the driving one, hence atomic. Nothing sets it
// back to false, so after the loop's end PostToGui refuses further work in this process.
std::atomic<bool> g_loopEnded{false};
} // namespace

bool LoopEnded()
{
    return g_loopEnded;
}

void MarkLoopEnded()
{
    g_loopEnded = true;
}

// The connection is made by a queued call, so this returns once the event loop has started to
// handle events, or when the wait runs out.
void WatchLoop()
{
    PostToGui([] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { g_loopEnded = true; });
    }, 20);
}

namespace {

// An instrumented program answers several times slower, the more so on a
// busy machine; its test programs are given the factor.
double Slowness()
{
    // Read once, at the first use. An unset variable, a text atof cannot read (0) or a value below
    // 1 all give 1, so the factor can lengthen waits but not shorten them.
    static const double factor = [] {
        const char* text = std::getenv("KIV_ROAD_SLOWNESS");
        const double value = text ? std::atof(text) : 1.0;
        return value >= 1.0 ? value : 1.0;
    }();
    return factor;
}

} // namespace

// Runs fn on the program's thread and waits until it has finished. Do not call it from that
// thread: the wait would block the very loop that has to run fn. A false return after a timeout
// does not cancel fn, which may still run later, so what it captures must live beyond this call.
bool PostToGui(std::function<void()> fn, double seconds)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (g_loopEnded || !app)
        return false;
    // Shared with the queued function, because after a timeout this call returns and its locals
    // are gone while the function may still set the promise.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> answer = done->get_future();
    QMetaObject::invokeMethod(
        app, [fn, done] { fn(); done->set_value(); }, Qt::QueuedConnection);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * Slowness());
    // Waiting in slices of 100 ms lets the end of the loop be noticed, since a queued function is
    // then no longer run. That end returns false without a failure; only a loop that is still
    // alive but silent is reported. An answer ends the wait at once, not at the end of a slice.
    while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (g_loopEnded)
            return false;
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "the program did not answer within " << seconds * Slowness() << " s (busy or hung)";
            return false;
        }
    }
    return true;
}

// Polls every 100 ms and returns false without a failure, for conditions that may rightly not come
// true. The condition is tested before the clock, so it is asked at least once even with a limit
// of 0. Unlike in WaitFor, the limit is taken as given.
bool Holds(const std::function<bool()>& ready, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Holds with a stretched limit, where running out of time is a test failure. A limit of 5 becomes
// 15 s at a slowness of 1 and 60 s at 4. The failure does not stop the test, so callers have to
// look at the result and leave by themselves.
bool WaitFor(const std::function<bool()>& ready, double seconds, const std::string& what)
{
    // The limits are written for a session with the machine to itself; in
    // CI four sessions and the test programs share two processors. A wait
    // that is met returns at once, so the longer limit costs only the runs
    // that fail anyway.
    seconds *= 3 * Slowness();
    if (Holds(ready, seconds))
        return true;
    ADD_FAILURE() << "waited " << seconds << " s in vain for: " << what;
    std::string name;
    // The description becomes part of a file name, so spaces, slashes and punctuation turn into
    // '-'. The cast is needed because isalnum is undefined for negative values, which the bytes of
    // UTF-8 text are where char is signed.
    for (char c : what)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    Shot("timeout-" + name.substr(0, 40));
    return false;
}

// True when xdotool exits with 0. Its output is discarded, so the result is the one sign of an
// error. The arguments pass through the shell: free text must go through Quote first.
bool Xdo(const std::string& args)
{
    // xdotool reads typed text in its character type: the session's
    // Japanese locale may not be installed, and the C locale takes no
    // UTF-8, so a character beyond ASCII would be lost unseen.
    return std::system(("LC_CTYPE=C.UTF-8 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Modifiers still held down are lifted for the stroke, so they do not mix with the keys sent. The
// pause gives the program time to handle it; a step that depends on the effect should still wait
// for it.
void Key(const std::string& keys)
{
    Xdo("key --clearmodifiers " + keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void Type(const std::string& text)
{
    Xdo("type --delay 20 " + Quote(text));
}

// Gives a character that the keyboard lacks a key of its own before it is typed. xdotool would
// otherwise remap a key just for the one stroke, and a program that reads the new map late misses
// the character. The binding belongs to the X server, so it outlasts this call.
bool BindSpareKey(const std::string& keysym)
{
    // The last key of the session's keyboard map that has no symbol.
    FILE* map = popen("xmodmap -pke 2>/dev/null", "r");
    if (!map)
        return false;
    int spare = -1;
    char line[512];
    while (std::fgets(line, sizeof line, map)) {
        int keycode = 0;
        int end = 0;
        // sscanf counts only the number, so its 1 does not show that the '=' was matched; then end
        // stays 0 and line[0] is no newline. For a key without symbols, "keycode 8 =" is followed
        // directly by the newline and is taken; in "keycode 38 = a A" a space stands there.
        if (std::sscanf(line, "keycode %d =%n", &keycode, &end) == 1 && line[end] == '\n')
            spare = keycode;
    }
    pclose(map);
    if (spare < 0)
        return false;
    // The symbol is given twice, for the key alone and for the key with Shift, so either state
    // yields the same character.
    const std::string bind = "xmodmap -e 'keycode " + std::to_string(spare) + " = " + keysym + " " + keysym + "'";
    if (std::system(bind.c_str()) != 0)
        return false;
    // The program reads the new map when its notice comes in.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return true;
}

// Buttons are numbered as X does: 1 is left, 3 is right. --sync returns once the pointer has
// moved, and the short pause lets the program see the move before the press, so that hover state
// and the target under the pointer are up to date.
void Click(QPoint global, int button)
{
    Xdo("mousemove --sync " + std::to_string(global.x()) + " " + std::to_string(global.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Xdo("click " + std::to_string(button));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// Both clicks come from one xdotool call, 80 ms apart. Two calls of Click would add its pauses and
// the start of a process between them, and could miss the double-click interval.
void DoubleClick(QPoint global)
{
    Xdo("mousemove --sync " + std::to_string(global.x()) + " " + std::to_string(global.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Xdo("click --repeat 2 --delay 80 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void Shot(const std::string& name)
{
    static int count = 0;
    const std::string folder = SessionFolder() + "/shots";
    std::filesystem::create_directories(folder);
    // The running number keeps the pictures in the order they were taken and stops two of the same
    // name from overwriting each other within a run.
    const std::string file = folder + "/" + std::to_string(++count) + "-" + name + ".png";
    // Qt grabs the root window, so no picture tool is needed; a program
    // that no longer answers leaves no picture.
    const bool saved = QCoreApplication::instance() && PostToGui([file] {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QString::fromStdString(file));
    }, 5);
    if (saved)
        std::printf("[road] screen saved: %s\n", file.c_str());
}

// On the program's thread only, like ActiveChild: neither wraps itself in OnGui, and the functions
// below call them from inside their own. It gives nullptr while there is no application object or
// its main window is of another type.
fw::CMDIFrameWnd* MainFrame()
{
    fw::CWinApp* app = fw::AfxGetApp();
    return app ? dynamic_cast<fw::CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
}

unsigned long MainWindowId()
{
    return OnGui([] {
        fw::CMDIFrameWnd* frame = MainFrame();
        return frame && frame->MainWindow() ? static_cast<unsigned long>(frame->MainWindow()->winId()) : 0ul;
    });
}

// Qt knows only the program's own windows here, so 0 also means that another program has the
// focus.
unsigned long ActiveWindowId()
{
    return OnGui([] {
        const QWidget* active = QApplication::activeWindow();
        return active ? static_cast<unsigned long>(active->winId()) : 0ul;
    });
}

fw::CMDIChildWnd* ActiveChild()
{
    fw::CMDIFrameWnd* frame = MainFrame();
    return frame ? frame->MDIGetActive() : nullptr;
}

bool MainWindowShown()
{
    return OnGui([] {
        fw::CMDIFrameWnd* frame = MainFrame();
        return frame && frame->MainWindow() && frame->MainWindow()->isVisible();
    });
}

// Points on the screen computed while a window is still being placed would be stale by the time of
// the click, and keys go astray before the main window has the focus. Call this before either. The
// limit is stretched by WaitFor.
bool WaitForSettledChild(double seconds)
{
    const auto placement = [] {
        return OnGui([] {
            fw::CMDIFrameWnd* frame = MainFrame();
            fw::CMDIChildWnd* child = ActiveChild();
            QMdiSubWindow* sub = child ? child->SubWindow() : nullptr;
            // A null rectangle stands for "not ready", which includes a main window that is open
            // but not active.
            if (!frame || !frame->MainWindow() || !frame->MainWindow()->isActiveWindow() || !sub)
                return QRect();
            return QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
        });
    };
    QRect last;
    int steady = 0;
    return WaitFor([&] {
        const QRect now = placement();
        // Counts looks that equal the one before. The first look at a place gives 0, the next
        // three give 1, 2 and 3, so the child has to stay put for about 300 ms. A move, a resize
        // or a lost focus starts again from 0.
        steady = (!now.isNull() && now == last) ? steady + 1 : 0;
        last = now;
        return steady >= 3;
    }, seconds, "the main window to take the focus and its active child to stay in place");
}

std::string ActiveChildClass()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        return child ? std::string(child->GetRuntimeClass()->name) : std::string();
    });
}

std::string ActiveViewClass()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        fw::CView* view = child ? child->GetActiveView() : nullptr;
        return view ? std::string(view->GetRuntimeClass()->name) : std::string();
    });
}

QString ActiveChildTitle()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        return child && child->SubWindow() ? child->SubWindow()->windowTitle() : QString();
    });
}

int ChildCount()
{
    return OnGui([] {
        fw::CMDIFrameWnd* frame = MainFrame();
        return frame && frame->MdiArea() ? static_cast<int>(frame->MdiArea()->subWindowList().size()) : 0;
    });
}

QStringList MenuBarCaptions()
{
    return OnGui([] {
        QStringList captions;
        fw::CMDIFrameWnd* frame = MainFrame();
        if (frame && frame->MainWindow())
            for (QAction* a : frame->MainWindow()->menuBar()->actions())
                if (a->isVisible() && !a->isSeparator())
                    captions << a->text();
        return captions;
    });
}

// In the coordinates of the MDI area's viewport, as is MdiAreaRect, so the two can be compared
// directly.
QRect ChildGeometry()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        return child && child->SubWindow() ? child->SubWindow()->geometry() : QRect();
    });
}

QRect MdiAreaRect()
{
    return OnGui([] {
        fw::CMDIFrameWnd* frame = MainFrame();
        return frame && frame->MdiArea() ? frame->MdiArea()->viewport()->rect() : QRect();
    });
}

bool ActiveChildHasIcon()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        return child && child->SubWindow() && !child->SubWindow()->windowIcon().isNull();
    });
}

bool ActiveChildMaximized()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        return child && child->SubWindow() && child->SubWindow()->isMaximized();
    });
}

QPoint ChildTitlePoint()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        QMdiSubWindow* sub = child ? child->SubWindow() : nullptr;
        if (!sub)
            return QPoint();
        // The title bar is what lies above the child's own widget; a
        // quarter in from the left stays clear of the buttons and the icon.
        const int titleBottom = sub->widget() ? sub->widget()->geometry().top() : 20;
        // A third of the width, half way down the bar: a window 600 wide whose widget starts at 30
        // gives (200, 15). If the widget starts at the very top, the lower bound of 3 still gives
        // a point inside the window.
        return sub->mapToGlobal(QPoint(sub->width() / 3, std::max(3, titleBottom / 2)));
    });
}

// Menus are left out because they are top-level widgets too, and untitled windows because a caller
// could not tell them apart by title. The ids are X window ids, as CloseWindow takes them.
std::vector<TopWindow> OtherWindows()
{
    return OnGui([] {
        std::vector<TopWindow> found;
        fw::CMDIFrameWnd* frame = MainFrame();
        QWidget* main = frame ? frame->MainWindow() : nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible() && !qobject_cast<QMenu*>(w) && !w->windowTitle().isEmpty())
                found.push_back({w->windowTitle(), static_cast<unsigned long>(w->winId()), w->isModal()});
        return found;
    });
}

// Alt+F4 goes to whichever window has the focus, so the window is activated first. Whether it did
// close is left to the caller to check.
void CloseWindow(unsigned long wid)
{
    Xdo("windowactivate --sync " + std::to_string(wid));
    Key("alt+F4");
}

// Empty means that no modal dialog is open, and callers test for just that. The class name after
// the bar keeps the text from being empty for a dialog without a title: "|QMessageBox".
QString ModalTitle()
{
    return OnGui([] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal ? modal->windowTitle() + "|" + modal->metaObject()->className() : QString();
    });
}

QString ModalText()
{
    return OnGui([] {
        QString text;
        if (QWidget* modal = QApplication::activeModalWidget())
            for (const QLabel* label : modal->findChildren<QLabel*>())
                text += label->text();
        return text;
    });
}

bool PopupShown()
{
    return OnGui([] { return ActivePopup() != nullptr; });
}

// Reduces a caption to the words a user reads: "開く(&O)...\tCtrl+O" loses "(&O)", then the shortcut
// from the tab on, then the dots, and "開く" remains. The tab has to be cut before the dots, which
// stand at the end only once the shortcut is gone.
QString PlainCaption(QString caption)
{
    static const QRegularExpression accelerator(R"(\(&.\))");
    caption.remove(accelerator);
    caption.remove('&');
    const int tab = caption.indexOf('\t');
    if (tab >= 0)
        caption.truncate(tab);
    while (caption.endsWith('.') || caption.endsWith(QChar(0x2026)))
        caption.chop(1);
    return caption.trimmed();
}

// Lists the innermost open menu, with centres in screen coordinates ready for Click. Disabled
// items are kept, so that ChooseMenu can tell a disabled item from a missing one.
std::vector<MenuItem> PopupItems()
{
    return OnGui([] {
        std::vector<MenuItem> items;
        QMenu* menu = ActivePopup();
        if (!menu)
            return items;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            items.push_back({a->text(), menu->mapToGlobal(menu->actionGeometry(a).center()), a->isEnabled()});
        }
        return items;
    });
}

// Walks a path of captions by clicking, the first on the menu bar and the rest in the menus that
// open. Captions are matched by their start after PlainCaption, and the first match wins, so a
// name must not also begin an earlier item. A path of one entry just opens that menu. True means
// the last click was sent, not that the command has finished.
bool ChooseMenu(const QStringList& path)
{
    if (path.isEmpty())
        return false;
    const QPoint barItem = OnGui([first = path.front()] {
        fw::CMDIFrameWnd* frame = MainFrame();
        if (!frame || !frame->MainWindow())
            return QPoint();
        QMenuBar* bar = frame->MainWindow()->menuBar();
        for (QAction* a : bar->actions())
            if (PlainCaption(a->text()).startsWith(first))
                return bar->mapToGlobal(bar->actionGeometry(a).center());
        return QPoint();
    });
    if (barItem.isNull()) {
        ADD_FAILURE() << "the menu bar has no " << path.front().toStdString() << ": "
                      << MenuBarCaptions().join(" ").toStdString();
        return false;
    }
    Click(barItem);
    for (int step = 1; step < path.size(); ++step) {
        if (!WaitFor(PopupShown, 5, "the menu " + path[step - 1].toStdString() + " to open"))
            return false;
        // A sub-menu that just opened becomes the active popup.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const QString wanted = path[step];
        MenuItem found;
        bool have = false;
        for (const MenuItem& item : PopupItems())
            if (PlainCaption(item.caption).startsWith(wanted)) {
                found = item;
                have = true;
                break;
            }
        if (!have || !found.enabled) {
            QStringList shown;
            for (const MenuItem& item : PopupItems())
                shown << item.caption + (item.enabled ? "" : " (disabled)");
            ADD_FAILURE() << "menu " << path.join(" > ").toStdString() << ": "
                          << (have ? "item is disabled" : "item is missing") << "; the menu shows: "
                          << shown.join(", ").toStdString();
            Shot("menu-" + std::to_string(step));
            // An Escape closes one menu level, so several are sent to keep an open menu from
            // swallowing the next step's input.
            Key("Escape");
            Key("Escape");
            Key("Escape");
            return false;
        }
        Click(found.centre);
    }
    return true;
}

// The screen position of a row in the list whose control id is `id`, or a null point when there is
// no modal dialog, no such visible list or no such row.
QPoint DialogListRow(int id, int row)
{
    return OnGui([id, row] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return QPoint();
        for (QAbstractItemView* view : modal->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model())
                continue;
            const fw::CWnd* control = nullptr;
            // The id belongs to the framework's control, which may wrap the Qt view, so the search
            // climbs from the view to the nearest widget that has a control and stops at the
            // dialog.
            for (QWidget* w = view; w && w != modal && !control; w = w->parentWidget())
                control = fw::CWnd::FromWidget(w);
            if (!control || control->GetDlgCtrlID() != id)
                continue;
            const QModelIndex index = view->model()->index(row, 0);
            if (!index.isValid())
                return QPoint();
            // A row out of view has its rectangle outside the viewport; scrolling first makes the
            // returned point one that can be clicked.
            view->scrollTo(index);
            return view->viewport()->mapToGlobal(view->visualRect(index).center());
        }
        return QPoint();
    });
}

// Compares the whole caption, while ClickDialogButton is content with its beginning.
bool ModalButtonEnabled(const QString& text)
{
    return OnGui([text] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && PlainCaption(b->text()) == text)
                return true;
        return false;
    });
}

namespace {

// The plot settings of a new line: the first X channel, the first Y
// channel, then 作成 adds the line and OK may be pressed.
bool FillPlotSettings()
{
    for (const int list : {CGraphDataPage::IDC_XLIST, CGraphDataPage::IDC_YLIST}) {
        const QPoint first = DialogListRow(list, 0);
        if (first.isNull()) {
            ADD_FAILURE() << "the plot settings show no channel in list " << list;
            Shot("plot-settings");
            return false;
        }
        Click(first);
    }
    if (!WaitFor([] { return ModalButtonEnabled("作成"); }, 5, "作成 to be enabled once X and Y are chosen") ||
        !ClickDialogButton("作成"))
        return false;
    return WaitFor([] { return ModalButtonEnabled("OK"); }, 5, "OK to be enabled once a line was made") &&
           ClickDialogButton("OK");
}

} // namespace

bool OpenGraphWindow()
{
    // Counted before the menu is used: the new window is recognised by one more child together
    // with its class, so a graph window that was already open does not pass for it.
    const int before = ChildCount();
    if (!ChooseMenu({"グラフ", "モニタグラフ", "ラインモニタ"}))
        return false;
    if (!WaitFor([] { return !ModalTitle().isEmpty(); }, 10, "the plot settings of the line monitor"))
        return false;
    // DialogListRow does not check that the dialog is on the screen yet, as ShownDialogButton
    // does, so the dialog gets time to be placed before its rows are clicked.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (!FillPlotSettings())
        return false;
    return WaitFor([before] { return ChildCount() == before + 1 && ActiveChildClass() == "CGraphViewFrame"; }, 20,
                   "the line monitor's graph window to open");
}

bool OpenGraphWindowFromANewProject()
{
    const int before = ChildCount();
    if (!ChooseMenu({"ファイル", "新規作成"}))
        return false;
    if (!WaitFor([before] { return ChildCount() == before + 1 && ActiveChildClass() == "CProjectFrame"; }, 20,
                 "ファイル > 新規作成 to open a project window"))
        return false;
    // The new project is the active child by now, so the graph commands chosen next apply to it.
    return OpenGraphWindow();
}

namespace {

// The global centre of the modal dialog's button `text` once the dialog is on
// the screen (null before). A dialog is the active modal widget from its
// show() on, before the window manager has mapped and placed it; a click
// then lands where the dialog is not yet.
QPoint ShownDialogButton(const QString& text)
{
    return OnGui([text] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return QPoint();
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && PlainCaption(b->text()).startsWith(text))
                return b->mapToGlobal(b->rect().center());
        return QPoint();
    });
}

} // namespace

// Returns false, without adding a failure, if no enabled button with such a caption shows up
// within 5 s. That limit is not stretched by the slowness factor.
bool ClickDialogButton(const QString& text)
{
    // The button is where it was on two looks in a row: the dialog is placed.
    QPoint at;
    QPoint last;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The first look that finds the button still differs from the null point before it, so at
    // least one more look follows. When time runs out while the button is still moving, the latest
    // position is clicked.
    do {
        last = at;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        at = ShownDialogButton(text);
    } while ((at.isNull() || at != last) && std::chrono::steady_clock::now() < end);
    if (at.isNull())
        return false;
    Click(at);
    return true;
}

std::vector<DropDown> DropDownButtons()
{
    return OnGui([] {
        std::vector<DropDown> found;
        fw::CMDIChildWnd* child = ActiveChild();
        QMdiSubWindow* sub = child ? child->SubWindow() : nullptr;
        if (!sub)
            return found;
        for (QToolButton* b : sub->findChildren<QToolButton*>()) {
            // Only this popup mode splits the button into a part that runs its command and an
            // arrow that opens the menu.
            if (!b->isVisible() || b->popupMode() != QToolButton::MenuButtonPopup)
                continue;
            // The arrow's width splits the button into two targets. At a width of 40 with an arrow
            // of 12, the arrow is hit at x = 34 and the rest at x = 14.
            const int arrow = b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
            // An auto-raise button is drawn highlighted under the pointer, so hovering counts as
            // lit just as being checked or pressed does.
            const bool lit = b->autoRaise() && b->underMouse();
            found.push_back({b->text(), b->mapToGlobal(QPoint(b->width() - std::max(4, arrow / 2), b->height() / 2)),
                             b->mapToGlobal(QPoint((b->width() - arrow) / 2, b->height() / 2)),
                             b->isChecked() || b->isDown() || lit});
        }
        // Along the bar: down a bar at the window's edge, across one on top.
        std::sort(found.begin(), found.end(), [](const DropDown& a, const DropDown& b) {
            return a.arrow.y() != b.arrow.y() ? a.arrow.y() < b.arrow.y() : a.arrow.x() < b.arrow.x();
        });
        return found;
    });
}

} // namespace road
