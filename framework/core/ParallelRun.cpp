#include "framework/core/ParallelRun.h"

#include "framework/core/PromptHold.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fw {

namespace {

struct Piece {
    CHeldPrompts prompts;
    std::exception_ptr failure;
};

void RunPiece(std::size_t index, Piece& piece, const std::function<void(std::size_t)>& work)
{
    CPromptHoldScope hold(piece.prompts);
    try {
        work(index);
    } catch (...) {
        piece.failure = std::current_exception();
    }
}

// What a helper is given: a call that needs no memory of its own, so that
// giving it cannot throw halfway through a job's hand-out.
struct HelperTask {
    void (*run)(void*) = nullptr;
    void* context = nullptr;
    explicit operator bool() const { return run != nullptr; }
};

// A thread kept from job to job (Helpers), which runs the tasks it is given.
class Helper {
public:
    Helper() : m_thread([this] { Serve(); }) {}
    ~Helper()
    {
        {
            std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // Cannot fail: the job that gives counts on every part it gave ending.
    void Give(HelperTask task) noexcept
    {
        {
            std::lock_guard guard(m_lock);
            m_task = task;
        }
        m_wake.notify_one();
    }

private:
    void Serve()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return m_task || m_stop; });
            if (!m_task)
                return;
            const HelperTask task = m_task;
            m_task = {};
            guard.unlock();
            task.run(task.context);
            guard.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    HelperTask m_task;
    bool m_stop = false;
    std::thread m_thread;
};

// The helpers idle between jobs. A thread made for a job maps its stack,
// and one that ends gives it back: the C library keeps a few stacks for
// the next threads and unmaps the others, and every unmapping stops each
// core the process runs on to flush its address translations. A saved
// document (its files written, then made durable) made and ended a core's
// worth of threads twice, interrupting the link's threads every time.
class Helpers {
public:
    static Helpers& Get()
    {
        static Helpers helpers;
        return helpers;
    }

    // The idle helpers end with the process's statics.
    ~Helpers()
    {
        std::lock_guard guard(m_lock);
        s_held = nullptr;
        ForgetAfterFork();
    }

    // Up to `count` helpers: idle ones, then new ones (fewer when the
    // system makes no more threads). Jobs at once, or a job's piece that
    // runs a job of its own, each take helpers of their own.
    std::vector<std::unique_ptr<Helper>> Take(std::size_t count)
    {
        std::vector<std::unique_ptr<Helper>> taken;
        taken.reserve(count);
        {
            std::lock_guard guard(m_lock);
            ForgetAfterFork();
            while (taken.size() < count && !m_idle.empty()) {
                taken.push_back(std::move(m_idle.back()));
                m_idle.pop_back();
            }
        }
        while (taken.size() < count) {
            try {
                taken.push_back(std::make_unique<Helper>());
            } catch (const std::system_error&) {
                break; // fewer threads take the same pieces
            }
        }
        return taken;
    }

    void GiveBack(std::vector<std::unique_ptr<Helper>>& helpers)
    {
        std::lock_guard guard(m_lock);
        for (std::unique_ptr<Helper>& helper : helpers)
            m_idle.push_back(std::move(helper));
        helpers.clear();
    }

private:
    // A fork while another thread takes or gives back helpers would leave
    // the child the list's lock held by a thread it does not have: the fork
    // waits for the lock and both sides let go of it after.
    Helpers()
    {
        s_held = this;
        ::pthread_atfork([] { Hold(true); }, [] { Hold(false); }, [] { Hold(false); });
    }

    // Not through Get(): a fork beside the first job must not wait on the
    // making of this object.
    static void Hold(bool take)
    {
        Helpers* helpers = s_held;
        if (!helpers)
            return;
        if (take)
            helpers->m_lock.lock();
        else
            helpers->m_lock.unlock();
    }

    // A process forked from the one that made the helpers has none of their
    // threads (a child that saves a document, then ends): their objects are
    // left unended, as nothing could end them.
    void ForgetAfterFork()
    {
        if (::getpid() == m_process)
            return;
        for (std::unique_ptr<Helper>& helper : m_idle)
            (void)helper.release();
        m_idle.clear();
        m_process = ::getpid();
    }

    static inline std::atomic<Helpers*> s_held{nullptr};
    std::mutex m_lock;
    std::vector<std::unique_ptr<Helper>> m_idle;
    pid_t m_process = ::getpid();
};

// run(worker, workers) on the calling thread (worker 0) and on up to
// `most` - 1 helpers (workers: as many as were found), ended before it
// answers. The helpers begin once all are found: one already at work
// (mapping its buffers, faulting in pages) would hold the process's
// memory map against the making of the next thread.
void RunOnThreads(std::size_t most, const std::function<void(unsigned, unsigned)>& run)
{
    // Waits for the helpers' part however the caller's ended: they use
    // what lives here.
    struct Job;
    struct Part {
        const std::function<void(unsigned, unsigned)>* run;
        Job* job;
        unsigned worker;
        unsigned workers;
    };
    struct Job {
        std::vector<std::unique_ptr<Helper>> helpers;
        std::vector<Part> parts;
        std::mutex lock;
        std::condition_variable ended;
        std::size_t running = 0;
        ~Job()
        {
            std::unique_lock guard(lock);
            ended.wait(guard, [this] { return running == 0; });
            guard.unlock();
            Helpers::Get().GiveBack(helpers);
        }
    } job;
    job.helpers = Helpers::Get().Take(most > 0 ? most - 1 : 0);
    const auto workers = static_cast<unsigned>(job.helpers.size() + 1);
    job.parts.reserve(job.helpers.size());
    for (unsigned w = 1; w < workers; ++w)
        job.parts.push_back({&run, &job, w, workers});
    // From here to the last hand-over nothing throws: every part counted
    // as running is one a helper runs.
    job.running = job.helpers.size();
    for (std::size_t h = 0; h < job.helpers.size(); ++h)
        job.helpers[h]->Give({[](void* context) {
                                  const Part& part = *static_cast<const Part*>(context);
                                  (*part.run)(part.worker, part.workers);
                                  // Told under the lock: the caller's Job outlives the telling.
                                  std::lock_guard guard(part.job->lock);
                                  if (--part.job->running == 0)
                                      part.job->ended.notify_all();
                              },
                              &job.parts[h]});
    run(0, workers);
}

} // namespace

unsigned CoreCount()
{
    // Asked at every call: a process may be moved to other cores while it
    // runs. The library's count is the machine's, not this process's.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1u, static_cast<unsigned>(CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// The threads running or ready to run now beside the caller: the fourth
// field of /proc/loadavg counts them, the caller among them. -1 where the
// system does not tell.
long RunnableBesideCaller()
{
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f)
        return -1;
    double lastMinute = 0, five = 0, fifteen = 0;
    long runnable = 0;
    const int read = std::fscanf(f, "%lf %lf %lf %ld", &lastMinute, &five, &fifteen, &runnable);
    std::fclose(f);
    return read == 4 ? runnable - 1 : -1;
}

} // namespace

bool CoresBusy()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 && RunnableBesideCaller() >= online;
}

bool OwnCoresBusy()
{
    return RunnableBesideCaller() >= static_cast<long>(CoreCount());
}

void RunInParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                   const std::function<void(std::size_t)>& finish)
{
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            work(i);
            finish(i);
        }
        return;
    }
    std::vector<Piece> pieces(count);
    std::atomic<std::size_t> next{0};
    RunOnThreads(std::min<std::size_t>(threads, count), [&](unsigned, unsigned) {
        // The calling thread takes pieces too, its messages held like theirs.
        for (std::size_t i = next++; i < count; i = next++)
            RunPiece(i, pieces[i], work);
    });
    for (std::size_t i = 0; i < count; ++i) {
        pieces[i].prompts.Replay();
        if (pieces[i].failure)
            std::rethrow_exception(pieces[i].failure);
        finish(i);
    }
}

namespace {

// The pieces of a relay. Pieces [turn, next) have begun: each is being
// fetched, fetched into a slot, or being taken. A slot is free again once
// its piece is taken, or once a fetch that lost its piece to another ends.
class Relay {
public:
    Relay(std::size_t count, unsigned threads, RelayFetches fetches,
          const std::function<void(std::size_t, unsigned)>& fetch,
          const std::function<void(std::size_t, unsigned)>& take)
        : m_count(count), m_slots(RelaySlots(threads)),
          m_spare(fetches == RelayFetches::AgainWhenHeldUp ? threads - 1 : 0), m_fetch(fetch), m_take(take),
          m_pieces(count), m_prompts(count)
    {
        for (unsigned slot = m_slots; slot-- > 0;)
            m_free.push_back(slot);
    }

    // Fetches and takes until no piece is left to begin or the job stopped.
    // A thread whose piece's turn has not come goes on to the next piece;
    // on a busy machine the one whose turn it is has often been stopped by
    // the scheduler, and a thread that waited for it would idle on a core
    // it holds, as would every thread after it. Where fetches may run
    // again, a thread that finds no slot for the next piece fetches the
    // piece in turn itself rather than wait for the stopped one.
    void Run()
    {
        std::unique_lock lock(m_lock);
        while (!m_stopped) {
            if (!m_taking && m_turn < m_count && m_pieces[m_turn].done) {
                TakeFetched(lock);
                continue;
            }
            if (m_next < m_count && m_next < m_turn + m_slots && m_free.size() > m_spare) {
                Fetch(m_next++, lock);
                continue;
            }
            if (CanFetchTurnAgain()) {
                Fetch(m_turn, lock);
                continue;
            }
            if (m_next == m_count)
                return; // what is fetched is taken by whoever takes, or by its fetcher
            m_changed.wait(lock);
        }
    }

    const std::exception_ptr& Failure() const { return m_failure; }

    // What the pieces asked, in piece order, up to the one that failed:
    // asked of the calling thread once every thread has ended.
    void ReplayPrompts()
    {
        const std::size_t end = m_failure ? std::min(m_turn + 1, m_count) : m_count;
        for (std::size_t i = 0; i < end; ++i)
            m_prompts[i].Replay();
    }

private:
    struct Piece {
        bool done = false;  // fetched, into `slot`
        unsigned slot = 0;
        unsigned fetches = 0; // running now
        std::exception_ptr failure;
    };

    // Up to a fetch of the piece in turn on every thread: on a busy
    // machine the second one is often stopped too. The slots they take are
    // kept free of further pieces.
    bool CanFetchTurnAgain() const
    {
        return m_spare > 0 && m_turn < m_next && !m_pieces[m_turn].done && m_pieces[m_turn].fetches > 0 &&
               m_pieces[m_turn].fetches <= m_spare && !m_free.empty();
    }

    // What a fetch asks is kept with it, and becomes its piece's only if
    // this fetch is the first to end.
    void Fetch(std::size_t i, std::unique_lock<std::mutex>& lock)
    {
        const unsigned slot = m_free.back();
        m_free.pop_back();
        ++m_pieces[i].fetches;
        lock.unlock();
        CHeldPrompts prompts;
        std::exception_ptr failed;
        try {
            CPromptHoldScope hold(prompts);
            m_fetch(i, slot);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        Piece& piece = m_pieces[i];
        --piece.fetches;
        if (piece.done || i < m_turn) {
            m_free.push_back(slot);
        } else {
            piece.done = true;
            piece.slot = slot;
            piece.failure = failed;
            m_prompts[i] = std::move(prompts);
        }
        m_changed.notify_all();
    }

    // The pieces from the turn on that are fetched, in order, by this
    // thread alone; a failed one (fetched or taken) stops the job there.
    void TakeFetched(std::unique_lock<std::mutex>& lock)
    {
        m_taking = true;
        while (m_turn < m_count && m_pieces[m_turn].done && !m_stopped) {
            const std::size_t i = m_turn;
            Piece& piece = m_pieces[i];
            std::exception_ptr failed = piece.failure;
            if (!failed) {
                lock.unlock();
                try {
                    CPromptHoldScope hold(m_prompts[i]);
                    m_take(i, piece.slot);
                } catch (...) {
                    failed = std::current_exception();
                }
                lock.lock();
            }
            piece.failure = nullptr;
            m_free.push_back(piece.slot);
            if (failed) {
                m_failure = failed;
                m_stopped = true;
            } else {
                ++m_turn;
            }
            m_changed.notify_all();
        }
        m_taking = false;
    }

    const std::size_t m_count;
    const unsigned m_slots;
    // The slots kept for fetching the piece in turn again: none where a
    // piece is fetched once.
    const unsigned m_spare;
    const std::function<void(std::size_t, unsigned)>& m_fetch;
    const std::function<void(std::size_t, unsigned)>& m_take;
    std::mutex m_lock;
    std::condition_variable m_changed; // a slot freed or a piece fetched
    std::vector<Piece> m_pieces;
    std::vector<unsigned> m_free; // the slots no fetch or piece holds
    // By piece: written by the fetch that won it, then by its take, never
    // by two threads at once.
    std::vector<CHeldPrompts> m_prompts;
    std::size_t m_next = 0; // the next piece to fetch
    std::size_t m_turn = 0; // the next piece to take
    bool m_taking = false;  // a thread is taking pieces
    bool m_stopped = false;
    std::exception_ptr m_failure;
};

} // namespace

unsigned RelaySlots(unsigned threads)
{
    // Room for each thread to read two pieces ahead of the one taking:
    // the others read on while that one is held up.
    return threads <= 1 ? 1 : 3 * threads + 2;
}

void RunInRelay(std::size_t count, unsigned threads, const std::function<void(std::size_t, unsigned)>& fetch,
                const std::function<void(std::size_t, unsigned)>& take, RelayFetches fetches)
{
    const std::size_t most = std::min<std::size_t>(std::max(threads, 1u), count);
    if (most <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            fetch(i, 0);
            take(i, 0);
        }
        return;
    }
    Relay relay(count, static_cast<unsigned>(most), fetches, fetch, take);
    RunOnThreads(most, [&relay](unsigned, unsigned) { relay.Run(); });
    relay.ReplayPrompts();
    if (relay.Failure())
        std::rethrow_exception(relay.Failure());
}

} // namespace fw
