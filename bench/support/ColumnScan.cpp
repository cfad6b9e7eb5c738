#include "bench/support/ColumnScan.h"

#include <limits>

namespace benchmain {

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
constexpr int kLanes = 8;

// Eight lanes that never meet until the end: with no order between them
// the compiler keeps each array in a vector register of its own and takes
// eight values a step.
[[gnu::always_inline]] inline void ScanLanes(const float* ys, size_t from, size_t to, float& low, float& high)
{
    float lo[kLanes], hi[kLanes];
    for (int j = 0; j < kLanes; ++j) {
        lo[j] = kNone;
        hi[j] = -kNone;
    }
    // A pointer run to the last whole step, not an index kept for the rest:
    // the loop is then one load, the two comparisons and the step, as an
    // intrinsic loop is.
    const float* p = ys + from;
    const float* const wholeEnd = p + (to - from) / kLanes * kLanes;
    for (; p != wholeEnd; p += kLanes) {
        for (int j = 0; j < kLanes; ++j) {
            lo[j] = p[j] < lo[j] ? p[j] : lo[j];
            hi[j] = p[j] > hi[j] ? p[j] : hi[j];
        }
    }
    float l = kNone, h = -kNone;
    for (int j = 0; j < kLanes; ++j) {
        l = lo[j] < l ? lo[j] : l;
        h = hi[j] > h ? hi[j] : h;
    }
    for (const float* const end = ys + to; p != end; ++p) {
        l = *p < l ? *p : l;
        h = *p > h ? *p : h;
    }
    low = l;
    high = h;
}

[[gnu::always_inline]] inline void ScanEachColumn(std::span<const float> ys, std::span<const size_t> ends,
                                                  std::vector<float>& low, std::vector<float>& high)
{
    size_t from = 0;
    for (size_t c = 0; c < ends.size(); ++c) {
        ScanLanes(ys.data(), from, ends[c], low[c], high[c]);
        from = ends[c];
    }
}

// The same loop built for 256-bit vectors, which the program's own scans
// use where the processor has them.
[[gnu::target("avx2")]] void ScanWide(std::span<const float> ys, std::span<const size_t> ends, std::vector<float>& low,
                                      std::vector<float>& high)
{
    ScanEachColumn(ys, ends, low, high);
}

void ScanNarrow(std::span<const float> ys, std::span<const size_t> ends, std::vector<float>& low,
                std::vector<float>& high)
{
    ScanEachColumn(ys, ends, low, high);
}

} // namespace

bool Avx2Usable()
{
    static const bool usable = __builtin_cpu_supports("avx2");
    return usable;
}

void ScanColumnExtremes(std::span<const float> ys, std::span<const size_t> ends, std::vector<float>& low,
                        std::vector<float>& high)
{
    low.resize(ends.size());
    high.resize(ends.size());
    if (Avx2Usable())
        ScanWide(ys, ends, low, high);
    else
        ScanNarrow(ys, ends, low, high);
}

} // namespace benchmain
