// The maximum, minimum and average of float and double channels: what the
// plain loop over the finite values finds, read from an array tank by its
// cursor and in one pass with the summary, and from a cache tank's file in
// pieces, on both vector widths; and the same bits whatever runs the
// values come in.

#include "tests/common/cache/CacheTestSupport.h"
#include "tests/support/SummaryLevels.h"

#include "common/base/ValueFormat.h"
#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/TankExtremes.h"
#include "common/tank/ValueStatistics.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "framework/core/VectorWidth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace cachetest {
namespace {

struct Found {
    bool found = false;
    double max = 0.0;
    double min = 0.0;
    double average = HUGE_VAL;
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSame(const Found& got, const Found& want, const std::string& how)
{
    SCOPED_TRACE(how);
    EXPECT_EQ(got.found, want.found);
    if (want.found) {
        EXPECT_TRUE(SameBits(got.max, want.max)) << got.max << " for " << want.max;
        EXPECT_TRUE(SameBits(got.min, want.min)) << got.min << " for " << want.min;
    }
    EXPECT_TRUE(SameBits(got.average, want.average)) << got.average << " for " << want.average;
}

// The plain loop: the finite values one after the other, the first of equal
// extremes kept, one running sum.
template <class T> Found PlainLoop(const std::vector<T>& values)
{
    Found f;
    double sum = 0.0;
    int64_t n = 0;
    for (const T v : values) {
        const double x = static_cast<double>(v);
        if (!std::isfinite(x))
            continue;
        f.max = !f.found || x > f.max ? x : f.max;
        f.min = !f.found || x < f.min ? x : f.min;
        f.found = true;
        sum += x;
        ++n;
    }
    if (n > 0) {
        f.average = sum / double(n);
        RoundToSevenDigits(f.average);
    }
    return f;
}

template <class T> using ArrayTankOf = std::conditional_t<std::is_same_v<T, float>, CFltDataTank, CDblDataTank>;
template <class T>
using CacheTankOf = std::conditional_t<std::is_same_v<T, float>, CCacheFltDataTank, CCacheDblDataTank>;

template <class Tank, class T> void Put(Tank& tank, const std::vector<T>& values)
{
    ASSERT_TRUE(tank.SetSize(static_cast<int>(values.size()), false));
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(tank.SetAt(static_cast<int>(i), values[i]));
}

Found ByCursor(CDataTankObject& tank)
{
    Found f;
    f.found = GetTankMaxMinAverage(&tank, f.max, f.min, f.average, 0, -1);
    return f;
}

Found InOnePass(CDataTankObject& tank)
{
    Found f;
    f.found = tank.ReadStatistics(f.max, f.min, f.average);
    return f;
}

// Values i = 0 .. n - 1 from a rule; quarters and small whole numbers, so
// that every order of adding them gives the same sum.
template <class T> std::vector<T> Make(int n, const std::function<double(int)>& rule)
{
    std::vector<T> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = static_cast<T>(rule(i));
    return v;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

double Quarters(int i) { return ((i * 37) % 101 - 50) * 0.25; }

struct Input {
    const char* name;
    int count;
    std::function<double(int)> rule;
};

const Input kInputs[] = {
    {"OneValue", 1, [](int) { return 2.5; }},
    {"OnlyEmptyValues", 40, [](int) { return HUGE_VAL; }},
    {"EmptyMarkersInsideVectors", 200, [](int i) { return i % 23 == 5 ? HUGE_VAL : Quarters(i); }},
    {"NanAndMinusInfinity", 150,
     [](int i) { return i == 7 ? std::nan("") : i == 70 ? -kInf : i == 149 ? std::nan("") : Quarters(i); }},
    {"ShorterThanTheLanes", 15, Quarters},
    {"OneBeyondTheLanes", 17, Quarters},
    {"OneShortOfALeaf", 63, Quarters},
    {"OneBeyondALeaf", 65, Quarters},
    {"LongWithATail", 16 * 1000 + 7, Quarters},
    // The later zero on a vector's first lane, the earlier one on another.
    {"MinusZeroFirstIsTheMaximum", 300, [](int i) { return i == 1 ? -0.0 : i == 16 ? 0.0 : -1.0 - (i % 7); }},
    {"PlusZeroFirstIsTheMinimum", 300, [](int i) { return i == 1 ? 0.0 : i == 16 ? -0.0 : 1.0 + (i % 5); }},
    {"ZerosBesideAnEmptyValue", 200,
     [](int i) { return i == 130 ? -0.0 : i == 131 ? HUGE_VAL : i == 150 ? 0.0 : 0.5 * (i % 3); }},
    {"LargestAndSmallestMagnitudes", 100,
     [](int i) { return i == 10 ? 3e38 : i == 11 ? -3e38 : i == 50 ? 1e-40 : (i % 9) * 0.5; }},
};

class ValueStatisticsTest : public CacheTankTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        CacheTankTest::SetUp();
        fw::AllowWideVectors(GetParam());
    }
    void TearDown() override
    {
        fw::AllowWideVectors(true);
        CacheTankTest::TearDown();
    }

    template <class T> void CheckAwkwardInputs()
    {
        for (const Input& input : kInputs) {
            SCOPED_TRACE(input.name);
            const std::vector<T> values = Make<T>(input.count, input.rule);
            const Found want = PlainLoop(values);
            ArrayTankOf<T> array;
            Put(array, values);
            ExpectSame(ByCursor(array), want, "array tank, cursor");
            ExpectSame(InOnePass(array), want, "array tank, one pass");
            CacheTankOf<T> cache;
            Fill(cache, input.count, [&](int i) { return values[size_t(i)]; });
            cache.ReleaseWindow();
            ExpectSame(InOnePass(cache), want, "cache tank, one pass");
            ExpectSame(ByCursor(cache), want, "cache tank, cursor");
        }
    }
};

TEST_P(ValueStatisticsTest, FloatTanksFindWhatThePlainLoopFinds) { CheckAwkwardInputs<float>(); }

TEST_P(ValueStatisticsTest, DoubleTanksFindWhatThePlainLoopFinds) { CheckAwkwardInputs<double>(); }

// Measured-like values whose sum rounds: the same bits however they are
// cut into runs, a cache tank's pieces and cursor copies included, and an
// average within the seven digits of the exact one.
TEST_P(ValueStatisticsTest, RunsOfAnyLengthGiveTheSameBits)
{
    constexpr int kCount = CCacheFltDataTank::kMaxAccessWindow + 4099;
    std::mt19937 random(46);
    std::vector<float> values(kCount);
    long double exact = 0;
    int64_t valid = 0;
    for (int i = 0; i < kCount; ++i) {
        values[size_t(i)] = i % 5003 == 17 ? HUGE_VALF : float(std::sin(i * 1e-3) * 40.0 + i * 1e-5 + 0.1 * double(random() % 1000) / 1000.0);
        if (std::isfinite(values[size_t(i)])) {
            exact += values[size_t(i)];
            ++valid;
        }
    }
    CValueStatistics whole;
    whole.Take(values.data(), kCount);
    Found want;
    want.found = whole.Extremes(want.max, want.min);
    want.average = whole.Average();
    EXPECT_NEAR(want.average, double(exact / valid), std::fabs(want.average) * 1e-6);

    CValueStatistics cut;
    for (int64_t i = 0; i < kCount;) {
        const int64_t n = std::min<int64_t>(kCount - i, 1 + random() % 300);
        cut.Take(values.data() + i, n);
        i += n;
    }
    Found runs;
    runs.found = cut.Extremes(runs.max, runs.min);
    runs.average = cut.Average();
    ExpectSame(runs, want, "runs of random lengths");

    CCacheFltDataTank cache;
    Fill(cache, kCount, [&](int i) { return values[size_t(i)]; });
    cache.ReleaseWindow();
    ExpectSame(InOnePass(cache), want, "cache tank, one pass");
    ExpectSame(ByCursor(cache), want, "cache tank, cursor copies");
    // Threads reading stretches of the file side by side, the last one short.
    for (const unsigned threads : {2u, 3u}) {
        SCOPED_TRACE(threads);
        CCacheFltDataTank shared;
        Fill(shared, kCount, [&](int i) { return values[size_t(i)]; });
        shared.ReleaseWindow();
        Found found;
        found.found = shared.ReadStatistics(found.max, found.min, found.average, threads);
        ExpectSame(found, want, "cache tank, threads side by side");
        // The summary the pass made beside its sums is the one-thread
        // pass's, block for block.
        const CValueSummary* alone = cache.KeptSummary();
        const CValueSummary* beside = shared.KeptSummary();
        ASSERT_TRUE(alone && beside);
        kivtest::ExpectSameSummaryLevels(*alone, *beside);
    }
}

// The documented order written out plainly: position p adds to lane
// p mod 16, the lanes meet in a fixed tree. Values that round, with a
// marker, a NaN or an infinity in most vectors, must give these bits: a
// marker must not shift a later value into another lane or stop the lanes.
template <class T> Found InLaneOrder(const std::vector<T>& values)
{
    Found f;
    double lanes[CValueStatistics::kLanes] = {};
    int64_t n = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double x = static_cast<double>(values[i]);
        if (!std::isfinite(x))
            continue;
        f.max = !f.found || x > f.max ? x : f.max;
        f.min = !f.found || x < f.min ? x : f.min;
        f.found = true;
        lanes[i % CValueStatistics::kLanes] += x;
        ++n;
    }
    double pairs[8];
    for (int i = 0; i < 8; ++i)
        pairs[i] = lanes[2 * i] + lanes[2 * i + 1];
    const double sum = ((pairs[0] + pairs[1]) + (pairs[2] + pairs[3])) + ((pairs[4] + pairs[5]) + (pairs[6] + pairs[7]));
    if (n > 0) {
        f.average = sum / double(n);
        RoundToSevenDigits(f.average);
    }
    return f;
}

template <class T> void CheckFrequentMarkers()
{
    for (const int every : {97, 7, 3}) {
        SCOPED_TRACE(every);
        const std::vector<T> values = Make<T>(20000 + 5, [every](int i) {
            return i % every == 1 ? (i % 5 == 0 ? std::nan("") : i % 5 == 1 ? -kInf : HUGE_VAL)
                                  : std::sin(i * 1e-3) * 40.0 + i * 1e-5 + 1.0 / (1 + i % 13);
        });
        const Found want = InLaneOrder(values);
        CValueStatistics whole;
        whole.Take(values.data(), static_cast<int64_t>(values.size()));
        Found got;
        got.found = whole.Extremes(got.max, got.min);
        got.average = whole.Average();
        ExpectSame(got, want, "one run");
        ArrayTankOf<T> array;
        Put(array, values);
        ExpectSame(InOnePass(array), want, "array tank, one pass with the summary");
    }
}

TEST_P(ValueStatisticsTest, FrequentMarkersKeepTheLaneOrder)
{
    CheckFrequentMarkers<float>();
    CheckFrequentMarkers<double>();
}

// A record stored in order into a cache tank's file keeps its statistics
// as it goes; they must still be those of the tank's values after whatever
// else touched the tank: a value changed, a part written again, the tank
// cut short, a drawing's summary grown part way.
TEST_P(ValueStatisticsTest, StatisticsTakenWhileStoringAreThoseOfTheValues)
{
    constexpr int kCount = CCacheFltDataTank::kMaxAccessWindow + 20000 + 5;
    constexpr int kSlice = 8192;
    const std::vector<float> source = Make<float>(kCount, [](int i) {
        return i % 97 == 3 ? HUGE_VAL : std::sin(i * 1e-3) * 40.0 + i * 1e-5 + 1.0 / (1 + i % 13);
    });
    struct Case {
        const char* name;
        std::function<void(CCacheFltDataTank&, std::vector<float>&)> after;
        bool secondHalfFirst = false;
        // A slice written by a writer that asked for no statistics.
        int plainSlice = -1;
    };
    const Case cases[] = {
        {"InOrder", [](CCacheFltDataTank&, std::vector<float>&) {}},
        {"SecondHalfFirst", [](CCacheFltDataTank&, std::vector<float>&) {}, true},
        {"OneSliceWithoutStatistics", [](CCacheFltDataTank&, std::vector<float>&) {}, false, 2},
        {"AValueChangedAfter",
         [](CCacheFltDataTank& tank, std::vector<float>& values) {
             values[777] = 1e6f;
             ASSERT_TRUE(tank.SetAt(777, 1e6f));
         }},
        {"APartWrittenAgain",
         [](CCacheFltDataTank& tank, std::vector<float>& values) {
             for (int i = 100; i < 200; ++i)
                 values[size_t(i)] = -5e5f;
             ASSERT_TRUE(tank.WriteValues(100, 100, values.data() + 100));
         }},
        {"CutShort",
         [](CCacheFltDataTank& tank, std::vector<float>& values) {
             values.resize(values.size() - 3000);
             ASSERT_TRUE(tank.SetSize(static_cast<int>(values.size()), false));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> values = source;
        CCacheFltDataTank tank;
        Fill(tank, kCount, [](int) { return 0.0; });
        tank.ReleaseWindow();
        std::vector<int> starts;
        for (int at = 0; at < kCount; at += kSlice)
            starts.push_back(at);
        if (c.secondHalfFirst)
            std::rotate(starts.begin(), starts.begin() + static_cast<long>(starts.size() / 2), starts.end());
        for (const int at : starts)
            ASSERT_TRUE(tank.WriteValues(at, std::min(kSlice, kCount - at), values.data() + at,
                                         at != c.plainSlice * kSlice));
        c.after(tank, values);
        ExpectSame(InOnePass(tank), InLaneOrder(values), "statistics");
    }

    // A drawing that summarises the values while they arrive.
    CCacheFltDataTank drawn;
    Fill(drawn, kCount, [](int) { return 0.0; });
    drawn.ReleaseWindow();
    ASSERT_TRUE(drawn.WriteValues(0, kSlice, source.data(), true));
    ASSERT_NE(drawn.GetValueSummary(), nullptr);
    for (int at = kSlice; at < kCount; at += kSlice)
        ASSERT_TRUE(drawn.WriteValues(at, std::min(kSlice, kCount - at), source.data() + at, true));
    ExpectSame(InOnePass(drawn), InLaneOrder(source), "summarised part way");
}

// A record stored in order keeps its extremes as it goes in: refreshing
// them before a save reads nothing and answers what reading would, signed
// zeros and markers included, and a value changed afterwards is seen.
TEST_P(ValueStatisticsTest, ExtremesKeptWhileStoringAreThoseOfTheValues)
{
    constexpr int kCount = 9000;
    constexpr int kSlice = 1000;
    const std::vector<float> values = Make<float>(kCount, [](int i) {
        return i % 97 == 3 ? HUGE_VAL : i == 10 ? -0.0 : i == 11 ? 0.0 : -std::fabs(Quarters(i)) - 1.0;
    });
    CCacheFltDataTank tank;
    Fill(tank, kCount, [](int) { return 0.0; });
    tank.ReleaseWindow();
    for (int at = 0; at < kCount; at += kSlice)
        ASSERT_TRUE(tank.WriteValues(at, kSlice, values.data() + at, true));
    double max = 0, min = 0, average = 0;
    bool found = false;
    ASSERT_TRUE(tank.KeptStatistics(max, min, average, found));
    const Found read = ByCursor(tank);
    RefreshTankExtremes(&tank);
    EXPECT_TRUE(std::signbit(read.max));
    EXPECT_EQ(std::signbit(tank.GetMax()), std::signbit(read.max));
    EXPECT_EQ(tank.GetMax(), read.max);
    EXPECT_EQ(tank.GetMin(), read.min);

    ASSERT_TRUE(tank.SetValue(4000, 7.5));
    EXPECT_FALSE(tank.KeptStatistics(max, min, average, found));
    RefreshTankExtremes(&tank);
    EXPECT_EQ(tank.GetMax(), 7.5);
    EXPECT_EQ(tank.GetMin(), read.min);
}

// The summary built in the statistics pass is the one a first drawing
// would have built.
TEST_P(ValueStatisticsTest, OnePassBuildsTheSummary)
{
    const std::vector<float> values = Make<float>(5000 + 33, [](int i) {
        return i % 700 == 9 ? HUGE_VAL : i == 1234 ? -0.0 : std::sin(i * 0.01) * 100.0;
    });
    CValueSummary expected;
    expected.AppendRun(values.data(), static_cast<int>(values.size()), true, 0.0f);
    CFltDataTank array;
    Put(array, values);
    CCacheFltDataTank cache;
    Fill(cache, static_cast<int>(values.size()), [&](int i) { return values[size_t(i)]; });
    cache.ReleaseWindow();
    for (CDataTankObject* tank : {static_cast<CDataTankObject*>(&array), static_cast<CDataTankObject*>(&cache)}) {
        InOnePass(*tank);
        const CValueSummary* summary = tank->GetValueSummary();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->Count(), expected.Count());
        for (int level = 0; level < CValueSummary::kLevels; ++level) {
            for (int64_t at = 0; at < expected.Count(); at += CValueSummary::BlockSize(level)) {
                const CValueSummary::tBlock* want = expected.Find(level, at);
                const CValueSummary::tBlock* got = summary->Find(level, at);
                ASSERT_EQ(got == nullptr, want == nullptr) << level << " " << at;
                if (!want)
                    continue;
                EXPECT_EQ(got->Usable(), want->Usable()) << level << " " << at;
                EXPECT_EQ(got->last, want->last) << level << " " << at;
                if (want->Usable()) {
                    EXPECT_EQ(got->low, want->low) << level << " " << at;
                    EXPECT_EQ(got->high, want->high) << level << " " << at;
                }
            }
        }
    }
}

// A reader thread finds a run's leaf extremes ahead of its turn; taking
// the run with them gives Take's statistics and summary, bit for bit:
// leaves with a marker, a NaN or both zeros, runs that start off a leaf's
// boundary or end inside a leaf, and extremes found in a run of another
// length, which go as Take.
// `values` taken in `runs` (the last one repeated to the end), with and
// without their leaves' extremes found ahead: the same statistics and the
// same summary, bit for bit.
template <class T> void ExpectTakenAheadAsTaken(const std::vector<T>& values, const std::vector<int64_t>& runs)
{
    CValueStatistics plain, ahead;
    CValueSummary plainSummary, aheadSummary;
    int64_t at = 0;
    for (size_t r = 0; at < int64_t(values.size()); ++r) {
        const int64_t n = std::min<int64_t>(r < runs.size() ? runs[r] : int64_t(values.size()), int64_t(values.size()) - at);
        plain.Take(values.data() + at, n, &plainSummary);
        CLeafExtremes found;
        // The third run's extremes are found in one value fewer.
        CValueStatistics::FindLeafExtremes(values.data() + at, r == 2 ? n - 1 : n, found);
        ahead.TakeWithLeafExtremes(values.data() + at, n, found, &aheadSummary);
        at += n;
    }
    Found want, got;
    want.found = plain.Extremes(want.max, want.min);
    want.average = plain.Average();
    got.found = ahead.Extremes(got.max, got.min);
    got.average = ahead.Average();
    ExpectSame(got, want, "leaf extremes found ahead");
    EXPECT_TRUE(SameBits(ahead.Sum(), plain.Sum()));
    EXPECT_EQ(ahead.Count(), plain.Count());
    ASSERT_EQ(aheadSummary.Count(), plainSummary.Count());
    for (int level = 0; level < CValueSummary::kLevels; ++level) {
        for (int64_t i = 0; i < plainSummary.Count(); i += CValueSummary::BlockSize(level)) {
            const CValueSummary::tBlock* w = plainSummary.Find(level, i);
            const CValueSummary::tBlock* g = aheadSummary.Find(level, i);
            ASSERT_EQ(g == nullptr, w == nullptr) << level << " " << i;
            if (w && w->Usable()) {
                EXPECT_TRUE(g->Usable() && SameBits(g->low, w->low) && SameBits(g->high, w->high) &&
                            SameBits(g->last, w->last))
                    << level << " " << i;
            } else if (w) {
                EXPECT_FALSE(g->Usable()) << level << " " << i;
            }
        }
    }
}

template <class T> void CheckLeafExtremesTakenAhead()
{
    const std::vector<T> values = Make<T>(20 * 128 + 77, [](int i) {
        return i % 300 == 7 ? HUGE_VAL : i == 333 ? std::nan("") : i == 600 ? -0.0 : i == 601 ? 0.0
                                                                              : std::sin(i * 0.01) * 100.0 + 0.1;
    });
    // Runs: whole leaves, a leaf and a bit, off a boundary, the rest.
    ExpectTakenAheadAsTaken(values, {3 * 128, 128 + 5, 250, 6 * 128, 1000});
}

// Leaves whose highest or lowest value is a zero of either sign, in places
// that fall on different lanes of each vector build: the blocks hold the
// zero that the take finds, leaf by leaf.
template <class T> void CheckZeroExtremesTakenAhead()
{
    const std::vector<T> values = Make<T>(6 * 128, [](int i) {
        const int at = i % 128;
        switch (i / 128) {
        case 0: return at == 0 ? -0.0 : at == 8 ? 0.0 : -1.0 - at * 0.25;
        case 1: return at == 0 ? 0.0 : at == 16 ? -0.0 : -2.0;
        case 2: return at == 5 ? 0.0 : at == 37 ? -0.0 : 1.0 + at;
        case 3: return at == 40 ? -0.0 : at == 9 ? 0.0 : at == 72 ? -0.0 : 3.0;
        case 4: return at % 2 ? 0.0 : -0.0;
        default: return at == 127 ? 0.0 : at == 64 ? -0.0 : -5.0 + at * 0.01;
        }
    });
    ExpectTakenAheadAsTaken(values, {int64_t(values.size())});
}

TEST_P(ValueStatisticsTest, LeafExtremesFoundAheadGiveTakesBits)
{
    CheckLeafExtremesTakenAhead<float>();
    CheckLeafExtremesTakenAhead<double>();
}

TEST_P(ValueStatisticsTest, ZeroExtremesFoundAheadKeepTheTakesSign)
{
    // Taken plainly in the 512-bit build where the processor has it (its
    // own pass finds the leaves' extremes), and in the build of the
    // parameter; found ahead in the build of the parameter.
    for (const bool widest : {true, false}) {
        SCOPED_TRACE(widest ? "widest allowed" : "widest not allowed");
        fw::AllowWidestVectors(widest);
        CheckZeroExtremesTakenAhead<float>();
        CheckZeroExtremesTakenAhead<double>();
        CheckLeafExtremesTakenAhead<float>();
    }
    fw::AllowWidestVectors(true);
}

// Take in the 512-bit build, which finds a whole leaf's extremes in the
// pass that adds it, against the build of the parameter: the same sums,
// count, extremes and summary, bit for bit. The leaves hold markers, NaNs,
// a value of each lane's column, zeros of both signs as extremes and
// values that are not, and the runs start off a leaf's boundary.
template <class T> void ExpectWidestTakeAsOthers()
{
    const std::vector<T> values = Make<T>(40 * 128 + 45, [](int i) {
        const int leaf = i / 128, at = i % 128;
        if (leaf == 3)
            return at == 0 ? -0.0 : at == 8 ? 0.0 : -1.0 - at * 0.25;
        if (leaf == 4)
            return at == 5 ? 0.0 : at == 37 ? -0.0 : 1.0 + at;
        if (leaf == 5)
            return at % 2 ? 0.0 : -0.0;
        if (leaf == 6)
            return at == 77 ? std::nan("") : at == 78 ? -0.0 : 2.0 + at;
        if (leaf == 7)
            return HUGE_VAL;
        if (leaf == 8)
            return at == 127 ? -HUGE_VAL : at == 3 ? 0.0 : -3.0 - at;
        return i % 257 == 11 ? HUGE_VAL : std::sin(i * 0.37) * 1e3 + i * 1e-3 + 1.0 / (1 + at);
    });
    struct Taken {
        CValueStatistics stats;
        CValueSummary summary;
    };
    const auto take = [&](bool widest, int64_t first) {
        fw::AllowWidestVectors(widest);
        auto taken = std::make_unique<Taken>();
        for (int64_t at = 0; at < int64_t(values.size());) {
            const int64_t n = std::min<int64_t>(at == 0 ? first : 1000 + 128, int64_t(values.size()) - at);
            taken->stats.Take(values.data() + at, n, &taken->summary);
            at += n;
        }
        fw::AllowWidestVectors(true);
        return taken;
    };
    for (const int64_t first : {int64_t(values.size()), int64_t(3 * 128), int64_t(77), int64_t(128 + 16)}) {
        SCOPED_TRACE(first);
        const auto want = take(false, first);
        const auto got = take(true, first);
        EXPECT_TRUE(SameBits(got->stats.Sum(), want->stats.Sum()));
        EXPECT_EQ(got->stats.Count(), want->stats.Count());
        double gotMax = 0, gotMin = 0, wantMax = 0, wantMin = 0;
        ASSERT_EQ(got->stats.Extremes(gotMax, gotMin), want->stats.Extremes(wantMax, wantMin));
        EXPECT_TRUE(SameBits(gotMax, wantMax) && SameBits(gotMin, wantMin));
        ASSERT_EQ(got->summary.Count(), want->summary.Count());
        for (int level = 0; level < CValueSummary::kLevels; ++level) {
            for (int64_t i = 0; i < want->summary.Count(); i += CValueSummary::BlockSize(level)) {
                const CValueSummary::tBlock* w = want->summary.Find(level, i);
                const CValueSummary::tBlock* g = got->summary.Find(level, i);
                ASSERT_EQ(g == nullptr, w == nullptr) << level << " " << i;
                if (!w)
                    continue;
                ASSERT_EQ(g->Usable(), w->Usable()) << level << " " << i;
                EXPECT_TRUE(SameBits(g->last, w->last)) << level << " " << i;
                if (w->Usable()) {
                    EXPECT_TRUE(SameBits(g->low, w->low) && SameBits(g->high, w->high)) << level << " " << i;
                }
            }
        }
    }
}

TEST_P(ValueStatisticsTest, WidestTakeGivesTheOtherBuildsBits)
{
    ExpectWidestTakeAsOthers<float>();
    ExpectWidestTakeAsOthers<double>();
}

INSTANTIATE_TEST_SUITE_P(Vectors, ValueStatisticsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

} // namespace
} // namespace cachetest
