#pragma once

// Two summaries with the same count and the same blocks at every level,
// byte for byte (an unusable block's NaN included).

#include "common/tank/ValueSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace kivtest {

inline void ExpectSameSummaryLevels(const CValueSummary& a, const CValueSummary& b)
{
    ASSERT_EQ(a.Count(), b.Count());
    for (int level = 0; level < CValueSummary::kLevels; ++level) {
        const auto x = std::as_bytes(a.Level(level)), y = std::as_bytes(b.Level(level));
        ASSERT_EQ(x.size(), y.size()) << level;
        EXPECT_TRUE(std::ranges::equal(x, y)) << level;
    }
}

} // namespace kivtest
