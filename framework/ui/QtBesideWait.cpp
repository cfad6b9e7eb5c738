/*
 * Runs a piece of work on a helper thread while the calling thread keeps the windows painted and
 * waits. The wait loop sleeps in Qt's event processing until an event, the timer or the end of the
 * work wakes it. After a quiet period it puts up a modal window whose stop button calls the
 * caller's cancel function. An exception from the work is carried over and thrown again on the
 * calling thread.
 */
#include "framework/ui/QtBesideWait.h"

#include "framework/core/Message.h"
#include "framework/core/StringTable.h"
#include "framework/ui/QtText.h"
#include "framework/ui/Wnd.h"
#include "framework/ui/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace fw {

namespace {

// Cancels once, however often the user asks.
class WaitWindow final : public QDialog {
public:
    WaitWindow(const CString& what, std::function<void()> cancel)
        : QDialog(AfxGetMainWnd() ? AfxGetMainWnd()->Widget() : nullptr), m_cancel(std::move(cancel))
    {
        setWindowTitle(ToQ(LoadStringText(kIdsAppTitle)));
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        m_label = new QLabel(ToQ(what), this);
        m_label->setMinimumWidth(320);
        layout->addWidget(m_label);
        auto* row = new QHBoxLayout;
        row->addStretch();
        m_stop = new QPushButton(ToQ(LoadStringText(QtBesideWait::kIdsStop)), this);
        m_stop->setObjectName("beside-wait-stop");
        row->addWidget(m_stop);
        layout->addLayout(row);
        connect(m_stop, &QPushButton::clicked, this, [this] { Stop(); });
    }

    // Escape and the close box stop as the button does; the window itself
    // stays until the work has ended.
    void reject() override { Stop(); }

private:
    // Runs on the GUI thread while the work is still going on its own, so the cancel function must
    // bear being called beside the work. Disabling the button is not enough: Escape and the close
    // box come here too, hence the flag.
    void Stop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        m_stop->setEnabled(false);
        m_cancel();
    }

    std::function<void()> m_cancel;
    QLabel* m_label = nullptr;
    QPushButton* m_stop = nullptr;
    bool m_stopped = false;
};

void WakeGuiThread()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
    }
}

} // namespace

void QtBesideWait::Run(const CString& what, const std::function<void()>& work, const std::function<void()>& cancel)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    std::atomic<bool> done{false};
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Set before the wake: in the other order the waiter could wake, find the flag still false
        // and sleep again with no further wake to come.
        done = true;
        WakeGuiThread();
    });
    {
        // What comes through sockets (files another start hands over, the
        // end signals) waits too: its handlers would run inside the step.
        const HoldPostedMessages held;
        QElapsedTimer clock;
        clock.start();
        QTimer showTime;
        showTime.setSingleShot(true);
        // No slot is connected; the expiry just gives the sleeping processEvents a reason to
        // return, so the loop can look at the clock.
        showTime.start(kQuietMs);
        std::unique_ptr<WaitWindow> window;
        std::unique_ptr<ModalScope> modal;
        while (!done) {
            if (!window && clock.elapsed() >= kQuietMs) {
                modal = std::make_unique<ModalScope>();
                window = std::make_unique<WaitWindow>(what, cancel);
                window->show();
            }
            QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeSocketNotifiers | QEventLoop::WaitForMoreEvents;
            // Input held back here stays queued in Qt. Once the window is up it must flow, or the
            // stop button could not be pressed.
            if (!window)
                flags |= QEventLoop::ExcludeUserInputEvents;
            QCoreApplication::processEvents(flags);
        }
    }
    // The thread's lambda refers to locals of this function, so it must have ended before they go.
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace fw
