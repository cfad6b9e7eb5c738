#pragma once

// What the views serve the measurement panel over a project, its window
// and its questions: the main frame's measurement bar and the program's
// alarm sound, the panel window's own parts (monitor, alarm rows, start
// button, closing), the start dialogs of the automatic modes and the
// transfer dialog for each finished record.

#include "measure/model/poll/PanelQuestions.h"
#include "measure/model/poll/PanelWindow.h"

#include <functional>

class CKIV5980Doc;

class CProjectPanelViews final : public IPanelWindow, public IPanelQuestions {
public:
    explicit CProjectPanelViews(CKIV5980Doc& doc) : m_doc(doc) {}

    CKIV5980Doc& Document() { return m_doc; }
    // The panel window's part: repaint the monitor, rebuild the alarm
    // rows, close the window and cancel its open dialog.
    std::function<void()> redrawMonitor;
    std::function<void(bool)> refreshAlarms;
    std::function<void()> closePanel;
    std::function<void()> closePanelNow;
    std::function<void()> cancelDialog;
    std::function<void()> updateStartButton;
    // The card's select-and-delete dialog over the panel window.
    std::function<bool()> selectDeleteCardFiles;

    void ShowWaitingText(bool on) override;
    void UpdateTriggerStatus(const fw::COleDateTime& start, double days, int code) override;
    void ClearTriggerStatus() override;
    void ShowRecordCount(int count) override;
    void ShowElapsedTime(const fw::COleDateTimeSpan& span) override;
    void UpdateCfStatus(int unitsMode) override;
    void UpdateStartButton() override;
    void PhaseChanged() override;
    void RedrawMonitor() override;
    void RefreshAlarms(bool sound) override;
    void ResetAlarmSound() override;
    void PlayAlarmSound() override;
    void CancelOpenDialog() override;
    void ClosePanel() override;
    void ClosePanelNow() override;

    int AskDataTriggerStart(bool continuousTrigger) override;
    int AskFreeRunStart() override;
    int AskComparatorReference() override;
    int AskCycleCount(int& count) override;
    bool SelectDeleteCardFiles() override;
    int RunTransfer(CBoxArray::FileVectors& lists, int mode, bool deleteAfter) override;

private:
    bool Writing();

    CKIV5980Doc& m_doc;
};
