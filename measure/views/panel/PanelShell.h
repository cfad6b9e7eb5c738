#pragma once

// What the measurement panel's windows need of the program around them:
// the link to the instruments, the main frame's measurement bar, the
// alarm sound and the application's options. The program installs it
// (fw::Install<IPanelShell>) and serves every hook; PanelShell() before that
// is a fault and throws std::logic_error.

#include "framework/core/CString.h"
#include "framework/core/DateTime.h"

#include <cstdint>

class CBoxArray;
class CMoniterPrf;
class CPanelPrf;
class CMeterInterface;
class CMeterInterfacePrf;
class CKIV5980Doc;

// The application's measurement options the main frame's option dialogs
// edit.
struct MeasureOptions {
    int32_t dontSave = 0;
    int32_t recordHistory = 0;
    int32_t deleteCardFiles = 0;
};

struct IPanelShell {
    virtual ~IPanelShell() = default;
    // The application's link object for the profile; null when none.
    virtual CMeterInterface* CreateLink(const CMeterInterfacePrf& profile) = 0;
    virtual void ReleaseLink() = 0;
    // Measurement bar of the main frame.
    virtual void ShowWaitingText(bool on) = 0;
    virtual void UpdateTriggerStatus(const fw::COleDateTime& start, double days, int code) = 0;
    virtual void ClearTriggerStatus() = 0;
    virtual void ShowRecordCount(int count, bool writing) = 0;
    virtual void ShowElapsedTime(const fw::COleDateTimeSpan& span, bool writing) = 0;
    virtual void UpdateCfStatus(int unitsMode, const CBoxArray* system) = 0;
    // Measurement hint to every graph document.
    virtual void SendGraphHint(int hint, CKIV5980Doc* doc) = 0;
    // The application's alarm sound.
    virtual void RaiseAlarmSound(int16_t level) = 0;
    virtual void ResetAlarmSound() = 0;
    virtual void PlayAlarmSound() = 0;
    // Options.
    virtual bool DontSaveAutomatically() = 0;
    virtual bool RecordHistoryWithoutSave() = 0;
    virtual bool DeleteCardFilesAfterFetch() = 0;
    virtual MeasureOptions GetMeasureOptions() = 0;
    virtual void SetMeasureOptions(const MeasureOptions& options) = 0;
    // The project whose control units the program is connected to.
    virtual void SetConnectedProject(CKIV5980Doc* project) = 0;
    // The panel window has closed: the measurement bar starts afresh.
    virtual void OnPanelClosed() = 0;
    // The application's monitor settings and panel type, which its profile
    // keeps.
    virtual CMoniterPrf& AppMonitorPrf() = 0;
    virtual CPanelPrf& AppPanelPrf() = 0;
};

IPanelShell& PanelShell();
