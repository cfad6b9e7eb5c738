// The panel's end while it records: the project asks once, a refusal keeps
// the record running, and a close names the record it leaves on the card;
// from then on nothing posted to the panel is handled.

#include "tests/measure/poll/PanelFixture.h"

#include "common/resources/UpdateHintIds.h"
#include "measure/model/poll/WorkerBlock.h"
#include "project/model/ProjectStrings.h"

namespace {

using paneltest::PanelTest;

class PanelCloseTest : public PanelTest {
protected:
    void Recording()
    {
        OpenOnCard(100000);
        panel->OnStart();
        panel->Settle();
        ASSERT_TRUE(kivtest::PumpPostedUntil([&] { return CountOf(0, "EOC2") >= 2; }));
        ASSERT_EQ(panel->Phase(), EPanelPhase::Recording);
    }
};

TEST_F(PanelCloseTest, RefusedTheRecordRunsOn)
{
    ASSERT_NO_FATAL_FAILURE(Recording());
    services.prompt.Expect(prjstr::kMsgStopMeasuring, fw::IDNO);
    EXPECT_FALSE(panel->Close(true));
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u);
    EXPECT_EQ(panel->Phase(), EPanelPhase::Recording);
    EXPECT_TRUE(panel->IsMeasuring());
    EXPECT_TRUE(PumpPolls(2)) << "the panel polls on";
}

TEST_F(PanelCloseTest, AcceptedTheQuestionComesOnceAndTheRecordIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(Recording());
    services.prompt.Expect(prjstr::kMsgStopMeasuring, fw::IDYES);
    services.prompt.ExpectText("2009/12/31 23:59:59 に開始した記録は、計測パネルを閉じたため", fw::IDOK);
    ASSERT_TRUE(panel->Close(true));
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u) << services.prompt.Problems();
    EXPECT_EQ(services.prompt.Prompts().size(), 2u) << "one question, one message";
    EXPECT_TRUE(panel->IsClosing());
    EXPECT_EQ(Doc().AttachedPanel(), nullptr);
    EXPECT_EQ(::OpenPanel(), nullptr);

    // A poll result that was on its way finds a panel that has ended.
    const int redraws = host.redraws;
    fw::PostMessage(panel->GetSafeHwnd(), WM_RECORDING_POLL_DONE, 1, 0);
    fw::PostMessage(panel->GetSafeHwnd(), WM_MONITOR_POLL_DONE, 1, 0);
    fw::PumpPosted();
    EXPECT_EQ(host.redraws, redraws);
    EXPECT_EQ(panel->Phase(), EPanelPhase::Closing) << "closing is final";
}

// The project that closes has asked already: the panel closes without a
// second question, still naming the record.
TEST_F(PanelCloseTest, TheProjectClosingClosesItWithoutAskingAgain)
{
    ASSERT_NO_FATAL_FAILURE(Recording());
    services.prompt.ExpectText("計測パネルを閉じたため", fw::IDOK);
    ASSERT_TRUE(panel->Close(false));
    EXPECT_EQ(services.prompt.Prompts().size(), 1u) << services.prompt.Problems();
}

} // namespace
