/*
 * Answers at run time which vector builds may run, combining what the processor supports with
 * switches that start as allowed. Clearing the wide switch also rules out the widest build.
 */
#include "framework/core/VectorWidth.h"

#include <atomic>

namespace fw {

namespace {

std::atomic<bool> g_wideAllowed{true};
std::atomic<bool> g_widestAllowed{true};

bool ProcessorHasWideVectors()
{
#if defined(__x86_64__) || defined(__i386__)
    // The processor is asked once, at the first call; later calls reuse the answer.
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

bool ProcessorHasWidestVectors()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return has;
#else
    return false;
#endif
}

} // namespace

bool WideVectorsUsable() { return ProcessorHasWideVectors() && g_wideAllowed.load(std::memory_order_relaxed); }

void AllowWideVectors(bool allowed) { g_wideAllowed = allowed; }

bool WidestVectorsUsable()
{
    return ProcessorHasWidestVectors() && g_widestAllowed.load(std::memory_order_relaxed) && WideVectorsUsable();
}

void AllowWidestVectors(bool allowed) { g_widestAllowed = allowed; }

} // namespace fw
