#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/LongDataTank.h"
#include "common/tank/ShortDataTank.h"
#include "common/tank/UnLongDataTank.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/VectorWidth.h"

#include "tests/support/SummaryLevels.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Values {
    std::vector<double> v;
    std::vector<uint8_t> valid;
};

Values Random(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-100.0, 100.0);
    std::uniform_int_distribution<int> odd(0, 9999);
    Values out;
    for (int i = 0; i < n; ++i) {
        const int k = odd(gen);
        out.v.push_back(k == 0 ? std::numeric_limits<double>::quiet_NaN() : k == 1 ? HUGE_VAL : value(gen));
        out.valid.push_back(k == 2 ? 0 : 1);
    }
    return out;
}

// Every whole block of every level against the values it covers.
void ExpectBlocksOf(const CValueSummary& s, const Values& values)
{
    const int64_t n = static_cast<int64_t>(values.v.size());
    ASSERT_EQ(s.Count(), n);
    for (int level = 0; level < CValueSummary::kLevels; ++level) {
        const int64_t size = CValueSummary::BlockSize(level);
        for (int64_t at = 0; at + size <= n; at += size) {
            const CValueSummary::tBlock* b = s.Find(level, at);
            ASSERT_NE(b, nullptr) << level << " " << at;
            bool usable = true;
            double low = HUGE_VAL, high = -HUGE_VAL;
            for (int64_t i = at; i < at + size; ++i) {
                const double v = values.v[size_t(i)];
                usable = usable && values.valid[size_t(i)] && std::isfinite(v);
                low = std::min(low, v);
                high = std::max(high, v);
            }
            ASSERT_EQ(b->Usable(), usable) << level << " " << at;
            if (usable) {
                EXPECT_EQ(b->low, low);
                EXPECT_EQ(b->high, high);
                EXPECT_EQ(b->last, values.v[size_t(at + size - 1)]);
            }
        }
        EXPECT_EQ(s.Find(level, n / size * size), nullptr) << "a running block is not whole";
        if (level > 0) {
            EXPECT_EQ(s.Find(level, CValueSummary::BlockSize(0)), nullptr) << "off the level's grid";
        }
    }
}

TEST(ValueSummary, WholeBlocksHoldTheExtremesOfTheirValuesHoweverTheyCameIn)
{
    const int n = int(CValueSummary::BlockSize(3) * 2 + 777);
    const Values values = Random(n, 11);
    CValueSummary inOne, inPieces;
    inOne.Append(values.v.data(), values.valid.data(), n);
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> piece(1, 3000);
    for (int at = 0; at < n;) {
        const int k = std::min(piece(gen), n - at);
        inPieces.Append(values.v.data() + at, values.valid.data() + at, k);
        at += k;
    }
    ExpectBlocksOf(inOne, values);
    ExpectBlocksOf(inPieces, values);
    // A tank's own array, its invalid values its empty marker, in runs that
    // start on and off the leaves' boundaries.
    constexpr double marker = -1e300;
    std::vector<double> own = values.v;
    for (size_t i = 0; i < own.size(); ++i)
        own[i] = values.valid[i] ? own[i] : marker;
    CValueSummary inRuns;
    for (int at = 0; at < n;) {
        const int k = std::min(piece(gen), n - at);
        inRuns.AppendRun(own.data() + at, k, false, marker);
        at += k;
    }
    ExpectBlocksOf(inRuns, values);
}

// A long first reading takes whole leaves of a tank's floats in a build for
// each vector width: both give what every value gives, with NaN and
// infinities of either sign at any place in a leaf.
// A block that holds an unusable value makes whatever it is combined with
// unusable, on either side of the combination, and two usable ones give
// the lower low, the higher high and the later last.
TEST(ValueSummary, CombiningKeepsAnUnusableBlockUnusableFromEitherSide)
{
    using tBlock = CValueSummary::tBlock;
    const tBlock usable = tBlock::Of(-2.0, 5.0, 1.0, true);
    const tBlock wider = tBlock::Of(-3.0, 4.0, 2.0, true);
    const tBlock unusable = tBlock::Of(-9.0, 9.0, 3.0, false);
    struct Row {
        const char* name;
        tBlock into, next;
        bool usable;
    } const rows[] = {
        {"usable, usable", usable, wider, true},
        {"unusable, usable", unusable, usable, false},
        {"usable, unusable", usable, unusable, false},
        {"unusable, unusable", unusable, unusable, false},
    };
    for (const Row& row : rows) {
        tBlock into = row.into;
        CValueSummary::Combine(into, row.next);
        EXPECT_EQ(into.Usable(), row.usable) << row.name;
        EXPECT_EQ(into.last, row.next.last) << row.name;
    }
    tBlock both = usable;
    CValueSummary::Combine(both, wider);
    EXPECT_EQ(both.low, -3.0);
    EXPECT_EQ(both.high, 5.0);
    // A usable block's low may be any finite value, zero of either sign too.
    EXPECT_TRUE(tBlock::Of(-0.0, 0.0, 0.0, true).Usable());
    EXPECT_FALSE(tBlock::Of(1.0, 1.0, 1.0, false).Usable());
}

TEST(ValueSummary, WholeLeavesOfFloatsHoldTheirExtremesInEitherVectorBuild)
{
    const int n = int(CValueSummary::BlockSize(2) * 3 + 77);
    Values values = Random(n, 13);
    std::vector<float> own(static_cast<size_t>(n));
    for (size_t i = 0; i < own.size(); ++i) {
        double& v = values.v[i];
        v = i % 997 == 5 ? -HUGE_VAL : i % 1499 == 63 ? HUGE_VAL : i % 2003 == 0 ? std::nan("") : v;
        own[i] = static_cast<float>(v);
        v = own[i];
        values.valid[i] = 1;
    }
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        fw::AllowWideVectors(wide);
        CValueSummary s;
        s.AppendRun(own.data(), n, true, 0.0f);
        ExpectBlocksOf(s, values);
    }
    fw::AllowWideVectors(true);
}

TEST(ValueSummary, TruncatedAndRefilledEqualsFresh)
{
    const int n = int(CValueSummary::BlockSize(CValueSummary::kLevels - 1) * 2 + 999);
    Values values = Random(n, 12);
    CValueSummary s;
    s.Append(values.v.data(), values.valid.data(), n);
    // Values change from index `edit` on: the summary forgets at least those.
    const int64_t edit = CValueSummary::BlockSize(CValueSummary::kLevels - 1) + 5000;
    values.v[size_t(edit)] = 1e6;
    s.Truncate(edit);
    ASSERT_LE(s.Count(), edit);
    const int64_t from = s.Count();
    s.Append(values.v.data() + from, values.valid.data() + from, static_cast<int>(n - from));
    ExpectBlocksOf(s, values);
}

// Stamps summarised as stored (whole milliseconds read as seconds) keep
// the blocks of the values as read, and tell the stretches of whole leaves
// over which they never fall and those over which they rise by one step,
// exactly: a run at one step, one at another, a leaf of jitter, a fall
// from one leaf to the next, a missing stamp. A leaf that comes in pieces
// tells nothing, but what is told holds.
TEST(ValueSummary, StoredStampsTellWhereTheyRiseAndWhereEvenly)
{
    constexpr int64_t kLeaf = CValueSummary::BlockSize(0);
    constexpr uint32_t kMissing = 0xFFFFFFFFu;
    std::vector<uint32_t> stored;
    auto leaves = [&](int count, uint32_t from, uint32_t step) {
        for (int64_t i = 0; i < count * kLeaf; ++i)
            stored.push_back(from + static_cast<uint32_t>(i) * step);
    };
    leaves(4, 0, 2);
    leaves(2, stored.back() + 3, 3);
    leaves(1, stored.back() + 1, 1);
    for (int64_t i = 1; i < kLeaf; i += 3)
        ++stored[stored.size() - size_t(i)];
    leaves(1, stored.back() - 50, 2);
    leaves(1, stored.back() + 2, 2);
    stored[stored.size() - 9] = kMissing;
    leaves(2, stored.back() + 5, 5);
    stored.push_back(stored.back() + 5);
    const int n = static_cast<int>(stored.size());
    Values read;
    for (uint32_t v : stored) {
        read.v.push_back(v / 1000.0);
        read.valid.push_back(v != kMissing);
    }
    using tRun = CValueSummary::tOrderRun;
    auto runsOf = [&](const CValueSummary& s, bool even) {
        std::vector<tRun> runs;
        for (int64_t at = 0; at < n; at += kLeaf) {
            const tRun* r = even ? s.EvenRunAt(at) : s.RisingRunAt(at);
            if (r && (runs.empty() || runs.back().from != r->from))
                runs.push_back(*r);
        }
        return runs;
    };
    auto expectSound = [&](const CValueSummary& s) {
        for (const tRun& r : runsOf(s, false))
            for (int64_t i = r.from; i < r.to; ++i)
                ASSERT_TRUE(read.valid[size_t(i)] && (i == r.from || stored[size_t(i)] >= stored[size_t(i - 1)])) << i;
        for (const tRun& r : runsOf(s, true))
            for (int64_t i = r.from; i < r.to; ++i)
                ASSERT_EQ(double(stored[size_t(i)]), r.first + double(i - r.from) * r.step) << i;
    };
    CValueSummary whole;
    whole.AppendStored(stored.data(), n, false, kMissing, 1000.0);
    ExpectBlocksOf(whole, read);
    EXPECT_EQ(whole.StoredDivisor(), 1000.0);
    auto fromTo = [](const std::vector<tRun>& runs) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const tRun& r : runs)
            out.emplace_back(r.from / kLeaf, r.to / kLeaf);
        return out;
    };
    using Leaves = std::vector<std::pair<int64_t, int64_t>>;
    EXPECT_EQ(fromTo(runsOf(whole, false)), (Leaves{{0, 7}, {7, 8}, {9, 11}}));
    EXPECT_EQ(fromTo(runsOf(whole, true)), (Leaves{{0, 4}, {4, 6}, {7, 8}, {9, 11}}));
    EXPECT_EQ(whole.EvenRunAt(0)->step, 2.0);
    EXPECT_EQ(whole.EvenRunAt(5 * kLeaf + 7)->step, 3.0);
    EXPECT_EQ(whole.EvenRunAt(6 * kLeaf), nullptr);
    ASSERT_NE(whole.EvenRunAfter(6 * kLeaf), nullptr);
    EXPECT_EQ(whole.EvenRunAfter(6 * kLeaf)->from, 7 * kLeaf);
    EXPECT_EQ(whole.RisingRunAt(n - 1), nullptr) << "the running leaf is not whole";
    expectSound(whole);
    // Cut within the last run and summarised again: as fresh.
    whole.Truncate(10 * kLeaf + 3);
    const int64_t from = whole.Count();
    whole.AppendStored(stored.data() + from, static_cast<int>(n - from), false, kMissing, 1000.0);
    ExpectBlocksOf(whole, read);
    expectSound(whole);
    EXPECT_EQ(fromTo(runsOf(whole, true)).front(), (std::pair<int64_t, int64_t>{0, 4}));
    CValueSummary inPieces;
    for (int at = 0; at < n; at += 300)
        inPieces.AppendStored(stored.data() + at, std::min(300, n - at), false, kMissing, 1000.0);
    ExpectBlocksOf(inPieces, read);
    expectSound(inPieces);
}

// A long record's summary (here 2^25 values, some 19 MiB of blocks) costs
// the process a window of memory, not its length, and reads back whole.
TEST(ValueSummary, ALongRecordsSummaryDoesNotStayInTheProcesssMemory)
{
    constexpr int kPiece = 1 << 16;
    constexpr int kPieces = 1 << 9;
    std::vector<float> wave(kPiece);
    for (int i = 0; i < kPiece; ++i)
        wave[size_t(i)] = static_cast<float>(std::sin(i * 0.001) * 10.0);
    std::vector<float> piece(kPiece);
    auto fill = [&](int p) {
        for (int i = 0; i < kPiece; ++i)
            piece[size_t(i)] = wave[size_t(i)] + static_cast<float>(p);
    };
    if (kivtest::kUnderSanitizer)
        GTEST_SKIP() << "a sanitizer's own memory beside the pages grows with the record";
    const double before = kivtest::ResidentMiB();
    CValueSummary s;
    s.Reserve(int64_t(kPiece) * kPieces);
    for (int p = 0; p < kPieces; ++p) {
        fill(p);
        s.AppendRun(piece.data(), kPiece, true, 0.0f);
    }
    EXPECT_LT(kivtest::ResidentMiB() - before, 6.0);
    ASSERT_EQ(s.Count(), int64_t(kPiece) * kPieces);
    constexpr int64_t leaf = CValueSummary::BlockSize(0);
    for (int p = 0; p < kPieces; p += 37) {
        fill(p);
        for (int64_t at = 0; at < kPiece; at += leaf * 101) {
            const CValueSummary::tBlock* b = s.Find(0, int64_t(p) * kPiece + at);
            ASSERT_NE(b, nullptr);
            const auto [low, high] = std::minmax_element(piece.begin() + at, piece.begin() + at + leaf);
            EXPECT_EQ(b->low, *low);
            EXPECT_EQ(b->high, *high);
            EXPECT_EQ(b->last, piece[size_t(at + leaf - 1)]);
        }
    }
}

// The ranges a drawing remembers are found only as they were asked for,
// and go with any change of a value they cover, however small, while a
// change after them or an append keeps them.
TEST(ValueSummary, RemembersRangesUntilTheirValuesChange)
{
    const int64_t top = CValueSummary::BlockSize(CValueSummary::kLevels - 1);
    const int n = static_cast<int>(3 * top);
    Values values = Random(n, 5);
    CValueSummary s;
    s.Append(values.v.data(), values.valid.data(), n);
    auto range = [](int64_t begin, int64_t end) { return CValueSummary::tRange{begin, end, 1, 0, 2, 1}; };
    auto remember = [&] {
        CValueSummary::tRanges r = {range(10, 100), range(100, 250), range(top + 7, top + 900),
                                                range(2 * top + 1, 3 * top), range(3 * top, 3 * top + 5)};
        s.RememberRanges(r);
    };
    auto found = [&](int64_t begin, int64_t end) {
        size_t hint = 0;
        return s.FindRange(begin, end, hint) != nullptr;
    };
    remember();
    // Past the values seen: never kept, as no change could drop it.
    EXPECT_EQ(s.RangesRemembered(), 4u);
    EXPECT_TRUE(found(100, 250));
    EXPECT_FALSE(found(100, 251)) << "another end";
    EXPECT_FALSE(found(101, 250)) << "another start";
    size_t hint = 0;
    EXPECT_NE(s.FindRange(top + 7, top + 900, hint), nullptr) << "out of order";
    EXPECT_NE(s.FindRange(2 * top + 1, 3 * top, hint), nullptr) << "then on from there";
    EXPECT_NE(s.FindRange(10, 100, hint), nullptr) << "and back";
    // A reader whose ranges are new goes on past the remembered ones, some
    // of its ranges among them, and one that steps back: each found exactly
    // where it is there.
    hint = 0;
    const std::pair<int64_t, bool> asked[] = {{5, false},         {10, true},          {50, false},
                                              {100, true},        {top, false},        {top + 7, true},
                                              {top + 8, false},   {2 * top, false},    {2 * top + 1, true},
                                              {2 * top + 2, false}, {100, true},        {3 * top + 9, false},
                                              {2 * top + 1, true}};
    const std::map<int64_t, int64_t> ends = {{10, 100}, {100, 250}, {top + 7, top + 900}, {2 * top + 1, 3 * top}};
    for (const auto& [begin, there] : asked) {
        SCOPED_TRACE(begin);
        const auto e = ends.find(begin);
        EXPECT_EQ(s.FindRange(begin, e == ends.end() ? begin + 1 : e->second, hint) != nullptr, there);
    }

    struct Change {
        const char* name;
        int64_t index;
        size_t kept;
    };
    const Change changes[] = {
        {"appended", 3 * top, 4},
        {"after the last range", 3 * top - 1, 3},
        {"the last value of a range", 249, 1},
        {"the first value of a range", 10, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        remember();
        s.Truncate(c.index);
        EXPECT_EQ(s.RangesRemembered(), c.kept);
        const int64_t from = s.Count();
        s.Append(values.v.data() + from, values.valid.data() + from, static_cast<int>(n - from));
    }
}

TEST(ValueSummary, ATankKeepsItsSummaryUpToDate)
{
    CFltDataTank tank;
    const int n = 70'000;
    tank.SetSize(n, false);
    for (int i = 0; i < n; ++i)
        tank.SetValue(i, std::sin(i * 0.01));
    auto expectCurrent = [&](const char* step) {
        SCOPED_TRACE(step);
        Values now;
        for (int i = 0; i < tank.GetArraySize(); ++i) {
            float v = 0;
            tank.GetAt(i, v);
            now.v.push_back(v);
            now.valid.push_back(std::isfinite(v) ? 1 : 0);
        }
        const CValueSummary* s = tank.GetValueSummary();
        ASSERT_NE(s, nullptr);
        ExpectBlocksOf(*s, now);
    };
    expectCurrent("first");
    tank.SetValue(12'345, 9.0);
    expectCurrent("edited");
    tank.SetValue(n + 100, -9.0);
    expectCurrent("appended with filled rows between");
    tank.FillRange(64, 64);
    expectCurrent("filled");
    tank.SetSize(1000, false);
    expectCurrent("shortened");
    tank.Values()[10] = 42.0f;
    expectCurrent("written through the array");
}

// What the tank's own cursor hands out, value by value.
Values ReadThroughCursor(CDataTankObject& tank)
{
    Values out;
    std::unique_ptr<CZELDataPoter> poter(tank.CreatePoter(0, -1));
    std::unique_ptr<CZELDataPtr> cursor(poter->CreateCursor());
    for (int i = 0; i < poter->GetCount(); ++i) {
        double v = 0;
        out.valid.push_back(cursor->ReadNext(v) ? 1 : 0);
        out.v.push_back(v);
    }
    return out;
}

// A tank of each value type with empty markers, and for the floating
// types values that are not finite, at places inside and across blocks.
template <class Tank> void ExpectSummaryAsCursorReads(const char* name)
{
    SCOPED_TRACE(name);
    using T = typename Tank::value_type;
    Tank tank;
    const int n = int(CValueSummary::BlockSize(2) * 3 + 101);
    tank.SetSize(n, false);
    for (int i = 0; i < n; ++i)
        tank.SetAt(i, static_cast<T>((i * 37) % 1000));
    for (int i : {0, 70, 4095, 5000})
        tank.SetAt(i, tank.GetEmptyMarker());
    if constexpr (std::is_floating_point_v<T>) {
        tank.SetAt(130, std::numeric_limits<T>::quiet_NaN());
        tank.SetAt(700, -std::numeric_limits<T>::infinity());
    }
    const CValueSummary* s = tank.GetValueSummary();
    ASSERT_NE(s, nullptr);
    ExpectBlocksOf(*s, ReadThroughCursor(tank));
    // Appended and edited after the first reading.
    tank.SetAt(64 * 9 + 3, static_cast<T>(5));
    tank.SetValue(n + 200, 7.0);
    ExpectBlocksOf(*tank.GetValueSummary(), ReadThroughCursor(tank));
}

TEST(ValueSummary, EveryValueTypeIsSummarisedAsItsCursorReadsIt)
{
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        fw::AllowWideVectors(wide);
        ExpectSummaryAsCursorReads<CFltDataTank>("float");
        ExpectSummaryAsCursorReads<CDblDataTank>("double");
        ExpectSummaryAsCursorReads<CShortDataTank>("16-bit");
        ExpectSummaryAsCursorReads<CLongDataTank>("32-bit");
        ExpectSummaryAsCursorReads<CUnLongDataTank>("unsigned");
    }
    fw::AllowWideVectors(true);
}

} // namespace

namespace {

// The calls a reader makes as it goes: whole leaves in batches of any
// length, some unusable, and now and then a leaf given in parts.
struct LeafCalls {
    struct Call {
        std::vector<CValueSummary::tBlock> blocks;
        int part = 0; // TakeIntoLeaf's count; 0 for TakeLeaves
    };
    std::vector<Call> calls;

    static LeafCalls Random(int leaves, unsigned seed)
    {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> value(-100.0, 100.0);
        std::uniform_int_distribution<int> length(1, 64), odd(0, 99), partLength(1, 127);
        const auto block = [&] {
            const double a = value(gen), b = value(gen);
            return CValueSummary::tBlock::Of(std::min(a, b), std::max(a, b), value(gen), odd(gen) != 0);
        };
        LeafCalls out;
        for (int given = 0; given < leaves;) {
            if (odd(gen) < 3) {
                const int first = partLength(gen);
                out.calls.push_back({{block()}, first});
                out.calls.push_back({{block()}, int(CValueSummary::BlockSize(0)) - first});
                ++given;
                continue;
            }
            Call call;
            for (int k = length(gen); k > 0 && given < leaves; --k, ++given)
                call.blocks.push_back(block());
            out.calls.push_back(std::move(call));
        }
        return out;
    }

    void GiveTo(CValueSummary& s, size_t from, size_t to) const
    {
        for (size_t i = from; i < to; ++i) {
            const Call& c = calls[i];
            if (c.part > 0)
                s.TakeIntoLeaf(c.blocks[0], c.part);
            else
                s.TakeLeaves(c.blocks.data(), static_cast<int>(c.blocks.size()));
        }
    }
};

} // namespace

// A summary filled beside its reader ends as one filled in place by the
// same calls, to the bit, whatever the calls; meanwhile it counts what the
// reader gave, and afterwards it goes on from where it stands. The calls
// span many hand-overs and a work file.
TEST(ValueSummary, FilledBesideItsReaderEqualsFilledInPlace)
{
    const LeafCalls calls = LeafCalls::Random(60000, 5);
    const size_t half = calls.calls.size() / 2;
    CValueSummary inPlace, beside;
    {
        CValueSummary::CFillBeside fill(&beside);
        for (size_t i = 0; i < half; ++i) {
            calls.GiveTo(inPlace, i, i + 1);
            calls.GiveTo(beside, i, i + 1);
            ASSERT_EQ(beside.Count(), inPlace.Count()) << "what the reader gave, at call " << i;
        }
        fill.Finish();
        fill.Finish();
    }
    kivtest::ExpectSameSummaryLevels(inPlace, beside);
    EXPECT_TRUE(beside.Level(0).size() * sizeof(CValueSummary::tBlock) > fw::CSpillStore::kMemoryBytes);

    // The second half, in place on one and beside again on the other.
    calls.GiveTo(inPlace, half, calls.calls.size());
    {
        CValueSummary::CFillBeside fill(&beside);
        calls.GiveTo(beside, half, calls.calls.size());
    }
    kivtest::ExpectSameSummaryLevels(inPlace, beside);

    // Nothing to fill: nothing happens.
    CValueSummary::CFillBeside none(nullptr);
    EXPECT_NO_THROW(none.Finish());
}
