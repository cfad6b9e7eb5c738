// The cycle trigger against an emulated control unit: the count chosen in
// the cycle-count dialog is set on the unit, every monitor poll reads the
// unit's counter, and a record starts each time it reaches the program's
// next due count, until the program runs out.

#include "tests/measure/poll/PanelFixture.h"

#include <array>
#include <initializer_list>
#include <limits>

namespace {

using paneltest::PanelTest;
using seqtest::Lines;

class CycleTriggerTest : public PanelTest {
protected:
    static constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
    static constexpr double kEndless = 0, kRepeat = 1, kGoto = 2;

    // The unit counts `unitCount`; the project's cycle program has rows of
    // (start count, step, control, repeat or goto row).
    void OpenWithCycles(std::initializer_list<std::array<double, 4>> rows, int unitCount = 7)
    {
        Connect(1);
        Dev(0).With([&](kivemu::MeasureDevice& m, kivemu::MeterDevice& d, kivemu::DeviceState&) {
            m.dataCount = 300;
            m.samplesPerPoll = 100;
            m.writesRecordings = true;
            d.unitTotals[0] = unitCount;
        });
        System().SetTankDisplayModes();
        Watch(0);
        int row = 0;
        for (const auto& cells : rows)
            SetProgramRow(CKIV5980Doc::kProgCycle, row++, {cells[0], cells[1], cells[2], cells[3]});
        OpenPanel(true);
        ClearLines();
    }

    void SetUnitCount(int count)
    {
        Dev(0).With([&](kivemu::MeasureDevice&, kivemu::MeterDevice& d, kivemu::DeviceState&) {
            d.unitTotals[0] = count;
        });
    }

    // Lines of the unit other than the poll's own questions.
    Lines Commands()
    {
        Lines out;
        for (const std::string& line : LinesOf(0)) {
            if (line != "STA1" && line != "STA10" && line != "FLN" && line.rfind("MDT", 0) != 0)
                out.push_back(line);
        }
        return out;
    }

    // The commands with the repeated counter reads of the waiting polls
    // folded into one.
    Lines Folded()
    {
        Lines out;
        for (const std::string& line : Commands())
            if (out.empty() || line != "CUN 1?" || out.back() != "CUN 1?")
                out.push_back(line);
        return out;
    }
};

TEST_F(CycleTriggerTest, ARecordStartsEachTimeTheCounterReachesTheNextDueCountUntilTheProgramRunsOut)
{
    OpenWithCycles({{3, 2, kRepeat, 2}});
    host.enteredCount = 0;
    panel->OnCycleTrigger();
    ASSERT_TRUE(panel->IsCycleTrigger());
    EXPECT_EQ(host.shownCounts, (std::vector<int>{7}));
    EXPECT_EQ(panel->GetCycleCount(), 0);

    ASSERT_TRUE(PumpPolls(3));
    EXPECT_FALSE(panel->IsMeasuring());
    SetUnitCount(3);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 1 && !panel->IsMeasuring(); }));
    EXPECT_TRUE(panel->IsCycleTrigger());
    EXPECT_EQ(panel->GetLastStartKind(), CKeisokuPanel::kStartCycle);
    ASSERT_TRUE(PumpPolls(2));
    SetUnitCount(6);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 2 && !panel->IsMeasuring(); }));
    EXPECT_FALSE(panel->IsCycleTrigger());
    ASSERT_TRUE(PumpPolls(2));
    panel->StopPolling();
    EXPECT_EQ(Folded(), (Lines{"CUN 1?", "CUN 1,0", "CUN 1?", "TRG", "TTM", "EOC2", "EOC2", "EOC2", "EOC", "DIR",
                               "DATA0001.HED", "DATA0001.HED", "DATA0001.DAT", "CUN 1?", "TRG", "TTM", "EOC2", "EOC2",
                               "EOC2", "EOC", "DIR", "DATA0002.HED", "DATA0002.HED", "DATA0002.DAT"}));
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(CycleTriggerTest, KeepingTheCountReadsItAgainAndAnEmptyProgramStartsAtOnce)
{
    // A first row without a start count that leads past the program's end.
    OpenWithCycles({{kEmpty, kEmpty, kGoto, 3}});
    host.cycleAnswer = 0;
    panel->OnCycleTrigger();
    EXPECT_TRUE(panel->IsMeasuring());
    EXPECT_EQ(panel->GetLastStartKind(), CKeisokuPanel::kStartCycle);
    // Nothing left to wait for after the record.
    EXPECT_FALSE(panel->IsCycleTrigger());
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 1 && !panel->IsMeasuring(); }));
    panel->StopPolling();
    const Lines lines = Commands();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"CUN 1?", "CUN 1?", "CUN 1?", "TRG"}));
    EXPECT_EQ(panel->GetCycleCount(), 7);
}

TEST_F(CycleTriggerTest, SwitchingOffAsksAndACancelledCountDialogKeepsPolling)
{
    OpenWithCycles({{100, 10, kEndless, kEmpty}});
    host.cycleAnswer = -1;
    panel->OnCycleTrigger();
    EXPECT_FALSE(panel->IsCycleTrigger());
    EXPECT_TRUE(panel->HasWorker());
    ASSERT_TRUE(PumpPolls(1));

    host.cycleAnswer = 1;
    host.enteredCount = 10;
    panel->OnCycleTrigger();
    ASSERT_TRUE(panel->IsCycleTrigger());
    services.prompt.Expect(CKeisokuPanel::kMsgEndCycleTrigger, fw::IDNO);
    panel->OnCycleTrigger();
    EXPECT_TRUE(panel->IsCycleTrigger());
    services.prompt.Expect(CKeisokuPanel::kMsgEndCycleTrigger, fw::IDYES);
    panel->OnCycleTrigger();
    EXPECT_FALSE(panel->IsCycleTrigger());
    EXPECT_EQ(panel->GetCycleCount(), -1);
    ASSERT_TRUE(PumpPolls(2));
    panel->StopPolling();
    EXPECT_EQ(Commands(), (Lines{"CUN 1?", "CUN 1?", "CUN 1,10"}));
}

TEST_F(CycleTriggerTest, AnUnreadableCounterEndsTheModeAndPollingGoesOn)
{
    OpenWithCycles({{50, 10, kEndless, kEmpty}});
    panel->OnCycleTrigger();
    ASSERT_TRUE(panel->IsCycleTrigger());
    ASSERT_TRUE(PumpPolls(1));
    // The counter query fails; declining to retry leaves it unreadable.
    question.answers = {false};
    FaultsOf(0).ErrorOn("CUN", 11);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsCycleTrigger(); }));
    EXPECT_EQ(question.asked.size(), 1u);
    ASSERT_TRUE(PumpPolls(2));
    EXPECT_TRUE(panel->HasWorker());
    EXPECT_FALSE(panel->IsClosing());
    panel->StopPolling();
}

} // namespace
