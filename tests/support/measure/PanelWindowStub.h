#pragma once

// A measurement panel's window and questions for programs that run the
// panel without its windows: nothing shown, every question cancelled, no
// transfer run. A user derives from them and overrides what it watches or
// answers.

#include "measure/model/poll/PanelQuestions.h"
#include "measure/model/poll/PanelWindow.h"

namespace kivtest {

class PanelWindowStub : public IPanelWindow {
public:
    void ShowWaitingText(bool) override {}
    void UpdateTriggerStatus(const fw::COleDateTime&, double, int) override {}
    void ClearTriggerStatus() override {}
    void ShowRecordCount(int) override {}
    void ShowElapsedTime(const fw::COleDateTimeSpan&) override {}
    void UpdateCfStatus(int) override {}
    void UpdateStartButton() override {}
    void PhaseChanged() override {}
    void RedrawMonitor() override {}
    void RefreshAlarms(bool) override {}
    void ResetAlarmSound() override {}
    void PlayAlarmSound() override {}
    void CancelOpenDialog() override {}
    void ClosePanel() override {}
    void ClosePanelNow() override {}
};

class PanelQuestionsStub : public IPanelQuestions {
public:
    int AskDataTriggerStart(bool) override { return 0; }
    int AskFreeRunStart() override { return 0; }
    int AskComparatorReference() override { return -1; }
    int AskCycleCount(int&) override { return -1; }
    bool SelectDeleteCardFiles() override { return false; }
    int RunTransfer(CBoxArray::FileVectors&, int, bool) override { return 0; }
};

} // namespace kivtest
