// The programs of the automatic modes: their checks with the messages the
// user sees, and the due times, thresholds and counts they step through.

#include "tests/project/ProjectFixture.h"

#include "common/tank/DataTank.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/DataPropaty.h"
#include "project/model/ProjectStrings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace prjtest;

namespace {

// One second as a fraction of a day, because the day number m_dt counts whole days. So t0 + 10 *
// kSecond is ten seconds after t0.
constexpr double kSecond = 1.0 / 86400.0;

// Each test gets a new project and fills a program cell by cell through the row helpers. The
// checks then read that program from the document, so the helpers only need the row and its cell
// values.
class AutoModes : public ProjectFixture {
protected:
    // A fatal failure here keeps the test body from running, so the tests use doc without checking
    // it again.
    void SetUp() override
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
    }

    // Neither the program nor the column pointer is checked, so pass only column numbers the
    // program has.
    CDataTankObject* Column(CKIV5980Doc::Program p, int c) { return doc->GetProgram(p)->GetObjectAt(c); }

    // control: 0 endless, 1 repeat, 2 goto; repeat 0 leaves the cell empty.
    void CycleRow(int row, double start, double step, int control, int repeat)
    {
        // 0 is a start count of its own and is written; only a negative start leaves the cell as
        // it is.
        if (start >= 0) {
            ASSERT_TRUE(Column(CKIV5980Doc::kProgCycle, 0)->SetValue(row, start));
        }
        // A goto row needs no step, so 0 leaves the cell as it is. The same 0 on a repeat row
        // makes the case of a missing step.
        if (step > 0) {
            ASSERT_TRUE(Column(CKIV5980Doc::kProgCycle, 1)->SetValue(row, step));
        }
        ASSERT_TRUE(Column(CKIV5980Doc::kProgCycle, 2)->SetValue(row, control));
        if (repeat > 0) {
            ASSERT_TRUE(Column(CKIV5980Doc::kProgCycle, 3)->SetValue(row, repeat));
        }
    }

    // Control and repeat follow the same numbers as in CycleRow. A change of 0 is not written,
    // because the column would refuse it and the assertion would end the helper early.
    void ComparatorRow(int row, int channel, double change, int control, int repeat)
    {
        ASSERT_TRUE(Column(CKIV5980Doc::kProgComparator, 0)->SetValue(row, channel));
        if (change > 0) {
            ASSERT_TRUE(Column(CKIV5980Doc::kProgComparator, 1)->SetValue(row, change));
        }
        ASSERT_TRUE(Column(CKIV5980Doc::kProgComparator, 2)->SetValue(row, control));
        if (repeat > 0) {
            ASSERT_TRUE(Column(CKIV5980Doc::kProgComparator, 3)->SetValue(row, repeat));
        }
    }

    // Hours, minutes and seconds are written even when 0, so a second call can take an earlier
    // span away. A repeat of 0 is not written and leaves the old count in the cell. Column 1, the
    // start time, is not touched and may be set before this call.
    void IntervalRow(int row, int h, int m, int s, int control, int repeat)
    {
        Column(CKIV5980Doc::kProgInterval, 2)->SetValue(row, h);
        Column(CKIV5980Doc::kProgInterval, 3)->SetValue(row, m);
        Column(CKIV5980Doc::kProgInterval, 4)->SetValue(row, s);
        ASSERT_TRUE(Column(CKIV5980Doc::kProgInterval, 5)->SetValue(row, control));
        if (repeat > 0) {
            ASSERT_TRUE(Column(CKIV5980Doc::kProgInterval, 6)->SetValue(row, repeat));
        }
    }

    // The channel's newest value, as a poll leaves it.
    void SetCurrent(int channel, double value)
    {
        // Channels are numbered across all boxes; the map entry gives the box and the channel's
        // place inside it.
        const tagBOXCH at = doc->GetBoxArray().GetMapEntry(channel);
        doc->GetBoxArray().GetBox(at.box)->GetDataPropaty(at.ch)->SetCurrentValue(value, 1.0);
    }

    // Builds the expected text from the same string table entry the message id names. Rows count
    // from 1 in messages, so index 0 is passed as 1.
    std::string MessageText(unsigned id, int row)
    {
        return fw::Format(fw::LoadStringText(id).c_str(), row).str();
    }

    CKIV5980Doc* doc = nullptr;
};

TEST_F(AutoModes, EmptyProgramsAreNotSet)
{
    // The answers are queued in the order of the three checks below: interval, comparator, cycle.
    services.prompt.Expect(prjstr::kMsgIntervalEmpty, fw::IDOK)
        .Expect(prjstr::kMsgCompEmpty, fw::IDOK)
        .Expect(prjstr::kMsgCycleEmpty, fw::IDOK);
    EXPECT_FALSE(doc->CheckIntervalProgram());
    EXPECT_FALSE(doc->StartComparator());
    EXPECT_FALSE(doc->StartCycleTrigger());
    EXPECT_TRUE(doc->IsIntervalTableEmpty());
    EXPECT_TRUE(doc->IsCycleTableEmpty());
}

TEST_F(AutoModes, GotoWalksEndInLoopsPastTheEndOrAtBadChains)
{
    struct Row {
        const char* name;
        std::vector<std::array<int, 3>> rows;  // step, control, repeat
        bool usable;
        unsigned message;
        // Counts from 1, as the message shows it; 0 goes with the cases that give no message.
        int messageRow;
    };
    // In the third case row 1 steps once, row 2 goes to row 3 and row 3 goes back to row 2. That
    // chain never reaches a row with a step, and the message names row 2, where it begins. In the
    // first case the goto lands on row 1, which has a step, so the endless loop is usable.
    const Row table[] = {
        {"a goto back to row 1 is a loop", {{10, 1, 2}, {0, 2, 1}}, true, 0, 0},
        {"a goto past the end ends the walk", {{10, 1, 2}, {0, 2, 3}}, true, 0, 0},
        {"gotos pointing at each other", {{10, 1, 1}, {0, 2, 3}, {0, 2, 2}}, false, prjstr::kMsgCycleBadGoto, 2},
        {"repeat without count", {{10, 1, 0}}, false, prjstr::kMsgCycleNoRepeat, 1},
        {"no step cycle", {{10, 1, 2}, {0, 1, 2}}, false, prjstr::kMsgCycleNoStep, 2},
        {"control not set", {{10, 3, 2}}, false, prjstr::kMsgCycleNoControl, 1},
    };
    for (const Row& row : table) {
        // CycleRow leaves cells alone for a 0, so without clearing, a step or count of the case
        // before would still be there.
        doc->GetProgram(CKIV5980Doc::kProgCycle)->ClearBlock(0, 0, 3, 99);
        for (size_t r = 0; r < row.rows.size(); ++r)
            CycleRow(static_cast<int>(r), -1, row.rows[r][0], row.rows[r][1], row.rows[r][2]);
        if (row.message)
            services.prompt.Expect(row.message, fw::IDOK);
        EXPECT_EQ(doc->StartCycleTrigger(), row.usable) << row.name;
        if (row.message) {
            // Calling back() on an empty list is undefined, so a missing message has to end the
            // test here.
            ASSERT_FALSE(services.prompt.Prompts().empty()) << row.name;
            EXPECT_EQ(services.prompt.Prompts().back().text.str(), MessageText(row.message, row.messageRow)) << row.name;
        }
        // Checked for the usable cases too, where no message was announced.
        EXPECT_EQ(services.prompt.Problems(), "") << row.name;
        // The next case must see only its own prompts.
        services.prompt.Reset();
    }
}

TEST_F(AutoModes, CycleDueCountsFromTheUnitCount)
{
    CycleRow(0, -1, 50, 1, 2);
    CycleRow(1, 5000, 100, 0, 0);
    ASSERT_TRUE(doc->StartCycleTrigger());
    // From 1000 the first row is due at 1050 and 1100. A count of 1120 has passed both, which uses
    // its two repeats, and the second row then waits for its own start at 5000 before it steps by
    // 100.
    ASSERT_TRUE(doc->ResetCycleTrigger(1000));
    EXPECT_EQ(doc->GetCycleDueCount(), 1050);
    // A jump past several due counts uses them up in one advance.
    ASSERT_TRUE(doc->AdvanceCycleTrigger(1120));
    EXPECT_EQ(doc->GetCycleDueCount(), 5000) << "two repeats used, then the next row's start";
    ASSERT_TRUE(doc->AdvanceCycleTrigger(5000));
    EXPECT_EQ(doc->GetCycleDueCount(), 5100);
    // A negative count is refused even though the endless row is still running.
    EXPECT_FALSE(doc->AdvanceCycleTrigger(-1));
}

TEST_F(AutoModes, ACountPastARowsLastRepeatGoesOnWithTheNextRowsStep)
{
    CycleRow(0, -1, 100, 1, 1);
    CycleRow(1, -1, 50, 0, 0);
    ASSERT_TRUE(doc->StartCycleTrigger());
    // The first row is due at 100 once, then the endless row at 150, 200, 250 and 300. The first
    // of these above 260 is 300. A count equal to the due count uses it up as well, so 300 leads
    // to 350.
    ASSERT_TRUE(doc->ResetCycleTrigger(0));
    EXPECT_EQ(doc->GetCycleDueCount(), 100);
    // The count jumps past the first row's one repeat and two steps of the
    // endless row behind it.
    ASSERT_TRUE(doc->AdvanceCycleTrigger(260)) << "the endless row never ends the program";
    EXPECT_EQ(doc->GetCycleDueCount(), 300);
    ASSERT_TRUE(doc->AdvanceCycleTrigger(300));
    EXPECT_EQ(doc->GetCycleDueCount(), 350);
}

TEST_F(AutoModes, ComparatorThresholdsInAbsoluteAndRelativeMode)
{
    ComparatorRow(0, 0, 10, 1, 1);
    ComparatorRow(1, 0, 10, 0, 0);
    ASSERT_TRUE(doc->StartComparator());
    // Mode 1 measures from zero in whole steps of the change amount. It begins at 0 ± 10, and a
    // value of 25 has passed the step at 20, so the next limits are 20 ± 10 and not 25 ± 10.
    ASSERT_TRUE(doc->ResetComparator(1));
    EXPECT_DOUBLE_EQ(doc->GetComparatorUpper(), 10);
    EXPECT_DOUBLE_EQ(doc->GetComparatorLower(), -10);
    SetCurrent(0, 25);
    EXPECT_EQ(doc->CheckComparatorLimits(), 1);
    ASSERT_TRUE(doc->AdvanceComparator()) << "the repeat row is used up: the next row";
    EXPECT_DOUBLE_EQ(doc->GetComparatorUpper(), 30);
    EXPECT_DOUBLE_EQ(doc->GetComparatorLower(), 10);

    // The value is set before the reset to show that mode 1 ignores it: the limits are again
    // around 0, so -25 is outside at once. The last whole step is -20, which gives -10 and -30.
    SetCurrent(0, -25);
    ASSERT_TRUE(doc->ResetComparator(1));
    ASSERT_EQ(doc->CheckComparatorLimits(), 1);
    EXPECT_EQ(doc->GetComparatorCrossing(), 1);
    ASSERT_TRUE(doc->AdvanceComparator());
    EXPECT_DOUBLE_EQ(doc->GetComparatorUpper(), -10);
    EXPECT_DOUBLE_EQ(doc->GetComparatorLower(), -30);

    // Mode 0 takes the current value at the reset as its centre, so the value has to be set first:
    // 3 + 10 = 13 and 3 - 10 = -7.
    SetCurrent(0, 3);
    ASSERT_TRUE(doc->ResetComparator(0));
    EXPECT_DOUBLE_EQ(doc->GetComparatorUpper(), 13);
    EXPECT_DOUBLE_EQ(doc->GetComparatorLower(), -7);
    // The value still stands at the centre, and -1 reports that no limit is crossed.
    EXPECT_EQ(doc->CheckComparatorLimits(), -1);
}

TEST_F(AutoModes, ChangeAmountOfZeroIsRefusedRatherThanLooping)
{
    ComparatorRow(0, 0, 0, 0, 0);
    // The column refuses 0 when typed; a stored file may still hold it.
    auto* change = dynamic_cast<CDataTank<float>*>(Column(CKIV5980Doc::kProgComparator, 1));
    // The cast gives null if the column holds another element type, and the next line would then
    // use a null pointer.
    ASSERT_NE(change, nullptr);
    // Writes the element itself, past the check that SetValue makes.
    change->SetAt(0, 0.0f);
    services.prompt.Expect(prjstr::kMsgBadChangeAmount, fw::IDOK);
    EXPECT_FALSE(doc->StartComparator());
    EXPECT_EQ(services.prompt.Prompts().back().text.str(), MessageText(prjstr::kMsgBadChangeAmount, 1));
}

TEST_F(AutoModes, IntervalRepeatsThenEndsAndSkipsPastSteps)
{
    IntervalRow(0, 0, 0, 10, 1, 3);
    ASSERT_TRUE(doc->CheckIntervalProgram());
    const double t0 = 45000.5;
    // Puts the clock at the start of 1970, long before day 45000, so no due time counts as passed.
    services.clock.SetNow(static_cast<time_t>(0));
    fw::COleDateTime due(t0);
    // The argument goes in as the start time and comes back as the first due time, one span later.
    ASSERT_TRUE(doc->StartInterval(due));
    EXPECT_NEAR(due.m_dt, t0 + 10 * kSecond, 1e-9);
    // The PC's clock stands before every due time here.
    fw::COleDateTime next = due;
    // The start gave the first of three measurements and the two calls here give the others, so
    // the third call finds the repeats used up.
    ASSERT_TRUE(doc->ScheduleNextInterval(next));
    EXPECT_NEAR(next.m_dt, t0 + 20 * kSecond, 1e-9);
    ASSERT_TRUE(doc->ScheduleNextInterval(next));
    EXPECT_NEAR(next.m_dt, t0 + 30 * kSecond, 1e-9);
    EXPECT_FALSE(doc->ScheduleNextInterval(next)) << "three measurements, then the program ends";

    services.prompt.Expect(prjstr::kMsgIntervalNoSpan, fw::IDOK);
    // The repeat count 3 from above is still in its cell, but control is now 0 and the span is
    // zero, which is what the message is about.
    IntervalRow(0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(doc->CheckIntervalProgram());
}

TEST_F(AutoModes, StartTimeOnlyRowsStartTodayOrTomorrow)
{
    services.clock.SetNow(static_cast<time_t>(1700000000));
    const double now = fw::COleDateTime::GetCurrentTime().m_dt;
    // The whole part of a day number is the date and the fraction is the time, so this is midnight
    // of the current day.
    const double today = std::floor(now);
    struct Row {
        const char* name;
        double startTime;  // fraction of a day
        double expected;
    };
    const double later = now - today + 2.0 / 24;
    const double earlier = now - today - 2.0 / 24;
    const Row rows[] = {
        {"later today", later, today + later},
        {"already passed: tomorrow", earlier, today + 1 + earlier},
    };
    for (const Row& row : rows) {
        // The second case must not find the start time or span of the first.
        doc->GetProgram(CKIV5980Doc::kProgInterval)->ClearBlock(0, 0, 6, 99);
        ASSERT_TRUE(Column(CKIV5980Doc::kProgInterval, 1)->SetValue(0, row.startTime)) << row.name;
        IntervalRow(0, 0, 1, 0, 0, 0);
        ASSERT_TRUE(doc->CheckIntervalProgram()) << row.name;
        EXPECT_FALSE(doc->IsIntervalTableEmpty());
        fw::COleDateTime due(now);
        ASSERT_TRUE(doc->StartInterval(due)) << row.name;
        // The first measurement is due at the start time itself, not one span after it. The span
        // is a minute, so a tolerance of 1.5 seconds still tells the two apart.
        EXPECT_NEAR(due.m_dt, row.expected, 1.5 * kSecond) << row.name;
    }
}

} // namespace
