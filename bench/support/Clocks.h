#pragma once

// The clocks the benchmarks time with, in seconds. On a machine that other
// work keeps busy a drawing and its floor are compared by the processor
// time they ran (this thread's, or the whole process' where helper threads
// work), and a user's wait by the wall clock.

#include <time.h>

namespace benchmain {

inline double SecondsOf(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double ThreadSeconds() { return SecondsOf(CLOCK_THREAD_CPUTIME_ID); }
inline double ProcessSeconds() { return SecondsOf(CLOCK_PROCESS_CPUTIME_ID); }
inline double WallSeconds() { return SecondsOf(CLOCK_MONOTONIC); }

} // namespace benchmain
