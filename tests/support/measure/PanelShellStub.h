#pragma once

// A panel shell for tests that run the measurement panel without the
// program: no link, no main frame, no sound, options and records kept for
// the test. A test derives from it and overrides the hooks it watches.

#include "docbase/settings/MoniterPrf.h"
#include "measure/model/monitor/PanelPrf.h"
#include "measure/views/panel/PanelShell.h"

namespace kivtest {

class PanelShellStub : public IPanelShell {
public:
    CMeterInterface* CreateLink(const CMeterInterfacePrf&) override { return nullptr; }
    void ReleaseLink() override {}
    void ShowWaitingText(bool) override {}
    void UpdateTriggerStatus(const fw::COleDateTime&, double, int) override {}
    void ClearTriggerStatus() override {}
    void ShowRecordCount(int, bool) override {}
    void ShowElapsedTime(const fw::COleDateTimeSpan&, bool) override {}
    void UpdateCfStatus(int, const CBoxArray*) override {}
    void SendGraphHint(int, CKIV5980Doc*) override {}
    void RaiseAlarmSound(int16_t) override {}
    void ResetAlarmSound() override {}
    void PlayAlarmSound() override {}
    bool DontSaveAutomatically() override { return false; }
    bool RecordHistoryWithoutSave() override { return false; }
    bool DeleteCardFilesAfterFetch() override { return false; }
    MeasureOptions GetMeasureOptions() override { return {}; }
    void SetMeasureOptions(const MeasureOptions&) override {}
    void SetConnectedProject(CKIV5980Doc*) override {}
    void OnPanelClosed() override {}
    CMoniterPrf& AppMonitorPrf() override { return monitorPrf; }
    CPanelPrf& AppPanelPrf() override { return panelPrf; }

    CMoniterPrf monitorPrf;
    CPanelPrf panelPrf;
};

} // namespace kivtest
