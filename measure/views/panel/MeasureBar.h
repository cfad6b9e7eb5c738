#pragma once

// The main frame's measurement bar as the panel fills it: the waiting
// text, the trigger's start and end, the record count, the elapsed time
// and the card status. The program installs it at start-up
// (fw::Install<IMeasureBar>); MeasureBar() before that throws naming it.

#include "framework/core/DateTime.h"

class CBoxArray;

struct IMeasureBar {
    virtual ~IMeasureBar() = default;
    virtual void ShowWaitingText(bool on) = 0;
    virtual void UpdateTriggerStatus(const fw::COleDateTime& start, double days, int code) = 0;
    virtual void ClearTriggerStatus() = 0;
    virtual void ShowRecordCount(int count, bool writing) = 0;
    virtual void ShowElapsedTime(const fw::COleDateTimeSpan& span, bool writing) = 0;
    virtual void UpdateCfStatus(int unitsMode, const CBoxArray* system) = 0;
    // A panel has opened on the project of `system`: the card status
    // button serves a project of several control units.
    virtual void PanelOpened(const CBoxArray& system) = 0;
    // The panel window has closed: the bar starts afresh.
    virtual void Reset() = 0;
};

IMeasureBar& MeasureBar();
