#include "framework/core/HelperPool.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace fw {

CHelperPool& CHelperPool::Get()
{
    // Never destroyed: its threads wait in it until the process ends, and a
    // process may end while a run is still at work on another thread.
    static CHelperPool* pool = new CHelperPool;
    return *pool;
}

unsigned CHelperPool::Grow(unsigned count)
{
    while (m_threads < count) {
        try {
            std::thread([this] { Serve(); }).detach();
        } catch (const std::system_error&) {
            break;
        }
        ++m_threads;
    }
    return m_threads;
}

bool CHelperPool::Run(unsigned helpers, const std::function<void()>& job)
{
    bool free = false;
    if (!m_lent.compare_exchange_strong(free, true))
        return false;
    const unsigned taking = std::min(helpers, Grow(helpers));
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    {
        std::lock_guard hold(m_lock);
        m_job = &job;
        m_cores = cores;
        m_wanted = taking;
        m_inside = taking;
    }
    m_offered.notify_all();
    job();
    {
        std::unique_lock hold(m_lock);
        m_left.wait(hold, [this] { return m_inside == 0; });
        m_job = nullptr;
    }
    m_lent = false;
    return true;
}

void CHelperPool::Serve()
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    sched_getaffinity(0, sizeof mine, &mine);
    std::unique_lock hold(m_lock);
    for (;;) {
        m_offered.wait(hold, [this] { return m_wanted > 0; });
        --m_wanted;
        const std::function<void()>& job = *m_job;
        const cpu_set_t cores = m_cores;
        hold.unlock();
        // A helper made while the process ran on other cores follows the
        // caller, as a thread made for this run would.
        if (!CPU_EQUAL(&cores, &mine) && sched_setaffinity(0, sizeof cores, &cores) == 0)
            mine = cores;
        job();
        hold.lock();
        if (--m_inside == 0)
            m_left.notify_one();
    }
}

} // namespace fw
