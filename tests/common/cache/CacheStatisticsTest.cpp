// The statistics pass that runs when a data document opens reads every
// cache tank on threads of its own; the answers are those of one thread.

#include "tests/common/cache/CacheTestSupport.h"

#include "common/tank/DataTankList.h"
#include "common/tank/ZELDataPoter.h"

#include <cmath>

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

} // namespace
} // namespace cachetest
