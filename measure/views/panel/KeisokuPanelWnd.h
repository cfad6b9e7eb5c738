#pragma once

#include <array>
#include <functional>

// The floating measurement panel of one project: the start button, the
// project name, the clock, the automatic-measurement menu, monitoring,
// monitor settings and peak reset along the top, the monitor grid below.
// It owns the panel's state and worker (CKeisokuPanel) and shows what the
// poll cycle finds.

#include "docbase/resources/MeasureCommandIds.h"
#include "framework/ui/DialogBar.h"
#include "framework/ui/MiniFrameWnd.h"
#include "measure/model/poll/KeisokuPanel.h"
#include "measure/views/panel/MoniterGrid.h"
#include "measure/views/panel/ProjectPanelViews.h"

#include <memory>

class CKIV5980Doc;
class CArarmFrame;
class CMoniterFrame;

class CKeisokuPanelWnd : public fw::CMiniFrameWnd {
    FW_DECLARE_DYNAMIC(CKeisokuPanelWnd)
    FW_DECLARE_COMMANDS()
public:
    static constexpr unsigned kIdsTitle = 445;
    static constexpr unsigned kBarId = 32914;
    static constexpr unsigned kTimerId = 197;
    static constexpr int kIdClock = 1192;

    CKeisokuPanelWnd(CKIV5980Doc& doc, CArarmFrame* alarms);
    ~CKeisokuPanelWnd() override;

    // Makes the window and joins what the units do; false when it could
    // not be made or the panel aborted at once.
    bool Open(fw::CWnd* owner);
    CKeisokuPanel& KeisokuPanel() { return *m_panel; }
    CKIV5980Doc& Document() { return m_views.Document(); }
    CMoniterGrid& Grid() { return m_grid; }
    // The main frame's separate monitor panel, which shows this panel's
    // project while it is open (null: none).
    void SetMonitorFrame(CMoniterFrame* frame);
    // Shows the monitor grid for panel type 0 only and fits the window.
    void ApplyPanelType();

    void OnTimer(unsigned id) override;
    // The close box, the menu command and the abort path: the project asks
    // whether the panel may close while it measures.
    void OnClose() override;
    // Closes without asking when `ask` is false (the project closing has
    // asked already).
    void Shut(bool ask);
    void UpdateStartButton();

    // The command handlers, also reached from the main frame.
    void OnStart() { Command(&CKeisokuPanel::OnStart); }
    void OnMonitoring() { Command(&CKeisokuPanel::ToggleMonitoring); }
    void OnPeakReset() { Command(&CKeisokuPanel::ResetPeaks); }
    // The monitor settings dialog; on OK the settings go to the project
    // and the application with the polling paused.
    void OnMonitorSettings();
    void OnDataTrigger() { Command(&CKeisokuPanel::OnDataTrigger); }
    void OnInterval() { Command(&CKeisokuPanel::OnInterval); }
    void OnComparator() { Command(&CKeisokuPanel::OnDataComparator); }
    void OnCycleTrigger() { Command(&CKeisokuPanel::OnCycleTrigger); }
    void OnFreeRun() { Command(&CKeisokuPanel::OnFreeRun); }
    void OnProgram() { Command(&CKeisokuPanel::OnProgramMeasure); }
    void OnShowProject();
    void OnAutoMenu();
    void OnUpdateAutoMenu(fw::CCmdUI* ui);
    void OnUpdateStart(fw::CCmdUI* ui);
    void OnUpdateMonitoring(fw::CCmdUI* ui);
    void OnUpdatePeakReset(fw::CCmdUI* ui);
    void OnUpdateDataTrigger(fw::CCmdUI* ui);
    void OnUpdateInterval(fw::CCmdUI* ui);
    void OnUpdateComparator(fw::CCmdUI* ui);
    void OnUpdateCycleTrigger(fw::CCmdUI* ui);
    void OnUpdateFreeRun(fw::CCmdUI* ui);
    void OnUpdateProgram(fw::CCmdUI* ui);
    void OnUpdateAlways(fw::CCmdUI* ui) { ui->Enable(true); }
    void OnReadCard();
    void OnDeleteCard();
    void OnRecordData();
    void OnBalance();
    void OnCalibrationOutput();
    // Enabled while no measurement runs.
    void OnUpdateIdle(fw::CCmdUI* ui);
    void OnUpdateCardCommand(fw::CCmdUI* ui);
    void OnUpdateRecordData(fw::CCmdUI* ui);
    void OnUpdateCalibrationOutput(fw::CCmdUI* ui);

private:
    void BuildBar(fw::DialogBuilder& b);
    // A command of the panel's own; none runs once the panel closes, and
    // each leaves the panel in the phase it put it in.
    void Command(void (CKeisokuPanel::*command)());
    bool Live(fw::CCmdUI* ui);
    bool FreeRunArmed() const { return m_panel->GetFreeRun() == CKeisokuPanel::kFreeRunArmed; }
    double MeasureSeconds();
    // The rules of the commands that a key reaches as well as the menu.
    bool RecordDataAllowed();
    bool CalibrationOutputAllowed();
    // The select-and-delete dialog with every time in full.
    bool SelectDeleteCardFiles();
    // Polling stopped around a card or unit operation; the panel aborts
    // when the operation answers false, as it cannot go on with the units.
    void BetweenPolls(const std::function<bool()>& operation);

    CProjectPanelViews m_views;
    std::unique_ptr<CKeisokuPanel> m_panel;
    CArarmFrame* m_alarms;
    CMoniterFrame* m_monitor = nullptr;
    fw::CDialogBar m_bar;
    CMoniterGrid m_grid;
    bool m_closing = false;
};
