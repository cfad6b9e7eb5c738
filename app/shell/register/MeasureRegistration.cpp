/*
 * Gives the measurement panel its way to the main frame, the application's settings and options,
 * the measurement link and the alarm dialog, through small adapters installed at start-up. The
 * bar, sound, link and option adapters look up the frame or the application at each call, so a
 * call made while it is absent does nothing or returns a default. Most values pass straight
 * through; trigger times and elapsed spans become plain numbers of days. Registration also hands
 * the monitor and panel records to the settings, which works only if the application object
 * already exists.
 */
#include "app/shell/register/SubsystemRegistration.h"

#include "app/shell/KIV5980App.h"
#include "app/shell/MainFrame.h"
#include "framework/core/ServiceSlot.h"
#include "docbase/settings/AppSettings.h"
#include "docbase/settings/MoniterPrf.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StaticInstall.h"
#include "instrument/ContinueQuestion.h"
#include "common/calc/MoniCalcuDataTank.h"
#include "measure/model/monitor/PanelPrf.h"
#include "measure/views/dialogs/ArarmSetDlg.h"
#include "measure/views/panel/MeasureCommands.h"
#include "measure/views/panel/AlarmSound.h"
#include "measure/views/panel/MeasureBar.h"
#include "measure/views/panel/MeasureLink.h"
#include "measure/views/panel/MeasureOptions.h"
#include "measure/views/panel/ProgramPanelSettings.h"
#include "measure/views/panel/TLimitMessDlg.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"

#include <optional>

namespace {

// Null while there is no application object, so the result must be tested before use.
CAppSettings* ProgramSettings()
{
    CKIV5980App* app = GetKivApp();
    return app ? &app->Settings() : nullptr;
}

// The panel fills the main frame's measurement bar while the frame is up.
class CMainFrameMeasureBar final : public IMeasureBar {
public:
    void ShowWaitingText(bool on) override
    {
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowWaitingText(on);
    }
    void UpdateTriggerStatus(const fw::COleDateTime& start, double days, int code) override
    {
        CMainFrame* frame = GetMainFrame();
        if (!frame)
            return;
        // The date's number is read only when its status is valid; otherwise both times go out as
        // 0.0. The end also stays 0.0 when the length is not positive. A start of 45000.25 with
        // 0.5 days gives 45000.25 and 45000.75, and with 0 days it gives 45000.25 and 0.0.
        const bool valid = start.GetStatus() == fw::COleDateTime::valid;
        const double from = valid ? start.m_dt : 0.0;
        frame->UpdateTriggerStatus(from, valid && days > 0 ? from + days : 0.0, code);
    }
    void ClearTriggerStatus() override
    {
        // Both times are 0.0, the same values an invalid start produces above, and -1 takes the
        // place of a trigger code.
        if (CMainFrame* frame = GetMainFrame())
            frame->UpdateTriggerStatus(0.0, 0.0, -1);
    }
    void ShowRecordCount(int count, bool writing) override
    {
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowRecordCount(count, writing);
    }
    void ShowElapsedTime(const fw::COleDateTimeSpan& span, bool writing) override
    {
        // The first argument is fixed at 0.0 and the length goes in as days, so a span of 90
        // minutes arrives as 0.0625.
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowElapsedTime(0.0, span.m_span, writing);
    }
    void UpdateCfStatus(int unitsMode, const CBoxArray* system) override
    {
        if (CMainFrame* frame = GetMainFrame())
            frame->UpdateCfStatus(unitsMode, system);
    }
    void PanelOpened(const CBoxArray& system) override
    {
        // Two or more boxes count as a multiple unit; one box, or an empty system, does not.
        if (CMainFrame* frame = GetMainFrame())
            frame->SetMultiUnit(system.GetBoxCount() > 1);
    }
    void Reset() override
    {
        if (CMainFrame* frame = GetMainFrame())
            frame->ResetDialogBar();
    }
};

// The application's settings sound the alarm.
class CAppAlarmSound final : public IAlarmSound {
public:
    void Raise(int16_t level) override
    {
        // Without settings the level is dropped, not kept for a later call.
        if (CAppSettings* settings = ProgramSettings())
            settings->RaiseAlarmSound(level);
    }
    void Reset() override
    {
        if (CAppSettings* settings = ProgramSettings())
            settings->ResetAlarmSound();
    }
    void Play() override
    {
        if (CAppSettings* settings = ProgramSettings())
            settings->PlayAlarmSound();
    }
};

// The application owns the one link and remembers the project it connects.
class CAppMeasureLink final : public IMeasureLink {
public:
    CMeterInterface* Create(const CMeterInterfacePrf& profile) override
    {
        // The link stays with the application, so a caller gives the pointer up through Release
        // and does not delete it. Without an application the result is null.
        CKIV5980App* app = GetKivApp();
        return app ? app->CreateMeterInterface(profile) : nullptr;
    }
    void Release() override
    {
        if (CKIV5980App* app = GetKivApp())
            app->ReleaseMeterInterface();
    }
    void RememberConnectedProject(CKIV5980Doc& project) override
    {
        // The project goes in by address, so the application refers to the caller's own object and
        // not to a copy.
        if (CKIV5980App* app = GetKivApp())
            app->SetConnectedProject(&project);
    }
};

// The application keeps the measurement options.
class CAppMeasureOptions final : public IMeasureOptionStore {
public:
    MeasureOptions Get() override
    {
        // Without an application the caller gets the options as MeasureOptions initialises them.
        MeasureOptions options;
        if (CKIV5980App* app = GetKivApp()) {
            options.dontSave = app->m_bDontSaveData;
            options.recordHistory = app->m_bSaveMaxMinHistory;
            options.deleteCardFiles = app->m_bDeleteCardFiles;
        }
        return options;
    }
    void Set(const MeasureOptions& options) override
    {
        if (CKIV5980App* app = GetKivApp()) {
            app->m_bDontSaveData = options.dontSave;
            app->m_bSaveMaxMinHistory = options.recordHistory;
            app->m_bDeleteCardFiles = options.deleteCardFiles;
        }
    }
};

// "アラーム設定..." with the panel's polling paused around the dialog.
class CAppAlarmSettingsDialog final : public IAlarmSettingsDialog {
public:
    bool Run(AlarmSettingsFields& fields) override
    {
        // Declared before the dialog, so polling resumes only after the fields are copied back and
        // the dialog object is destroyed, on OK and on Cancel alike.
        const CPollingPause paused;
        CArarmSetDlg dialog(GetMainFrame());
        dialog.m_bSoundOn = fields.soundOn;
        dialog.m_bUseSoundFile = fields.useSoundFile;
        dialog.m_strSoundFile = fields.soundFile;
        dialog.m_bAutoReset = fields.autoReset;
        const bool ok = dialog.DoModal() == fw::IDOK;
        // The caller's fields change only on OK; after Cancel they still hold the values the
        // dialog started with.
        if (ok) {
            fields.soundOn = dialog.m_bSoundOn;
            fields.useSoundFile = dialog.m_bUseSoundFile;
            fields.soundFile = dialog.m_strSoundFile;
            fields.autoReset = dialog.m_bAutoReset;
        }
        return ok;
    }
};

} // namespace

FW_START_UP_CODE void RegisterMeasureSubsystem()
{
    // Static because only its address is handed over, and the object must still exist after this
    // function returns.
    static CTimeLimitQuestion question;
    InstallContinueQuestion(&question);
    fw::InstallStatic<IMeasureBar, CMainFrameMeasureBar>();
    fw::InstallStatic<IAlarmSound, CAppAlarmSound>();
    fw::InstallStatic<IMeasureLink, CAppMeasureLink>();
    fw::InstallStatic<IMeasureOptionStore, CAppMeasureOptions>();
    // The reference is kept because the two profile records below are built on the monitor and
    // panel members of this one object. The panel and the profile thus work on the same settings.
    CProgramPanelSettings& panelSettings = fw::InstallStatic<CProgramPanelSettings>();
    fw::InstallStatic<IAlarmSettingsDialog, CAppAlarmSettingsDialog>();
    // The application keeps the monitor settings and the panel type in its
    // profile, in its order of sections.
    if (CKIV5980App* app = GetKivApp()) {
        // The settings receive pointers to these records, so they too must outlive the function.
        // Without an application at this point they are neither built nor set.
        static CProfileRecordRef<CMoniterPrf> monitorRecord(panelSettings.monitor);
        static CProfileRecordRef<CPanelPrf> panelRecord(panelSettings.panel);
        app->Settings().SetMonitorRecord(&monitorRecord);
        app->Settings().SetPanelRecord(&panelRecord);
    }
    fw::RegisterClass(FW_RUNTIME_CLASS(CMoniCalcuDataTank));
    CMeasureCommands& commands = fw::InstallStatic<CMeasureCommands>();
    // Both members are functions, not stored pointers, so the main frame may be created after this
    // registration and the active document is looked up afresh each time. Without a frame both
    // give null.
    commands.owner = []() -> fw::CWnd* { return GetMainFrame(); };
    commands.activeDocument = []() -> fw::CDocument* {
        CMainFrame* frame = GetMainFrame();
        return frame ? frame->GetActiveDocument() : nullptr;
    };
}
