// One poll of a running measurement against two emulated control units.

#include "tests/support/link/SequenceFixture.h"

#include "common/base/ZelException.h"
#include "instrument/meter/KivMeter.h"
#include "tests/instrument/system/FakeCanUnit.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace {

using seqtest::Lines;
using Measure = kivemu::MeasureDevice;
using Meter = kivemu::MeterDevice;
using State = kivemu::DeviceState;

class PollTest : public seqtest::SequenceTest {
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        Connect();
    }

    // Sets what the unit answers to the next state poll; the meter object learns of it only when
    // CollectBoxStates asks.
    void SetStatus(int unit, int state, int card, int program)
    {
        Dev(unit).With([&](Measure&, Meter& meter, State& s) {
            s.state = state;
            s.cardStatus = card;
            meter.programValue = program;
        });
    }

    // Only the recording phase and the count are set. The device state is left alone, so a state
    // poll still finds the unit in standby. The count does not grow with polls, which keeps the
    // expected indexes exact.
    void SetRecorded(int unit, int count)
    {
        Dev(unit).With([&](Measure& m, Meter&, State&) {
            m.phase = Measure::Phase::Recording;
            m.recorded = count;
            m.samplesPerPoll = 0;
        });
    }

    CKivMeter& MeterOf(int box) { return *system.GetBox(box)->GetMeter(); }
};

TEST_F(PollTest, StatesOfAllUnitsAreCombined)
{
    struct Row {
        const char* name;
        int state[2], card[2], program[2];
        int wantState, wantCard, wantProgram;
    };
    // The highest state wins, so 1 and 3 give 3. A card status of 5 goes before 50, and 50 before
    // 0, whatever the order of the units. A program value of -1 on both units comes out as 0, and
    // one running unit is enough for 1.
    const Row rows[] = {
        {"both in standby", {1, 1}, {0, 0}, {-1, -1}, 1, 0, 0},
        {"one records", {1, 3}, {0, 0}, {-1, -1}, 3, 0, 0},
        {"card low wins over no card", {1, 1}, {50, 5}, {-1, -1}, 1, 5, 0},
        {"card low wins when first", {1, 1}, {5, 50}, {-1, -1}, 1, 5, 0},
        {"no card", {2, 1}, {0, 50}, {-1, -1}, 2, 50, 0},
        {"program runs on one", {1, 1}, {0, 0}, {0, 1}, 1, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (int u = 0; u < 2; ++u)
            SetStatus(u, r.state[u], r.card[u], r.program[u]);
        ClearLines();
        system.CollectBoxStates();
        EXPECT_EQ(system.GetState(), r.wantState);
        EXPECT_EQ(system.GetCardMode(), r.wantCard);
        EXPECT_EQ(system.GetProgramValue(), r.wantProgram);
        EXPECT_EQ(LinesOf(0), Lines{"STA1"});
        EXPECT_EQ(LinesOf(1), Lines{"STA1"});
    }
}

TEST_F(PollTest, CurrentValuesChangeFromPollToPollAndReachTheTanks)
{
    system.ReadCurrentValues({0, 1});
    EXPECT_EQ(LinesOf(0), Lines{"MDT"});
    EXPECT_EQ(LinesOf(1), Lines{"MDT"});
    // Request 0: channel ch (from 1) answers 100 x ch.
    const double first = MeterOf(1).GetCurrentValue(2);
    // Index 2 is channel 3, so the raw value is 3 x 100 = 300 before the scale factor.
    EXPECT_DOUBLE_EQ(first, 300 * MeterOf(1).GetScaleFactor(2));
    // The read leaves the values in the meters; this separate step moves them to the tanks. Tank
    // 10 is box 1, channel index 2, at eight tanks to a box.
    system.StoreCurrentValues({0, 1});
    EXPECT_TRUE(std::isfinite(Stored(10)));

    system.ReadCurrentValues({0, 1});
    // Request 1 adds the channel number.
    EXPECT_DOUBLE_EQ(MeterOf(1).GetCurrentValue(2), 303 * MeterOf(1).GetScaleFactor(2));
}

TEST_F(PollTest, MalformedCurrentValuesAreRefusedAndKeptOutOfTheTanks)
{
    struct Row {
        const char* name;
        std::string reply;
    };
    const Row rows[] = {
        {"one value short", "1,2,3,4,5,6,7"},
        {"one value too many", "1,2,3,4,5,6,7,8,9"},
        {"a field that is no number", "1,2,x,4,5,6,7,8"},
        {"an empty reply", ""},
        {"a number glued to text", "1,2,3,4,5,6,7,8abc"},
    };
    system.ReadCurrentValues({0, 1});
    system.StoreCurrentValues({0, 1});
    // Tank 9 belongs to box 1, whose replies are spoilt below, so this value must outlive each
    // refused poll.
    const double kept = Stored(9);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The line end is added so that even the empty reply is a complete line and is refused for
        // its content.
        std::string bytes = r.reply + "\r\n";
        FaultsOf(1).Garbage("MDT", std::vector<uint8_t>(bytes.begin(), bytes.end()), true);
        try {
            system.ReadCurrentValues({0, 1});
            ADD_FAILURE() << "no exception";
        } catch (const CZelException& e) {
            // A malformed reply gives -1, whereas an error reported by a unit gives a code such as
            // 0x10007.
            EXPECT_EQ(e.m_nErrorCode, -1);
        }
        system.StoreCurrentValues({0, 1});
        EXPECT_EQ(Stored(9), kept);
        // The other unit's values still arrive.
        EXPECT_TRUE(std::isfinite(Stored(1)));
    }
    // A good reply is taken again.
    system.ReadCurrentValues({0, 1});
    system.StoreCurrentValues({0, 1});
    // The emulated values change from request to request, so a different value shows that the tank
    // is written again.
    EXPECT_NE(Stored(9), kept);
}

TEST_F(PollTest, EndCountsOfAllUnitsBecomeTheirCommonMinimum)
{
    SetRecorded(0, 1001);
    SetRecorded(1, 1000);
    // The smaller count gives min(1001, 1000) - 1 = 999, which goes to all channels of both
    // meters, including those of unit 0, which had one sample more.
    EXPECT_EQ(system.SyncEndCounts(system.GetBoxesInUse(), system.GetUnitList()), 999);
    EXPECT_EQ(LinesOf(0), Lines{"EOC"});
    EXPECT_EQ(LinesOf(1), Lines{"EOC"});
    for (int box = 0; box < 2; ++box) {
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_EQ(MeterOf(box).GetLastSampleIndex(ch), 999) << box << "/" << ch;
    }
}

TEST_F(PollTest, UnitsThatWaitForTheTriggerAreAskedAgainAfterAPause)
{
    SetRecorded(0, 50);
    SetRecorded(1, 70);
    // Error 2 on EOC means that the unit still waits for its trigger, so it leads to a pause and
    // another round instead of a failure. Each round asks both units again, hence three EOC for
    // unit 0 too, with two pauses between the rounds.
    FaultsOf(1).ErrorOn("EOC", 2, 2);
    EXPECT_EQ(system.ReadEndOfMeasure(true), 49);
    EXPECT_EQ(CountOf(0, "EOC"), 3);
    EXPECT_EQ(CountOf(1, "EOC"), 3);
    EXPECT_EQ(services.clock.Sleeps(), 2);

    // The single-unit form asks the poll box alone.
    ClearLines();
    FaultsOf(0).ErrorOn("EOC", 2, 1);
    EXPECT_EQ(system.ReadEndOfMeasure(false), 49);
    EXPECT_EQ(LinesOf(0), (Lines{"EOC", "EOC"}));
    EXPECT_TRUE(LinesOf(1).empty());
}

TEST_F(PollTest, EndlessTriggerWaitCanBeCancelled)
{
    SetRecorded(0, 50);
    SetRecorded(1, 70);
    // A count of -1 makes the fault endless, so only the cancel can end the loop. It comes in the
    // fifth pause, after five requests, and no sixth is sent.
    FaultsOf(0).ErrorOn("EOC", 2, -1);
    services.clock.OnSleep([this](int64_t) {
        if (services.clock.Sleeps() == 5)
            system.CancelWait();
    });
    try {
        system.ReadEndOfMeasure(true);
        ADD_FAILURE() << "no exception";
    } catch (const CZelException& e) {
        EXPECT_EQ(e.m_nErrorCode, -1);
    }
    EXPECT_EQ(CountOf(0, "EOC"), 5);
}

TEST_F(PollTest, UnitDroppingOutEndsTheStepAndLeavesTheOtherReadable)
{
    SetRecorded(0, 50);
    SetRecorded(1, 70);
    FaultsOf(1).DropMidReply("EOC");
    EXPECT_THROW(system.SyncEndCounts(system.GetBoxesInUse(), system.GetUnitList()), CZelException);
    // Unit 0's reply was read: its next exchange is in step.
    ClearLines();
    // An EOC reply still waiting on the line would be read here in place of the values.
    system.ReadCurrentValues({0});
    EXPECT_EQ(LinesOf(0), Lines{"MDT"});
    EXPECT_DOUBLE_EQ(MeterOf(0).GetCurrentValue(0), 100 * MeterOf(0).GetScaleFactor(0));
}

TEST_F(PollTest, ElapsedTimeNeedsFirmware14C)
{
    Dev(0).With([](Measure& m, Meter&, State&) { m.elapsedSeconds = 3725; });
    // The version is packed as four ASCII characters with the first in the highest byte, so 1.4B
    // and 1.4C differ only in the lowest byte and compare as plain numbers.
    MeterOf(0).SetFirmwareVersion(0x312E3442);  // 1.4B
    // Below 1.4C no request is sent, and the elapsed time is null rather than zero.
    system.ReadElapsedTime();
    EXPECT_EQ(system.GetElapsedTime().GetStatus(), fw::COleDateTimeSpan::null);
    EXPECT_TRUE(LinesOf(0).empty());

    MeterOf(0).SetFirmwareVersion(0x312E3443);  // 1.4C
    system.ReadElapsedTime();
    EXPECT_EQ(LinesOf(0), Lines{"EOC2"});
    EXPECT_EQ(system.GetElapsedTime().GetStatus(), fw::COleDateTimeSpan::valid);
    EXPECT_NEAR(system.GetElapsedTime().GetTotalSeconds(), 3725.0, 1e-6);
}

TEST_F(PollTest, FileChangesAreNotAskedWithoutACard)
{
    // One unit without a card, status 50, is enough to keep the FLN request from both.
    SetStatus(1, 1, 50, -1);
    // HasNewFiles goes by the card status of the last state poll, so this call has to come first.
    system.CollectBoxStates();
    ClearLines();
    EXPECT_FALSE(system.HasNewFiles());
    EXPECT_EQ(CountOf(0, "FLN") + CountOf(1, "FLN"), 0);

    SetStatus(1, 1, 0, -1);
    system.CollectBoxStates();
    Dev(1).With([](Measure&, Meter& meter, State&) { meter.files.push_back({"A001.hed", {1}, -1}); });
    ClearLines();
    EXPECT_TRUE(system.HasNewFiles());
    EXPECT_EQ(LinesOf(0), Lines{"FLN"});
    EXPECT_EQ(LinesOf(1), Lines{"FLN"});
}

TEST_F(PollTest, FrequencyAnalysisStateReportsTheFirstUnusualAnswer)
{
    for (int u = 0; u < 2; ++u)
        MeterOf(u).SetAnalysisAvailable(true);
    // Answer 1 is the usual one, so the 7 from unit 1 is reported over it.
    Dev(0).With([](Measure&, Meter&, State& s) { s.analysisState = 1; });
    Dev(1).With([](Measure&, Meter&, State& s) { s.analysisState = 7; });
    EXPECT_EQ(system.CheckMeters(), 7);
    Dev(1).With([](Measure&, Meter&, State& s) { s.analysisState = 1; });
    EXPECT_EQ(system.CheckMeters(), 1);
    // A unit without the analysis is not asked at all, and the answer comes from the other one.
    MeterOf(1).SetAnalysisAvailable(false);
    ClearLines();
    EXPECT_EQ(system.CheckMeters(), 1);
    EXPECT_TRUE(LinesOf(1).empty());
}

// Three units; unit 0 is slow to answer. A poll that waited for each reply
// before asking the next unit would keep the others unasked meanwhile.
class AskAllFirstTest : public PollTest {
protected:
    static constexpr int kUnits = 3;
    static constexpr int kSlowReplyMs = 400;

    // PollTest::SetUp is bypassed because it connects with the default number of units; this
    // fixture needs three units and its own reply timeout.
    void SetUp() override
    {
        SequenceTest::SetUp();
        link.SetReplyTimeout(3);  // well beyond the slow reply
        Connect(kUnits);
    }

    // Runs `step` with unit 0 holding back its reply to `word`; true when
    // every other unit got its request while unit 0 still held back.
    bool OthersAskedWhileTheFirstWorks(const std::string& word, const std::function<void()>& step)
    {
        FaultsOf(0).DelayReply(word, kSlowReplyMs);
        ClearLines();
        // An exception that left the thread function would end the program, so it is carried over
        // and raised again after the join.
        std::exception_ptr failure;
        std::thread poll([&] {
            try {
                step();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        bool asked = true;
        // The wait is 400 x 3 / 4 = 300 ms, shorter than the delay, so a request sent only after
        // unit 0's reply comes too late to count. The wait stands before asked in the condition so
        // that it runs for each unit even after a miss.
        for (int u = 1; u < kUnits; ++u)
            asked = emu.Unit(static_cast<size_t>(u)).GetTranscript().WaitForCount(1, std::chrono::milliseconds(kSlowReplyMs * 3 / 4)) && asked;
        poll.join();
        if (failure)
            std::rethrow_exception(failure);
        for (int u = 0; u < kUnits; ++u)
            EXPECT_EQ(LinesOf(u), Lines{word}) << "unit " << u;
        return asked;
    }
};

TEST_F(AskAllFirstTest, StatesFileCountsAnalysisAndValuesAskEveryUnitFirstAndLandOnTheirUnits)
{
    // Each unit gets different figures, so a reply stored with the wrong unit shows up. For units
    // 0, 1 and 2 the states are 1, 2, 3, the card statuses 0, 10, 20, the analysis answers 1, 5, 6
    // and the file counts 1, 2, 3.
    for (int u = 0; u < kUnits; ++u) {
        SetStatus(u, 1 + u, 10 * u, u);
        MeterOf(u).SetAnalysisAvailable(true);
        Dev(u).With([u](Measure&, Meter& meter, State& s) {
            s.analysisState = u == 0 ? 1 : 4 + u;
            for (int f = 0; f <= u; ++f)
                meter.files.push_back({"A00" + std::to_string(f) + ".hed", {1}, -1});
        });
    }
    EXPECT_TRUE(OthersAskedWhileTheFirstWorks("STA1", [&] { system.CollectBoxStates(); }));
    for (int u = 0; u < kUnits; ++u) {
        EXPECT_EQ(MeterOf(u).GetState(), 1 + u) << "unit " << u;
        EXPECT_EQ(MeterOf(u).GetCardStatus(), 10 * u) << "unit " << u;
    }
    EXPECT_EQ(system.GetState(), kUnits);

    int answer = 0;
    EXPECT_TRUE(OthersAskedWhileTheFirstWorks("STA10", [&] { answer = system.CheckMeters(); }));
    EXPECT_EQ(answer, 5) << "the first unusual answer in the order of the units";

    bool changed = false;
    EXPECT_TRUE(OthersAskedWhileTheFirstWorks("FLN", [&] { changed = system.HasNewFiles(); }));
    EXPECT_TRUE(changed);
    for (int u = 0; u < kUnits; ++u)
        EXPECT_EQ(MeterOf(u).GetFileCount(), u + 1) << "unit " << u;

    EXPECT_TRUE(OthersAskedWhileTheFirstWorks("MDT", [&] { system.ReadCurrentValues({0, 1, 2}); }));
    for (int u = 0; u < kUnits; ++u)
        EXPECT_DOUBLE_EQ(MeterOf(u).GetCurrentValue(2), 300 * MeterOf(u).GetScaleFactor(2)) << "unit " << u;
}

TEST_F(AskAllFirstTest, AFailingUnitIsReportedAndLeavesNoReplyBehind)
{
    for (int u = 0; u < kUnits; ++u)
        SetStatus(u, 1, 0, -1);
    // Unit 1 fails while units 0 and 2 answer. All three are asked first, so unit 2's reply has to
    // be read even though the poll has already failed.
    FaultsOf(1).ErrorOn("STA1", 7);
    EXPECT_THROW(system.CollectBoxStates(), CZelException);
    for (int u = 0; u < kUnits; ++u)
        EXPECT_EQ(LinesOf(u), Lines{"STA1"}) << "unit " << u;

    // The next request of every unit gets its own reply.
    for (int u = 0; u < kUnits; ++u)
        SetStatus(u, 2 + u, 0, -1);
    // A reply left over from the failed poll would show here as state 1 instead of 2, 3 and 4.
    system.CollectBoxStates();
    for (int u = 0; u < kUnits; ++u)
        EXPECT_EQ(MeterOf(u).GetState(), 2 + u) << "unit " << u;
}

TEST_F(AskAllFirstTest, ASlowFirstUnitsAnswerAndFailureStillComeFirst)
{
    // Unit 0 answers last; its answer and its failure are the ones taken.
    for (int u = 0; u < kUnits; ++u) {
        SetStatus(u, 1, 0, -1);
        MeterOf(u).SetAnalysisAvailable(true);
        // The answers are 3, 5 and 1, so two units are unusual and their order decides: unit 0's 3
        // is taken although it arrives last.
        Dev(u).With([u](Measure&, Meter&, State& s) { s.analysisState = u == 2 ? 1 : 3 + 2 * u; });
    }
    FaultsOf(0).DelayReply("STA10", kSlowReplyMs);
    EXPECT_EQ(system.CheckMeters(), 3);

    FaultsOf(0).DelayReply("STA1", kSlowReplyMs);
    FaultsOf(0).ErrorOn("STA1", 7);
    FaultsOf(1).ErrorOn("STA1", 9);
    ClearLines();
    try {
        system.CollectBoxStates();
        ADD_FAILURE() << "no failure raised";
    } catch (const CZelException& e) {
        // The low part carries the unit's own error code: 7 from unit 0, not 9 from unit 1.
        EXPECT_EQ(e.m_nErrorCode, 0x10007);
    }
    for (int u = 0; u < kUnits; ++u) {
        EXPECT_EQ(LinesOf(u), Lines{"STA1"}) << "unit " << u;
        SetStatus(u, 2 + u, 0, -1);
    }
    system.CollectBoxStates();
    for (int u = 0; u < kUnits; ++u)
        EXPECT_EQ(MeterOf(u).GetState(), 2 + u) << "unit " << u;
}

TEST_F(AskAllFirstTest, AUnitLostLaterInTheListStillLetsTheOthersRepliesBeRead)
{
    // Unit 2's connection is gone, so asking it for values fails after
    // units 0 and 1 were asked.
    FaultsOf(2).DropMidReply("STA1");
    EXPECT_THROW(system.CollectBoxStates(), CZelException);
    ClearLines();
    EXPECT_THROW(system.ReadCurrentValues({0, 1, 2}), CZelException);
    for (int u = 0; u < 2; ++u) {
        EXPECT_EQ(LinesOf(u), Lines{"MDT"}) << "unit " << u;
        EXPECT_DOUBLE_EQ(MeterOf(u).GetCurrentValue(2), 300 * MeterOf(u).GetScaleFactor(2)) << "unit " << u;
    }
    // Storing with the lost unit still in the list does not raise, and unit 0's value reaches its
    // tank.
    system.StoreCurrentValues({0, 1, 2});
    EXPECT_TRUE(std::isfinite(Stored(0)));

    // Once unit 2 is connected again, each unit's next request gets its
    // own reply: the second for units 0 and 1, the first for unit 2.
    link.Open();
    system.ReadCurrentValues({0, 1, 2});
    for (int u = 0; u < kUnits; ++u) {
        const double want = u < 2 ? 303 : 300;
        EXPECT_DOUBLE_EQ(MeterOf(u).GetCurrentValue(2), want * MeterOf(u).GetScaleFactor(2)) << "unit " << u;
    }
}

TEST_F(PollTest, PollRunsOnAWorkerThread)
{
    SetRecorded(0, 300);
    SetRecorded(1, 200);
    int count = -2;
    std::thread worker([&] {
        system.CollectBoxStates();
        system.ReadCurrentValues({0, 1});
        count = system.ReadEndOfMeasure(true);
        system.ReadElapsedTime();
    });
    // The checks have to wait for the join, because the worker writes count.
    worker.join();
    EXPECT_EQ(count, 199);
    EXPECT_EQ(system.GetState(), 1);
    // The elapsed time is asked of unit 0 alone, while the other three requests go to both units.
    EXPECT_EQ(LinesOf(0), (Lines{"STA1", "MDT", "EOC", "EOC2"}));
    EXPECT_EQ(LinesOf(1), (Lines{"STA1", "MDT", "EOC"}));
    // The tanks are written afterwards on this thread.
    system.StoreCurrentValues({0, 1});
    EXPECT_TRUE(std::isfinite(Stored(0)));
}

class CanPollTest : public seqtest::SequenceTest {
protected:
    // As a member, the fake CAN unit is in place before the test connects and stays until the
    // fixture is destroyed.
    systest::FakeCanUnitScope canUnit;
};

TEST_F(CanPollTest, UnitWithACanUnitIsAskedForTheWideForm)
{
    // The form is chosen for each unit within one read: the second unit, with the extra entry 8,
    // gets MDT2 while the first keeps MDT.
    ConnectEach({{2}, {2, 8}});
    system.ReadCurrentValues({0, 1});
    EXPECT_EQ(LinesOf(0), Lines{"MDT"});
    EXPECT_EQ(LinesOf(1), Lines{"MDT2"});
}

} // namespace
