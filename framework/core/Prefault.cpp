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

} // namespace fw
