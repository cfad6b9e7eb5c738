#include "bench/support/ColumnScan.h"

#include "framework/core/VectorWidth.h"

#include <immintrin.h>

#include <limits>

namespace benchmain {

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();

void ScanPlainly(const float* ys, size_t from, size_t to, float& low, float& high)
{
    float lo = kNone, hi = -kNone;
    for (size_t i = from; i < to; ++i) {
        lo = ys[i] < lo ? ys[i] : lo;
        hi = ys[i] > hi ? ys[i] : hi;
    }
    low = lo;
    high = hi;
}

[[gnu::target("avx2")]] void ScanWide(const float* ys, size_t from, size_t to, float& low, float& high)
{
    __m256 lo = _mm256_set1_ps(kNone), hi = _mm256_set1_ps(-kNone);
    size_t i = from;
    for (; i + 8 <= to; i += 8) {
        const __m256 y = _mm256_loadu_ps(ys + i);
        lo = _mm256_min_ps(lo, y);
        hi = _mm256_max_ps(hi, y);
    }
    alignas(32) float los[8], his[8];
    _mm256_store_ps(los, lo);
    _mm256_store_ps(his, hi);
    float l = kNone, h = -kNone;
    for (int j = 0; j < 8; ++j) {
        l = los[j] < l ? los[j] : l;
        h = his[j] > h ? his[j] : h;
    }
    for (; i < to; ++i) {
        l = ys[i] < l ? ys[i] : l;
        h = ys[i] > h ? ys[i] : h;
    }
    low = l;
    high = h;
}

} // namespace

void ScanColumnExtremes(std::span<const float> ys, std::span<const size_t> ends, std::vector<float>& low,
                        std::vector<float>& high)
{
    low.resize(ends.size());
    high.resize(ends.size());
    const bool wide = fw::WideVectorsUsable();
    size_t from = 0;
    for (size_t c = 0; c < ends.size(); ++c) {
        const size_t to = ends[c];
        if (wide)
            ScanWide(ys.data(), from, to, low[c], high[c]);
        else
            ScanPlainly(ys.data(), from, to, low[c], high[c]);
        from = to;
    }
}

} // namespace benchmain
