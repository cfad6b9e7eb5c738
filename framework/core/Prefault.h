#pragma once

// Memory taken from the kernel in one call instead of a page fault for
// every page first touched. On a virtual machine each fault is a trip to
// the hypervisor costing some ten microseconds, so a start that builds its
// windows in a few megabytes would spend milliseconds faulting them in one
// by one. On a kernel without the call (before Linux 5.14) the pages fault
// in as before.

#include <cstddef>

namespace fw {

// The pages under `count` bytes from `bytes`, which must be mapped
// writable (the whole pages they touch included).
void PrefaultPages(void* bytes, std::size_t count);

// Grows the heap by `bytes`, prefaulted, so the allocations that follow
// find their memory in place.
void PrefaultHeap(std::size_t bytes);

// A block of memory taken prefaulted; `bytes` is null when memory is short.
struct tPrefaultedBlock {
    void* bytes = nullptr;
    std::size_t length = 0;
};

// At least `count` bytes, prefaulted. A block of megabytes is mapped on its
// own, on huge pages where the kernel offers them, so a window's buffer
// takes a few faults instead of one for each of its pages. Given back by
// FreePrefaulted.
tPrefaultedBlock AllocatePrefaulted(std::size_t count);
void FreePrefaulted(const tPrefaultedBlock& block);

// The size of the huge pages the kernel lays at their own boundaries.
inline constexpr std::size_t kHugePage = std::size_t(2) << 20;

// `length` bytes (whole huge pages) mapped on their own from a huge page's
// boundary and offered huge pages, not yet touched; with `reserveOnly`
// the system counts them only as they are touched. nullptr where it
// refuses. Given back with munmap.
void* MapHugePages(std::size_t length, bool reserveOnly);

} // namespace fw
