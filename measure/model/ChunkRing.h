#pragma once

// Chunks of sample rows on their way from a transfer's worker to the store
// on the interface thread. The worker reads a chunk straight into a free
// slot and commits it once the chunk is whole and in the temporary file;
// the store takes the committed slots in the order of their rows. Slots
// are one chunk long and lie side by side, so the store takes many chunks
// that arrived together in one piece, and no row has to be read back from
// the temporary file. The ring is bounded: a chunk that finds no free slot
// is read into a buffer of the worker's own and the store reads it back
// from the file, as it does any row no slot holds. A worker that finds
// the ring full waits a moment for the store to free a slot: reading a
// chunk back from the file would cost the store, which is then the slower
// side, more than the wait costs the worker. A store that does not come
// within the wait is not waited for again until it has taken a chunk.

#include "framework/core/Prefault.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <vector>

class CChunkRing {
public:
    // Rows that arrived together, side by side in memory.
    struct Run {
        unsigned first = 0;
        unsigned rows = 0;
        size_t slotCount = 0;
        std::span<const uint8_t> bytes;
    };

    static constexpr size_t kDefaultBytes = size_t{4} << 20;
    // How long a worker waits for a free slot before it reads its chunk
    // into a buffer of its own.
    static constexpr std::chrono::milliseconds kSlotWait{100};

    // The ring's memory starts on a page: the kernel copies each chunk
    // from its own page-aligned buffers, and into memory that starts just
    // past a page, where a large allocation puts it, that copy took about
    // twice as long as into page-aligned memory. A huge page, so that the
    // ring lies in whole ones.
    static constexpr std::align_val_t kMemoryAlignment{fw::kHugePage};
    struct FreeMemory {
        void operator()(uint8_t* memory) const { ::operator delete[](memory, kMemoryAlignment); }
    };
    using Memory = std::unique_ptr<uint8_t[], FreeMemory>;
    static Memory NewMemory(size_t bytes) { return Memory(new (kMemoryAlignment) uint8_t[bytes]); }

    CChunkRing() = default;
    // The memory goes back as Release gives it.
    ~CChunkRing();
    CChunkRing(const CChunkRing&) = delete;
    CChunkRing& operator=(const CChunkRing&) = delete;

    // Slots of `slotBytes` each, about `totalBytes` in all (at least one);
    // every slot is free. Memory is kept when the size stays.
    void Reset(size_t slotBytes, size_t totalBytes = kDefaultBytes);
    // Every slot free (an item started over, or ended).
    void Clear();
    // Gives the memory back: the largest memory given back is kept for the
    // next ring of the process, whose pages are then touched already.
    void Release();

    // Worker: the next free slot, `bytes` long, or empty when none came
    // free within `wait` or a slot is shorter.
    std::span<uint8_t> Claim(size_t bytes, std::chrono::milliseconds wait = kSlotWait);
    // Worker: the slot Claim gave holds `rows` rows from `first`, in its
    // first `bytes`.
    void Commit(unsigned first, unsigned rows, size_t bytes);
    bool IsSlot(const uint8_t* p) const { return p && p == m_claimed; }

    // Store: the committed rows from `first` on, before `end`, that lie
    // side by side; none when the oldest slot does not start at `first`.
    Run Peek(unsigned first, unsigned end);
    // Store: the slots of `run` are free again.
    void Drop(const Run& run);
    // Store: the first row of the oldest slot when it lies after `first`
    // and before `end`; `end` otherwise.
    unsigned NextHeldRow(unsigned first, unsigned end);

private:
    struct Slot {
        unsigned first = 0;
        unsigned rows = 0;
        size_t bytes = 0;
    };

    std::mutex m_mutex;
    std::condition_variable m_freed;
    Memory m_memory;
    size_t m_memoryBytes = 0;
    size_t m_slotBytes = 0;
    std::vector<Slot> m_slots;
    size_t m_head = 0;   // oldest committed slot
    size_t m_count = 0;  // committed slots
    uint8_t* m_claimed = nullptr;
    bool m_storeAway = false;
};
