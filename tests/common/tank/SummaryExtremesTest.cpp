// The extremes of a run of a summarised tank, taken from the summary's
// whole blocks and the values between them, are those the values give:
// the same maximum and minimum, the same sign of a zero, the same "none".

#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A long record with what a summary block must not hide: empty values
// (HUGE_VAL) and NaN here and there, runs of +0 and -0 on the extremes,
// and a stretch of nothing but empty values.
std::vector<double> Record(int n)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[i] = 40.0 * std::sin(i * 0.0007) + (i % 97) * 0.01;
    for (int i = 5000; i < n; i += 7919)
        v[i] = HUGE_VAL;
    for (int i = 9000; i < n; i += 13007)
        v[i] = kNaN;
    // A stretch whose extremes are zeros of both signs, -0 first.
    for (int i = 20000; i < 20000 + 4096 && i < n; ++i)
        v[i] = i % 3 == 0 ? -0.0 : 0.0;
    // A block of only empty values.
    for (int i = 40960; i < 40960 + 512 && i < n; ++i)
        v[i] = HUGE_VAL;
    return v;
}

template <class Tank> void FillTank(Tank& tank, const std::vector<double>& v)
{
    tank.SetSize(static_cast<int>(v.size()), false);
    for (size_t i = 0; i < v.size(); ++i)
        tank.SetValue(static_cast<int>(i), v[i]);
}

struct Found {
    bool found = false;
    double max = 0.0;
    double min = 0.0;
};

Found Extremes(CDataTankObject& tank, int start, int count)
{
    Found f;
    f.found = GetTankMaxMin(&tank, f.max, f.min, start, count);
    return f;
}

// Equal, with the sign of a zero.
void ExpectSame(const Found& got, const Found& want, const std::string& where)
{
    ASSERT_EQ(got.found, want.found) << where;
    if (!want.found)
        return;
    EXPECT_EQ(got.max, want.max) << where;
    EXPECT_EQ(got.min, want.min) << where;
    EXPECT_EQ(std::signbit(got.max), std::signbit(want.max)) << where;
    EXPECT_EQ(std::signbit(got.min), std::signbit(want.min)) << where;
}

struct Range {
    const char* name;
    int start;
    int count;
};

template <class Tank> void CompareRanges()
{
    constexpr int kRows = 300000 + 37; // not a whole block at the end
    const std::vector<double> values = Record(kRows);
    Tank summarised;
    Tank plain; // never summarised: its cursors read every value
    FillTank(summarised, values);
    FillTank(plain, values);
    ASSERT_NE(summarised.GetValueSummary(), nullptr);
    ASSERT_EQ(plain.KeptSummary(), nullptr);

    std::vector<Range> ranges = {
        {"whole record", 0, kRows},
        {"ragged ends", 1, kRows - 2},
        {"inside one leaf", 70, 30},
        {"a leaf exactly", 64, 64},
        {"blocks of every level", 63, 262144 + 2},
        {"the zeros only", 20000, 4096},
        {"zeros and a value beside them", 19999, 4098},
        {"the empty block only", 40960, 512},
        {"the tail past the last whole leaf", kRows - 40, 40},
    };
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> at(0, kRows - 1);
    for (int i = 0; i < 40; ++i) {
        const int a = at(gen);
        const int b = at(gen);
        ranges.push_back({"random", std::min(a, b), std::abs(a - b) + 1});
    }
    const auto compare = [&](const char* when) {
        for (const Range& r : ranges) {
            const std::string where = std::string(when) + ", " + r.name + " " + std::to_string(r.start) + "+" +
                                      std::to_string(r.count);
            ExpectSame(Extremes(summarised, r.start, r.count), Extremes(plain, r.start, r.count), where);
        }
    };
    compare("summarised");

    // A change undoes the summary from its block on; the rest still counts.
    summarised.SetValue(150000, 1e6);
    plain.SetValue(150000, 1e6);
    compare("after a change");
    summarised.GetValueSummary();
    compare("summarised again");
}

TEST(SummaryExtremes, FloatRunsAnswerAsTheirValues) { CompareRanges<CFltDataTank>(); }
TEST(SummaryExtremes, DoubleRunsAnswerAsTheirValues) { CompareRanges<CDblDataTank>(); }

// The point of it: a whole record's extremes read only the values the
// summary's blocks leave over. A value put into the tank's array past the
// tank (so that the summary cannot know) is not seen inside whole blocks,
// and is seen in the short run at the end that no whole leaf covers.
TEST(SummaryExtremes, WholeBlocksAreNotReadAgain)
{
    constexpr int kRows = 100000 + 10;
    CFltDataTank tank;
    FillTank(tank, Record(kRows));
    const Found before = Extremes(tank, 0, kRows);
    ASSERT_TRUE(before.found);
    // Asking for the array forgets the summary (the caller may write):
    // the summary is made after it.
    auto* raw = static_cast<float*>(tank.GetDataBuffer());
    ASSERT_NE(tank.GetValueSummary(), nullptr);
    raw[50000] = 1e9f;
    const Found inside = Extremes(tank, 0, kRows);
    EXPECT_EQ(inside.max, before.max);
    raw[kRows - 3] = 1e9f;
    EXPECT_EQ(Extremes(tank, 0, kRows).max, 1e9);
}

} // namespace
