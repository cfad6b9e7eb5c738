// The alarm window's reset clears the project's latched alarms with the
// polling paused; the main frame's option commands edit the application's
// measurement options through their dialogs.

#include "tests/support/project/PollingPauseSpy.h"
#include "tests/measure/views/transfer/TransferDialogFixture.h"

#include "framework/core/Message.h"
#include "framework/core/ServiceSlot.h"
#include "measure/views/dialogs/MeasureOptionDlgs.h"
#include "measure/views/panel/ArarmFrame.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "tests/support/measure/PanelProgramStub.h"

namespace {

using appuitest::Click;

// Alarms stay latched until reset.
class LatchingHost final : public transferdlgtest::TestProjectHost {
public:
    // With false here an alarm is not cleared by itself, so a latch of 0 after the reset can only
    // come from the reset.
    bool AlarmAutoReset() override { return false; }
};

// Covers two ways the user changes measurement state outside a measurement. The alarm test lets a
// polled channel raise an alarm, then resets it in the alarm window and compares the document's
// latch, the list and the number of polling pauses. The option tests send command ids to
// CMeasureCommands, as a menu would, and compare the shared options with the menu state.
class AlarmResetTest : public transferdlgtest::TransferDialogTest {
};

TEST_F(AlarmResetTest, ResetClearsTheLatchedAlarmsOnceAndAnEmptyListDoesNothing)
{
    MakeProject(1);
    LatchingHost latching;
    // The new host replaces the fixture's one while installed, so it takes over the profile the
    // project was set up with.
    latching.profile = projectHost.profile;
    fw::ScopedInstall<IProjectHost> installed(latching);
    CBoxArray& system = doc->GetBoxArray();
    ASSERT_TRUE(system.SetChannelValue(0, 1008, 1));
    ASSERT_TRUE(system.SetChannelValue(0, 1009, 1.0));
    doc->GetPanelMonitor().m_channels = {0};
    auto* alarms = new CArarmFrame();
    alarms->SetAutoDelete(true);
    ASSERT_TRUE(alarms->CreateFrame(nullptr));
    auto* wnd = new CKeisokuPanelWnd(*doc, alarms);
    wnd->SetAutoDelete(true);
    ASSERT_TRUE(wnd->Open(nullptr));
    wnd->KeisokuPanel().StopPolling();
    wnd->KeisokuPanel().SetAlarmWatch(true);
    ASSERT_TRUE(wnd->KeisokuPanel().StartPolling());
    ASSERT_TRUE(Pump([&] { return !alarms->List().Rows().empty(); }));
    // Polling stops before the reset; a further poll would find the value still above its limit
    // and could latch the alarm again.
    wnd->KeisokuPanel().StopPolling();
    EXPECT_EQ(doc->GetAlarmLatch(0), 2);

    // The polling pauses seen from here on, in the open panel's place.
    int pauses = 0;
    {
        kivtest::PollingPauseSpy counting([&pauses] { ++pauses; }, [] {});
        alarms->ResetAlarms();
        EXPECT_EQ(pauses, 1);
        EXPECT_EQ(doc->GetAlarmLatch(0), 0);
        EXPECT_TRUE(alarms->List().Rows().empty());
        // The list is empty now, so the second reset must return without pausing the polling: the
        // count stays at 1.
        alarms->ResetAlarms();
        EXPECT_EQ(pauses, 1);
    }

    wnd->OnClose();
    alarms->DestroyWindow();
    QCoreApplication::processEvents();
}

class OptionCommandsTest : public appuitest::DialogFixture {
protected:
    // The state is worked out anew at each call and returned by value, so a result taken before a
    // command does not change with it.
    fw::CCmdUI Update(unsigned id)
    {
        fw::CCmdUI ui(id);
        ui.DoUpdate(&commands);
        return ui;
    }
    void Run(unsigned id) { commands.OnCmdMsg(id, fw::CN_COMMAND, nullptr, nullptr); }

    kivtest::PanelProgramStub program;
    // A reference into the stub, not a copy: it shows what the commands write. It must be declared
    // after program, which has to be constructed first.
    MeasureOptions& options = program.options.options;
    CMeasureCommands commands;
};

TEST_F(OptionCommandsTest, AutoSaveAndCardDeleteAreEditedAndShownChecked)
{
    options.recordHistory = 1;
    EXPECT_TRUE(Update(ID_AUTO_SAVE).m_bEnabled);
    // The check mark is the inverse of the stored flag: dontSave 0 shows as checked, and 1, after
    // the dialog below, as unchecked.
    EXPECT_EQ(Update(ID_AUTO_SAVE).m_nCheck, 1);
    dialogs.On(CDontDataSaveDlg::kTemplateId, [](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemAs<fw::CButton>(CDontDataSaveDlg::kIdRecordHistory)->GetCheck(), 1);
        Click(d, CDontDataSaveDlg::kIdDontSave);
        Click(d, fw::IDOK);
        return 0;
    });
    Run(ID_AUTO_SAVE);
    EXPECT_EQ(options.dontSave, 1);
    EXPECT_EQ(options.recordHistory, 1);
    EXPECT_EQ(Update(ID_AUTO_SAVE).m_nCheck, 0);

    // Delete is chosen but the dialog is cancelled, so the option must stay 0; the same choice
    // with OK then sets it to 1.
    dialogs.On(CCfAutoDelDlg::kTemplateId, [](fw::CDialog& d) {
        Click(d, CCfAutoDelDlg::kIdDelete);
        Click(d, fw::IDCANCEL);
        return 0;
    });
    Run(ID_CARD_AUTO_DELETE);
    EXPECT_EQ(options.deleteCardFiles, 0);
    dialogs.On(CCfAutoDelDlg::kTemplateId, [](fw::CDialog& d) {
        Click(d, CCfAutoDelDlg::kIdDelete);
        Click(d, fw::IDOK);
        return 0;
    });
    Run(ID_CARD_AUTO_DELETE);
    EXPECT_EQ(options.deleteCardFiles, 1);
    EXPECT_EQ(Update(ID_CARD_AUTO_DELETE).m_nCheck, 1);
    // The automatic saving changed earlier must not be touched by the card command, since both
    // edit the same options object.
    EXPECT_EQ(options.dontSave, 1);
}

} // namespace
