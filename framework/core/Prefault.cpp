#include "framework/core/Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace fw {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

} // namespace

void PrefaultPages(void* bytes, std::size_t count)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(bytes) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(bytes) + count;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void PrefaultHeap(std::size_t bytes)
{
    // A block of this size would be mapped on its own and unmapped when
    // freed. Freeing one first raises the size below which malloc serves
    // blocks from the heap, and the free space it keeps at the heap's top,
    // as malloc does after any such block (its dynamic mmap threshold), so
    // the block below comes from the heap and stays there once freed.
    // Volatile, or the compiler drops a block that is never used.
    void* volatile probe = std::malloc(bytes + 1);
    std::free(probe);
    void* block = std::malloc(bytes);
    if (!block)
        return;
    // The heap is mapped to a page boundary past the block's end.
    PrefaultPages(block, bytes);
    std::free(block);
}

tPrefaultedBlock AllocatePrefaulted(std::size_t count)
{
    if (count < kHugePage) {
        void* bytes = std::malloc(count);
        if (bytes)
            PrefaultPages(bytes, count);
        return {bytes, count};
    }
    const std::size_t length = (count + kHugePage - 1) / kHugePage * kHugePage;
    void* bytes = MapHugePages(length, false);
    if (!bytes)
        return {};
    PrefaultPages(bytes, length);
    return {bytes, length};
}

void* MapHugePages(std::size_t length, bool reserveOnly)
{
    // Mapped a huge page longer, then cut to whole huge pages at a huge
    // page's boundary: only there does the kernel lay huge pages.
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (reserveOnly ? MAP_NORESERVE : 0);
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHugePage - aligned; tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* bytes = reinterpret_cast<void*>(aligned);
    // Without huge pages (a kernel that has them off) the bytes still serve.
    madvise(bytes, length, MADV_HUGEPAGE);
    return bytes;
}

void FreePrefaulted(const tPrefaultedBlock& block)
{
    if (!block.bytes)
        return;
    if (block.length < kHugePage)
        std::free(block.bytes);
    else
        munmap(block.bytes, block.length);
}

} // namespace fw
