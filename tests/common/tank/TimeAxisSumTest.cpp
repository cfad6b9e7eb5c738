// The sum of a time axis in pieces: the very sum of the times added one
// after another, to the last bit, for axes whose sums round at every step,
// cross many binades, tie at half units, fall below zero, overflow, or
// stay below the normal numbers.

#include "common/tank/TimeAxisSum.h"
#include "common/tank/TimeDataTank.h"
#include "framework/core/VectorWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

uint64_t Bits(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The times as a reader takes them, added one after another.
tTimeAxisSum SumInOrder(CTimeDataTank& axis, int first, int end)
{
    tTimeAxisSum total;
    for (int i = first; i < end; ++i) {
        const double t = axis.GetValue(i);
        if (std::isfinite(t)) {
            total.sum += t;
            ++total.count;
        }
    }
    return total;
}

} // namespace

TEST(TimeAxisSum, PiecesGiveTheSumOfTheTimesAddedInOrder)
{
    struct Row {
        const char* name;
        double start, step;
        int count, first;
    } rows[] = {
        {"no time", 0.3, 0.1, 0, 0},
        {"one time", 0.3, 0.1, 1, 0},
        {"two times", 0.3, 0.1, 2, 0},
        {"three times", 45000.25, 0.001, 3, 0},
        {"odd count, millisecond step", 0.0, 0.001, 1000001, 0},
        {"from a start", 0.3, 0.1, 300007, 777},
        {"a third", 1.0, 1.0 / 3.0, 999999, 0},
        {"tenth of a microsecond", 0.0, 1e-7, 500001, 0},
        {"halves, exact sums", 0.0, 0.5, 400001, 0},
        {"a recording's clock", 45000.25, 1000.0, 262147, 0},
        {"every time a half-unit tie", 1099511627776.5, 1.0, 200001, 0},
        // Long enough in the binade whose unit is one for whole pieces.
        {"half-unit ties through a binade", 8589934592.5, 1.0, 1100001, 0},
        {"every fourth time a tie", 8589934592.5, 0.25, 2200001, 0},
        {"starts below zero", -5000.5, 0.01, 1000003, 0},
        {"falls below zero", 1000.0, -0.01, 200001, 0},
        {"all zero", 0.0, 0.0, 100000, 0},
        {"constant", 0.1, 0.0, 300001, 0},
        {"below the normal numbers", 1e-310, 1e-312, 70001, 0},
        {"near the largest numbers", 1e300, 1e295, 100001, 0},
        {"overflows to infinity", 1e307, 1e307, 50, 0},
        {"long record", 0.0, 0.001, (1 << 24) + 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTimeDataTank axis;
        axis.SetInterval(r.step);
        axis.SetStartTime(r.start);
        axis.SetDataCount(r.count);
        const tTimeAxisSum inOrder = SumInOrder(axis, r.first, r.count);
        // The 512-bit build where the processor has it, the wide one and
        // the 128-bit one.
        const struct {
            bool wide, widest;
            const char* name;
        } builds[] = {{true, true, "widest"}, {true, false, "wide"}, {false, false, "narrow"}};
        for (const auto& build : builds) {
            fw::AllowWideVectors(build.wide);
            fw::AllowWidestVectors(build.widest);
            for (unsigned threads : {1u, 4u}) {
                const tTimeAxisSum pieces = SumTimeAxis(axis, r.first, r.count, threads);
                EXPECT_EQ(Bits(pieces.sum), Bits(inOrder.sum)) << pieces.sum << " against " << inOrder.sum << ", "
                                                                << build.name;
                EXPECT_EQ(pieces.count, inOrder.count);
            }
        }
        fw::AllowWideVectors(true);
        fw::AllowWidestVectors(true);
    }
}
