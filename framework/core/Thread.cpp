/*
 * Implements waitable events, a timed recursive mutex and a joinable worker on the standard
 * library's threads. An event is a flag under a mutex with a condition variable, so a signal sent
 * before anyone waits is kept until a wait takes it or ResetEvent clears it. A worker runs one
 * function per Start and must be joined before the next.
 */
#include "framework/core/Thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

namespace fw {

void LowerCallingThreadPriority()
{
    // On Linux a thread id names that thread alone; a refusal leaves it
    // as it was, which costs only speed.
    constexpr int kLowest = 19;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLowest);
}

CEvent::CEvent(bool initiallySet, bool manualReset) : m_set(initiallySet), m_manual(manualReset)
{
}

void CEvent::SetEvent()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    // An auto-reset signal can satisfy just one waiter, so waking the others would be wasted.
    if (m_manual)
        m_cv.notify_all();
    else
        m_cv.notify_one();
}

void CEvent::ResetEvent()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

bool CEvent::Lock(uint32_t ms)
{
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return m_set; };
    if (ms == INFINITE)
        m_cv.wait(lock, ready);
    else if (!m_cv.wait_for(lock, std::chrono::milliseconds(ms), ready))
        return false;
    // Consumed under the same lock that saw it set, so two waiters cannot both take one signal.
    if (!m_manual)
        m_set = false;
    return true;
}

bool CMutex::Lock(uint32_t ms)
{
    if (ms == INFINITE) {
        m_mutex.lock();
        return true;
    }
    return m_mutex.try_lock_for(std::chrono::milliseconds(ms));
}

void CMutex::Unlock()
{
    m_mutex.unlock();
}

CWorkerThread::~CWorkerThread()
{
    Join();
}

bool CWorkerThread::Start(std::function<void()> work)
{
    if (m_thread.joinable())
        return false;
    // Set before the thread exists; set afterwards, it could overwrite the false that very short
    // work leaves behind.
    m_running = true;
    m_thread = std::thread([this, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "worker thread ended by an exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "worker thread ended by an unknown exception\n");
        }
        m_running = false;
    });
    return true;
}

void CWorkerThread::Join()
{
    // A thread joining itself would deadlock, so a call from the work returns without waiting.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

} // namespace fw
