/*
 * Finds the lowest and highest value of each pixel column by folding precomputed block extremes
 * where it can instead of single values. The constructor builds two levels, small blocks from the
 * values and large blocks from the small ones; a query then splits each column into values, small
 * blocks and large blocks and folds the pieces into one running pair. The array is only viewed, so
 * it must outlive the object, unchanged.
 */
#include "bench/support/SummaryScan.h"

#include "bench/support/ColumnScan.h"

#include <algorithm>
#include <limits>

namespace benchmain {

namespace {

// Start value of a fold: any finite value replaces it, and a range without values keeps its low at
// plus and its high at minus infinity.
constexpr float kNoExtreme = std::numeric_limits<float>::infinity();

constexpr size_t kFoldLanes = 8;

// Eight lanes that meet only at the end, as the plain column scan takes
// them, so that the compiler keeps each in a vector register.
[[gnu::always_inline]] inline void Fold(const float* lows, const float* highs, size_t from, size_t to, float& low,
                                        float& high)
{
    float lo[kFoldLanes], hi[kFoldLanes];
    for (size_t j = 0; j < kFoldLanes; ++j) {
        lo[j] = low;
        hi[j] = high;
    }
    size_t i = from;
    for (; i + kFoldLanes <= to; i += kFoldLanes) {
        for (size_t j = 0; j < kFoldLanes; ++j) {
            // A NaN compares false, so the lane keeps what it had.
            lo[j] = lows[i + j] < lo[j] ? lows[i + j] : lo[j];
            hi[j] = highs[i + j] > hi[j] ? highs[i + j] : hi[j];
        }
    }
    for (size_t j = 0; j < kFoldLanes; ++j) {
        low = lo[j] < low ? lo[j] : low;
        high = hi[j] > high ? hi[j] : high;
    }
    for (; i < to; ++i) {
        low = lows[i] < low ? lows[i] : low;
        high = highs[i] > high ? highs[i] : high;
    }
}

void Blocks(std::span<const float> lows, std::span<const float> highs, size_t factor, std::vector<float>& low,
            std::vector<float>& high)
{
    // A partial block at the end gets no entry; queries take those elements from the level below.
    const size_t count = lows.size() / factor;
    low.assign(count, kNoExtreme);
    high.assign(count, -kNoExtreme);
    for (size_t b = 0; b < count; ++b)
        Fold(lows.data(), highs.data(), b * factor, (b + 1) * factor, low[b], high[b]);
}

} // namespace

BlockExtremes::BlockExtremes(std::span<const float> ys) : m_ys(ys)
{
    Blocks(ys, ys, kSmall, m_smallLow, m_smallHigh);
    Blocks(m_smallLow, m_smallHigh, kLarge / kSmall, m_largeLow, m_largeHigh);
}

// Values up to the first whole small block, small blocks up to the first
// whole large one, large blocks, then the same steps down at the far end.
[[gnu::always_inline]] inline void BlockExtremes::RangeExtremes(size_t from, size_t to, float& low,
                                                                float& high) const
{
    const float* ys = m_ys.data();
    const auto up = [](size_t at, size_t step) { return (at + step - 1) / step * step; };
    // For 100 up to 10000: values 100 to 127, small blocks 2 to 63, large block 1, small blocks
    // 128 to 155, values 9984 to 9999. For 10 up to 50 both bounds clamp to 50, so the first fold
    // takes it all and the last is empty.
    size_t smallFrom = std::min(up(from, kSmall), to);
    size_t smallTo = std::max(to / kSmall * kSmall, smallFrom);
    Fold(ys, ys, from, smallFrom, low, high);
    if (smallFrom < smallTo) {
        const size_t largeFrom = std::min(up(smallFrom, kLarge), smallTo);
        const size_t largeTo = std::max(smallTo / kLarge * kLarge, largeFrom);
        Fold(m_smallLow.data(), m_smallHigh.data(), smallFrom / kSmall, largeFrom / kSmall, low, high);
        Fold(m_largeLow.data(), m_largeHigh.data(), largeFrom / kLarge, largeTo / kLarge, low, high);
        Fold(m_smallLow.data(), m_smallHigh.data(), largeTo / kSmall, smallTo / kSmall, low, high);
    }
    Fold(ys, ys, smallTo, to, low, high);
}

[[gnu::always_inline]] inline void BlockExtremes::EachColumn(size_t first, std::span<const size_t> ends,
                                                              std::vector<float>& low, std::vector<float>& high) const
{
    size_t from = first;
    // Ends count from `first` and must not fall: with `first` 100 and ends 10, 10, 25 the columns
    // are 100 to 109, none, and 110 to 124.
    for (size_t c = 0; c < ends.size(); ++c) {
        const size_t to = first + ends[c];
        RangeExtremes(from, to, low[c], high[c]);
        from = to;
    }
}

// The same loops built for 256-bit vectors where the processor has them,
// as the plain column scan is.
[[gnu::target("avx2")]] void BlockExtremes::EachColumnWide(size_t first, std::span<const size_t> ends,
                                                           std::vector<float>& low, std::vector<float>& high) const
{
    EachColumn(first, ends, low, high);
}

void BlockExtremes::EachColumnNarrow(size_t first, std::span<const size_t> ends, std::vector<float>& low,
                                     std::vector<float>& high) const
{
    EachColumn(first, ends, low, high);
}

void BlockExtremes::ColumnExtremes(size_t first, std::span<const size_t> ends, std::vector<float>& low,
                                   std::vector<float>& high) const
{
    low.assign(ends.size(), kNoExtreme);
    high.assign(ends.size(), -kNoExtreme);
    // Chosen at run time, since AVX2 instructions would fault on a processor without them. The
    // forced inlining puts the shared loops inside each variant, built for its own target.
    if (Avx2Usable())
        EachColumnWide(first, ends, low, high);
    else
        EachColumnNarrow(first, ends, low, high);
}

} // namespace benchmain
