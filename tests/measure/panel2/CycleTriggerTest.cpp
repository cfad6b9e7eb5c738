// The cycle trigger against an emulated control unit: the count chosen in
// the cycle-count dialog is set on the unit, every monitor poll reads the
// unit's counter, and a record starts each time it reaches the program's
// next due count, until the program runs out.

#include "tests/measure/poll/PanelFixture.h"
#include "tests/support/measure/PanelHostStub.h"

namespace {

using paneltest::FakePanelHost;
using paneltest::PanelTest;
using seqtest::Lines;

// The test host with a cycle program of `dueCounts`, one record each. The
// repaints, records and transfers go to the panel tests' host, whose
// counters the fixture waits on; everything else is the stub's.
class CycleHost final : public kivtest::PanelHostStub {
public:
    // The stub gets the inner host's measuring system, so counter reads made here reach the same
    // emulated unit the fixture controls.
    explicit CycleHost(FakePanelHost& inner) : PanelHostStub(inner.System()), m_inner(inner) {}

    bool CanAddStep() override { return m_inner.CanAddStep(); }
    void RedrawMonitor() override { m_inner.RedrawMonitor(); }
    void ClosePanel() override { m_inner.ClosePanel(); }
    void CancelOpenDialog() override { m_inner.CancelOpenDialog(); }
    int RunTransfer(CBoxArray::FileVectors& lists, int mode, bool deleteAfter) override
    {
        return m_inner.RunTransfer(lists, mode, deleteAfter);
    }

    bool StartCycleTrigger() override { return valid; }
    bool IsCycleTableEmpty() override { return dueCounts.empty(); }
    // Goes back to the first due count and returns false for an empty program, which tells the
    // panel there is nothing to wait for.
    bool ResetCycleTrigger(int count) override
    {
        resetCounts.push_back(count);
        next = 0;
        return !dueCounts.empty();
    }
    // Asks the unit for its counter and passes it back through count. A negative reading means it
    // could not be read and gives 0; otherwise -1 means not yet due and 1 means due. With due
    // counts 3 and 5, a count of 0 gives -1 and a count of 3 gives 1. It needs a due count still
    // to come, since at() throws once next has reached the end.
    int CheckCycleDue(int& count) override
    {
        count = System().ReadCycleCount();
        if (count < 0)
            return 0;
        return count < dueCounts.at(next) ? -1 : 1;
    }
    // Passes over every due count already reached and returns whether one is left. With 3 and 5, a
    // count of 3 moves next to 1 and returns true, and 6 then moves it to 2 and returns false. A
    // jump straight from 0 to 6 would use up both at once.
    bool AdvanceCycleTrigger(int count) override
    {
        while (next < dueCounts.size() && dueCounts[next] <= count)
            ++next;
        return next < dueCounts.size();
    }
    // Stands in for the count dialog: 1 takes the entered count, 0 keeps the unit's count and -1
    // cancels. Only 1 changes count.
    int AskCycleCount(int& count) override
    {
        shownCounts.push_back(count);
        if (answer == 1)
            count = enteredCount;
        return answer;
    }

    bool valid = true;
    std::vector<int> dueCounts;
    // Index in dueCounts of the count waited for; equal to its size once the program has run out.
    size_t next = 0;
    int answer = 1;
    int enteredCount = 0;
    std::vector<int> shownCounts;
    std::vector<int> resetCounts;

private:
    FakePanelHost& m_inner;
};

class CycleTriggerTest : public PanelTest {
protected:
    // Prepares the unit and the due counts before the panel starts polling, and builds the panel
    // on the cycle host instead of the fixture's own. The recorded lines are cleared last, so a
    // test sees only traffic from after the opening.
    void OpenWithCycles(std::vector<int> due, int unitCount = 7)
    {
        Connect(1);
        Dev(0).With([&](kivemu::MeasureDevice& m, kivemu::MeterDevice& d, kivemu::DeviceState&) {
            m.dataCount = 300;
            m.samplesPerPoll = 100;
            m.writesRecordings = true;
            d.unitTotals[0] = unitCount;
        });
        system.SetTankDisplayModes();
        Watch(0);
        cycles.dueCounts = std::move(due);
        panel = std::make_unique<CKeisokuPanel>(cycles);
        panel->SetMonitoring(true);
        ASSERT_TRUE(panel->InitPanelState());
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
            // MDT is matched by its beginning because the rest of that line can vary; the other
            // three are compared whole.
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
        // The number of polls that pass while waiting is not fixed, so only a folded list can be
        // compared exactly. A line that sets the counter, such as CUN 1,0, is never folded.
        for (const std::string& line : Commands())
            if (out.empty() || line != "CUN 1?" || out.back() != "CUN 1?")
                out.push_back(line);
        return out;
    }

    // The inner host is a member of the base fixture and so already exists when this one is built
    // around it.
    CycleHost cycles{host};
};

TEST_F(CycleTriggerTest, ARecordStartsEachTimeTheCounterReachesTheNextDueCountUntilTheProgramRunsOut)
{
    // The unit starts at 7, above both due counts. Only setting it to 0 through the dialog makes 3
    // a count still to be reached.
    OpenWithCycles({3, 5});
    cycles.enteredCount = 0;
    panel->OnCycleTrigger();
    ASSERT_TRUE(panel->IsCycleTrigger());
    EXPECT_EQ(cycles.shownCounts, (std::vector<int>{7}));
    EXPECT_EQ(cycles.resetCounts, (std::vector<int>{0}));
    EXPECT_EQ(panel->GetCycleCount(), 0);

    ASSERT_TRUE(PumpPolls(3));
    EXPECT_FALSE(panel->IsMeasuring());
    SetUnitCount(3);
    // Waiting for the transfer as well as the end of measuring makes sure the first record is
    // complete before the counter moves on.
    ASSERT_TRUE(PumpUntil([&] { return host.transferModes.size() == 1 && !panel->IsMeasuring(); }));
    EXPECT_TRUE(panel->IsCycleTrigger());
    EXPECT_EQ(panel->GetLastStartKind(), CKeisokuPanel::kStartCycle);
    ASSERT_TRUE(PumpPolls(2));
    // 6 passes the due count 5 without ever equalling it, and the record must still start. No due
    // count is left after it, so the mode ends.
    SetUnitCount(6);
    ASSERT_TRUE(PumpUntil([&] { return host.transferModes.size() == 2 && !panel->IsMeasuring(); }));
    EXPECT_FALSE(panel->IsCycleTrigger());
    ASSERT_TRUE(PumpPolls(2));
    panel->StopPolling();
    EXPECT_EQ(Folded(), (Lines{"CUN 1?", "CUN 1,0", "CUN 1?", "TRG", "TTM", "EOC2", "EOC2", "EOC2", "EOC", "DIR",
                               "DATA0001.HED", "DATA0001.HED", "DATA0001.DAT", "CUN 1?", "TRG", "TTM", "EOC2", "EOC2",
                               "EOC2", "EOC", "DIR", "DATA0002.HED", "DATA0002.HED", "DATA0002.DAT"}));
    EXPECT_FALSE(panel->IsAborted());
}

TEST_F(CycleTriggerTest, KeepingTheCountReadsItAgainAndAnEmptyProgramStartsAtOnce)
{
    OpenWithCycles({});
    // Keeping the count writes nothing to the unit, which is why no line setting the counter comes
    // before TRG below.
    cycles.answer = 0;
    panel->OnCycleTrigger();
    EXPECT_TRUE(panel->IsMeasuring());
    EXPECT_EQ(panel->GetLastStartKind(), CKeisokuPanel::kStartCycle);
    // Nothing left to wait for after the record.
    EXPECT_FALSE(panel->IsCycleTrigger());
    ASSERT_TRUE(PumpUntil([&] { return host.transferModes.size() == 1 && !panel->IsMeasuring(); }));
    panel->StopPolling();
    const Lines lines = Commands();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"CUN 1?", "CUN 1?", "CUN 1?", "TRG"}));
    // The program is reset with the unit's own 7, not with enteredCount.
    EXPECT_EQ(cycles.resetCounts, (std::vector<int>{7}));
}

TEST_F(CycleTriggerTest, SwitchingOffAsksAndACancelledCountDialogKeepsPolling)
{
    OpenWithCycles({100});
    cycles.answer = -1;
    panel->OnCycleTrigger();
    EXPECT_FALSE(panel->IsCycleTrigger());
    EXPECT_TRUE(panel->HasWorker());
    ASSERT_TRUE(PumpPolls(1));

    cycles.answer = 1;
    cycles.enteredCount = 10;
    panel->OnCycleTrigger();
    ASSERT_TRUE(panel->IsCycleTrigger());
    // Calling OnCycleTrigger while the mode is on asks before ending it, so the answer has to be
    // set up first. No leaves the mode on, yes ends it.
    services.prompt.Expect(CKeisokuPanel::kMsgEndCycleTrigger, fw::IDNO);
    panel->OnCycleTrigger();
    EXPECT_TRUE(panel->IsCycleTrigger());
    services.prompt.Expect(CKeisokuPanel::kMsgEndCycleTrigger, fw::IDYES);
    panel->OnCycleTrigger();
    EXPECT_FALSE(panel->IsCycleTrigger());
    EXPECT_EQ(panel->GetCycleCount(), -1);
    ASSERT_TRUE(PumpPolls(2));
    panel->StopPolling();
    // Each opening of the dialog reads the counter once, and only the accepted one writes 10. The
    // polls pumped while the mode was off add no counter reads.
    EXPECT_EQ(Commands(), (Lines{"CUN 1?", "CUN 1?", "CUN 1,10"}));
}

TEST_F(CycleTriggerTest, AnUnreadableCounterEndsTheModeAndPollingGoesOn)
{
    OpenWithCycles({50});
    panel->OnCycleTrigger();
    ASSERT_TRUE(panel->IsCycleTrigger());
    ASSERT_TRUE(PumpPolls(1));
    // The counter query fails; declining to retry leaves it unreadable.
    question.answers = {false};
    // Set only after one good poll, so the failure hits a running mode. The unreadable count makes
    // CheckCycleDue return 0, and the panel leaves the mode.
    FaultsOf(0).ErrorOn("CUN", 11);
    ASSERT_TRUE(PumpUntil([&] { return !panel->IsCycleTrigger(); }));
    // A single question shows that the polls after the failure no longer read the counter.
    EXPECT_EQ(question.asked.size(), 1u);
    ASSERT_TRUE(PumpPolls(2));
    EXPECT_TRUE(panel->HasWorker());
    EXPECT_FALSE(panel->IsAborted());
    panel->StopPolling();
}

} // namespace
