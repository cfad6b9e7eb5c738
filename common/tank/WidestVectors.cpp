/*
 * Allows the 512-bit loops only where the processor has both AVX-512F and AVX-512DQ, the switch
 * here is on and the wide build may run.
 */
#include "common/tank/WidestVectors.h"

#include "framework/core/VectorWidth.h"

#include <atomic>

namespace {

std::atomic<bool> g_widestAllowed{true};

} // namespace

bool WidestVectorsUsable()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return has && g_widestAllowed.load(std::memory_order_relaxed) && fw::WideVectorsUsable();
#else
    return false;
#endif
}

void AllowWidestVectors(bool allowed) { g_widestAllowed = allowed; }
