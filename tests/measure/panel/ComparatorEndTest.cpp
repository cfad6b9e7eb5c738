// A comparator whose channel value is not a number ends without a word and
// the panel goes on polling.

#include "tests/measure/poll/PanelFixture.h"

namespace {

using paneltest::PanelTest;

TEST_F(PanelTest, AComparatorEndedByANonFiniteValueKeepsThePanelPolling)
{
    Open(1);
    // Channel 1 reads 100 raw, inside a band of 1000 around zero.
    Dev(0).With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) { m.step[1] = 0; });
    SetProgramRow(CKIV5980Doc::kProgComparator, 0, {0, 1000, 1, 1});
    panel->OnDataComparator();
    ASSERT_TRUE(panel->IsComparator());
    ASSERT_TRUE(PumpPolls(2));
    EXPECT_TRUE(panel->IsComparator());
    // Out of the unit's range: no value.
    Dev(0).With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) { m.base[1] = 10000000; });
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsComparator(); }));
    ASSERT_TRUE(PumpPolls(3));
    EXPECT_TRUE(panel->HasWorker());
    EXPECT_FALSE(panel->IsClosing());
    EXPECT_TRUE(host.transferModes.empty());
    panel->StopPolling();
}

} // namespace
