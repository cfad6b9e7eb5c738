#pragma once

// A file read through a mapping faults the process (SIGBUS) where the file
// was cut under the mapping by another program, or where its drive went
// away: the page is no longer there to be read. Inside GuardMappedRead such
// a fault on the calling thread ends `read` at once and the call answers
// false, so that the caller can drop the mapping and read the same bytes
// from the file, where the failure is an error it can tell. A fault outside
// a guard, or on another thread, ends the process as it always did.
//
// `read` is left by a jump from the fault: it must only read and compute
// into memory its caller drops on false, and hold nothing that needs to be
// destroyed, unlocked or undone.

#include <type_traits>

namespace fw {

bool GuardMappedRead(void (*read)(void*), void* context);

template <class F> bool GuardMappedRead(F&& read)
{
    using Read = std::remove_reference_t<F>;
    return GuardMappedRead([](void* f) { (*static_cast<Read*>(f))(); }, static_cast<void*>(&read));
}

} // namespace fw
