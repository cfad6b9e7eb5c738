/*
 * Answers a panel's calls with fixed, neutral results, so its polling can run against a real box
 * array while nothing is drawn, asked or transferred. The box array comes from the caller, whereas
 * the monitor settings and trend data live in the stub as public members. The panel gets these by
 * reference or pointer, so what a test writes to them is what the panel reads next.
 */
#pragma once

// A measurement panel's host without a project or windows, for programs
// that run the panel's polling alone: the one measuring system, no steps
// to add, no questions answered yes, no automatic modes set up. A user
// derives from it and overrides what it watches.

#include "docbase/settings/MoniterPrf.h"
#include "common/calc/MoniSPTankData.h"
#include "measure/model/poll/PanelHost.h"

namespace kivtest {

class PanelHostStub : public IPanelHost {
public:
    // Keeps only a reference, so the box array must outlive the stub.
    explicit PanelHostStub(CBoxArray& system) : m_system(system) {}

    CBoxArray& System() override { return m_system; }
    const CMoniterPrf& MonitorSettings() override { return monitor; }
    CMoniSPTankData* MonitorSet() override { return &trend; }
    bool CanAddStep() override { return false; }
    std::vector<int16_t> ComparatorChannels() override { return {}; }
    bool HasChannelLimits(int) override { return false; }
    std::vector<std::pair<int16_t, int16_t>> HistogramChannels() override { return {}; }
    // Agrees to the stop, unlike the Ask methods below, which return 0 or -1 and start nothing.
    bool ConfirmStopMeasurement() override { return true; }
    void RefreshProjectViews() override {}
    bool DontSaveAutomatically() override { return false; }
    bool RecordHistoryWithoutSave() override { return false; }
    bool DeleteCardFilesAfterFetch() override { return false; }
    void SendGraphHint(int) override {}
    void ShowWaitingText(bool) override {}
    void UpdateTriggerStatus(const fw::COleDateTime&, double, int) override {}
    void ClearTriggerStatus() override {}
    void ShowRecordCount(int) override {}
    void ShowElapsedTime(const fw::COleDateTimeSpan&) override {}
    void UpdateCfStatus(int) override {}
    void UpdateStartButton() override {}
    void RedrawMonitor() override {}
    void RefreshAlarms(bool) override {}
    void ResetAlarmSound() override {}
    void PlayAlarmSound() override {}
    void CancelOpenDialog() override {}
    void ClosePanel() override {}
    // Returns 0 and leaves the file vectors as the caller passed them.
    int RunTransfer(CBoxArray::FileVectors&, int, bool) override { return 0; }
    int AskDataTriggerStart(bool) override { return 0; }
    int AskFreeRunStart() override { return 0; }
    int AskComparatorReference() override { return -1; }
    bool SelectDeleteCardFiles() override { return false; }
    void ImportHistogramData(CBoxArray::FileVectors&) override {}
    bool CheckIntervalProgram() override { return false; }
    // Reports an empty table, in keeping with StartInterval and ScheduleNextInterval, which return
    // false and leave the caller's time unchanged.
    bool IsIntervalTableEmpty() override { return true; }
    bool StartInterval(fw::COleDateTime&) override { return false; }
    bool ScheduleNextInterval(fw::COleDateTime&) override { return false; }
    bool StartComparator() override { return false; }
    bool ResetComparator(int) override { return false; }
    int CheckComparatorLimits() override { return -1; }
    bool AdvanceComparator() override { return false; }
    void EnableComparator(bool) override {}
    bool StartCycleTrigger() override { return false; }
    bool IsCycleTableEmpty() override { return true; }
    bool ResetCycleTrigger(int) override { return false; }
    // Does not write the int argument, so a caller sees the value it put there; AskCycleCount does
    // the same.
    int CheckCycleDue(int&) override { return 0; }
    bool AdvanceCycleTrigger(int) override { return false; }
    int AskCycleCount(int&) override { return -1; }

    CMoniterPrf monitor;
    CMoniSPTankData trend;

private:
    CBoxArray& m_system;
};

} // namespace kivtest
