#pragma once

// A walk through every command a window offers, in the running program:
// each enabled item of the menu bar and each enabled tool-bar button is
// invoked as a click invokes it (the item's own action, as an event of the
// program's event loop), and every page of each group drop-down is chosen
// from the drop-down's own menu. What a command shows is answered as a user
// who changes his mind answers it: Escape for a dialog, a file dialog or a
// message, closing for a popup or a window of its own. A message without
// text is a failure wherever it shows.

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace fw {
class CMDIChildWnd;
} // namespace fw

namespace road {

// How a question is answered: Escape (cancel), or いいえ where it offers
// it (a window that is being closed should close without its changes);
// Default: Return, which presses the default button; Confirm: 確認 where a
// dialog offers it, then OK (or はい); Wait: 待機 where a dialog offers it
// (a free run that waits for the start button), else as Default. A window
// that stays is cancelled after all.
enum class Answer { Escape, No, Default, Confirm, Wait };

// One share of a walk split into `count` shares that run side by side,
// each in a program of its own: a menu item or a button is invoked by the
// share its command and handler fall to (the window list and the recent
// files by every share), while every share opens the drop-downs and
// chooses their pages, so that each reaches every page and together they
// invoke what one whole walk invokes.
struct WalkShare {
    int index = 0;
    int count = 1;
    // "2of3" (empty for a whole walk), for a scenario's name.
    std::string Name() const;
};

// What a walk covers: the menu bar's menus whose captions (without
// accelerator) are listed (all when none), the main window's tool bar or
// only the active window's own, how dialogs are answered, what is done
// after each command (on the driver's thread), and the share of the
// commands invoked.
struct WalkScope {
    QStringList menus;
    bool mainToolBar = true;
    Answer answer = Answer::Escape;
    std::function<void()> afterEach;
    WalkShare share;
};

// Runs `command` on the program's thread as one event of its loop and
// answers what it shows until it has returned and nothing modal is left;
// windows of their own that it opened (but the measurement panel) are
// closed afterwards. `what` names the command in failures and in the log.
// False when the program did not come back (a failure is added).
bool Invoke(const std::string& what, const std::function<void()>& command, Answer answer = Answer::Escape);

// The commands of the menu bar and the tool bars while `window` is the
// active child, and the pages of its drop-downs, `window` activated again
// before each one. A command is invoked once for each class that handles
// it, so that a page reached on the way has the commands of its own view
// invoked too. Commands in `skipped` (ids) are left out. The number of
// commands invoked.
int WalkCommands(fw::CMDIChildWnd* window, const std::string& name, const std::vector<unsigned>& skipped);
int WalkCommands(fw::CMDIChildWnd* window, const std::string& name, const std::vector<unsigned>& skipped,
                 const WalkScope& scope);

// The menu-bar command `id` invoked with `window` active (false when the
// menu bar offers it nowhere, or disabled).
bool InvokeMenuCommand(fw::CMDIChildWnd* window, unsigned id, Answer answer = Answer::Escape);

// Every message the walk was shown, in order ("title: text").
const QStringList& MessagesSeen();

// While the walk runs, a crash or an abort names the command that was
// running and prints a backtrace before the process ends.
void ReportCrashesOfTheWalk();

} // namespace road
