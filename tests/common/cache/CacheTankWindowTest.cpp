/*
 * Checks tanks that keep their values in a file and hold a window of them in memory: where a
 * window is laid, which bytes reach the file, how ranges are filled and moved, and how accessors
 * and cursors read runs shorter and longer than one window. Tests commonly fill a tank with a
 * function of the index and compare it with a vector built beside it, so a read from the wrong
 * place shows as a wrong number. Windows are often released first, since one left over could
 * answer the next read. Memory shortage is staged with a scoped allocation cap, and long runs are
 * sized from kMaxAccessWindow so that one window can't hold them.
 */
#include "tests/common/cache/CacheTestSupport.h"

#include "common/cache/CachePoters.h"
#include "common/tank/LongDataTank.h"
#include "framework/core/AllocLimit.h"
#include "framework/core/Exceptions.h"

#include <cstdint>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <regex>

namespace {

using cachetest::CacheTankTest;
using cachetest::Fill;
using cachetest::ReadBytes;
using cachetest::RawBytes;
using cachetest::Values;

// --- where a window is laid ----------------------------------------------------------

struct PlacementCase {
    const char* name;
    // 0 starts the window at the index, 1 lays it around the index, 2 ends it there.
    int placement;
    // Length asked for, an upper limit: near an end of the store the window can come out shorter.
    int length;
    int index;
    int first;
    // Inclusive, so a window from 4500 to 5499 holds 5499 - 4500 + 1 = 1000 values.
    int last;
};

class CacheWindowPlacement : public CacheTankTest, public ::testing::WithParamInterface<PlacementCase> {};

// GetAt lays a window as a side effect of the read. Since the value at an index is the index
// itself, a right value shows that the window was read from the right place in the store, and the
// bounds then show where it was laid.
TEST_P(CacheWindowPlacement, LoadsTheWindowAroundTheIndex)
{
    const PlacementCase& c = GetParam();
    CCacheFltDataTank tank;
    Fill(tank, 10000, [](int i) { return i; });
    // Filling may leave a window that already holds the index; GetAt could then answer from it and
    // lay no new one with the placement and length set below.
    tank.ReleaseWindow();
    tank.SetWindowPlacement(c.placement);
    tank.SetWindowLength(c.length);
    float v = 0;
    ASSERT_TRUE(tank.GetAt(c.index, v));
    EXPECT_EQ(v, static_cast<float>(c.index));
    EXPECT_EQ(tank.GetWindowStart(), c.first);
    EXPECT_EQ(tank.GetWindowEnd(), c.last);
    EXPECT_EQ(tank.GetWindowSize(), c.last - c.first + 1);
}

// Around 5000 the window starts at 5000 - 1000 / 2 = 4500. Around 10 that start would be negative,
// so the window slides to 0 and keeps its 1000 values. Ending at an index behaves differently: for
// 300 the start is cut to 0 and the end stays, which leaves 301 values.
INSTANTIATE_TEST_SUITE_P(
    Cases, CacheWindowPlacement,
    ::testing::Values(PlacementCase{"AroundMiddle", 1, 1000, 5000, 4500, 5499},
                      PlacementCase{"AroundNearStart", 1, 1000, 10, 0, 999},
                      // The length is cut at the end of the store before the
                      // window is placed: 510 values, not 1000.
                      PlacementCase{"AroundNearEnd", 1, 1000, 9990, 9490, 9999},
                      PlacementCase{"FromIndex", 0, 1000, 9500, 9500, 9999},
                      PlacementCase{"ToIndex", 2, 1000, 5000, 4001, 5000},
                      PlacementCase{"ToIndexNearStart", 2, 1000, 300, 0, 300},
                      // An unknown placement is taken as "from the index".
                      PlacementCase{"UnknownPlacement", 7, 100, 20, 20, 119}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty window is told by size 0 together with end -1, so a loop from start to end runs over
// nothing. Loading beyond the end only reports that nothing came in, while GetAt throws for an
// index outside the values, the first one past the end (100) included.
TEST_F(CacheTankTest, WindowBeyondTheEndIsEmpty)
{
    CCacheFltDataTank tank;
    Fill(tank, 100, [](int i) { return i; });
    EXPECT_LT(tank.LoadWindow(150, 10, kWindowFromIndex, true), 1);
    EXPECT_EQ(tank.GetWindowSize(), 0);
    EXPECT_EQ(tank.GetWindowEnd(), -1);
    float v;
    EXPECT_THROW(tank.GetAt(100, v), fw::CInvalidArgException);
    EXPECT_THROW(tank.GetAt(-1, v), fw::CInvalidArgException);
}

// A single read is content with a smaller window, so shortage of memory costs only length. 1000
// floats need 4000 bytes and are refused under the cap, 500 need 2000 and pass, and the halved
// window is centred anew: 5000 - 250 = 4750. Only when no length fits does the load fail.
TEST_F(CacheTankTest, WindowIsHalvedUntilItFits)
{
    CCacheFltDataTank tank;
    Fill(tank, 10000, [](int i) { return i; });
    tank.ReleaseWindow();
    {
        // 1000 floats do not fit under 2500 bytes, 500 do.
        fw::AllocLimit::Scope cap(2500);
        float v;
        ASSERT_TRUE(tank.GetAt(5000, v));
        EXPECT_EQ(v, 5000.0f);
        EXPECT_EQ(tank.GetWindowStart(), 4750);
        EXPECT_EQ(tank.GetWindowSize(), 500);
    }
    // The 500 values still held would otherwise be there when the second cap is tried.
    tank.ReleaseWindow();
    {
        // Less than one float of 4 bytes, so halving runs out without finding a length that fits.
        fw::AllocLimit::Scope cap(3);
        // The failing load asks the user through the prompt, so the answer has to be queued before
        // the call.
        services.prompt.Expect(fw::kIdpOutOfMemory, fw::IDOK);
        EXPECT_EQ(tank.LoadWindow(0, 1000, kWindowFromIndex, true), -1);
        EXPECT_EQ(tank.GetWindowSize(), 0);
    }
}

// --- the file ---------------------------------------------------------------------

TEST_F(CacheTankTest, FileIsNamedLikeTheSystemsTemporaryFiles)
{
    CCacheDblDataTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    const std::filesystem::path path(tank.GetFilePath().str());
    EXPECT_EQ(path.parent_path(), dir.Path());
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex("~WW[0-9A-F]{4}\\.tmp")));
    // Creating the file leaves it open; closing is a step of its own.
    EXPECT_TRUE(tank.IsFileOpen());
}

// The file is a plain array of doubles without header or gaps, in index order, whatever order the
// values were written in. The test reads it by name, past the tank, so a value that stayed behind
// in a window would be missed there.
TEST_F(CacheTankTest, FileHoldsTheRawValuesInIndexOrder)
{
    CCacheDblDataTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    std::vector<double> expected;
    // A fixed seed repeats the same sequence from run to run, so a failure can be reproduced.
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> dist(-1e6, 1e6);
    // Through SetValue, so that growing, filling and windows all take part.
    for (int i = 0; i < 3000; ++i) {
        expected.push_back(dist(gen));
        ASSERT_TRUE(tank.SetValue(i, expected.back()));
    }
    // Some values again, far apart, so that windows move back and forth.
    for (int i : {5, 2999, 1500, 7}) {
        // Overwriting, not appending: the count checked below must still be 3000 afterwards.
        expected[i] = -i;
        ASSERT_TRUE(tank.SetValue(i, expected[i]));
    }
    EXPECT_EQ(tank.GetDataCount(), 3000);
    ASSERT_TRUE(tank.CloseCacheFile());
    EXPECT_FALSE(tank.IsFileOpen());
    EXPECT_EQ(ReadBytes(tank.GetFilePath().str()), RawBytes(expected));
    // Read after the close: the tank still answers for its values when its file isn't held open.
    EXPECT_EQ(Values(tank), expected);
}

// A record that fits stays in memory: its file stays empty until the
// tank's path is handed out, to be read by name, and then holds every value.
TEST_F(CacheTankTest, ValuesThatFitAreWrittenToTheFileOnlyWhenItIsAskedFor)
{
    CCacheFltDataTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    const std::vector<float> expected = {1.5f, -2.0f, 0.0f, 7.25f, 1e30f};
    // Two places more than there are values to write; they must read as zeros, in memory and in
    // the file alike.
    ASSERT_TRUE(tank.SetSize(static_cast<int>(expected.size()) + 2, false));
    ASSERT_TRUE(tank.WriteValues(0, static_cast<int>(expected.size()), expected.data()));
    // The file is found by listing the directory, because GetFilePath would itself make the tank
    // write its values out and spoil the size check.
    const std::vector<std::string> files = CacheFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(dir / files.front()), 0u);
    std::vector<float> whole = expected;
    whole.resize(expected.size() + 2, 0.0f);
    EXPECT_EQ(Values(tank), whole);
    EXPECT_EQ(ReadBytes(tank.GetFilePath().str()), RawBytes(whole));
    // Written on from where the file took them over.
    ASSERT_TRUE(tank.WriteValues(5, 1, &expected[3]));
    // Index 5 was one of the added zeros and now holds 7.25. Asking for the path again must bring
    // this later write to the file too.
    whole[5] = expected[3];
    EXPECT_EQ(ReadBytes(tank.GetFilePath().str()), RawBytes(whole));
}

// Appending one value at a time must not let the window grow with the tank. The limit is the
// larger of the set window length and kAppendWindow, checked after each write, so even a brief
// overshoot is caught.
TEST_F(CacheTankTest, AppendsKeepTheWindowBounded)
{
    CCacheFltDataTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    // Closed before the first write, so that the appends have to manage with a file they find
    // closed and leave it closed again.
    ASSERT_TRUE(tank.CloseCacheFile());
    const int bound = std::max(tank.GetWindowLength(), CCacheFltDataTank::kAppendWindow);
    for (int i = 0; i < 200000; ++i) {
        // Halves up to 99999.5 are exact in a float, so the comparisons below need no tolerance.
        ASSERT_TRUE(tank.SetValue(i, i * 0.5));
        ASSERT_LE(tank.GetWindowSize(), bound);
    }
    // A closed file stays closed between calls.
    EXPECT_FALSE(tank.IsFileOpen());
    EXPECT_EQ(tank.GetArraySize(), 200000);
    EXPECT_EQ(tank.GetMax(), 99999.5);
    // The last appended values may still be only in the window; they have to be in the file before
    // its bytes are compared.
    ASSERT_TRUE(tank.FlushWindow());
    std::vector<float> expected(200000);
    for (int i = 0; i < 200000; ++i)
        expected[i] = i * 0.5f;
    EXPECT_EQ(ReadBytes(tank.GetFilePath().str()), RawBytes(expected));
}

// Shrinking drops values for good. After going from 3000 to 1000 and back up to 2500, indexes 1000
// to 2499 must read 0 and not the 1001 to 2500 they held before, so stale bytes in the file must
// not come back.
TEST_F(CacheTankTest, ResizeKeepsValuesAndAddsZeros)
{
    CCacheLongDataTank tank;
    Fill(tank, 3000, [](int i) { return i + 1; });
    ASSERT_TRUE(tank.SetSize(1000, false));
    EXPECT_EQ(tank.GetArraySize(), 1000);
    ASSERT_TRUE(tank.SetSize(2500, false));
    std::vector<int32_t> expected(2500, 0);
    std::iota(expected.begin(), expected.begin() + 1000, 1);
    EXPECT_EQ(Values(tank), expected);
    ASSERT_TRUE(tank.CloseCacheFile());
    // 2500 values of 4 bytes: the file has the length of the tank, with nothing left of the former
    // 3000.
    EXPECT_EQ(std::filesystem::file_size(tank.GetFilePath().str()), 2500u * 4);
}

TEST_F(CacheTankTest, ClearTruncatesTheFile)
{
    CCacheFltDataTank tank;
    Fill(tank, 500, [](int i) { return i; });
    tank.Clear();
    EXPECT_EQ(tank.GetArraySize(), 0);
    EXPECT_EQ(tank.GetDataCount(), 0);
    EXPECT_EQ(tank.GetWindowSize(), 0);
    // Clearing empties the file but keeps it: this overload of file_size throws if the path no
    // longer exists.
    EXPECT_EQ(std::filesystem::file_size(tank.GetFilePath().str()), 0u);
}

// A tank takes values only after CreateCacheFile. Before that a write returns false and leaves the
// size at 0, and an accessor for the whole run (count -1) comes back null, so callers have to
// check both.
TEST_F(CacheTankTest, TankWithoutFileHoldsNothing)
{
    CCacheFltDataTank tank;
    EXPECT_FALSE(tank.SetValue(0, 1.0));
    EXPECT_EQ(tank.GetArraySize(), 0);
    EXPECT_EQ(tank.CreatePoter(0, -1), nullptr);
}

// --- ranges -----------------------------------------------------------------------

TEST_F(CacheTankTest, FillRangeFillsOnlyExistingValuesInAndBesideTheWindow)
{
    CCacheFltDataTank tank;
    Fill(tank, 5000, [](int i) { return i; });
    tank.ReleaseWindow();
    float v;
    tank.GetAt(2000, v); // window 1500..2499
    // Covers 1000 to 2999, so the window lies wholly inside the range: the fill has to reach the
    // values held in memory and those on either side of them in the file.
    ASSERT_TRUE(tank.FillRange(1000, 2000));
    // 4990 + 100 passes the end at 5000, so only the last 10 values are filled and the tank
    // doesn't grow.
    ASSERT_TRUE(tank.FillRange(4990, 100)); // cut at the end
    EXPECT_EQ(tank.GetArraySize(), 5000);
    std::vector<float> expected(5000);
    for (int i = 0; i < 5000; ++i)
        expected[i] = (i >= 1000 && i < 3000) || i >= 4990 ? HUGE_VALF : float(i);
    EXPECT_EQ(Values(tank), expected);
}

struct MoveCase {
    const char* name;
    int source;
    int count;
    // May overlap the source, and may run past the end of the tank, which then grows.
    int destination;
};

class CacheMoveRange : public CacheTankTest, public ::testing::WithParamInterface<MoveCase> {};

// Source and destination are the same tank, so chunks must be taken in an order that reads values
// before they are overwritten. Moving 0..1999 to 10 front to back in chunks of 75 would write over
// 75..84 before they were read; moving towards lower indexes needs the opposite order.
TEST_P(CacheMoveRange, MovesLikeMemmoveInSmallChunks)
{
    const MoveCase& c = GetParam();
    CCacheLongDataTank tank;
    Fill(tank, 3000, [](int i) { return i; });
    std::vector<int32_t> expected = Values(tank);
    // A move past the end lengthens the tank: 2500 + 2000 makes 4500 values out of 3000. The
    // filler is the empty marker of this type.
    expected.resize(std::max<size_t>(expected.size(), size_t(c.destination + c.count)), 0x7FFFFFFF);
    // Taken out as a copy first, so that the expected result doesn't depend on any order of
    // copying.
    std::vector<int32_t> moved(expected.begin() + c.source, expected.begin() + c.source + c.count);
    std::copy(moved.begin(), moved.end(), expected.begin() + c.destination);
    {
        // Chunks of a few hundred bytes, so that a move spans many of them.
        fw::AllocLimit::Scope cap(300);
        ASSERT_TRUE(tank.CopyRange(c.source, c.count, &tank, c.destination));
    }
    EXPECT_EQ(Values(tank), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CacheMoveRange,
                         ::testing::Values(MoveCase{"DownOverlapping", 0, 2000, 10},
                                           MoveCase{"UpOverlapping", 10, 2000, 0},
                                           MoveCase{"DownBeyondTheEnd", 1000, 2000, 2500},
                                           MoveCase{"Apart", 0, 500, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The source here is a tank of another kind, and the target grows to take the run: 50 values
// placed at 5 end at 54, so the size becomes 55. Index 4 lies just before the run and keeps its
// -4.
TEST_F(CacheTankTest, CopyRangeFromAnArrayTankCopiesRawValues)
{
    CLongDataTank plain;
    for (int i = 0; i < 50; ++i)
        plain.SetValue(i, i * 3);
    CCacheLongDataTank tank;
    Fill(tank, 10, [](int i) { return -i; });
    ASSERT_TRUE(tank.CopyRange(0, 50, &plain, 5));
    EXPECT_EQ(tank.GetArraySize(), 55);
    int32_t v;
    tank.GetAt(4, v);
    EXPECT_EQ(v, -4);
    tank.GetAt(54, v);
    EXPECT_EQ(v, 49 * 3);
}

// --- accessors and cursors --------------------------------------------------------------

TEST_F(CacheTankTest, ShortAccessorPointsIntoTheWindowUntilDestroyed)
{
    CCacheFltDataTank tank;
    Fill(tank, 10000, [](int i) { return i; });
    // 50 values fit in one window, so the tank answers with the plain in-memory accessor laid over
    // its own buffer, not with the cache type. The accessor borrows that memory and must go before
    // the tank; declared after it, it is destroyed first.
    std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(100, 50));
    ASSERT_NE(poter, nullptr);
    EXPECT_NE(dynamic_cast<CZELFltDataPoter*>(poter.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CCacheFltDataPoter*>(poter.get()), nullptr);
    EXPECT_EQ(poter->GetFirstPointer(), tank.GetWindowBuffer());
    EXPECT_EQ(poter->GetFirstValue(), 100.0);
    EXPECT_EQ(poter->GetLastValue(), 149.0);

    // Values elsewhere are read and written around the window the accessor
    // points into, which stays where it is.
    EXPECT_EQ(tank.GetValue(5000), 5000.0);
    // Were the window moved to reach index 6000, the accessor's pointer would refer to other
    // values or to freed memory.
    ASSERT_TRUE(tank.SetValue(6000, -1.0));
    EXPECT_EQ(tank.GetWindowStart(), 100);
    EXPECT_EQ(poter->GetFirstPointer(), tank.GetWindowBuffer());
    EXPECT_EQ(poter->GetLastValue(), 149.0);

    // Destroying the accessor lets go of the window. The value written around it must still be
    // found afterwards.
    poter.reset();
    EXPECT_EQ(tank.GetWindowSize(), 0);
    EXPECT_EQ(tank.GetValue(6000), -1.0);
}

// An accessor promises its full count, so here the window is not halved as it is for a single
// read: the request ends in a prompt and null. The refusal leaves no window behind, and a shorter
// request (2000 floats, 8000 bytes) still succeeds under the same cap.
TEST_F(CacheTankTest, AccessorIsRefusedWhenItsWindowDoesNotFit)
{
    CCacheFltDataTank tank;
    Fill(tank, 10000, [](int i) { return i; });
    // 2500 floats fit, 5000 do not: a shorter accessor would be wrong.
    fw::AllocLimit::Scope cap(10000);
    services.prompt.Expect(fw::kIdpOutOfMemory, fw::IDOK);
    EXPECT_EQ(tank.CreatePoter(0, 5000), nullptr);
    EXPECT_EQ(tank.GetWindowSize(), 0);
    std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(0, 2000));
    EXPECT_NE(poter, nullptr);
}

// Fixture with a tank longer than two of the largest windows. A copy holds at most
// kMaxAccessWindow values, so a pass over the whole run needs at least three, and joins between
// copies are covered.
class CacheTankLongRun : public CacheTankTest {
protected:
    static constexpr int kCount = CCacheFltDataTank::kMaxAccessWindow * 2 + 12345;

    void SetUp() override
    {
        CacheTankTest::SetUp();
        // The remainders scatter over -50000 to 50002, whole numbers that a float holds exactly;
        // index 1 gives 7919 - 50000 = -42081. The product is taken in 64 bits because it passes
        // the range of int from index 271182 on.
        Fill(tank, kCount, [](int i) {
            if (i % 1000 == 7)
                return HUGE_VALF; // empty values are passed over
            return static_cast<float>((int64_t{i} * 7919) % 100003) - 50000.0f;
        });
        // Read back from the tank once, empty values included; the tests compare against this
        // vector and don't change the tank.
        values = Values(tank);
        tank.ReleaseWindow();
    }

    // Over the values in memory, as the cursors should see them.
    void Expected(int start, int count, double& max, double& min, double& average) const
    {
        // Keeps the loop inside the vector. A failure returns from this helper only, and the
        // calling test goes on.
        ASSERT_LE(start + count, kCount);
        // Infinite starting values give way to the first finite value met, whatever its sign.
        max = -HUGE_VAL;
        min = HUGE_VAL;
        double sum = 0;
        int n = 0;
        for (int i = start; i < start + count; ++i) {
            if (!std::isfinite(values[i]))
                continue;
            max = std::max<double>(max, values[i]);
            min = std::min<double>(min, values[i]);
            sum += values[i];
            ++n;
        }
        // n can't be 0 for the ranges asked here: they hold thousands of values and only one in
        // 1000 is empty.
        average = sum / n;
    }

    CCacheFltDataTank tank;
    std::vector<float> values;
};

TEST_F(CacheTankLongRun, LongAccessorReadsThroughTheTank)
{
    // Count -1 means up to the end, hence kCount - 10 values. A run this long gets the cache
    // accessor, which has no block of memory to point to: its first pointer is null and the values
    // are read through a cursor.
    std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(10, -1));
    ASSERT_NE(poter, nullptr);
    EXPECT_NE(dynamic_cast<CCacheFltDataPoter*>(poter.get()), nullptr);
    EXPECT_EQ(poter->GetCount(), kCount - 10);
    EXPECT_EQ(poter->GetFirstPointer(), nullptr);
    // The values at its own start and end, as the short accessors answer.
    EXPECT_EQ(poter->GetFirstValue(), double(values[10]));
    EXPECT_EQ(poter->GetLastValue(), double(values[kCount - 1]));
    // The reads of the first and last value may have loaded a window; with it gone, the size check
    // below speaks for the cursor alone.
    tank.ReleaseWindow();
    std::unique_ptr<CZELDataPtr> cursor(poter->CreateCursor());
    ASSERT_NE(dynamic_cast<CCacheFloatPtr*>(cursor.get()), nullptr);
    EXPECT_LE(static_cast<CCacheFloatPtr*>(cursor.get())->GetCopyLength(), CCacheFltDataTank::kMaxAccessWindow);
    // The cursor keeps a copy of its own: the tank's window is free.
    EXPECT_EQ(tank.GetWindowSize(), 0);
    double v;
    for (int i = 10; i < kCount; ++i) {
        // False stands for an empty value as well as for the end of the run, so a reader has to
        // count values instead of stopping at the first false.
        const bool valid = cursor->ReadNext(v);
        ASSERT_EQ(valid, std::isfinite(values[i])) << i;
        if (valid) {
            ASSERT_EQ(v, double(values[i])) << i;
        }
    }
    EXPECT_FALSE(cursor->ReadNext(v));
}

// A cursor's copy starts short and a skip leaves none; a value asked by
// position is answered wherever it lies in the run, and the read goes on
// where it was.
TEST_F(CacheTankLongRun, ValueByPositionIsFoundBeyondTheCopy)
{
    constexpr int kStart = 10;
    std::unique_ptr<CZELDataPoter> poter(tank.CreateReadingPoter(kStart, -1));
    std::unique_ptr<CZELDataPtr> cursor(poter->CreateCursor());
    ASSERT_NE(dynamic_cast<CCacheFloatPtr*>(cursor.get()), nullptr);
    struct Row {
        const char* name;
        int64_t at;       // the read position, reached by a skip
        int offsets[4];   // from the read position
    };
    constexpr int kWindow = CCacheFltDataTank::kMaxAccessWindow;
    // Offsets jump forwards and back, and beyond a whole window, so a position may lie inside the
    // copy, after it or before it. In the last row offset 7 is the final value of the tank.
    const Row rows[] = {
        {"fresh", kStart, {0, 1023, 1024, kCount - kStart - 1}},
        {"after a skip", kStart + 5001, {0, 3, 70000, kWindow + 5}},
        {"near the end", kCount - 8, {7, 0, 6, 2}},
    };
    int64_t position = kStart;
    double v;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The skip is relative to the read position. The first row ends with one ReadNext, which
        // leaves 11, so reaching 5011 takes a skip of 5000.
        cursor->SkipValues(r.at - position);
        position = r.at;
        for (int offset : r.offsets)
            EXPECT_EQ(cursor->GetAt(offset), double(values[position + offset])) << offset;
        // This offset lands exactly one past the last value; the cursor answers the empty marker
        // there and doesn't throw as the tank's GetAt does.
        EXPECT_EQ(cursor->GetAt(static_cast<int>(kCount - position)), HUGE_VAL);
        // GetAt must leave the read position alone: the next value read is still the one at offset
        // 0.
        EXPECT_EQ(cursor->ReadNext(v), std::isfinite(values[position]));
        EXPECT_EQ(v, double(values[position]));
        ++position;
    }
}

TEST_F(CacheTankLongRun, RangeFunctionsMatchTheValuesInMemory)
{
    struct Row {
        const char* name;
        int start;
        int count;
    };
    for (const Row& r : {Row{"All", 0, kCount}, Row{"FromTheMiddle", 1000001, kCount - 1000001},
                         Row{"AcrossOneCopyEnd", CCacheFltDataTank::kMaxAccessWindow - 5, 1060000}}) {
        SCOPED_TRACE(r.name);
        double max, min, average, emax, emin, eaverage;
        Expected(r.start, r.count, emax, emin, eaverage);
        ASSERT_TRUE(GetTankMaxMin(&tank, max, min, r.start, r.count));
        EXPECT_EQ(max, emax);
        EXPECT_EQ(min, emin);
        average = GetTankAverage(&tank, r.start, r.count);
        // Maximum and minimum are values of the run and must match exactly. The average depends on
        // how the sum is added up, so it gets a relative tolerance, plus a small absolute one for
        // averages near zero.
        EXPECT_NEAR(average, eaverage, std::fabs(eaverage) * 1e-6 + 1e-9);
        // The same in one pass through the copies.
        ASSERT_TRUE(GetTankMaxMinAverage(&tank, max, min, average, r.start, r.count));
        EXPECT_EQ(max, emax);
        EXPECT_EQ(min, emin);
        EXPECT_NEAR(average, eaverage, std::fabs(eaverage) * 1e-6 + 1e-9);
    }
}

TEST_F(CacheTankLongRun, CursorStartsItsRangeWhereAsked)
{
    std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(0, -1));
    std::unique_ptr<CZELDataPtr> cursor(poter->CreateCursor());
    double max, min, emax, emin, eaverage;
    // A start before the cursor's first index is refused.
    std::unique_ptr<CZELDataPoter> later(tank.CreatePoter(100, -1));
    std::unique_ptr<CZELDataPtr> laterCursor(later->CreateCursor());
    // The start is an index in the tank, not an offset in the run: 50 lies before this cursor's
    // first index, 100.
    EXPECT_FALSE(laterCursor->MaxMin(50, 10, max, min));
    // A start far into the run skips the copies before it.
    const int start = CCacheFltDataTank::kMaxAccessWindow + 777;
    Expected(start, 5000, emax, emin, eaverage);
    ASSERT_TRUE(cursor->MaxMin(start, 5000, max, min));
    EXPECT_EQ(max, emax);
    EXPECT_EQ(min, emin);
}

// --- leaves ---------------------------------------------------------------------------

TEST_F(CacheTankTest, LeavesFixTheirHeaderAndMarkers)
{
    // Expected header and marker of one tank type. The tank is owned by its row, so rows can't be
    // copied and the loop takes them by reference.
    struct Row {
        const char* name;
        std::unique_ptr<CDataTankObject> tank;
        int16_t type;
        int16_t format;
        // Infinity for the floating types; the integer types have none and use their largest
        // value.
        double marker;
    };
    Row rows[] = {
        {"Float", std::make_unique<CCacheFltDataTank>(), 2, -9999, HUGE_VAL},
        {"Double", std::make_unique<CCacheDblDataTank>(), 8, -10001, HUGE_VAL},
        {"Date", std::make_unique<CCacheDateDataTank>(), 2, -10001, HUGE_VAL},
        {"Long", std::make_unique<CCacheLongDataTank>(), 0, 0, 2147483647.0},
        {"UnLong", std::make_unique<CCacheUnLongDataTank>(), 0, 0, 4294967295.0},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.tank->GetDataType(), r.type);
        EXPECT_EQ(r.tank->GetFormat(), r.format);
        EXPECT_TRUE(r.tank->HasScale());
        EXPECT_EQ(r.tank->GetRuntimeClass()->schema, fw::VERSIONABLE_SCHEMA | 1);
        // An index beyond the values answers the empty marker.
        EXPECT_EQ(r.tank->GetValue(0), r.marker);
    }
}

// The same number and the same call give different text by tank type: the cache tank prints all
// seven digits, the array tank six significant ones with an exponent.
TEST_F(CacheTankTest, UnformattedCodeBelongsToTheLeafOnly)
{
    CCacheLongDataTank cache;
    Fill(cache, 1, [](int) { return 1234567; });
    fw::CString text;
    cache.GetValueText(0, text, false);
    EXPECT_EQ(text, "1234567");
    // The array tank of the same value type keeps its own code.
    CLongDataTank plain;
    plain.SetValue(0, 1234567);
    plain.GetValueText(0, text, false);
    EXPECT_EQ(text, "1.23457e+006");
}

} // namespace

namespace {

// Long runs go through the cache cursor's own scan; these pin its rules.
template <class Tank> void ExpectLongScan(const std::vector<std::pair<int, double>>& set, double max, double min,
                                          bool maxNegative)
{
    using T = typename Tank::value_type;
    Tank tank;
    // One full copy and a second of 101 values, so the run is too long for a short accessor and
    // the scan has to carry its result across the join.
    const int n = Tank::kMaxAccessWindow + 101;
    // Infinity is the empty marker, so the run holds nothing valid but what is set below.
    Fill(tank, n, [](int) { return std::numeric_limits<T>::infinity(); });
    for (const auto& [index, value] : set)
        tank.SetAt(index, static_cast<T>(value));
    double hi = 0, lo = 0;
    ASSERT_TRUE(GetTankMaxMin(&tank, hi, lo, 0, -1));
    EXPECT_EQ(hi, max);
    EXPECT_EQ(lo, min);
    // 0.0 and -0.0 compare equal, so only the sign bit tells which of them was kept.
    EXPECT_EQ(std::signbit(hi), maxNegative);
}

TEST_F(CacheTankTest, LongScanSkipsEmptyValuesAndKeepsTheFirstZero)
{
    const double nan = std::nan("");
    {
        SCOPED_TRACE("float, -0 first");
        // The zero at 6 equals the one at 5 and must not replace it, so the sign stays negative.
        // NaN and negative infinity count as empty too; otherwise the minimum would come out
        // infinite.
        ExpectLongScan<CCacheFltDataTank>({{5, -0.0}, {6, 0.0}, {7, nan}, {8, -HUGE_VAL}}, 0.0, 0.0, true);
    }
    {
        SCOPED_TRACE("float, +0 first");
        ExpectLongScan<CCacheFltDataTank>({{5, 0.0}, {9, -0.0}}, 0.0, 0.0, false);
    }
    {
        SCOPED_TRACE("float, values in the tail and the last copy");
        // The final index of the run, n - 1, which falls in the short second copy.
        const int last = CCacheFltDataTank::kMaxAccessWindow + 100;
        // Both extremes lie in the second copy and 2.5 in the first, so a scan that ended early or
        // dropped the tail would return 2.5 twice.
        ExpectLongScan<CCacheFltDataTank>({{3, 2.5}, {last, -7.25}, {last - 1, 9.5}}, 9.5, -7.25, false);
    }
    {
        SCOPED_TRACE("double");
        // 1e300 is beyond the range of a float: narrowed on the way, it would turn infinite and be
        // passed over as empty.
        ExpectLongScan<CCacheDblDataTank>({{1, 1e300}, {2, -1e300}, {3, nan}, {1000000, 4.0}}, 1e300, -1e300, false);
    }
    {
        SCOPED_TRACE("double, nothing valid");
        CCacheDblDataTank tank;
        Fill(tank, CCacheDblDataTank::kMaxAccessWindow + 5, [](int) { return HUGE_VAL; });
        // Distinct starting values, to show that a scan without a valid value returns false and
        // leaves both results as they were.
        double hi = 1, lo = 2;
        EXPECT_FALSE(GetTankMaxMin(&tank, hi, lo, 0, -1));
        EXPECT_EQ(hi, 1);
        EXPECT_EQ(lo, 2);
    }
}

} // namespace
