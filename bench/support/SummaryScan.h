#pragma once

// The floor of a line drawn from a summary: each pixel column's lowest and
// highest value over a plain array in memory, taken from plain block
// extremes wherever a whole block lies inside the column and from the
// values themselves at its ends. The blocks are made once, before any
// drawing is timed, as a document's summaries are read when it opens.

#include <cstddef>
#include <span>
#include <vector>

namespace benchmain {

class BlockExtremes {
public:
    static constexpr size_t kSmall = 64;
    static constexpr size_t kLarge = 4096;

    explicit BlockExtremes(std::span<const float> ys);

    // low[c] and high[c] of ys[first + ends[c - 1], first + ends[c]) (from
    // `first` for the first column); a column without values keeps its
    // low above its high.
    void ColumnExtremes(size_t first, std::span<const size_t> ends, std::vector<float>& low,
                        std::vector<float>& high) const;

private:
    void RangeExtremes(size_t from, size_t to, float& low, float& high) const;
    void EachColumn(size_t first, std::span<const size_t> ends, std::vector<float>& low,
                    std::vector<float>& high) const;
    void EachColumnWide(size_t first, std::span<const size_t> ends, std::vector<float>& low,
                        std::vector<float>& high) const;
    void EachColumnNarrow(size_t first, std::span<const size_t> ends, std::vector<float>& low,
                          std::vector<float>& high) const;

    std::span<const float> m_ys;
    std::vector<float> m_smallLow, m_smallHigh, m_largeLow, m_largeHigh;
};

} // namespace benchmain
