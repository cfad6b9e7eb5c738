#pragma once

// What the measurement panel shows while it measures: the main frame's
// measurement bar (waiting text, trigger times and mode, record count or
// elapsed time, card state), the start button, the monitor, the alarm rows
// and their sound, and the window itself, which an aborting panel closes.

#include "framework/core/DateTime.h"

struct IPanelWindow {
    virtual ~IPanelWindow() = default;

    virtual void ShowWaitingText(bool on) = 0;
    // Start time, recording length in days (0 open), trigger-state code.
    virtual void UpdateTriggerStatus(const fw::COleDateTime& start, double days, int code) = 0;
    virtual void ClearTriggerStatus() = 0;
    virtual void ShowRecordCount(int count) = 0;
    virtual void ShowElapsedTime(const fw::COleDateTimeSpan& span) = 0;
    virtual void UpdateCfStatus(int unitsMode) = 0;
    virtual void UpdateStartButton() = 0;
    // The panel's phase changed: the start button and every command's
    // enable state follow it.
    virtual void PhaseChanged() = 0;
    virtual void RedrawMonitor() = 0;
    // The alarm window rebuilds its rows; with `sound` it raises the
    // pending alarm-sound level.
    virtual void RefreshAlarms(bool sound) = 0;
    virtual void ResetAlarmSound() = 0;
    virtual void PlayAlarmSound() = 0;
    // The open modal dialog of the panel is cancelled and the panel window
    // closes (posted, so the running handler ends first).
    virtual void CancelOpenDialog() = 0;
    virtual void ClosePanel() = 0;
    // The panel window closes now, as its close box does (its project is
    // closing and takes the measuring system with it).
    virtual void ClosePanelNow() = 0;
};
