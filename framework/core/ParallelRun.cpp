#include "framework/core/ParallelRun.h"

#include "framework/core/PromptHold.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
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

// run(worker, workers) on the calling thread (worker 0) and on up to
// `most` - 1 helpers (workers: as many as were made), joined before it
// answers. The helpers begin once all are made: one already at work
// (mapping its buffers, faulting in pages) holds the process's memory map
// against the making of the next thread, and the last ones started late.
void RunOnThreads(std::size_t most, const std::function<void(unsigned, unsigned)>& run)
{
    std::atomic<bool> begun{false};
    unsigned workers = 1;
    std::vector<std::jthread> helpers;
    {
        // Lets the helpers go as this scope ends, however the making ended.
        struct Begin {
            std::atomic<bool>& begun;
            unsigned& workers;
            const std::vector<std::jthread>& helpers;
            ~Begin()
            {
                workers = static_cast<unsigned>(helpers.size() + 1);
                begun = true;
                begun.notify_all();
            }
        } begin{begun, workers, helpers};
        helpers.reserve(most > 0 ? most - 1 : 0);
        for (unsigned w = 1; w < most; ++w) {
            try {
                helpers.emplace_back([&run, &begun, &workers, w] {
                    begun.wait(false);
                    run(w, workers);
                });
            } catch (const std::system_error&) {
                break; // fewer threads take the same pieces
            }
        }
    }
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

// The pieces of a relay, each taken when the turn comes to it.
struct Relay {
    static constexpr std::size_t kStopped = ~std::size_t{0};

    Relay(std::size_t count, const std::function<void(std::size_t, unsigned)>& fetch,
          const std::function<void(std::size_t, unsigned)>& take)
        : count(count), fetch(fetch), take(take)
    {
    }

    const std::size_t count;
    const std::function<void(std::size_t, unsigned)>& fetch;
    const std::function<void(std::size_t, unsigned)>& take;
    // The piece whose take is next, moved on only by the thread whose turn
    // it is; kStopped once a piece failed.
    std::atomic<std::size_t> turn{0};
    std::exception_ptr failure; // written by the thread that stopped it

    // False when the job stopped before piece i's turn came. The thread
    // watches for its turn a moment, then waits as the atomic's wait does
    // (a few yields of its core, then sleep). Watching for a whole take's
    // time cost more than it saved: on a busy machine the thread whose turn
    // it is has often been stopped by the scheduler, and the watcher holds
    // a core the stopped thread, or the open's other work, is waiting for;
    // a long record's statistics pass spent a quarter of its processor
    // time watching.
    bool AwaitTurn(std::size_t i)
    {
        constexpr int kWatches = 50;
        for (int watch = 0;; ++watch) {
            const std::size_t at = turn.load(std::memory_order_acquire);
            if (at == i)
                return true;
            if (at == kStopped)
                return false;
            if (watch < kWatches)
                Pause();
            else
                turn.wait(at, std::memory_order_acquire);
        }
    }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    // The pieces of `worker`, one of `workers`.
    void Run(unsigned worker, unsigned workers)
    {
        for (std::size_t i = worker; i < count; i += workers) {
            std::exception_ptr failed;
            try {
                fetch(i, worker);
            } catch (...) {
                failed = std::current_exception();
            }
            // A failed fetch stops the job at its turn: the takes before it run.
            if (!AwaitTurn(i))
                return;
            if (!failed) {
                try {
                    take(i, worker);
                } catch (...) {
                    failed = std::current_exception();
                }
            }
            if (failed)
                failure = failed;
            turn.store(failed ? kStopped : i + 1, std::memory_order_release);
            turn.notify_all();
            if (failed)
                return;
        }
    }
};

} // namespace

void RunInRelay(std::size_t count, unsigned threads, const std::function<void(std::size_t, unsigned)>& fetch,
                const std::function<void(std::size_t, unsigned)>& take)
{
    const std::size_t most = std::min<std::size_t>(std::max(threads, 1u), count);
    if (most <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            fetch(i, 0);
            take(i, 0);
        }
        return;
    }
    Relay relay(count, fetch, take);
    RunOnThreads(most, [&relay](unsigned worker, unsigned workers) { relay.Run(worker, workers); });
    if (relay.failure)
        std::rethrow_exception(relay.failure);
}

} // namespace fw
