#pragma once

#include <cstddef>

namespace fw {

// Grows the heap by `bytes` and takes its pages from the kernel in one
// call, so the allocations that follow find memory in place. Each page a
// process first touches is otherwise a page fault of its own, and on a
// virtual machine a fault is a trip to the hypervisor costing some ten
// microseconds: a start that builds its windows in two megabytes of heap
// would spend several milliseconds faulting them in one by one.
void PrefaultHeap(std::size_t bytes);

} // namespace fw
