// Whole measurements of each kind against emulated control units: the
// commands the units receive, the record fetched into the project and the
// panel's state afterwards.

#include "tests/measure/poll/PanelFixture.h"

#include "common/resources/UpdateHintIds.h"
#include "tests/emulator/RecordedData.h"

#include <algorithm>
#include <limits>

namespace {

using paneltest::PanelTest;
using seqtest::Lines;

// SetProgramRow skips a NaN, which leaves the cell empty. A 0 would be stored as a value, so it
// can't stand for "no start time".
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
// Goes into the repeat column, which comes just before the count in both the interval and the
// comparator rows.
constexpr double kRepeat = 1;

// Scripts the units so that a whole measurement gives a predictable transcript. At 100 samples a
// poll, a record of 300 is complete after three EOC2 requests, which is why the expected lists
// below can spell them out. OpenOnCard here hides the one in PanelTest, which leaves the samples
// per poll as they are.
class SequenceRunTest : public PanelTest {
protected:
    // Recordings of `samples` samples, 100 per poll, written to the card
    // as the units do.
    void Script(int unit, int samples, bool card = true)
    {
        Dev(unit).With([&](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState& s) {
            m.dataCount = samples;
            m.samplesPerPoll = 100;
            m.writesRecordings = card;
            if (!card)
                s.cardStatus = unitstate::kUnitMemory;
        });
    }

    // The number of rows has to match the samples scripted for the unit, since the fetch reads the
    // whole record back from this memory.
    void AddMemory(int unit, int rows)
    {
        auto memory = std::make_shared<kivemu::MemoryRecording>();
        memory->widths.assign(8, 2);
        memory->rows = static_cast<uint64_t>(rows);
        kivemu::AddMemoryReadout(emu.Unit(static_cast<size_t>(unit)), memory);
        memories.push_back(memory);
    }

    // Lines of unit i other than the poll's questions.
    Lines Commands(int i)
    {
        // How many state, file-count and value requests are sent depends on thread timing, so they
        // are left out to allow exact comparison. MDT is matched by its beginning, the others as
        // whole lines. EOC2 stays in, although polls send it as well, because it marks the
        // progress of a record.
        Lines out;
        for (const std::string& line : LinesOf(i)) {
            if (line != "STA1" && line != "STA10" && line != "FLN" && line.rfind("MDT", 0) != 0)
                out.push_back(line);
        }
        return out;
    }

    // One control unit recording `samples` to its card, channel 0 watched,
    // the panel open and the transcript cleared.
    void OpenOnCard(int samples = 300)
    {
        Connect(1);
        Script(0, samples);
        System().SetTankDisplayModes();
        Watch(0);
        panel = std::make_unique<CKeisokuPanel>(Doc(), host, host);
        panel->SetMonitoring(true);
        ASSERT_TRUE(panel->InitPanelState());
        // Cleared last, so the transcript starts after the commands sent while connecting and
        // opening. The panel may already be polling, but Commands filters those lines out.
        ClearLines();
    }

    std::vector<std::shared_ptr<kivemu::MemoryRecording>> memories;
};

TEST_F(SequenceRunTest, ManualStartInUnitMemoryRecordsFetchesTheSamplesAndGoesBackToMonitoring)
{
    Connect(1);
    // The same 300 goes to the unit, to the system's data count and to the memory readout, so all
    // three describe one record.
    Script(0, 300, false);
    System().SetTankDisplayModes();
    ASSERT_TRUE(System().SetDataCount(300, true));
    AddMemory(0, 300);
    Watch(0);
    panel = std::make_unique<CKeisokuPanel>(Doc(), host, host);
    panel->SetMonitoring(true);
    ASSERT_TRUE(panel->InitPanelState());
    ClearLines();
    // The start is carried out within the call: the panel is measuring before any posted message
    // has been pumped.
    panel->OnStart();
    EXPECT_TRUE(panel->IsMeasuring());
    EXPECT_EQ(panel->GetLastStartKind(), CKeisokuPanel::kStartButton);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring(); }));
    ASSERT_TRUE(PumpPolls(1));
    panel->StopPolling();
    // Mode 0 is the transfer from unit memory; the tests that record to a card expect mode 1.
    EXPECT_EQ(host.transferModes, (std::vector<int>{0}));
    EXPECT_TRUE(transfertest::TankHolds(System(), 0, 0, 0, 2, 300));
    // Three EOC2 requests cover 300 samples at 100 a poll, and EOC then reads the final count. The
    // samples come through ADR0 and BDT300, with no DIR or DATA file requests, because nothing was
    // written to a card.
    EXPECT_EQ(Commands(0), (Lines{"TRG", "TTM", "EOC2", "EOC2", "EOC2", "EOC", "ADR0", "BDT300"}));
    EXPECT_FALSE(panel->IsClosing());
    // Other hints may be recorded as well, so these two are searched for instead of comparing the
    // whole list.
    EXPECT_NE(std::find(Hints().begin(), Hints().end(), kHintMeasureStarted), Hints().end());
    EXPECT_NE(std::find(Hints().begin(), Hints().end(), kHintMeasureEnded), Hints().end());
}

TEST_F(SequenceRunTest, DataTriggerOnceJoinsTheRecordTheUnitsBeginFetchesItFromTheCardAndEnds)
{
    OpenOnCard();
    // 100 samples at 10.0 ms make one second of pre-trigger time. The unit gives its trigger as
    // 23:59:59, so the panel's start time has to read 23:59:58.
    System().GetADSet().m_nPreNum = 100;
    System().GetADSet().m_dClk = 10.0;
    // Answer 1 arms the trigger for one record and sends CFMS; answer 2, used in the next test,
    // repeats and sends CFMC.
    host.dataTriggerAnswer = 1;
    panel->OnDataTrigger();
    EXPECT_TRUE(panel->IsDataTrigger());
    EXPECT_TRUE(host.waiting);
    // No start is sent by the panel here. It begins measuring when its polls find that the unit
    // has triggered by itself.
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return panel->IsMeasuring(); }));
    EXPECT_EQ(panel->GetLastStartKind(), CKeisokuPanel::kStartDataTrigger);
    // The record began the pre-trigger time (100 x 10 ms) before the trigger.
    EXPECT_EQ(panel->GetStartTime().Format("%Y/%m/%d %H:%M:%S"), fw::CString("2009/12/31 23:59:58"));
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring() && !panel->IsDataTrigger(); }));
    ASSERT_TRUE(PumpPolls(1));
    panel->StopPolling();
    // There is no TRG in the list: the lines up to DTG arm the trigger, and TTM follows once the
    // unit records. DIR and the DATA0001 files are the fetch from the card, and the last CFMS sets
    // the single trigger again when the mode ends.
    EXPECT_EQ(Commands(0), (Lines{"CFMS", "RES", "SET1;8", "TGL0", "RES", "SET1;8", "DTG", "TTM", "EOC2", "EOC2",
                                  "EOC2", "EOC", "DIR", "DATA0001.HED", "DATA0001.HED", "DATA0001.DAT", "CFMS"}));
    EXPECT_EQ(host.transferModes, (std::vector<int>{1}));
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(SequenceRunTest, ContinuousDataTriggerRearmsAfterEachRecordUntilSwitchedOff)
{
    OpenOnCard();
    host.dataTriggerAnswer = 2;
    panel->OnDataTrigger();
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 2; }));
    EXPECT_TRUE(panel->IsDataTrigger());
    // Switching the mode off asks the user first, so the answer has to be scripted before the
    // second OnDataTrigger.
    services.prompt.Expect(CKeisokuPanel::kMsgEndDataTrigger, fw::IDYES);
    // The second transfer is counted while the panel may still be finishing that record. Waiting
    // for the measurement to end makes the next call switch off an armed trigger, not a running
    // record.
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring(); }));
    panel->OnDataTrigger();
    EXPECT_FALSE(panel->IsDataTrigger());
    panel->StopPolling();
    const Lines arm{"RES", "SET1;8", "TGL0", "RES", "SET1;8", "DTG"};
    Lines want;
    // Each round sends the mode, arms, records and fetches. The file number rises with each
    // record, and the header is requested twice before the data.
    for (const char* file : {"DATA0001", "DATA0002"}) {
        want.push_back("CFMC");
        want.insert(want.end(), arm.begin(), arm.end());
        for (const char* line : {"TTM", "EOC2", "EOC2", "EOC2", "EOC", "DIR"})
            want.push_back(line);
        for (const char* ext : {".HED", ".HED", ".DAT"})
            want.push_back(std::string(file) + ext);
    }
    // After the second record the trigger is armed a third time. It is switched off before it
    // records, so HLT follows the arming directly and CFMS returns the units to the single
    // trigger.
    want.push_back("CFMC");
    want.insert(want.end(), arm.begin(), arm.end());
    want.push_back("HLT");
    want.push_back("CFMS");
    EXPECT_EQ(Commands(0), want);
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(SequenceRunTest, FreeRunRecordsUntilTheUnitsStopAndThenSetsTheSingleTriggerAgain)
{
    OpenOnCard();
    // The units go back to standby after a record: the free run ends with it.
    Dev(0).With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) { m.freeRunRecords = 1; });
    // The answer becomes the free-run mode itself: GetFreeRun returns this 2, and returns 0 again
    // once the run is over.
    host.freeRunAnswer = 2;
    panel->OnFreeRun();
    EXPECT_EQ(panel->GetFreeRun(), 2);
    EXPECT_TRUE(panel->IsRepeat());
    // The emulated units go back to standby after a record: the free run
    // ends with it.
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 1 && panel->GetFreeRun() == 0; }));
    ASSERT_TRUE(PumpPolls(1));
    panel->StopPolling();
    // TRG is sent only once, for the whole run. Compared with a manual start, a fourth EOC2 and a
    // second TTM come before the final EOC, and CFMS then replaces the free-run mode.
    EXPECT_EQ(Commands(0), (Lines{"CFMF", "TRG", "TTM", "EOC2", "EOC2", "EOC2", "EOC2", "TTM", "EOC", "DIR",
                                  "DATA0001.HED", "DATA0001.HED", "DATA0001.DAT", "CFMS"}));
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(SequenceRunTest, IntervalWithoutStartTimeStartsAtOnceAndAgainWhenDue)
{
    OpenOnCard();
    // No start time; every minute, once.
    SetProgramRow(CKIV5980Doc::kProgInterval, 0, {kEmpty, kEmpty, 0, 1, 0, kRepeat, 1});
    // With the start time left empty, the first record begins inside this call, without waiting
    // for a poll.
    panel->OnInterval();
    EXPECT_TRUE(panel->IsInterval());
    EXPECT_TRUE(panel->IsMeasuring());
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 1 && !panel->IsMeasuring(); }));
    // 61 seconds pass the one-minute interval without a real wait, so the next polls find the
    // second start due.
    services.clock.Advance(61000);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 2 && !panel->IsMeasuring(); }));
    // The row repeats once, which makes two records in all: the one started at once and one
    // repeat. After that the interval mode has to end by itself.
    EXPECT_FALSE(panel->IsInterval());
    panel->StopPolling();
    // The two rounds differ only in the file number. No CFM line appears, because interval starts
    // send a plain TRG and leave the trigger mode alone.
    EXPECT_EQ(Commands(0), (Lines{"TRG", "TTM", "EOC2", "EOC2", "EOC2", "EOC", "DIR", "DATA0001.HED", "DATA0001.HED",
                                  "DATA0001.DAT", "TRG", "TTM", "EOC2", "EOC2", "EOC2", "EOC", "DIR", "DATA0002.HED",
                                  "DATA0002.HED", "DATA0002.DAT"}));
    EXPECT_EQ(panel->GetLastStartKind(), CKeisokuPanel::kStartInterval);
}

TEST_F(SequenceRunTest, ProgramMeasurementFollowsTheUnitsAndFetchesEachRecord)
{
    OpenOnCard();
    // The test fills in no program row, so the PST, PMA, PIV and PCY lines below carry what the
    // project holds from the start. PRN then starts the program, and no TRG is sent for its
    // record.
    panel->OnProgramMeasure();
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() >= 1; }));
    panel->StopPolling();
    // The units report the program running, so the panel follows it: its
    // record starts as the program's (start time read again), and once the
    // units report it over, the panel ends it and sets single triggers.
    EXPECT_EQ(Commands(0), (Lines{"PST1,1,0,0", "PMA0,1,0", "PIV0,1,0", "PCY1", "PRN", "TTM", "EOC2", "EOC2", "TTM",
                                  "EOC", "DIR", "DATA0001.HED", "DATA0001.HED", "DATA0001.DAT", "CFMS"}));
    EXPECT_EQ(panel->GetProgram(), 0);
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(SequenceRunTest, TheStartButtonHaltsARunningRecordAndFetchesWhatWasRecorded)
{
    // At 100 samples a poll this record would need 1000 polls, so it is certain to be still
    // running when the button is pressed again.
    OpenOnCard(100000);
    panel->OnStart();
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return CountOf(0, "EOC2") >= 2; }));
    // During a record the same button halts it. The halt and the fetch finish within the call, so
    // the panel has stopped measuring before anything is pumped.
    panel->OnStart();
    EXPECT_FALSE(panel->IsMeasuring());
    panel->StopPolling();
    // The poll may ask once more while the start button is on its way.
    Lines commands = Commands(0);
    const auto asks = std::count(commands.begin(), commands.end(), "EOC2");
    EXPECT_GE(asks, 2);
    // With the varying EOC2 requests removed, the rest can be compared exactly: EOC reads the
    // count before HLT stops the unit, and the card fetch follows.
    std::erase(commands, "EOC2");
    EXPECT_EQ(commands, (Lines{"TRG", "TTM", "EOC", "HLT", "DIR", "DATA0001.HED", "DATA0001.HED", "DATA0001.DAT"}));
    EXPECT_EQ(host.transferModes, (std::vector<int>{1}));
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(SequenceRunTest, TheComparatorStartsARecordAtEachCrossingUntilItsTableRunsOut)
{
    OpenOnCard();
    // Channel 1 climbs 100 raw steps a reading, far past a band of 0.01
    // around zero; each of the two rows ends at its first crossing.
    Dev(0).With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) { m.step[1] = 100; });
    SetProgramRow(CKIV5980Doc::kProgComparator, 0, {0, 0.01, kRepeat, 1});
    SetProgramRow(CKIV5980Doc::kProgComparator, 1, {0, 0.01, kRepeat, 1});
    // The panel asks for a reference when the comparator starts; the host's default answer of 1 is
    // used.
    panel->OnDataComparator();
    EXPECT_TRUE(panel->IsComparator());
    // Each row allows one crossing, so two rows give two records. The comparator then has no row
    // left and has to switch itself off.
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 2 && !panel->IsMeasuring(); }));
    EXPECT_FALSE(panel->IsComparator());
    EXPECT_EQ(panel->GetLastStartKind(), CKeisokuPanel::kStartComparator);
    panel->StopPolling();
    // The panel starts these records itself, so there has to be exactly one TRG for each crossing.
    EXPECT_EQ(CountOf(0, "TRG"), 2);
}

TEST_F(SequenceRunTest, AFullHistoryEndsAContinuousDataTriggerWithAHalt)
{
    OpenOnCard();
    // Room for one more step in the project's history.
    CMMAObject& history = Doc().GetHistory();
    // With the last index at the maximum minus 2, only the index maximum minus 1 is still free.
    // The check after it confirms that one step can be added, as otherwise no record could begin.
    history.Grow(CKIV5980Doc::kMaxHistorySteps - 2);
    history.SetLastIndex(CKIV5980Doc::kMaxHistorySteps - 2);
    ASSERT_TRUE(Doc().CanAddStep());
    // The record fills the last step; the transfer then stops with the
    // history's message, and the record is not told as lost.
    services.prompt.ExpectText("計測回数が50000回になりました。", fw::IDOK);
    // Continuous mode would normally arm again after the fetch. Here the full history has to end
    // it instead.
    host.dataTriggerAnswer = 2;
    panel->OnDataTrigger();
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 1 && !panel->IsDataTrigger(); }));
    ASSERT_TRUE(PumpPolls(1));
    panel->StopPolling();
    EXPECT_FALSE(panel->IsRepeat());
    EXPECT_FALSE(panel->IsMeasuring());
    const Lines commands = Commands(0);
    ASSERT_FALSE(commands.empty());
    // HLT as the last command shows that the units are not left armed for a record the project has
    // no room for.
    EXPECT_EQ(commands.back(), "HLT");
    EXPECT_FALSE(panel->CanStart());
    EXPECT_EQ(Doc().GetHistory().GetLastIndex(), CKIV5980Doc::kMaxHistorySteps - 1);
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u);
}

TEST_F(SequenceRunTest, AManualStartWhileADataTriggerWaitsHaltsTheUnitsFirst)
{
    OpenOnCard();
    host.dataTriggerAnswer = 1;
    // A high count keeps the unit waiting for its trigger while the two polls run; otherwise it
    // would begin recording and the manual start would find a record instead of a waiting trigger.
    Dev(0).With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) { m.triggerPolls = 1000; });
    panel->OnDataTrigger();
    ASSERT_TRUE(PumpPolls(2));
    ClearLines();
    Dev(0).With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) { m.triggerPolls = 2; });
    // StartMeasurement is called directly here, so the worker is stopped first and doesn't poll
    // the same unit in between.
    panel->StopPolling();
    ASSERT_TRUE(panel->StartMeasurement(CKeisokuPanel::kStartButton));
    const Lines commands = Commands(0);
    // The size is checked before the lines are indexed. Only the first three matter, and more may
    // follow.
    ASSERT_GE(commands.size(), 3u);
    // The order counts: HLT ends the wait for the data trigger, CFMS sets the single trigger, and
    // only then does TRG start the record.
    EXPECT_EQ(commands[0], "HLT");
    EXPECT_EQ(commands[1], "CFMS");
    EXPECT_EQ(commands[2], "TRG");
}

} // namespace

namespace {

using paneltest::PanelTest;

TEST_F(PanelTest, OpeningWhileTheUnitsRecordJoinsTheRecordAsADataTrigger)
{
    Connect(1);
    System().SetTankDisplayModes();
    Dev(0).With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) {
        m.dataCount = 300;
        m.writesRecordings = true;
    });
    // The record is started without a panel: the single trigger is set, TRG goes straight to the
    // unit's meter, and three state requests carry the unit into recording. The check below makes
    // sure of that state before the panel opens.
    ASSERT_TRUE(System().SendCfm('S'));
    System().GetBox(0)->GetMeter()->Command("TRG");
    for (int i = 0; i < 3; ++i)
        System().CollectBoxStates();
    ASSERT_EQ(System().GetState(), unitstate::kRecording);
    panel = std::make_unique<CKeisokuPanel>(Doc(), host, host);
    // Opening is enough to join the record, and no start handler is called. The panel takes it as
    // a data trigger without repeat, so the mode ends once this one record is fetched.
    ASSERT_TRUE(panel->InitPanelState());
    EXPECT_TRUE(panel->IsDataTrigger());
    EXPECT_FALSE(panel->IsRepeat());
    EXPECT_TRUE(host.waiting);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return host.transferModes.size() == 1 && !panel->IsMeasuring(); }));
    panel->StopPolling();
    EXPECT_FALSE(panel->IsDataTrigger());
    EXPECT_FALSE(panel->IsClosing());
}

} // namespace
