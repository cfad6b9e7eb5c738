/*
 * Links a worker thread to the interface thread in two ways. Call queues a task and blocks until
 * it has run, while progress updates are merged into one shared record and delivered without
 * waiting. Both are woken by queued Qt invocations on m_receiver, and m_mutex guards the task
 * queue and the progress record alike. While the interface thread itself waits for the worker,
 * WaitUntil serves the queue.
 */
#include "measure/views/transfer/InterfaceThreadHop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <chrono>

CInterfaceThreadHop::CInterfaceThreadHop()
    : m_interfaceThread(std::this_thread::get_id()), m_receiver(std::make_unique<QObject>())
{
}

// Queued wakes still on their way die with the receiver.
CInterfaceThreadHop::~CInterfaceThreadHop() = default;

void CInterfaceThreadHop::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_receiver.get(), std::move(call), Qt::QueuedConnection);
}

void CInterfaceThreadHop::Wake()
{
    Post([this] { RunWaitingCalls(); });
}

void CInterfaceThreadHop::Call(const std::function<void()>& call)
{
    // Queuing here would block the one thread that empties the queue.
    if (std::this_thread::get_id() == m_interfaceThread) {
        call();
        return;
    }
    // The task lives on the caller's stack and the queue holds only its address; this works
    // because Call does not return before done is set.
    Task task;
    task.call = call;
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(&task);
    }
    Wake();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&task] { return task.done; });
    lock.unlock();
    if (task.error)
        std::rethrow_exception(task.error);
}

void CInterfaceThreadHop::RunWaitingCalls()
{
    for (;;) {
        Task* task = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return;
            task = m_tasks.front();
            m_tasks.pop_front();
        }
        // The call runs without the lock, so it may itself report progress or use Call. Its
        // exception is kept and rethrown in the waiting thread.
        try {
            task->call();
        } catch (...) {
            task->error = std::current_exception();
        }
        std::lock_guard lock(m_mutex);
        // Once done is set and the lock released, the caller may return and destroy the task, so
        // it must not be touched afterwards.
        task->done = true;
        m_changed.notify_all();
    }
}

void CInterfaceThreadHop::WaitUntil(const std::function<bool()>& done)
{
    using namespace std::chrono_literals;
    for (;;) {
        RunWaitingCalls();
        if (done())
            return;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, 10ms, [this] { return !m_tasks.empty(); });
        }
        // The windows keep painting while the chunk in hand finishes; the
        // user's input waits.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void CInterfaceThreadHop::UpdateProgress(const std::function<void(Progress&)>& change)
{
    bool post = false;
    {
        std::lock_guard lock(m_mutex);
        // The change runs under a non-recursive mutex and must not call back into this object.
        change(m_progress);
        // Only the first update since the last delivery posts. Percentages 10, 20 and 30 set
        // before the interface thread gets round to it cost one post, and the sink sees 30.
        post = !m_progressPending;
        m_progressPending = true;
        if (post)
            ++m_progressPosts;
    }
    if (post)
        Post([this] { DeliverProgress(); });
}

void CInterfaceThreadHop::DeliverProgress()
{
    Progress progress;
    {
        std::lock_guard lock(m_mutex);
        progress = m_progress;
        m_progress.percentChanged = m_progress.captionChanged = m_progress.fileSetsDoneChanged = false;
        // Cleared under the same lock as the copy, so an update that comes while the sink runs
        // posts anew and is not lost.
        m_progressPending = false;
    }
    if (m_sink)
        m_sink(progress);
}

void CInterfaceThreadHop::ShowProgress(unsigned messageId, unsigned percent)
{
    UpdateProgress([percent](Progress& p) {
        p.percent = percent;
        p.percentChanged = true;
    });
}

void CInterfaceThreadHop::ShowItem(const fw::CString& caption)
{
    UpdateProgress([&caption](Progress& p) {
        p.caption = caption;
        p.captionChanged = true;
    });
}

void CInterfaceThreadHop::ShowFileSetsDone(int done)
{
    UpdateProgress([done](Progress& p) {
        p.fileSetsDone = done;
        p.fileSetsDoneChanged = true;
    });
}
