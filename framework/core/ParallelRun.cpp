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
    // The helpers begin once all are made: one already at work (mapping its
    // buffers, faulting in pages) holds the process's memory map against
    // the making of the next thread, and the last ones started late.
    std::atomic<bool> begun{false};
    auto worker = [&] {
        begun.wait(false);
        for (std::size_t i = next++; i < count; i = next++)
            RunPiece(i, pieces[i], work);
    };
    {
        std::vector<std::jthread> helpers;
        {
            // Lets the helpers go as this scope ends, however the making
            // ended: they are joined below.
            struct Begin {
                std::atomic<bool>& begun;
                ~Begin()
                {
                    begun = true;
                    begun.notify_all();
                }
            } begin{begun};
            const std::size_t helperCount = std::min<std::size_t>(threads, count) - 1;
            helpers.reserve(helperCount);
            for (std::size_t t = 0; t < helperCount; ++t) {
                try {
                    helpers.emplace_back(worker);
                } catch (const std::system_error&) {
                    break; // fewer threads take the same pieces
                }
            }
        }
        // The calling thread takes pieces too, its messages held like theirs.
        worker();
    }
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
    unsigned workers = 1;
    const std::function<void(std::size_t, unsigned)>& fetch;
    const std::function<void(std::size_t, unsigned)>& take;
    // The piece whose take is next, moved on only by the thread whose turn
    // it is; kStopped once a piece failed.
    std::atomic<std::size_t> turn{0};
    std::exception_ptr failure; // written by the thread that stopped it

    // False when the job stopped before piece i's turn came. The turn
    // mostly comes within a take's time, tens of microseconds: the thread
    // watches for it that long before it sleeps, as a sleeper wakes only
    // when the scheduler comes round to it.
    bool AwaitTurn(std::size_t i)
    {
        constexpr int kWatches = 2000;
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

    void Run(unsigned worker)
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
    // The workers begin once all are made, so that the pieces are dealt
    // among the threads there are.
    std::atomic<bool> begun{false};
    {
        std::vector<std::jthread> helpers;
        {
            struct Begin {
                Relay& relay;
                std::vector<std::jthread>& helpers;
                std::atomic<bool>& begun;
                ~Begin()
                {
                    relay.workers = static_cast<unsigned>(helpers.size() + 1);
                    begun = true;
                    begun.notify_all();
                }
            } begin{relay, helpers, begun};
            helpers.reserve(most - 1);
            for (unsigned w = 1; w < most; ++w) {
                try {
                    helpers.emplace_back([&relay, &begun, w] {
                        begun.wait(false);
                        relay.Run(w);
                    });
                } catch (...) {
                    break; // fewer threads take the same pieces
                }
            }
        }
        relay.Run(0);
    }
    if (relay.failure)
        std::rethrow_exception(relay.failure);
}

} // namespace fw
