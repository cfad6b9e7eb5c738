/*
 * Implements the services that model code calls with Qt widgets and Qt's event loop, and installs
 * them as process-wide objects. Message boxes and status texts from a helper thread are passed to
 * the GUI thread, while wait cursor calls from there are ignored. Modal boxes and dialogs run
 * inside a ModalScope. Posted messages reach the event loop through a waker that queues a pump
 * call on the application's thread.
 */
#include "framework/ui/QtServices.h"

#include "framework/core/Message.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StringTable.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/GuiThread.h"
#include "framework/ui/QtBesideWait.h"
#include "framework/ui/QtClipboard.h"
#include "framework/ui/QtText.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QMetaObject>
#include <QThread>

namespace fw {

namespace {

QWidget* MainWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->Widget() : nullptr;
}

QStringList QtFilters(const FileDialogRequest& r)
{
    QStringList list;
    for (const FileFilter& f : r.filters)
        list << ToQ(QtFilterText(f));
    return list;
}

// Shared by Open and Save. The result carries paths and a filter index only after the user
// accepts; the state of the extra check box is returned either way.
FileDialogResult RunFileDialog(const FileDialogRequest& r, bool save)
{
    QFileDialog dialog(MainWidget(), ToQ(r.title));
    // Qt's own dialog is needed for the extra check box below, which is placed in the dialog's
    // grid layout; a native dialog would not show it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening insists on existing files.
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (r.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Qt asks before overwriting unless told otherwise, so the absence of the flag has to be
    // turned into an option.
    if (save && !(r.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtFilters(r);
    dialog.setNameFilters(filters);
    // An index outside the list is ignored and leaves Qt's own choice of filter.
    if (r.selectedFilter >= 0 && r.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[r.selectedFilter]);
    // The suffix added to a name typed without one follows the selected filter. It is set once
    // here for the starting filter and again by the handler below whenever the user picks another.
    dialog.setDefaultSuffix(ToQ(DefaultExtensionFor(r, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())))));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &r, &filters](const QString& filter) {
        dialog.setDefaultSuffix(ToQ(DefaultExtensionFor(r, static_cast<int>(filters.indexOf(filter)))));
    });
    if (!r.initial.IsEmpty())
        dialog.selectFile(ToQ(r.initial));
    QCheckBox* extra = nullptr;
    if (r.extraCheckId != 0) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            extra = new QCheckBox(ToQ(r.extraCheckText), &dialog);
            extra->setChecked(r.extraCheckState);
            // rowCount is one past the last row, so the box lands beneath everything else and
            // spans the full width.
            grid->addWidget(extra, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    FileDialogResult result;
    ModalScope modal;
    result.ok = dialog.exec() == QDialog::Accepted;
    // Without a check box the requested state is handed back unchanged.
    result.extraCheckState = extra ? extra->isChecked() : r.extraCheckState;
    if (result.ok) {
        for (const QString& f : dialog.selectedFiles())
            result.paths.push_back(FromQ(f));
        result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    }
    return result;
}

} // namespace

// Only the type bits of the flags count here. MB_OK and unknown types fall to the default, a
// single OK button.
QMessageBox::StandardButtons QtPrompt::ButtonsFor(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon QtPrompt::IconFor(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Turns Qt's button into the Windows answer code. Anything unlisted counts as a cancel.
int QtPrompt::AnswerFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

// Searches for the button that is both shown by these flags and gives the default answer. If
// DefaultButtonAnswer returns IDNO for an MB_YESNO box, Ok to Ignore fail the first test, Yes the
// second, and No is returned. OK is the fallback when nothing matches.
QMessageBox::StandardButton QtPrompt::DefaultFor(unsigned flags)
{
    const int answer = DefaultButtonAnswer(flags);
    for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::Retry,
                                          QMessageBox::Ignore, QMessageBox::Yes, QMessageBox::No}) {
        if ((ButtonsFor(flags) & b) && AnswerFor(b) == answer)
            return b;
    }
    return QMessageBox::Ok;
}

int QtPrompt::MessageBox(const CString& text, unsigned flags, unsigned, unsigned)
{
    // A step that runs beside the windows asks through the GUI thread.
    if (!IsGuiThread()) {
        int answer = 0;
        // The answer is written through a reference and read right after, so this relies on
        // CallOnGuiThread returning only when the box has closed. The nested call finds itself on
        // the GUI thread and goes on to show the box.
        CallOnGuiThread([&] { answer = MessageBox(text, flags, 0, 0); });
        return answer;
    }
    QMessageBox box(IconFor(flags), ToQ(LoadStringText(kIdsAppTitle)), ToQ(text), ButtonsFor(flags), MainWidget());
    box.setDefaultButton(DefaultFor(flags));
    ModalScope modal;
    const int chosen = box.exec();
    return AnswerFor(static_cast<QMessageBox::StandardButton>(chosen));
}

namespace {

// The application is tested first, so that without one the answer is simply no.
bool OnTheGuiThread()
{
    return QCoreApplication::instance() && IsGuiThread();
}

// The status line belongs to the GUI thread; a text from work on another
// thread is handed over to it, in order.
template <class F> void OnGuiThread(F&& show)
{
    // Without an application the text is dropped. On the GUI thread the callable runs at once;
    // from another thread it runs later, so it must own whatever it uses.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (OnTheGuiThread())
        show();
    else
        QMetaObject::invokeMethod(app, std::forward<F>(show), Qt::QueuedConnection);
}

void ShowStatusText(const CString& text, bool atOnce)
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar)
        return;
    // Long operations report without an event loop; the pane is painted at
    // once, but at most ten times a second.
    static QElapsedTimer lastPaint;
    // With texts at 0, 40 and 120 ms, the first and third are painted at once; the second is set
    // without an immediate paint. The clock restarts only on a paint, since restarting it on every
    // text would let a rapid stream put off painting for good.
    const bool paint = atOnce || !lastPaint.isValid() || lastPaint.elapsed() >= 100;
    if (paint)
        lastPaint.restart();
    // An empty text stands for the idle prompt.
    bar->SetPaneText(0, text.IsEmpty() ? CommandPromptText(kIdsIdleMessage) : text, paint);
}

} // namespace

void QtStatus::SetText(const CString& text)
{
    // The text is captured by value because the caller's string may be gone when the queued call
    // runs.
    OnGuiThread([text] { ShowStatusText(text, false); });
}

void QtStatus::Clear()
{
    // The idle text shows as soon as the operation ends, even when what
    // follows keeps the event loop waiting.
    OnGuiThread([] { ShowStatusText(CString(), true); });
}

void QtStatus::Beep()
{
    QApplication::beep();
}

// The cursor belongs to the GUI thread: work on a helper thread (a
// document read ahead) leaves it to the thread that waits on the work.
void QtWaitCursor::Begin()
{
    // Qt keeps override cursors on a stack, so each Begin that sets one needs its End.
    if (OnTheGuiThread())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtWaitCursor::End()
{
    // The same test as in Begin: a helper thread that pushed no cursor must not pop one that the
    // GUI thread set.
    if (OnTheGuiThread())
        QApplication::restoreOverrideCursor();
}

FileDialogResult QtFileDialogs::Open(const FileDialogRequest& request)
{
    return RunFileDialog(request, false);
}

FileDialogResult QtFileDialogs::Save(const FileDialogRequest& request)
{
    return RunFileDialog(request, true);
}

// The folder passed in is where the dialog starts. It is overwritten only when one is chosen; a
// cancel leaves it as it was.
bool QtFileDialogs::BrowseFolder(const CString& title, CString& folder)
{
    ModalScope modal;
    const QString chosen = QFileDialog::getExistingDirectory(MainWidget(), ToQ(title), ToQ(folder),
                                                             QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return false;
    folder = FromQ(chosen);
    return true;
}

// Handles what is pending and returns without waiting. User input stays queued, so no command can
// start in the middle of the operation that asked for the repaint.
void QtWaitRepaint::Repaint()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Sleeps until there is something to process or Wake is called. It can return for an unrelated
// event, so a caller has to test its own condition again.
void QtWaitRepaint::RepaintWhenWoken()
{
    // Nor what comes through sockets (files another start hands over, the
    // end signals): their handlers would run inside the wait.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::WaitForMoreEvents);
}

void QtWaitRepaint::Wake()
{
    // The dispatcher's wake is for any thread, and one that comes before
    // the wait ends the wait's first block at once.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
    }
}

FW_START_UP_CODE void InstallQtEventHooks()
{
    // May be called from any thread. The call is queued even on the GUI thread, so the posted
    // handlers run from the event loop and not inside the code that posted.
    SetQueueWaker([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { PumpPosted(); }, Qt::QueuedConnection);
    });
    static QtWaitRepaint repaint;
    Install<IWaitRepaint>(&repaint);
}

FW_START_UP_CODE void InstallQtServices()
{
    // The slots are given plain pointers, so the objects are static to outlive the callers.
    static QtPrompt prompt;
    static QtStatus status;
    static QtWaitCursor cursor;
    static QtFileDialogs dialogs;
    static QtClipboard clipboard;
    static QtBesideWait besideWait;
    InstallClipboard(&clipboard);
    Install<IBesideWait>(&besideWait);
    InstallPrompt(&prompt);
    InstallStatus(&status);
    InstallWaitCursor(&cursor);
    InstallFileDialogs(&dialogs);
    InstallQtEventHooks();
}

} // namespace fw
