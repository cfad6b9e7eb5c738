// A record during which the link to its unit was lost: fetched when the
// unit kept it, else named to the user.

#include "tests/measure/poll/PanelFixture.h"

#include "tests/emulator/RecordedData.h"
#include "tests/support/link/ContinueQuestionStub.h"

#include <functional>

namespace {

using paneltest::PanelTest;

class RecordLinkLossTest : public PanelTest {
protected:
    // The link goes; the continue question is answered once the unit is
    // back, as `comeBack` left it.
    void LoseLink(const std::function<void()>& comeBack)
    {
        const uint16_t port = emu.Port(0);
        lossQuestion.answer = [this, port, comeBack](int n) {
            if (n == 1) {
                comeBack();
                emu.Server(0).Start(port);
            }
            return true;
        };
        InstallContinueQuestion(&lossQuestion);
        emu.Server(0).Stop();
    }

    void TearDown() override
    {
        InstallContinueQuestion(&question);
        PanelTest::TearDown();
    }

    // The unit records `samples` into its own memory, whence they are read.
    void OpenOnUnitMemory(int samples)
    {
        Connect(1);
        Dev(0).With([&](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState& s) {
            m.dataCount = samples;
            m.samplesPerPoll = 100;
            s.cardStatus = unitstate::kUnitMemory;
        });
        System().SetTankDisplayModes();
        ASSERT_TRUE(System().SetDataCount(samples, true));
        auto memory = std::make_shared<kivemu::MemoryRecording>();
        memory->widths.assign(8, 2);
        memory->rows = static_cast<uint64_t>(samples);
        kivemu::AddMemoryReadout(emu.Unit(0), memory);
        memories.push_back(memory);
        Watch(0);
        panel = std::make_unique<CKeisokuPanel>(Doc(), host, host);
        panel->SetMonitoring(true);
        ASSERT_TRUE(panel->InitPanelState());
        ClearLines();
    }

    // The unit was switched off and on while the link was down: it stands
    // by, and neither its card nor its memory holds the record.
    void SwitchedOffAndOn()
    {
        Dev(0).With([](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState& s) {
            m.phase = kivemu::MeasureDevice::Phase::Standby;
            m.triggered = false;
            m.recorded = 0;
            s.state = 1;
        });
    }

    kivtest::ContinueQuestionStub lossQuestion;
    std::vector<std::shared_ptr<kivemu::MemoryRecording>> memories;
};

TEST_F(RecordLinkLossTest, AUnitThatRecordedOnThroughTheLossHasItsRecordFetched)
{
    OpenOnCard(100000);
    panel->OnStart();
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return CountOf(0, "EOC2") >= 2; }));
    LoseLink([] {});
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring() || panel->IsClosing(); }));
    panel->StopPolling();
    EXPECT_EQ(host.transferModes.size(), 1u);
    EXPECT_EQ(CountOf(0, "DATA0001.DAT"), 1);
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(RecordLinkLossTest, ARecordTheUnitLostIsNamedToTheUser)
{
    OpenOnCard(100000);
    panel->OnStart();
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return CountOf(0, "EOC2") >= 2; }));
    services.prompt.ExpectText("2009/12/31 23:59:59 に開始した記録", fw::IDOK);
    LoseLink([&] { SwitchedOffAndOn(); });
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring() || panel->IsClosing(); }));
    ASSERT_TRUE(PumpPolls(2));
    panel->StopPolling();
    EXPECT_TRUE(host.transferModes.empty());
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u) << "the user is told the record was not fetched";
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(RecordLinkLossTest, AUnitThatKeptTheRecordInItsMemoryHasItFetched)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnUnitMemory(1000));
    panel->OnStart();
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return CountOf(0, "EOC2") >= 2; }));
    LoseLink([] {});
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring() || panel->IsClosing(); }));
    ASSERT_TRUE(PumpPolls(1));
    panel->StopPolling();
    EXPECT_EQ(host.transferModes, (std::vector<int>{0}));
    EXPECT_TRUE(transfertest::TankHolds(System(), 0, 0, 0, 2, 1000)) << "the whole record is read";
    EXPECT_TRUE(services.prompt.Prompts().empty()) << services.prompt.Problems();
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(RecordLinkLossTest, ARecordTheUnitsMemoryLostIsNamedToTheUser)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnUnitMemory(1000));
    panel->OnStart();
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return CountOf(0, "EOC2") >= 2; }));
    services.prompt.ExpectText("2009/12/31 23:59:59 に開始した記録はコントロールユニットのメモリに残っておらず", fw::IDOK);
    LoseLink([&] { SwitchedOffAndOn(); });
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring() || panel->IsClosing(); }));
    ASSERT_TRUE(PumpPolls(2));
    panel->StopPolling();
    EXPECT_TRUE(host.transferModes.empty());
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u) << "the user is told the record was not fetched";
    EXPECT_FALSE(panel->IsClosing());
}

// However the link ends during a record the panel saw start (closed by the
// unit, dropped in the middle of a reply, a reply that never comes in
// time), the record is either fetched or named with the reason: lost before
// any poll saw the units record, given up when the user declines to go on.
enum class LinkEnd { Closed, DroppedMidReply, TimedOut };

struct LossCase {
    const char* name;
    LinkEnd how;
    bool beforeAnyRecordingPoll;
    bool goOn;
    const char* told;
};

class RecordLossRoad : public RecordLinkLossTest, public ::testing::WithParamInterface<LossCase> {
protected:
    // Going on finds the unit switched off and on meanwhile.
    void EndLink(const LossCase& c)
    {
        const uint16_t port = emu.Port(0);
        lossQuestion.answer = [this, port, c](int n) {
            if (!c.goOn)
                return false;
            if (n == 1) {
                SwitchedOffAndOn();
                if (c.how == LinkEnd::Closed)
                    emu.Server(0).Start(port);
            }
            return true;
        };
        InstallContinueQuestion(&lossQuestion);
        switch (c.how) {
        case LinkEnd::Closed: emu.Server(0).Stop(); break;
        case LinkEnd::DroppedMidReply: FaultsOf(0).DropMidReply("EOC2"); break;
        case LinkEnd::TimedOut: FaultsOf(0).DelayReply("EOC2", 2500); break;
        }
    }
};

TEST_P(RecordLossRoad, TheRecordIsNamedWithItsReason)
{
    const LossCase& c = GetParam();
    OpenOnCard(100000);
    panel->OnStart();
    if (!c.beforeAnyRecordingPoll) {
        ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return CountOf(0, "EOC2") >= 2; }));
    }
    services.prompt.ExpectText(c.told, fw::IDOK);
    EndLink(c);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !panel->IsMeasuring() || panel->IsClosing(); }));
    if (c.goOn) {
        ASSERT_TRUE(PumpPolls(2));
    }
    panel->StopPolling();
    EXPECT_TRUE(host.transferModes.empty());
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u) << "the record is named: " << c.told;
    EXPECT_EQ(panel->IsClosing(), !c.goOn);
}

constexpr const char* kNotOnCard = "2009/12/31 23:59:59 に開始した記録はコントロールユニットのカードに見つからず";
constexpr const char* kGivenUp = "に開始した記録は、コントロールユニットとの計測を続けられなかったため";

INSTANTIATE_TEST_SUITE_P(
    Links, RecordLossRoad,
    ::testing::Values(LossCase{"ClosedAtOnceThenBack", LinkEnd::Closed, true, true, kNotOnCard},
                      LossCase{"ClosedAndGivenUp", LinkEnd::Closed, false, false, kGivenUp},
                      LossCase{"ClosedAtOnceAndGivenUp", LinkEnd::Closed, true, false, kGivenUp},
                      LossCase{"DroppedThenBack", LinkEnd::DroppedMidReply, false, true, kNotOnCard},
                      LossCase{"DroppedAndGivenUp", LinkEnd::DroppedMidReply, false, false, kGivenUp},
                      LossCase{"TimedOutThenBack", LinkEnd::TimedOut, false, true, kNotOnCard},
                      LossCase{"TimedOutAndGivenUp", LinkEnd::TimedOut, false, false, kGivenUp}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
