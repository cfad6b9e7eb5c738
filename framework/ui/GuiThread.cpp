/*
 * Runs a call on the application object's thread, directly when already there, otherwise by a
 * blocking queued call.
 */
#include "framework/ui/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <exception>

namespace fw {

bool IsGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void CallOnGuiThread(const std::function<void()>& call)
{
    if (IsGuiThread()) {
        call();
        return;
    }
    // The caller blocks until the lambda ends, so its references stay valid; exceptions travel
    // back here, not through Qt's event delivery.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                call();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

} // namespace fw
