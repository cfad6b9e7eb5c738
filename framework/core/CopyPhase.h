#pragma once

// The kernel copies a file's bytes into a buffer (read, pread) with one
// string move, which on current x86 cores runs some five times slower when
// the buffer lies a few bytes (8 to 32) ahead of the bytes' place in their
// cache line: each store then looks to the core as if it overlapped the
// loads that follow it. A buffer at the bytes' own place in a cache line,
// or just before it, takes the copy at full speed. A plain allocation
// lies wherever the heap had room, so a long read into it was slow or not
// from one run of the program to the next.

#include <cstddef>
#include <cstdint>

namespace fw {

// What a buffer is made longer by, so that InCopyPhase finds its place.
constexpr std::size_t kCopyPhaseSlack = 64;

// The place within the first kCopyPhaseSlack bytes of `buffer` (aligned to
// `align`, as `buffer` is) at which bytes read from file offsets equal to
// `phase` modulo 64 are copied at full speed.
void* InCopyPhase(void* buffer, std::uint64_t phase, std::size_t align);

template <class T> T* InCopyPhase(T* buffer, std::uint64_t phase)
{
    return static_cast<T*>(InCopyPhase(static_cast<void*>(buffer), phase, alignof(T)));
}

} // namespace fw
