#include "common/tank/ValueSummary.h"

#include <algorithm>
#include <limits>

void CValueSummary::Append(const double* values, const uint8_t* valid, int n)
{
    constexpr int64_t leaf = BlockSize(0);
    while (n > 0) {
        tRunning& running = m_running[0];
        const int k = static_cast<int>(std::min<int64_t>(n, leaf - running.filled));
        // One pass the compiler can vectorise: a NaN or infinity fails v - v == 0.
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        bool usable = true;
        for (int i = 0; i < k; ++i) {
            const double v = values[i];
            usable &= (valid[i] != 0) & (v - v == 0.0);
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        Merge(running, {low, high, values[k - 1], usable});
        running.filled += k;
        m_count += k;
        values += k;
        valid += k;
        n -= k;
        if (running.filled == leaf) {
            const tBlock whole = running.block;
            running = {};
            AddLeaf(whole);
        }
    }
}

void CValueSummary::Reserve(int64_t count)
{
    for (int level = 0; level < kLevels; ++level)
        m_levels[level].reserve(static_cast<size_t>(std::max<int64_t>(count, 0) / BlockSize(level)));
}

void CValueSummary::Merge(tRunning& into, const tBlock& block)
{
    if (into.filled == 0) {
        into.block = block;
        return;
    }
    tBlock& b = into.block;
    b.low = std::min(b.low, block.low);
    b.high = std::max(b.high, block.high);
    b.last = block.last;
    b.usable = b.usable && block.usable;
}

void CValueSummary::AddLeaf(const tBlock& leaf)
{
    tBlock whole = leaf;
    for (int level = 0; level < kLevels; ++level) {
        m_levels[level].push_back(whole);
        if (level + 1 == kLevels)
            break;
        tRunning& above = m_running[level + 1];
        Merge(above, whole);
        above.filled += BlockSize(level);
        if (above.filled < BlockSize(level + 1))
            break;
        whole = above.block;
        above = {};
    }
}

void CValueSummary::Truncate(int64_t index)
{
    if (index >= m_count)
        return;
    const int64_t top = BlockSize(kLevels - 1);
    const int64_t keep = std::max<int64_t>(index, 0) / top * top;
    for (int level = 0; level < kLevels; ++level) {
        m_levels[level].resize(static_cast<size_t>(keep / BlockSize(level)));
        m_running[level] = {};
    }
    m_count = keep;
}

const CValueSummary::tBlock* CValueSummary::Find(int level, int64_t index) const
{
    if (level < 0 || level >= kLevels || index < 0 || index % BlockSize(level) != 0)
        return nullptr;
    const auto i = static_cast<size_t>(index / BlockSize(level));
    return i < m_levels[level].size() ? &m_levels[level][i] : nullptr;
}
