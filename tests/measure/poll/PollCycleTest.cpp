// The poll worker against emulated control units on real threads.

#include "tests/measure/poll/PanelFixture.h"

#include <chrono>

namespace {

using paneltest::PanelTest;
using seqtest::Lines;

TEST_F(PanelTest, EachPollAsksStatesFileCountAndValuesOfEveryUnitAndStoresTheValues)
{
    Open(2, 0);
    ASSERT_TRUE(PumpPolls(3));
    // The worker is stopped before the wire logs are read, so no further poll adds lines while
    // they are counted.
    panel->StopPolling();
    for (int u = 0; u < 2; ++u) {
        const Lines lines = LinesOf(u);
        ASSERT_GE(lines.size(), 3u) << "unit " << u;
        EXPECT_EQ(lines[0], "STA1") << "unit " << u;
    }
    // Channel 0 lies on the first unit: only that unit is asked for values.
    EXPECT_GE(CountOf(0, "MDT"), 3);
    EXPECT_EQ(CountOf(1, "MDT"), 0);
    EXPECT_GE(CountOf(1, "STA1"), 3);
    EXPECT_GE(CountOf(0, "FLN"), 3);
    EXPECT_NE(Stored(0), 0.0);
    EXPECT_GE(Doc().GetMonitorChannelSet().GetDataCount(), 3);
    EXPECT_FALSE(panel->HasWorker());
}

TEST_F(PanelTest, ValueRequestsGoToEveryPolledUnitBeforeAnyReplyIsRead)
{
    // The panel opens with nothing watched and monitoring off, so that channels on both units can
    // be chosen before value polling begins.
    Open(2, -1, false);
    panel->StopPolling();
    Watch(0);
    // Index 8 has to lie on the second unit. If that unit has no inputs the choice falls back to
    // channel 0, and the check for two polled units below then stops the test.
    Watch(System().GetBox(1)->GetInputCount() > 0 ? 8 : 0);
    panel->SetMonitoring(true);
    ASSERT_TRUE(panel->StartPolling());
    // An undelayed poll comes first. It shows that both units are polled for values, without which
    // the timing below would prove nothing.
    ASSERT_TRUE(PumpPolls(1));
    panel->StopPolling();
    ASSERT_EQ(panel->GetPolledBoxes().size(), 2u);
    // Each unit answers its values 400 ms late; asked in turn, a poll would
    // take 800 ms.
    FaultsOf(0).DelayReply("MDT", 400);
    FaultsOf(1).DelayReply("MDT", 400);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(panel->StartPolling());
    ASSERT_TRUE(PumpPolls(1));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    panel->StopPolling();
    // Requests sent together wait out both delays at once, about 400 ms. The bound of 750 leaves
    // some 350 ms for the rest of the poll and still lies under the 800 ms of asking in turn.
    EXPECT_LT(ms.count(), 750);
}

TEST_F(PanelTest, AStopWhileAPollRunsWaitsForItAndItsResultIsNeverHandled)
{
    Open(1, 0);
    ASSERT_TRUE(PumpPolls(1));
    FaultsOf(0).DelayReply("MDT", 300);
    // Let the worker begin the slow poll, then stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The count is taken before the stop. StopPolling returns with the worker gone, and pumping
    // afterwards would deliver any result it had left behind, so an unchanged count and an empty
    // queue show that the result was dropped.
    const int redraws = host.redraws;
    panel->StopPolling();
    EXPECT_FALSE(panel->HasWorker());
    fw::PumpPosted();
    EXPECT_EQ(host.redraws, redraws);
    EXPECT_EQ(fw::PostedCount(), 0u);
}

TEST_F(PanelTest, WithNothingWatchedMonitoringSwitchesOffAndPollsReadStatesOnly)
{
    Open(1, -1);
    EXPECT_FALSE(panel->IsMonitoring());
    // Four state requests prove that the worker keeps polling with monitoring off, so the zero MDT
    // count below is not just the effect of a worker that stopped.
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return CountOf(0, "STA1") >= 4; }));
    panel->StopPolling();
    EXPECT_EQ(CountOf(0, "MDT"), 0);
}

TEST_F(PanelTest, AFailedPollAsksToContinueAndGoesOnPolling)
{
    Open(1, 0);
    ASSERT_TRUE(PumpPolls(1));
    // The answer is in place before the fault, because the worker is already running and its next
    // poll can raise the question.
    question.answers = {true};
    FaultsOf(0).ErrorOn("MDT", 11);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !question.asked.empty(); }));
    ASSERT_TRUE(PumpPolls(2));
    panel->StopPolling();
    EXPECT_EQ(host.closes, 0);
    EXPECT_FALSE(panel->IsClosing());
}

TEST_F(PanelTest, AFailedPollDeclinedAbortsThePanel)
{
    Open(1, 0);
    ASSERT_TRUE(PumpPolls(1));
    question.answers = {false};
    FaultsOf(0).ErrorOn("MDT", 11);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return panel->IsClosing(); }));
    // Declining asks the window to close once and leaves both monitoring and measuring off.
    EXPECT_EQ(host.closes, 1);
    EXPECT_FALSE(panel->IsMonitoring());
    EXPECT_FALSE(panel->IsMeasuring());
}

// One garbled reply: the test's name suffix, which GoogleTest limits to letters, digits and
// underscores, the command whose reply is replaced, and the raw text sent instead.
struct GarbledReply {
    const char* name;
    const char* word;
    const char* reply;
};

class GarbledPollReplyTest : public PanelTest, public ::testing::WithParamInterface<GarbledReply> {};

// A reply the state or file-count form does not fit is no state: the poll
// asks its invalid-reply question instead of taking the numbers it might
// make of it.
TEST_P(GarbledPollReplyTest, AsksTheInvalidReplyQuestion)
{
    const GarbledReply& row = GetParam();
    Open(1, 0);
    // One good poll is handled first, so the question that follows comes from the garbled reply
    // and not from opening the panel.
    ASSERT_TRUE(PumpPolls(1));
    question.answers = {true};
    const std::string reply = row.reply;
    FaultsOf(0).Garbage(row.word, std::vector<uint8_t>(reply.begin(), reply.end()), true);
    ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return !question.asked.empty(); }));
    // Other poll failures raise a question too, so the text is checked to tell the invalid reply
    // apart from a unit error.
    EXPECT_NE(question.asked[0].find("不正な返送データ"), std::string::npos) << question.asked[0];
    ASSERT_TRUE(PumpPolls(1));
    panel->StopPolling();
    EXPECT_FALSE(panel->IsClosing());
}

// Several rows begin like a good reply. "1,0 XY" starts with the two numbers of a state, and "3,"
// has its first field but not the second, so a parser that stopped at the first misfit would
// accept part of them.
INSTANTIATE_TEST_SUITE_P(
    Replies, GarbledPollReplyTest,
    ::testing::Values(GarbledReply{"StateOfLetters", "STA1", "ABCD,EF\r\n"},
                      GarbledReply{"StateWithTextAfterTheNumbers", "STA1", "1,0 XY\r\n"},
                      GarbledReply{"StateWithoutTheMode", "STA1", "1,\r\n"},
                      GarbledReply{"FileCountOfLetters", "FLN", "QQ,1\r\n"},
                      GarbledReply{"FileCountWithoutTheNumber", "FLN", "3,\r\n"}),
    [](const ::testing::TestParamInfo<GarbledReply>& info) { return std::string(info.param.name); });

} // namespace
