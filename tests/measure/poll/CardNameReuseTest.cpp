// Records that could slip through unfetched: a recording written under the
// name of one fetched before, once the unit started its numbering again.

#include "tests/measure/poll/PanelFixture.h"

#include <algorithm>

namespace {

using paneltest::PanelTest;

// How the unit came to number its files from the start again.
struct Restart {
    const char* name;
    bool cardKept;  // the old recordings stay on the card and are overwritten
};

class CardNameReuseTest : public PanelTest, public ::testing::WithParamInterface<Restart> {
protected:
    // A record started by the start button, ended by the unit.
    void Record()
    {
        panel->OnStart();
        ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring(); }));
        ASSERT_TRUE(PumpPolls(2));
    }

    int Sent(const std::string& line)
    {
        const auto lines = LinesOf(0);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_P(CardNameReuseTest, TheNewRecordingIsFetchedThoughItsNameWasFetchedBefore)
{
    OpenOnCard();
    Record();
    ASSERT_EQ(host.transferModes.size(), 1u);
    ASSERT_EQ(Sent("DATA0001.DAT"), 1);
    Dev(0).With([&](kivemu::MeasureDevice& m, kivemu::MeterDevice& meter, kivemu::DeviceState&) {
        meter.fileNumber = 0;
        if (!GetParam().cardKept)
            meter.files.clear();
        // The unit's clock ran on.
        m.startTime = " 10/01/01 00:10:00";
    });
    ASSERT_TRUE(PumpPolls(2));
    Record();
    panel->StopPolling();
    EXPECT_EQ(host.transferModes.size(), 2u);
    EXPECT_EQ(host.steps, 2);
    EXPECT_EQ(Sent("DATA0001.DAT"), 2) << "the second recording's data are fetched";
    EXPECT_EQ(panel->GetStartTime().Format("%Y/%m/%d %H:%M:%S"), fw::CString("2010/01/01 00:10:00"));
    EXPECT_FALSE(panel->IsClosing());
}

INSTANTIATE_TEST_SUITE_P(Restarts, CardNameReuseTest,
                         ::testing::Values(Restart{"OnAnEmptyCard", false}, Restart{"OverTheOldRecording", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
