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

} // namespace fw
