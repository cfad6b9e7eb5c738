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

} // namespace fw
