// What the running program installs for the layers below it: the desktop's
// sound output, the measurement-mode captions, and the route of the alarm
// settings command to the panel's dialog.

#include "app/shell/MainFrame.h"
#include "app/shell/ShellIds.h"
#include "docbase/settings/PlayAlertSound.h"
#include "docbase/settings/SoundOutput.h"
#include "docview/settings/QtSoundOutput.h"
#include "framework/core/DateTime.h"
#include "framework/core/ServiceSlot.h"
#include "framework/ui/DialogBar.h"
#include "instrument/MeasureModeName.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/WaveBytes.h"

namespace {

using shelltest::ShellTest;

// The slot is checked empty, filled by Start() and emptied again by Stop(), so the output found in
// between can only come from the program's own start-up.
TEST_F(ShellTest, TheRunningProgramSoundsThroughTheDesktopAndTakesItBackAtExit)
{
    ASSERT_EQ(fw::Installed<ISoundOutput>(), nullptr);
    ASSERT_TRUE(Start());
    // The cast gives null for an output of another type, so the next check covers the kind of
    // output as well as its presence.
    auto* output = dynamic_cast<CQtSoundOutput*>(&SoundOutput());
    ASSERT_NE(output, nullptr) << "start-up installs the desktop's sound output";

    CPlayAlertSound* alert = app.Settings().GetAlertSound();
    ASSERT_NE(alert, nullptr);
    alert->m_bSoundOn = 1;
    alert->m_bUseSoundFile = 1;
    alert->m_strSoundFile = shelltest::WriteFile(dir / "alarm.wav", kivtest::SilentWave(800, 8));
    alert->Raise(1);
    app.Settings().PlayAlarmSound();
    EXPECT_EQ(output->Player().CurrentFile(), alert->m_strSoundFile) << "the alarm file reaches the player";
    // The order matters: the file has to be the player's current one first, or the empty name
    // below would prove nothing about the beep.
    alert->m_bUseSoundFile = 0;
    app.Settings().PlayAlarmSound();
    EXPECT_EQ(output->Player().CurrentFile(), "") << "the beep stops the file first";

    Stop();
    EXPECT_EQ(fw::Installed<ISoundOutput>(), nullptr);
}

TEST_F(ShellTest, TheMainFrameShowsTheModeCaptions)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    fw::COleDateTime start;
    ASSERT_TRUE(fw::FieldsToOleDate(2026, 3, 4, 5, 6, 7, start.m_dt));
    // Modes 0 to 8 inclusive, nine captions in all; SCOPED_TRACE names the mode in a failure.
    for (int mode = 0; mode <= 8; ++mode) {
        SCOPED_TRACE(mode);
        frame->UpdateTriggerStatus(start.m_dt, 0.0, mode);
        fw::CString caption;
        // The expected text comes from the same lookup for each mode, so rewording a caption does
        // not break the test. The check for an empty one keeps two blank texts from passing as
        // equal.
        GetMeasureModeName(static_cast<unsigned>(mode), caption);
        EXPECT_FALSE(caption.IsEmpty());
        EXPECT_EQ(frame->DialogBar().GetDlgItemText(IDC_MEASURE_MODE), caption);
    }
}

TEST_F(ShellTest, TheAlarmSettingsCommandRunsThePanelsDialog)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    // Stands in for the panel's dialog: it counts its runs, changes one field and returns true as
    // an accepted dialog would.
    struct Dialog : IAlarmSettingsDialog {
        int runs = 0;
        bool Run(AlarmSettingsFields& fields) override
        {
            ++runs;
            fields.autoReset = 0;
            return true;
        }
    } dialog;
    // Declared after the dialog, so it is destroyed first and the dialog outlives its
    // installation.
    fw::ScopedInstall<IAlarmSettingsDialog> installed(dialog);
    frame->ExecuteCommand(ID_ALARM_SETTINGS);
    EXPECT_EQ(dialog.runs, 1);
    // The 0 written into the fields by Run has to arrive in the settings.
    EXPECT_EQ(app.Settings().m_bAlarmAutoReset, 0);
}

} // namespace
