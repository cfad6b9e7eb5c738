// The statistics pass that runs when a data document opens reads every
// cache tank on threads of its own; the answers are those of one thread.

#include "tests/common/cache/CacheTestSupport.h"

#include "common/tank/DataTankList.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"

#include <cmath>
#include <limits>

namespace cachetest {
namespace {

struct Found {
    double max = 0;
    double min = 0;
    double average = 0;
    bool operator==(const Found&) const = default;
};

class CacheStatisticsTest : public CacheTankTest {
protected:
    // Tanks longer than one access window, so each read goes through its
    // file while the others read theirs; float and double tanks mixed.
    void MakeTanks()
    {
        constexpr int kTanks = 6;
        for (int t = 0; t < kTanks; ++t) {
            const int count = CCacheFltDataTank::kMaxAccessWindow + 1000 * (t + 1);
            auto value = [t](int i) { return static_cast<double>(((int64_t{i} * (31 + t)) % 4099) - 2000); };
            CDataTankObject* tank = nullptr;
            if (t % 2 == 0) {
                auto* f = new CCacheFltDataTank;
                Fill(*f, count, value);
                f->ReleaseWindow();
                tank = f;
            } else {
                auto* d = new CCacheDblDataTank;
                Fill(*d, count, value);
                d->ReleaseWindow();
                tank = d;
            }
            list.AddTank(tank, false);
        }
    }

    std::vector<Found> Statistics()
    {
        std::vector<Found> out;
        for (int i = 0; i < list.GetSize(); ++i) {
            CDataTankObject* tank = list.GetAt(i);
            out.push_back({tank->GetMax(), tank->GetMin(), tank->GetAverage()});
        }
        return out;
    }

    CDataTankList list;
};

TEST_F(CacheStatisticsTest, SeveralThreadsFindWhatOneThreadFinds)
{
    MakeTanks();
    list.UpdateAllStatistics(1);
    const std::vector<Found> alone = Statistics();
    for (const Found& f : alone)
        ASSERT_TRUE(std::isfinite(f.max) && std::isfinite(f.min) && std::isfinite(f.average));
    for (int i = 0; i < list.GetSize(); ++i) {
        list.GetAt(i)->SetMax(0);
        list.GetAt(i)->SetMin(0);
        list.GetAt(i)->SetAverage(0);
    }
    list.UpdateAllStatistics(4);
    EXPECT_TRUE(Statistics() == alone);
}

// A channel read from a compressed file answers its statistics and summary
// from the expansion; they have to be what reading its values finds, and
// go with the first change of a value.
template <class Tank> class ExpandedStatisticsTest : public CacheTankTest {
protected:
    using T = typename Tank::value_type;

    // Values of every kind a channel holds: a wave, empty values, zeros of
    // both signs, a NaN; long enough for several pieces of the coder's
    // output and summary blocks of every level, and a ragged end.
    static std::vector<T> ChannelValues()
    {
        constexpr int kCount = 300007;
        std::vector<T> v(kCount);
        for (int i = 0; i < kCount; ++i)
            v[i] = static_cast<T>(std::round(std::sin(i * 0.003) * 5000.0) / 7.0 + i * 1e-3);
        v[5] = std::numeric_limits<T>::infinity();
        v[70000] = -0.0;
        v[70001] = 0.0;
        v[200000] = std::numeric_limits<T>::quiet_NaN();
        return v;
    }

    // The channel file's bytes, values coded or raw.
    static std::vector<uint8_t> Stored(const std::vector<T>& values, bool compress)
    {
        Tank tank;
        Fill(tank, static_cast<int>(values.size()), [&](int i) { return values[i]; });
        fw::CMemFile file;
        {
            fw::CArchive ar(&file, fw::CArchive::store);
            tank.SerializeCacheFile(ar, compress);
            ar.Close();
        }
        return file.Detach();
    }

    static void Load(Tank& tank, const std::vector<uint8_t>& stored)
    {
        ASSERT_TRUE(tank.CreateCacheFile());
        fw::CMemFile in{std::span<const uint8_t>(stored)};
        fw::CArchive ar(&in, fw::CArchive::load);
        tank.SerializeCacheFile(ar, false);
    }

    static Found Statistics(Tank& tank)
    {
        Found f;
        EXPECT_TRUE(tank.ReadStatistics(f.max, f.min, f.average));
        return f;
    }

    static std::vector<std::vector<CValueSummary::tBlock>> Blocks(Tank& tank)
    {
        const CValueSummary* summary = tank.GetValueSummary();
        std::vector<std::vector<CValueSummary::tBlock>> levels;
        for (int level = 0; summary && level < CValueSummary::kLevels; ++level) {
            const auto blocks = summary->Level(level);
            levels.emplace_back(blocks.begin(), blocks.end());
        }
        return levels;
    }

    static bool Same(const std::vector<std::vector<CValueSummary::tBlock>>& a,
                     const std::vector<std::vector<CValueSummary::tBlock>>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t level = 0; level < a.size(); ++level) {
            if (a[level].size() != b[level].size())
                return false;
            for (size_t i = 0; i < a[level].size(); ++i) {
                const CValueSummary::tBlock &x = a[level][i], &y = b[level][i];
                if (x.Usable() != y.Usable() || (x.Usable() && (x.low != y.low || x.high != y.high || x.last != y.last)))
                    return false;
            }
        }
        return true;
    }
};

using ExpandedTankTypes = ::testing::Types<CCacheFltDataTank, CCacheDblDataTank>;
TYPED_TEST_SUITE(ExpandedStatisticsTest, ExpandedTankTypes);

TYPED_TEST(ExpandedStatisticsTest, AreWhatReadingTheValuesFindsUntilAValueChanges)
{
    using Test = ExpandedStatisticsTest<TypeParam>;
    const auto values = Test::ChannelValues();
    TypeParam expanded;
    Test::Load(expanded, Test::Stored(values, true));
    TypeParam read;
    Test::Load(read, Test::Stored(values, false));
    ASSERT_EQ(expanded.GetArraySize(), static_cast<int>(values.size()));

    const Found fromExpansion = Test::Statistics(expanded);
    EXPECT_TRUE(fromExpansion == Test::Statistics(read));
    EXPECT_EQ(std::signbit(fromExpansion.max), std::signbit(Test::Statistics(read).max));
    EXPECT_TRUE(Test::Same(Test::Blocks(expanded), Test::Blocks(read)));
    ASSERT_FALSE(Test::Blocks(expanded)[3].empty());

    // A new highest value, written through the tank, is found at once.
    ASSERT_TRUE(expanded.SetValue(123456, 1e6));
    ASSERT_TRUE(read.SetValue(123456, 1e6));
    const Found changed = Test::Statistics(expanded);
    EXPECT_EQ(changed.max, 1e6);
    EXPECT_TRUE(changed == Test::Statistics(read));
    EXPECT_TRUE(Test::Same(Test::Blocks(expanded), Test::Blocks(read)));
}

// A range's extremes through a cursor of a tank the open summarised (as
// an auto-scale asks for them) are what a tank without a summary reads
// from its values: long runs through the file and short ones through the
// window, the sign of a zero included, before and after a change.
TYPED_TEST(ExpandedStatisticsTest, RangeExtremesOfASummarisedTankAreThoseOfItsValues)
{
    using Test = ExpandedStatisticsTest<TypeParam>;
    const auto values = Test::ChannelValues();
    TypeParam summarised;
    Test::Load(summarised, Test::Stored(values, true));
    TypeParam plain;
    Test::Load(plain, Test::Stored(values, false));
    Test::Statistics(summarised);
    ASSERT_NE(summarised.KeptSummary(), nullptr);
    ASSERT_EQ(plain.KeptSummary(), nullptr);
    const int n = static_cast<int>(values.size());
    const std::pair<int, int> ranges[] = {
        {0, n}, {1, n - 2}, {69990, 20}, {70000, 2}, {4096, 32768}, {100, 5000}, {n - 50, 50}, {199999, 3},
    };
    const auto compare = [&] {
        for (const auto& [start, count] : ranges) {
            Found a, b;
            const bool foundA = GetTankMaxMin(&summarised, a.max, a.min, start, count);
            const bool foundB = GetTankMaxMin(&plain, b.max, b.min, start, count);
            ASSERT_EQ(foundA, foundB) << start << "+" << count;
            EXPECT_EQ(a.max, b.max) << start << "+" << count;
            EXPECT_EQ(a.min, b.min) << start << "+" << count;
            EXPECT_EQ(std::signbit(a.max), std::signbit(b.max)) << start << "+" << count;
            EXPECT_EQ(std::signbit(a.min), std::signbit(b.min)) << start << "+" << count;
        }
    };
    compare();
    ASSERT_TRUE(summarised.SetValue(150000, -1e6));
    ASSERT_TRUE(plain.SetValue(150000, -1e6));
    compare();
}

} // namespace
} // namespace cachetest
