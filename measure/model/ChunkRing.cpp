#include "measure/model/ChunkRing.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace {

// The memory of the largest ring given back, kept for the next one: the
// process then touches a ring's pages once, not once per transfer. A page
// touched for the first time costs a fault, and on a virtual machine a
// costly one; a transfer of a few megabytes would pay a thousand of them.
struct SpareMemory {
    std::mutex lock;
    CChunkRing::Memory memory;
    size_t bytes = 0;
};

SpareMemory& Spare()
{
    // Never destroyed: a ring may go after the statics at exit.
    static SpareMemory* const spare = new SpareMemory;
    return *spare;
}

// The spare memory when it holds `bytes`; else new memory, never touched
// until a chunk arrives.
CChunkRing::Memory TakeMemory(size_t bytes, size_t& got)
{
    SpareMemory& spare = Spare();
    {
        std::lock_guard lock(spare.lock);
        if (spare.bytes >= bytes) {
            got = std::exchange(spare.bytes, 0);
            return std::move(spare.memory);
        }
    }
    // In huge pages where the system gives them: the first ring of the
    // process then costs a few faults rather than a thousand. Whole ones:
    // the part of a huge page past the ring's end would leave the ring's
    // last stretch to small pages, a fault each.
    const size_t huge = static_cast<size_t>(CChunkRing::kMemoryAlignment);
    got = (bytes + huge - 1) / huge * huge;
    CChunkRing::Memory memory = CChunkRing::NewMemory(got);
    ::madvise(memory.get(), got, MADV_HUGEPAGE);
    return memory;
}

void GiveMemory(CChunkRing::Memory memory, size_t bytes)
{
    SpareMemory& spare = Spare();
    std::lock_guard lock(spare.lock);
    if (memory && bytes > spare.bytes) {
        spare.memory = std::move(memory);
        spare.bytes = bytes;
    }
}

} // namespace

CChunkRing::~CChunkRing()
{
    GiveMemory(std::move(m_memory), m_memoryBytes);
}

void CChunkRing::Reset(size_t slotBytes, size_t totalBytes)
{
    std::lock_guard lock(m_mutex);
    const size_t slotCount = slotBytes > 0 ? std::max<size_t>(totalBytes / slotBytes, 1) : 0;
    const size_t bytes = slotCount * slotBytes;
    if (bytes > m_memoryBytes) {
        GiveMemory(std::move(m_memory), m_memoryBytes);
        m_memory = TakeMemory(bytes, m_memoryBytes);
    }
    m_slotBytes = slotBytes;
    m_slots.assign(slotCount, Slot{});
    m_head = 0;
    m_count = 0;
    m_claimed = nullptr;
}

void CChunkRing::Clear()
{
    std::lock_guard lock(m_mutex);
    m_head = 0;
    m_count = 0;
    m_claimed = nullptr;
    m_storeAway = false;
    m_freed.notify_all();
}

void CChunkRing::Release()
{
    std::lock_guard lock(m_mutex);
    GiveMemory(std::move(m_memory), m_memoryBytes);
    m_memoryBytes = 0;
    m_slotBytes = 0;
    m_slots.clear();
    m_head = 0;
    m_count = 0;
    m_claimed = nullptr;
}

std::span<uint8_t> CChunkRing::Claim(size_t bytes, std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    m_claimed = nullptr;
    if (bytes == 0 || bytes > m_slotBytes)
        return {};
    // A store that kept the worker waiting once is not waited for again
    // before it has taken something. Nor is it asked to wake the worker
    // then: a wait of no time still goes to sleep and back, a system call
    // per chunk, and on a busy machine the worker may not get its
    // processor back for milliseconds.
    const auto free = [this] { return m_count < m_slots.size(); };
    if (!free() && (m_storeAway || !m_freed.wait_for(lock, wait, free))) {
        m_storeAway = true;
        return {};
    }
    const size_t slot = (m_head + m_count) % m_slots.size();
    m_claimed = m_memory.get() + slot * m_slotBytes;
    return {m_claimed, bytes};
}

void CChunkRing::Commit(unsigned first, unsigned rows, size_t bytes)
{
    std::lock_guard lock(m_mutex);
    if (!m_claimed)
        return;
    m_slots[(m_head + m_count) % m_slots.size()] = {first, rows, bytes};
    ++m_count;
    m_claimed = nullptr;
}

CChunkRing::Run CChunkRing::Peek(unsigned first, unsigned end)
{
    std::lock_guard lock(m_mutex);
    // Rows already stored some other way are of no use any more.
    while (m_count > 0 && m_slots[m_head].first + m_slots[m_head].rows <= first) {
        m_head = (m_head + 1) % m_slots.size();
        --m_count;
    }
    Run run;
    run.first = first;
    unsigned next = first;
    size_t bytes = 0;
    // A run goes on into the next slot only when that lies right behind
    // the last byte taken: a full slot, and no wrap to the memory's start.
    for (size_t k = 0; k < m_count && m_head + k < m_slots.size(); ++k) {
        const Slot& slot = m_slots[m_head + k];
        if (slot.first != next || next >= end || slot.rows > end - next)
            break;
        next += slot.rows;
        bytes = k * m_slotBytes + slot.bytes;
        ++run.slotCount;
        if (slot.bytes != m_slotBytes)
            break;
    }
    run.rows = next - first;
    if (run.slotCount > 0)
        run.bytes = {m_memory.get() + m_head * m_slotBytes, bytes};
    return run;
}

void CChunkRing::Drop(const Run& run)
{
    std::lock_guard lock(m_mutex);
    const size_t n = std::min(run.slotCount, m_count);
    m_head = m_slots.empty() ? 0 : (m_head + n) % m_slots.size();
    m_count -= n;
    m_storeAway = false;
    m_freed.notify_all();
}

unsigned CChunkRing::NextHeldRow(unsigned first, unsigned end)
{
    std::lock_guard lock(m_mutex);
    if (m_count == 0)
        return end;
    const unsigned held = m_slots[m_head].first;
    return held > first && held < end ? held : end;
}
