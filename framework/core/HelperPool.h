#pragma once

// Threads kept for the life of the process to help parallel runs. Making a
// thread costs about a tenth of a millisecond on a virtual machine, and a
// run of short pieces (the statistics of a document just read) would wait
// longer for its threads than for its work. Each helper waits for a job,
// runs it beside the caller and the other helpers, and waits again. The
// pool is lent to one run at a time; a run that finds it lent out (another
// thread's, or the one it is a piece of) is told so and makes threads of
// its own.

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace fw {

class CHelperPool {
public:
    static CHelperPool& Get();

    CHelperPool(const CHelperPool&) = delete;
    CHelperPool& operator=(const CHelperPool&) = delete;

    // Runs `job` on `helpers` helpers, made now where the pool has fewer,
    // and on the calling thread, and returns once every one of them has
    // left it; the helpers start it together, on the cores the caller may
    // run on. Fewer helpers take it when no more threads can be made. False,
    // and nothing run, while the pool is lent to a run (another thread's,
    // or the one the caller is a piece of). `job` must not throw.
    bool Run(unsigned helpers, const std::function<void()>& job);

private:
    CHelperPool() = default;
    // Makes helpers until there are `count`; answers how many there are
    // (fewer when no more threads can be made).
    unsigned Grow(unsigned count);
    void Serve();

    std::atomic<bool> m_lent{false};
    // Changed only by the run the pool is lent to.
    unsigned m_threads = 0;

    // The job on offer, guarded by m_lock.
    std::mutex m_lock;
    std::condition_variable m_offered;
    std::condition_variable m_left;
    const std::function<void()>* m_job = nullptr;
    cpu_set_t m_cores{};
    unsigned m_wanted = 0;    // helpers still to take it
    unsigned m_inside = 0;    // helpers that have not left it
};

} // namespace fw
