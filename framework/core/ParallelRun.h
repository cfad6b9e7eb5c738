#pragma once

// Independent pieces of one job spread over several threads, seen by the
// caller as if they had run one after another: what a piece asks the user
// is held on its thread and shown on the caller's, piece by piece in order,
// and the first piece that failed ends the job with its exception, after
// the messages of the pieces before it.

#include <cstddef>
#include <functional>

namespace fw {

// The cores this process may run on (its affinity: a container's share, a
// set given to taskset), at least one.
unsigned CoreCount();

// Whether the machine's other work keeps every core busy now: as many
// threads beside the caller running or ready to run as the machine has
// cores. False where the system does not tell.
bool CoresBusy();
// The same for the cores this process may run on (CoreCount): a process
// held to a few cores finds them busy with fewer threads than the machine
// has cores.
bool OwnCoresBusy();

// Runs work(0) .. work(count - 1) on up to `threads` threads (1 runs them
// on the calling thread). Once all have ended, for each piece in order:
// its held messages are shown, then finish(i) runs on the calling thread.
// The first piece that threw is rethrown there; the pieces after it have
// run, but their messages and finish are dropped. `work` must touch only
// what its piece owns.
void RunInParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                   const std::function<void(std::size_t)>& finish);

// Pieces 0 .. count - 1 of a job whose results must be taken in order (a
// running sum), on up to `threads` threads: each piece is first fetched,
// fetch(i, slot), then taken, take(i, slot), once take(i - 1) has ended.
// The takes thus run one after another in order, as on one thread, while
// the next pieces are fetched beside them. No thread waits for another's
// turn: each fetches the next piece not yet begun, and the thread that
// finds the piece whose turn has come fetched (by itself, often still in
// its core's cache, or by one that went on to another) takes it and the
// fetched ones after it, while the others fetch on. A thread waits only
// when every slot holds a piece not yet taken. `slot` (below
// RelaySlots(threads)) names where a piece lies between its fetch and its
// take (a buffer): a slot's pieces run one after another. What a step
// asks the user is answered with its default button and asked again of
// the calling thread once every thread has ended, in piece order: a box
// from a helper thread would wait on the window's thread, which may be
// the one waiting here. The first piece that threw ends the job at its
// turn (the takes before it have run, none after it does; what it asked
// is asked) and is rethrown on the calling thread after that.
//
// With AgainWhenHeldUp, a piece whose turn has come while its fetch still
// runs (its thread stopped by a busy machine's scheduler) may be fetched
// again by a thread that would otherwise wait, into another slot: the
// fetch that ends first is the one taken (with what it asked), and the
// others' slots are given up untaken. A slot for each thread but one is
// kept for this. Only for a fetch whose every run gives the same, touching
// nothing but its slot.
enum class RelayFetches { Once, AgainWhenHeldUp };
void RunInRelay(std::size_t count, unsigned threads, const std::function<void(std::size_t, unsigned)>& fetch,
                const std::function<void(std::size_t, unsigned)>& take, RelayFetches fetches = RelayFetches::Once);

// The slots a relay on `threads` threads uses.
unsigned RelaySlots(unsigned threads);

} // namespace fw
