// Value accessors and cursors: extremes and averages over runs of values,
// presets, the time cursor, and the range functions.

#include "common/tank/DateDataTank.h"
#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/LongDataTank.h"
#include "common/tank/ShortDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/UnLongDataTank.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// Pairs an accessor with one cursor made from it, so that a test can read a range in one line. The
// cursor goes before the accessor it came from: the destructor resets it first, and the order of
// the members would do the same.
struct Access {
    std::unique_ptr<CZELDataPoter> poter;
    std::unique_ptr<CZELDataPtr> cursor;

    Access(CDataTankObject& tank, int start, int count) : poter(tank.CreatePoter(start, count))
    {
        // CreatePoter answers null for a range it refuses, such as a count of 0, and then the
        // cursor stays null too.
        if (poter)
            cursor.reset(poter->CreateCursor());
    }
    ~Access() { cursor.reset(); }
};

// Writes the values from index 0 upward and ignores what SetValue answers. Empty values are given
// as the tank's own marker: HUGE_VAL for a float tank, -32768 for a 16-bit one.
void Fill(CDataTankObject& tank, std::initializer_list<double> values)
{
    int i = 0;
    for (double v : values)
        tank.SetValue(i++, v);
}

// A tank that records EndAccess calls.
class CountingTank : public CFltDataTank {
public:
    // Replaces the base method without calling it; the count shows how many accesses ended.
    void EndAccess() override { ++ends; }
    int ends = 0;
};

} // namespace

TEST(Cursor, FloatExtremesAndAverageSkipEmptyValues)
{
    CFltDataTank tank;
    // Both HUGE_VAL entries are empty, so 1, 3 and 2 remain: the average is 6 / 3 = 2, not a fifth
    // of the sum.
    Fill(tank, {1, HUGE_VAL, 3, 2, HUGE_VAL});
    double max = 0, min = 0;
    EXPECT_TRUE(GetTankMaxMin(&tank, max, min, 0, 5));
    EXPECT_EQ(max, 3);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(GetTankAverage(&tank, 0, 5), 2);
}

TEST(Cursor, EmptyMarkersOfEachValueTypeAreSkipped)
{
    struct Row {
        const char* name;
        std::function<CDataTankObject*()> make;
        std::vector<double> values; // NAN: leave the value empty (fill marker)
        double max, min, average;
    };
    // Each row leaves one slot empty in another position. For the 16-bit row, 5 and -7 give an
    // average of -2 / 2 = -1; counting the marker -32768 would change the minimum and the average.
    const Row rows[] = {
        {"short", [] { return new CShortDataTank; }, {5, NAN, -7}, 5, -7, -1},
        {"long", [] { return new CLongDataTank; }, {NAN, 100000, 3}, 100000, 3, 50001.5},
        {"unsigned", [] { return new CUnLongDataTank; }, {4000000000.0, NAN, 0}, 4000000000.0, 0, 2000000000.0},
        {"double", [] { return new CDblDataTank; }, {-1e300, NAN, 1e300}, 1e300, -1e300, 0},
        {"date", [] { return new CDateDataTank; }, {45000, NAN, 45002}, 45002, 45000, 45001},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<CDataTankObject> tank(r.make());
        // Growing with true writes the type's empty marker into every new slot, so a slot whose
        // value is NAN below is left alone and stays empty.
        tank->Grow(int(r.values.size()), true);
        for (size_t i = 0; i < r.values.size(); ++i) {
            if (!std::isnan(r.values[i])) {
                ASSERT_TRUE(tank->SetValue(int(i), r.values[i]));
            }
        }
        double max = 0, min = 0;
        // A count of -1 means up to the last value.
        EXPECT_TRUE(GetTankMaxMin(tank.get(), max, min, 0, -1));
        EXPECT_EQ(max, r.max);
        EXPECT_EQ(min, r.min);
        EXPECT_EQ(GetTankAverage(tank.get(), 0, -1), r.average);
        double average = 0;
        // Cleared so that the one-pass call cannot succeed on results left over from
        // GetTankMaxMin.
        max = min = 0;
        EXPECT_TRUE(GetTankMaxMinAverage(tank.get(), max, min, average, 0, -1));
        EXPECT_EQ(max, r.max);
        EXPECT_EQ(min, r.min);
        EXPECT_EQ(average, r.average);
    }
}

TEST(Cursor, OnePassStatisticsAnswerAsTheSeparateScans)
{
    CFltDataTank floats;
    Fill(floats, {1, HUGE_VAL, 2, 2, HUGE_VAL, -4});
    CShortDataTank onlyEmpty;
    // One slot that holds the 16-bit empty marker: the tank has a value count of 1 but nothing
    // valid to read.
    onlyEmpty.SetValue(0, -32768);
    CTimeDataTank time;
    // Seven values 0.5 apart make the axis 0, 0.5 and so on to 3.0; from index 2 it runs from 1.0
    // to 3.0 with the average 2.0.
    time.SetInterval(0.5);
    time.SetDataCount(7);
    struct Row {
        const char* name;
        CDataTankObject* tank;
        int start, count;
        bool found;
        double max, min, average;
    };
    // The first row reads 1, empty, 2, 2, and 5 / 3 is rounded to 1.666667. The second starts at
    // index 3 and reads 2, empty, -4, which gives -2 / 2 = -1.
    const Row rows[] = {
        {"AverageRoundedToSevenDigits", &floats, 0, 4, true, 2, 1, 1.666667},
        {"FromAStart", &floats, 3, -1, true, 2, -4, -1},
        {"NothingValid", &onlyEmpty, 0, -1, false, 7, 7, HUGE_VAL},
        {"TimeExtremesAreItsEnds", &time, 2, -1, true, 3.0, 1.0, 2.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The 7s show what a scan without a valid value leaves behind: maximum and minimum keep
        // them, while the average is set to HUGE_VAL.
        double max = 7, min = 7, average = 7;
        EXPECT_EQ(GetTankMaxMinAverage(r.tank, max, min, average, r.start, r.count), r.found);
        EXPECT_DOUBLE_EQ(max, r.max);
        EXPECT_DOUBLE_EQ(min, r.min);
        EXPECT_EQ(average, r.average);
    }

    // A preset answers the extremes; the average is still read.
    Access a(floats, 0, -1);
    // 10 and -10 lie outside the stored values, so they can only come from the preset; the average
    // 5 / 3 can only come from reading.
    a.cursor->SetPreset(true, 10, -10);
    double max, min, average;
    EXPECT_TRUE(a.cursor->MaxMinAverage(0, 4, max, min, average));
    EXPECT_EQ(max, 10);
    EXPECT_EQ(min, -10);
    EXPECT_EQ(average, 1.666667);
}

// The time cursor averages its axis in one pass of its own: the average is
// the one the values read one by one give, to the last bit, where the sum
// rounds at every step, from any start, and past the axis's end.
TEST(Cursor, TimeAverageIsTheSumOfTheValuesReadOneByOne)
{
    CTimeDataTank time;
    // Neither 0.1 nor 0.3 has an exact binary form, so the running sum rounds as it grows and a
    // closed formula for the average could differ in the last bits.
    time.SetInterval(0.1);
    time.SetStartTime(0.3);
    time.SetDataCount(100003);
    struct Row {
        const char* name;
        int start, count;
    } rows[] = {
        {"whole axis", 0, 100003},
        {"from a start", 777, 50000},
        {"past the end", 99990, 40},
        {"one value", 5, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Access oneByOne(time, 0, -1);
        ASSERT_TRUE(oneByOne.cursor);
        // The accessor starts at index 0, so skipping r.start values puts the cursor on the index
        // that the range calls below are given.
        oneByOne.cursor->SkipValues(r.start);
        double sum = 0.0;
        int n = 0;
        for (int i = 0; i < r.count; ++i) {
            double v;
            // Only reads that succeed count, which keeps the divisor right when the range runs
            // past the end.
            if (oneByOne.cursor->ReadNext(v)) {
                sum += v;
                ++n;
            }
        }
        Access onePass(time, 0, -1);
        double max, min, average;
        EXPECT_TRUE(onePass.cursor->MaxMinAverage(r.start, r.count, max, min, average));
        // Compared exactly, since a difference in the last bit is what this test looks for.
        EXPECT_EQ(average, sum / n);
        // A fresh accessor and cursor are needed here, because the previous range call has moved
        // the other cursor on.
        Access blocks(time, 0, -1);
        double byBlocks;
        EXPECT_TRUE(blocks.cursor->Average(r.start, r.count, byBlocks));
        EXPECT_EQ(average, byBlocks);
        // Both cursors stand after the range.
        double next, after;
        onePass.cursor->ReadNext(next);
        oneByOne.cursor->ReadNext(after);
        EXPECT_EQ(next, after);
    }
}

TEST(Cursor, AverageOfOnlyEmptyValuesIsHugeVal)
{
    CShortDataTank tank;
    tank.SetValue(0, -32768);
    // With no valid value there is nothing to divide by; the answer is HUGE_VAL, which also marks
    // an empty float value.
    EXPECT_EQ(GetTankAverage(&tank, 0, -1), HUGE_VAL);
    double max = 7, min = 7;
    EXPECT_FALSE(GetTankMaxMin(&tank, max, min, 0, -1));
}

TEST(Cursor, AverageIsRoundedToSevenDigits)
{
    CFltDataTank tank;
    Fill(tank, {1, 2, 2});
    // 5 / 3 = 1.66666..., kept to seven significant digits.
    EXPECT_EQ(GetTankAverage(&tank, 0, 3), 1.666667);
}

TEST(Cursor, StartBeforeTheFirstIndexIsRefused)
{
    CFltDataTank tank;
    Fill(tank, {1, 2, 3, 4});
    // The accessor begins at index 2. The start given to a range call is an index of the tank, not
    // an offset into the accessor, so the starts 1 and 0 below lie before its first value.
    Access a(tank, 2, -1);
    ASSERT_TRUE(a.cursor);
    double max, min, average;
    EXPECT_FALSE(a.cursor->MaxMin(1, 2, max, min));
    EXPECT_FALSE(a.cursor->Average(0, 2, average));
    // A refused average still writes its result, so a caller that ignores the return value sees
    // HUGE_VAL.
    EXPECT_EQ(average, HUGE_VAL);
}

TEST(Cursor, ARangeOperationMovesTheCursorOn)
{
    CFltDataTank tank;
    Fill(tank, {1, 2, 3, 4, 5, 6});
    Access a(tank, 0, -1);
    double max, min;
    ASSERT_TRUE(a.cursor->MaxMin(1, 2, max, min)); // skips 1, reads 2 and 3
    EXPECT_EQ(max, 3);
    // The start tells how many values to skip from the current position: start less the accessor's
    // first index, here 0. It does not take the cursor back to index 0.
    ASSERT_TRUE(a.cursor->MaxMin(0, 2, max, min)); // from where it stands: 4 and 5
    EXPECT_EQ(min, 4);
    EXPECT_EQ(max, 5);
}

TEST(Cursor, ReadingStopsAtTheEndOfTheAccessorsValues)
{
    CFltDataTank tank;
    Fill(tank, {1, 2, 3, 4});
    // Covers the indexes 1 and 2 only, the values 2 and 3.
    Access a(tank, 1, 2);
    double max, min;
    // Asked for more values than the accessor covers: only 2 and 3 count.
    EXPECT_TRUE(a.cursor->MaxMin(1, 100, max, min));
    EXPECT_EQ(max, 3);
    EXPECT_EQ(min, 2);
    double v;
    // The range call has used the cursor up. The 4 that follows in the tank is outside the
    // accessor and must not be read.
    EXPECT_FALSE(a.cursor->ReadNext(v));
    EXPECT_FALSE(a.cursor->IsCurrentValid());
}

TEST(Cursor, ReadNextAndGetAtWalkForward)
{
    CShortDataTank tank;
    Fill(tank, {4, -32768, 6});
    Access a(tank, 0, -1);
    double v;
    // GetAt counts from the current position and does not move the cursor: the read after it still
    // gives the first value, 4.
    EXPECT_EQ(a.cursor->GetAt(2), 6);
    EXPECT_TRUE(a.cursor->ReadNext(v));
    EXPECT_EQ(v, 4);
    EXPECT_FALSE(a.cursor->IsCurrentValid());
    // False here means an empty value, not the end. The cursor has moved past it all the same, so
    // a loop must not stop at the first false.
    EXPECT_FALSE(a.cursor->ReadNext(v));
    // The cursor now stands on index 2, so offset 0 is the 6 and offset 1 lies past the end.
    EXPECT_EQ(a.cursor->GetAt(0), 6);
    EXPECT_EQ(a.cursor->GetAt(1), HUGE_VAL);
}

TEST(Cursor, PresetIsAnsweredWithoutReading)
{
    CFltDataTank tank;
    Fill(tank, {50, -50});
    Access a(tank, 0, -1);
    a.poter->SetPreset(true, 10, 0);
    // Access made its own cursor before the preset was set on the accessor, so the test makes a
    // new one that starts with the preset.
    std::unique_ptr<CZELDataPtr> cursor(a.poter->CreateCursor());
    double max, min;
    EXPECT_TRUE(cursor->MaxMin(0, 2, max, min));
    EXPECT_EQ(max, 10);
    EXPECT_EQ(min, 0);

    // HUGE_VAL is no usable maximum: the call answers false and does not fall back to the 50 and
    // -50 in the tank.
    a.poter->SetPreset(true, HUGE_VAL, 0);
    cursor.reset(a.poter->CreateCursor());
    EXPECT_FALSE(cursor->MaxMin(0, 2, max, min));
}

TEST(Cursor, MaxMinAboveCountsOnlyValuesAboveTheThreshold)
{
    CFltDataTank tank;
    Fill(tank, {1, 3, 5});
    {
        // The threshold 2 leaves out the 1, so the minimum is the 3.
        Access a(tank, 0, -1);
        double max = 0, min = 0;
        EXPECT_TRUE(a.cursor->MaxMinAbove(0, 3, max, min, 2));
        EXPECT_EQ(max, 5);
        EXPECT_EQ(min, 3);
    }
    struct Row {
        const char* name;
        double presetMax, presetMin, threshold;
        bool found;
        double max, min;
    };
    // In the last row the threshold equals the preset maximum, so the answer is false although the
    // tank holds a 5.
    const Row rows[] = {
        // Below the preset minimum: the preset counts and values widen it.
        {"threshold below preset", 4, 2, 0, true, 5, 1},
        // Between: the first value found replaces the preset maximum.
        {"threshold inside preset", 10, 0, 2, true, 5, 3},
        {"threshold above preset", 4, 0, 4, false, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Access a(tank, 0, -1);
        a.poter->SetPreset(true, r.presetMax, r.presetMin);
        std::unique_ptr<CZELDataPtr> cursor(a.poter->CreateCursor());
        // Start values outside the data: a call that finds nothing must leave them as they are.
        double max = -1, min = -1;
        EXPECT_EQ(cursor->MaxMinAbove(0, 3, max, min, r.threshold), r.found);
        EXPECT_EQ(max, r.max);
        EXPECT_EQ(min, r.min);
    }
}

TEST(Accessor, RangeAndValuesOfAnArrayAccessor)
{
    CountingTank tank;
    Fill(tank, {1, 2, 3, 4, 5});
    // Three refused ranges: a start below 0, a start equal to the value count, and a count of 0.
    EXPECT_EQ(tank.CreatePoter(-1, 2), nullptr);
    EXPECT_EQ(tank.CreatePoter(5, 2), nullptr);
    EXPECT_EQ(tank.CreatePoter(2, 0), nullptr);
    {
        // Ten values are asked for but only four follow index 1, so the count is cut to 4.
        std::unique_ptr<CZELDataPoter> p(tank.CreatePoter(1, 10));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetStartIndex(), 1);
        EXPECT_EQ(p->GetCount(), 4);
        EXPECT_EQ(p->GetFirstValue(), 2);
        EXPECT_EQ(p->GetLastValue(), 5);
        EXPECT_EQ(p->GetTank(), &tank);
        // The accessor points into the tank's own storage instead of holding a copy.
        EXPECT_EQ(p->GetFirstPointer(), tank.Values().data() + 1);
    }
    // One accessor was made and destroyed. The three refused requests ended no access.
    EXPECT_EQ(tank.ends, 1);
    std::unique_ptr<CZELDataPoter> p(tank.CreatePoter(1, 2));
    EXPECT_EQ(p->GetCount(), 2);
    EXPECT_EQ(p->GetLastValue(), 3);
}

TEST(Accessor, IntegerCursorsTakeTheTanksEmptyMarker)
{
    // A 32-bit cursor is made with the marker 0; the accessor gives it the
    // tank's, so 0 counts and -2147483648 (the filled gap) does not.
    CLongDataTank tank;
    // Fills index 0 with the marker. If the cursor kept 0 as its marker, the 0 at index 1 would be
    // skipped and the minimum would be 9.
    tank.Grow(1, true);
    tank.SetValue(1, 0);
    tank.SetValue(2, 9);
    double max, min;
    EXPECT_TRUE(GetTankMaxMin(&tank, max, min, 0, -1));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 9);
}

TEST(TimeCursor, ExtremesAreTheEndsOfTheRange)
{
    CTimeDataTank tank;
    tank.SetInterval(0.1);
    tank.SetDataCount(100);
    std::unique_ptr<CZELDataPoter> p(tank.CreatePoter(50, -1));
    ASSERT_TRUE(p);
    // Making the accessor also records its start in the tank.
    EXPECT_EQ(tank.GetAccessorStart(), 50);
    EXPECT_EQ(p->GetFirstValue(), 0.0); // the tank's first value, whatever the start
    // From index 50 the accessor covers 50 values, and the last one is likewise counted from the
    // tank's first value: index 49.
    EXPECT_EQ(p->GetLastValue(), tank.GetValue(49));
    std::unique_ptr<CZELDataPtr> c(p->CreateCursor());
    double max, min;
    EXPECT_TRUE(c->MaxMin(50, 10, max, min));
    EXPECT_DOUBLE_EQ(min, 5.0);
    EXPECT_DOUBLE_EQ(max, 5.9);
    // Indexes 50 to 59 reach only 5.9, yet the answer is true, with the threshold itself as the
    // maximum.
    EXPECT_TRUE(c->MaxMinAbove(50, 10, max, min, 7.0));
    EXPECT_EQ(max, 7.0);

    double v;
    // A new cursor is needed, since the range calls have moved the old one away from index 50.
    c.reset(p->CreateCursor());
    EXPECT_TRUE(c->ReadNext(v));
    EXPECT_DOUBLE_EQ(v, 5.0);
    double average;
    EXPECT_TRUE(c->Average(50, 3, average)); // from where it stands: 5.1, 5.2, 5.3
    EXPECT_DOUBLE_EQ(average, 5.2);
}

TEST(RangeFunctions, FindLastIndexAtOrBelow)
{
    CTimeDataTank time;
    time.SetDataCount(10);
    // With the default interval the axis is 0 to 9. The search runs down from index 9 to the first
    // value not above 4.5; when there is none the answer is -1, and a negative start index comes
    // back unchanged.
    EXPECT_EQ(FindLastIndexAtOrBelow(&time, 4.5, 9), 4);
    EXPECT_EQ(FindLastIndexAtOrBelow(&time, -1, 9), -1);
    EXPECT_EQ(FindLastIndexAtOrBelow(&time, 4.5, -3), -3);

    // Beyond its values an integer tank answers its (finite) empty marker;
    // the search starts at its last value instead.
    CShortDataTank shorts;
    Fill(shorts, {5, 1, 9});
    // Index 10 is past the end. Taking the marker -32768 there as a value would end the search at
    // once with 10; from index 2 it passes the 9 and stops at the 1.
    EXPECT_EQ(FindLastIndexAtOrBelow(&shorts, 2, 10), 1);
}

TEST(RangeFunctions, TanksWithoutAccessorGiveNoExtremes)
{
    // A tank without values gives no accessor. The range functions treat that, and a null tank, as
    // nothing found.
    CFltDataTank empty;
    double max = 1, min = 1;
    EXPECT_FALSE(GetTankMaxMin(&empty, max, min, 0, -1));
    EXPECT_EQ(GetTankAverage(&empty, 0, -1), HUGE_VAL);
    EXPECT_FALSE(GetTankMaxMin(nullptr, max, min, 0, -1));
}

TEST(CursorSpeed, FloatScanRunsNearMemorySpeed)
{
    // A long recording with gaps: the scan must stay within a small factor
    // of the library's own minmax (the gaps are what it must skip).
    const int n = 20'000'000;
    CFltDataTank tank;
    // No fill is needed, because the loop below writes every slot.
    tank.Grow(n, false);
    // The fixed seed gives the same values on each run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
    // A view of the tank's storage: writing through it fills the tank without a SetValue call for
    // each value.
    auto values = tank.Values();
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = (i % 1000 == 999) ? HUGE_VALF : dist(rng);

    using Clock = std::chrono::steady_clock;
    // The fastest of three runs counts, which dampens the noise of other work on the machine.
    auto best = [](auto&& f) {
        auto fastest = Clock::duration::max();
        for (int k = 0; k < 3; ++k) {
            const auto t0 = Clock::now();
            f();
            fastest = std::min(fastest, Clock::now() - t0);
        }
        return fastest;
    };
    // Volatile, so that the compiler cannot drop the reference scan as unused work.
    volatile float sink = 0;
    const auto reference = best([&] {
        auto [lo, hi] = std::minmax_element(values.begin(), values.end(), [](float a, float b) {
            return a < b;
        });
        sink = *lo + *hi;
    });
    double max = 0, min = 0;
    const auto scan = best([&] { GetTankMaxMin(&tank, max, min, 0, -1); });
    // Orders every non-finite value below the finite ones. A plain maximum would answer HUGE_VALF
    // from the gaps.
    const float expectedMax = *std::max_element(values.begin(), values.end(),
                                                [](float a, float b) { return !std::isfinite(b) ? false : !std::isfinite(a) || a < b; });
    EXPECT_EQ(max, expectedMax);
    // A limit relative to the reference measured in the same run, so it does not depend on the
    // absolute speed of the machine.
    EXPECT_LT(scan.count(), 4 * reference.count())
        << "scan " << std::chrono::duration<double, std::milli>(scan).count() << " ms, minmax_element "
        << std::chrono::duration<double, std::milli>(reference).count() << " ms";
}
