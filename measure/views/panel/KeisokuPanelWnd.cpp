/*
 * Runs the measurement panel's window between the user and CKeisokuPanel, which holds the
 * measuring state and the polling. Callbacks set in the constructor bring poll results back to the
 * grid, the monitor frame and the alarm list, and the start button. Clicks go the other way:
 * update handlers decide what is enabled, Command runs the panel's own actions, and BetweenPolls
 * stops polling around work on cards and units. Open must succeed before the panel is usable, and
 * Shut takes everything apart in a fixed order. The flag m_closing, set by Shut, keeps commands
 * from starting during a close.
 */
#include "measure/views/panel/KeisokuPanelWnd.h"

#include "common/resources/UpdateHintIds.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/Controls.h"
#include "framework/ui/Dialog.h"
#include "framework/core/WorkInProgress.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/View.h"
#include "measure/views/dialogs/CardCommands.h"
#include "measure/model/monitor/PanelPrf.h"
#include "measure/views/monitor/MoniterFrame.h"
#include "measure/views/monitor/MoniterSetDlg.h"
#include "measure/views/panel/ArarmFrame.h"
#include "measure/views/panel/MeasureCommands.h"
#include "measure/views/panel/MeasureBar.h"
#include "measure/views/panel/ProgramPanelSettings.h"
#include "measure/views/transfer/ReadUnitData.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"

#include "framework/ui/Menu.h"

#include <QMainWindow>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <utility>

FW_IMPLEMENT_DYNAMIC(CKeisokuPanelWnd, fw::CMiniFrameWnd)

FW_BEGIN_COMMANDS(CKeisokuPanelWnd, fw::CMiniFrameWnd)
    FW_ON_COMMAND(ID_READ_CARD, &CKeisokuPanelWnd::OnReadCard)
    FW_ON_UPDATE(ID_READ_CARD, &CKeisokuPanelWnd::OnUpdateCardCommand)
    FW_ON_COMMAND(ID_DELETE_CARD, &CKeisokuPanelWnd::OnDeleteCard)
    FW_ON_UPDATE(ID_DELETE_CARD, &CKeisokuPanelWnd::OnUpdateCardCommand)
    FW_ON_COMMAND(ID_RECORD_DATA, &CKeisokuPanelWnd::OnRecordData)
    FW_ON_UPDATE(ID_RECORD_DATA, &CKeisokuPanelWnd::OnUpdateRecordData)
    FW_ON_COMMAND(ID_BALANCE, &CKeisokuPanelWnd::OnBalance)
    FW_ON_UPDATE(ID_BALANCE, &CKeisokuPanelWnd::OnUpdateIdle)
    FW_ON_COMMAND(ID_CAL_OUTPUT, &CKeisokuPanelWnd::OnCalibrationOutput)
    FW_ON_UPDATE(ID_CAL_OUTPUT, &CKeisokuPanelWnd::OnUpdateCalibrationOutput)
    FW_ON_COMMAND(ID_START, &CKeisokuPanelWnd::OnStart)
    FW_ON_UPDATE(ID_START, &CKeisokuPanelWnd::OnUpdateStart)
    FW_ON_COMMAND(ID_SHOW_PROJECT, &CKeisokuPanelWnd::OnShowProject)
    FW_ON_UPDATE(ID_SHOW_PROJECT, &CKeisokuPanelWnd::OnUpdateAlways)
    FW_ON_COMMAND(ID_AUTO_MENU, &CKeisokuPanelWnd::OnAutoMenu)
    FW_ON_UPDATE(ID_AUTO_MENU, &CKeisokuPanelWnd::OnUpdateAutoMenu)
    FW_ON_COMMAND(ID_MONITORING, &CKeisokuPanelWnd::OnMonitoring)
    FW_ON_UPDATE(ID_MONITORING, &CKeisokuPanelWnd::OnUpdateMonitoring)
    FW_ON_COMMAND(ID_MONITOR_SETTINGS, &CKeisokuPanelWnd::OnMonitorSettings)
    FW_ON_UPDATE(ID_MONITOR_SETTINGS, &CKeisokuPanelWnd::OnUpdateAlways)
    FW_ON_COMMAND(ID_PEAK_RESET, &CKeisokuPanelWnd::OnPeakReset)
    FW_ON_UPDATE(ID_PEAK_RESET, &CKeisokuPanelWnd::OnUpdatePeakReset)
    FW_ON_COMMAND(ID_DATA_TRIGGER, &CKeisokuPanelWnd::OnDataTrigger)
    FW_ON_UPDATE(ID_DATA_TRIGGER, &CKeisokuPanelWnd::OnUpdateDataTrigger)
    FW_ON_COMMAND(ID_INTERVAL, &CKeisokuPanelWnd::OnInterval)
    FW_ON_UPDATE(ID_INTERVAL, &CKeisokuPanelWnd::OnUpdateInterval)
    FW_ON_COMMAND(ID_COMPARATOR, &CKeisokuPanelWnd::OnComparator)
    FW_ON_UPDATE(ID_COMPARATOR, &CKeisokuPanelWnd::OnUpdateComparator)
    FW_ON_COMMAND(ID_CYCLE_TRIGGER, &CKeisokuPanelWnd::OnCycleTrigger)
    FW_ON_UPDATE(ID_CYCLE_TRIGGER, &CKeisokuPanelWnd::OnUpdateCycleTrigger)
    FW_ON_COMMAND(ID_FREE_RUN, &CKeisokuPanelWnd::OnFreeRun)
    FW_ON_UPDATE(ID_FREE_RUN, &CKeisokuPanelWnd::OnUpdateFreeRun)
    FW_ON_COMMAND(ID_PROGRAM, &CKeisokuPanelWnd::OnProgram)
    FW_ON_UPDATE(ID_PROGRAM, &CKeisokuPanelWnd::OnUpdateProgram)
FW_END_COMMANDS

namespace {

constexpr unsigned kIdsHighSpeedTitle = 432;
// The unit speed class that gets its own window title, never allows free run, and allows a program
// only with save mode 1.
constexpr int kHighSpeedClass = 2;
// Shortest measuring time for free run and program measuring, the bound included: 10 s is
// accepted, 9.9 s is not.
constexpr double kMinAutoSeconds = 10;
// The panel's height with the monitor grid inside.
constexpr int kPanelHeight = 260;

} // namespace

// m_views is declared before m_panel, so it exists when the panel is built on it and outlives the
// panel on destruction. The callbacks capture this window and must not be called once it is gone.
// `alarms` may be null; the alarm callback and Shut both test for it.
CKeisokuPanelWnd::CKeisokuPanelWnd(CKIV5980Doc& doc, CArarmFrame* alarms) : m_views(doc), m_alarms(alarms)
{
    m_panel = std::make_unique<CKeisokuPanel>(doc, m_views, m_views);
    m_views.redrawMonitor = [this] {
        // The type is read at every call, so a change made in the settings dialog counts from the
        // next redraw. The widget tests let a redraw pass without effect while the target has no
        // window.
        const int type = ProgramPanelSettings().panel.m_nType;
        if (type == CPanelPrf::kInPanel && m_grid.Widget())
            m_grid.RedrawPanes();
        else if (type == CPanelPrf::kMonitorPanel && m_monitor && m_monitor->View().Widget())
            m_monitor->View().RedrawPanes();
    };
    m_views.refreshAlarms = [this](bool sound) {
        if (m_alarms)
            m_alarms->UpdateAlarms(sound);
    };
    // Posting lets the caller, which may be deep inside the panel's own code, return before the
    // window closes. closePanelNow below runs Shut within the call instead and does not ask.
    m_views.closePanel = [this] {
        if (GetSafeHwnd())
            fw::PostMessage(GetSafeHwnd(), fw::WM_CLOSE, 0, 0);
    };
    m_views.closePanelNow = [this] { Shut(false); };
    // Ends only the topmost modal dialog, as if it had been cancelled; without one nothing
    // happens.
    m_views.cancelDialog = [] {
        if (fw::CDialog* dialog = fw::TopModalDialog())
            dialog->EndDialog(fw::IDCANCEL);
    };
    m_views.updateStartButton = [this] { UpdateStartButton(); };
    m_views.selectDeleteCardFiles = [this] { return SelectDeleteCardFiles(); };
    if (m_alarms)
        m_alarms->SetDocument(&doc);
}

CKeisokuPanelWnd::~CKeisokuPanelWnd()
{
    // Polling stops first because its callbacks draw into m_grid, and members go in reverse order
    // of declaration: the grid would be destroyed before the panel that still polls.
    m_panel->StopPolling();
    m_grid.Attach(nullptr);
    // The monitor panel is let go in OnClose: at shut-down it may be gone
    // before this window.
}

// A frame being replaced lets go of the project first, so two frames never show it through this
// window. Passing null only detaches; passing the same frame again just sets its document anew.
void CKeisokuPanelWnd::SetMonitorFrame(CMoniterFrame* frame)
{
    if (m_monitor && m_monitor != frame)
        m_monitor->SetDocument(nullptr);
    m_monitor = frame;
    if (m_monitor)
        m_monitor->SetDocument(&Document());
}

void CKeisokuPanelWnd::ApplyPanelType()
{
    QWidget* grid = m_grid.Widget();
    QWidget* frame = Widget();
    // Open calls this after both widgets are made; before that there is nothing to fit.
    if (!grid || !frame)
        return;
    const bool inPanel = ProgramPanelSettings().panel.m_nType == CPanelPrf::kInPanel;
    // Leaves a window that already has the right layout at the size the user gave it. isVisibleTo
    // is used because Open calls this before the window is shown, when isVisible would still
    // answer false for the grid.
    if (grid->isVisibleTo(frame) == inPanel && frame->height() > 0)
        return;
    // With the grid, the height only grows: 180 becomes 260, while 400 stays. Without it, the
    // window shrinks to the smallest height its layout suggests. The width is kept in both cases.
    grid->setVisible(inPanel);
    if (inPanel)
        frame->resize(frame->width(), std::max(frame->height(), kPanelHeight));
    else
        frame->resize(frame->width(), frame->minimumSizeHint().height());
}

void CKeisokuPanelWnd::OnMonitorSettings()
{
    CMoniterSetDlg dialog(Document(), this);
    dialog.m_nPanelType = ProgramPanelSettings().panel.m_nType;
    // The dialog runs its own message loop, so a close can begin while it is open; its settings
    // are then dropped.
    if (dialog.DoModal() != fw::IDOK || m_closing)
        return;
    // Remembered before the stop, so that polling resumes at the end only if it was running when
    // the dialog was accepted.
    const bool ran = m_panel->HasWorker();
    m_panel->StopPolling();
    // The grid is what watches the monitored channels, so the settings go
    // in without the document's own use counts, which would stand beside
    // the grid's and outlive the panel.
    m_grid.Attach(nullptr);
    Document().GetPanelMonitor() = dialog.Settings();
    Document().SetModifiedFlag(true);
    // The project takes the dialog's settings whole, the application only their CMoniterPrf part.
    ProgramPanelSettings().monitor = static_cast<const CMoniterPrf&>(dialog.Settings());
    ProgramPanelSettings().panel.m_nType = dialog.m_nPanelType;
    // Attached again only now, so that the grid starts watching from the new channel list and not
    // from the old one.
    m_grid.Attach(&Document());
    if (m_monitor) {
        m_monitor->ApplySettings(true);
        m_monitor->FitToView();
    }
    // Both calls read the panel type stored above: this one shows or hides the grid here, the next
    // one the separate monitor frame.
    ApplyPanelType();
    MeasureCommands().SyncMonitorPanel();
    // Polling that ran before but cannot be started again aborts the panel, rather than leaving it
    // open without fresh values.
    if (ran && !m_panel->StartPolling())
        m_panel->AbortPanel();
}

// Run by m_bar.Create from Open. The texts are those known at that moment: UpdateStartButton and
// OnTimer replace the start text and the clock later, found again by their ids.
void CKeisokuPanelWnd::BuildBar(fw::DialogBuilder& b)
{
    b.Button(ID_START, m_panel->StartButtonText(), true);
    b.Button(ID_SHOW_PROJECT, Document().GetTitle());
    b.Static(kIdClock, "00:00:00");
    b.Button(ID_AUTO_MENU, "自動計測▼");
    b.Check(ID_MONITORING, "ﾓﾆﾀﾘﾝｸﾞ");
    b.Button(ID_MONITOR_SETTINGS, "ﾓﾆﾀ設定");
    b.Button(ID_PEAK_RESET, "P.R");
}

// The steps build on each other: window, bar, grid, then the panel state. On failure nothing is
// undone here; the caller looks at Widget() to see whether a window exists that must close by
// itself or an object it has to delete.
bool CKeisokuPanelWnd::Open(fw::CWnd* owner)
{
    if (!CreateMini(fw::LoadStringText(kIdsTitle), owner, fw::CRect(0, 0, 420, 260)))
        return false;
    if (!m_bar.Create(this, [this](fw::DialogBuilder& b) { BuildBar(b); }, kBarId))
        return false;
    if (!m_grid.Create(fw::CRect(0, 0, 400, 200), this, 1187))
        return false;
    if (MainWindow())
        MainWindow()->setCentralWidget(m_grid.Widget());
    m_grid.Attach(&Document());
    // Firing twice a second keeps the displayed second at most about half a second late.
    SetTimer(kTimerId, 500);
    // Called once by hand so the clock does not show 00:00:00 until the first tick.
    OnTimer(kTimerId);
    if (m_panel->GetUnitSpeedClass() == kHighSpeedClass)
        SetWindowText(fw::LoadStringText(kIdsHighSpeedTitle));
    // Monitoring begins switched on only if the project has at least one monitored channel. It is
    // set before InitPanelState, so the panel starts with it.
    m_panel->SetMonitoring(!Document().GetPanelMonitor().m_channels.empty());
    if (!m_panel->InitPanelState())
        return false;
    // Asked a second time after InitPanelState, so that a speed class known only from then on
    // still gets its title.
    if (m_panel->GetUnitSpeedClass() == kHighSpeedClass)
        SetWindowText(fw::LoadStringText(kIdsHighSpeedTitle));
    // The bar was built before InitPanelState, so the button text is fetched again for the state
    // the panel is now in.
    UpdateStartButton();
    ApplyPanelType();
    CenterWindow();
    ShowWindow(fw::SW_SHOW);
    return true;
}

void CKeisokuPanelWnd::OnTimer(unsigned id)
{
    if (id != kTimerId)
        return;
    if (fw::CWnd* clock = m_bar.GetDlgItem(kIdClock))
        clock->SetWindowText(fw::COleDateTime::GetCurrentTime().Format("%H:%M:%S"));
}

// Call this whenever something the button's text depends on has changed; it does nothing while the
// bar has no such button.
void CKeisokuPanelWnd::UpdateStartButton()
{
    if (fw::CWnd* button = m_bar.GetDlgItem(static_cast<int>(ID_START)))
        button->SetWindowText(m_panel->StartButtonText());
}

void CKeisokuPanelWnd::OnClose()
{
    Shut(true);
}

void CKeisokuPanelWnd::Shut(bool ask)
{
    // A second request while the first one asks is the same close.
    if (m_closing)
        return;
    // Set before asking, since the question can let further messages in. It is cleared only when
    // the project refuses the close; after that point it stays set, and Live, Command and
    // BetweenPolls turn everything away.
    m_closing = true;
    if (!m_panel->Close(ask)) {
        m_closing = false;
        return;
    }
    // From here the close is final. The timer, the grid, the alarm list and the monitor frame let
    // go of the project while this window and its document reference still exist.
    KillTimer(kTimerId);
    m_grid.Attach(nullptr);
    if (m_alarms)
        m_alarms->SetDocument(nullptr);
    if (m_monitor)
        m_monitor->SetDocument(nullptr);
    // The panel is forgotten first: the bar, the views and the graph pages
    // then see no panel on the project (its set-up commands free again).
    MeasureCommands().OnKeisokuPanelClosed();
    MeasureBar().Reset();
    CKIV5980Doc& doc = Document();
    // The project's own views come first, then all graph documents, which get the project along
    // with the hint so they can tell whose panel has closed.
    doc.UpdateAllViews(nullptr, kHintPanelClosed);
    CUpdateDataDoc closed(&doc);
    ProjectHost().UpdateAllGraphDocs(kHintPanelClosed, &closed);
    // Kept as the last step: with auto-delete set by the opener, the object may go together with
    // its window.
    DestroyWindow();
}

// Brings up the frame of the project's first view; a project without views is left as it is.
void CKeisokuPanelWnd::OnShowProject()
{
    fw::POSITION pos = Document().GetFirstViewPosition();
    fw::CView* view = pos ? Document().GetNextView(pos) : nullptr;
    if (!view)
        return;
    if (fw::CFrameWnd* frame = view->GetParentFrame())
        frame->ActivateFrame();
}

void CKeisokuPanelWnd::OnAutoMenu()
{
    fw::CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The interval, comparator and cycle-trigger modes are not offered in
    // any popup of the program; their commands stay for the main menu.
    const std::pair<unsigned, const char*> items[] = {
        {ID_FREE_RUN, "フリーラン..."}, {ID_DATA_TRIGGER, "ﾃﾞｰﾀﾄﾘｶﾞ..."}, {ID_PROGRAM, "プログラム計測"}};
    for (const auto& [id, text] : items)
        menu.AppendMenu(fw::MF_STRING, id, text);
    // Runs the update handlers on the new menu, which gives the three items their enabled and
    // checked states before they are shown.
    OnInitMenuPopup(&menu, 0, false);
    // The menu opens at the button's lower left corner: a button 24 high at screen position (100,
    // 50) gives (100, 74). Without a button widget the point stays at (0, 0).
    QPoint at;
    if (fw::CWnd* button = m_bar.GetDlgItem(static_cast<int>(ID_AUTO_MENU)); button && button->Widget())
        at = button->Widget()->mapToGlobal(QPoint(0, button->Widget()->height()));
    // TPM_RETURNCMD makes the call return the chosen id instead of sending the command; 0 means
    // the menu was dismissed.
    const unsigned chosen = menu.TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON | fw::TPM_RETURNCMD, at.x(),
                                                at.y(), this);
    if (chosen != 0)
        ExecuteCommand(chosen);
}

void CKeisokuPanelWnd::OnUpdateAutoMenu(fw::CCmdUI* ui)
{
    if (!Live(ui))
        return;
    // An automatic mode that is set but not measuring leaves the button enabled, so the menu can
    // still be opened to change it.
    ui->Enable(!m_panel->IsMeasuring() && m_panel->GetProgram() != 1);
    ui->SetCheck(m_panel->IsAutoMeasuring() ? 1 : 0);
}

// The measuring time of the A/D settings in seconds, the unit kMinAutoSeconds is compared in.
double CKeisokuPanelWnd::MeasureSeconds()
{
    return m_panel->System().GetADSet().GetMeasureTime(CADSetPrf::unitS);
}

void CKeisokuPanelWnd::OnUpdateStart(fw::CCmdUI* ui)
{
    if (!Live(ui))
        return;
    // One of the four conditions is enough. The first three keep the button usable during a
    // measurement, with a program set or with free run armed, whatever CanStart answers then.
    ui->Enable(m_panel->IsMeasuring() || m_panel->GetProgram() != 0 || FreeRunArmed() || m_panel->CanStart());
}

// Does not pass through Live, so monitoring can be switched even while a record is fetched;
// Command still turns it away once the panel closes.
void CKeisokuPanelWnd::OnUpdateMonitoring(fw::CCmdUI* ui)
{
    ui->Enable(true);
    ui->SetCheck(m_panel->IsMonitoring() ? 1 : 0);
}

void CKeisokuPanelWnd::OnUpdatePeakReset(fw::CCmdUI* ui)
{
    ui->Enable(Document().GetPanelMonitor().m_bPeakMoni != 0);
}

void CKeisokuPanelWnd::OnUpdateDataTrigger(fw::CCmdUI* ui)
{
    if (!Live(ui))
        return;
    CKeisokuPanel& p = *m_panel;
    // All five conditions must hold; save mode 2, for instance, keeps the item disabled even when
    // the panel could start.
    ui->Enable(!FreeRunArmed() && p.CanStart() && p.System().GetSaveMode() == 1 && p.GetProgram() != 1 && !p.IsMeasuring());
    ui->SetCheck(p.IsDataTrigger() ? 1 : 0);
}

void CKeisokuPanelWnd::OnUpdateInterval(fw::CCmdUI* ui)
{
    if (!Live(ui))
        return;
    CKeisokuPanel& p = *m_panel;
    // Save mode 2 matters only when the panel cannot start. With save mode 1 and CanStart false,
    // the item still follows IsMeasuring alone.
    if (FreeRunArmed() || (!p.CanStart() && p.System().GetSaveMode() == 2)) {
        ui->Enable(false);
        ui->SetCheck(0);
        return;
    }
    ui->Enable(!p.IsMeasuring());
    ui->SetCheck(p.IsInterval() ? 1 : 0);
}

void CKeisokuPanelWnd::OnUpdateComparator(fw::CCmdUI* ui)
{
    if (!Live(ui))
        return;
    CKeisokuPanel& p = *m_panel;
    if (FreeRunArmed()) {
        ui->Enable(false);
        ui->SetCheck(0);
        return;
    }
    // The same enabling rule as for the interval, but a panel in save mode 2 that cannot start
    // keeps its check mark here, while the interval item loses it.
    ui->Enable(!(p.IsMeasuring() || (!p.CanStart() && p.System().GetSaveMode() == 2)));
    ui->SetCheck(p.IsComparator() ? 1 : 0);
}

// The measuring system offers no cycle trigger in any configuration.
void CKeisokuPanelWnd::OnUpdateCycleTrigger(fw::CCmdUI* ui)
{
    ui->Enable(false);
    ui->SetCheck(0);
}

void CKeisokuPanelWnd::OnUpdateFreeRun(fw::CCmdUI* ui)
{
    if (!Live(ui))
        return;
    CKeisokuPanel& p = *m_panel;
    // Armed free run counts as startable by itself, so the item stays reachable after arming even
    // though the panel may no longer be ready for a new start.
    const bool startable = FreeRunArmed() || (!p.IsMeasuring() && p.CanStart() && !p.IsAutoMeasuring());
    // These limits apply to armed free run too. The check mark below shows for any nonzero
    // free-run state, not just the armed one.
    ui->Enable(p.GetUnitSpeedClass() != kHighSpeedClass && startable && p.GetUnitsMode() == 0 &&
               !p.HasStorageUnit() && MeasureSeconds() >= kMinAutoSeconds);
    ui->SetCheck(p.GetFreeRun() != 0 ? 1 : 0);
}

void CKeisokuPanelWnd::OnUpdateProgram(fw::CCmdUI* ui)
{
    if (!Live(ui))
        return;
    CKeisokuPanel& p = *m_panel;
    // High-speed units may run a program only with save mode 1: class 2 with mode 1 passes, class
    // 2 with mode 2 fails, and any other class passes with either.
    const bool highSpeedOk = p.GetUnitSpeedClass() != kHighSpeedClass || p.System().GetSaveMode() == 1;
    // Unlike free run, a program gets no exception for being set already: every condition must
    // hold each time.
    ui->Enable(!p.IsMeasuring() && p.CanStart() && !p.IsAutoMeasuring() && p.GetUnitsMode() == 0 && !FreeRunArmed() &&
               !p.HasStorageUnit() && MeasureSeconds() >= kMinAutoSeconds && highSpeedOk);
    ui->SetCheck(p.GetProgram() != 0 ? 1 : 0);
}

// ---- card and unit operations between measurements ---------------------------------------

// While the panel fetches a record or closes, none of its commands runs.
bool CKeisokuPanelWnd::Live(fw::CCmdUI* ui)
{
    // On true the item is untouched and the caller goes on with its own rules. On false it is
    // already disabled, its check mark left alone, and the caller must return at once.
    const EPanelPhase phase = m_panel->Phase();
    if (!m_closing && phase != EPanelPhase::Fetching && phase != EPanelPhase::Closing)
        return true;
    ui->Enable(false);
    return false;
}

void CKeisokuPanelWnd::Command(void (CKeisokuPanel::*command)())
{
    if (m_closing || m_panel->IsClosing())
        return;
    // Lives until the function returns, so it covers both the command and the Settle that follows.
    const fw::WorkInProgress working;
    (m_panel.get()->*command)();
    m_panel->Settle();
}

void CKeisokuPanelWnd::BetweenPolls(const std::function<bool()>& operation)
{
    // A key reaches a command its menu item shows disabled.
    if (m_closing || !m_panel->IsIdle())
        return;
    const fw::WorkInProgress working;
    // The operation has the units to itself only because polling is stopped before it and started
    // again after it. An operation answering false skips the restart and ends in AbortPanel.
    m_panel->StopPolling();
    if (!operation()) {
        m_panel->AbortPanel();
        return;
    }
    m_panel->StartPolling();
}

// Does not pause polling itself: OnDeleteCard wraps it in BetweenPolls, while the panel reaches it
// directly through the selectDeleteCardFiles callback.
bool CKeisokuPanelWnd::SelectDeleteCardFiles()
{
    return cardcommands::SelectDeleteCardFiles(Document().GetBoxArray(), readunitdata::Captions(Document()), this);
}

void CKeisokuPanelWnd::OnReadCard()
{
    BetweenPolls([this] {
        return cardcommands::ReadCardData(Document(), readunitdata::Captions(Document(), readunitdata::kIdsShortYearTime),
                                          this);
    });
}

void CKeisokuPanelWnd::OnDeleteCard()
{
    BetweenPolls([this] { return SelectDeleteCardFiles(); });
}

void CKeisokuPanelWnd::OnRecordData()
{
    // BetweenPolls tests only for an idle panel, so the stricter rule has to be checked here for a
    // command that comes by key.
    if (!RecordDataAllowed())
        return;
    BetweenPolls([this] {
        if (!cardcommands::SetRecordData(Document().GetBoxArray(), this))
            return false;
        // The start button names what will be recorded.
        UpdateStartButton();
        return true;
    });
}

void CKeisokuPanelWnd::OnBalance()
{
    BetweenPolls([this] { return cardcommands::Balance(Document(), this); });
}

void CKeisokuPanelWnd::OnCalibrationOutput()
{
    if (!CalibrationOutputAllowed())
        return;
    BetweenPolls([this] {
        // The result is not passed on: answering true lets polling resume whatever the output
        // dialog did.
        cardcommands::CalibrationOutput(Document().GetBoxArray(), this);
        return true;
    });
}

// The operations between measurements talk to the units alone: a unit that
// waits for its trigger, records or hands over a record must not be sent
// anything else.
void CKeisokuPanelWnd::OnUpdateIdle(fw::CCmdUI* ui) { ui->Enable(m_panel->IsIdle()); }

void CKeisokuPanelWnd::OnUpdateCardCommand(fw::CCmdUI* ui)
{
    // Shared by reading and deleting card files, both of which need a card as well as an idle
    // panel.
    ui->Enable(m_panel->IsIdle() && m_panel->HasCard());
}

// A unit waiting for its trigger keeps the recorded-data mode it was armed
// with; units that count no frequency analysis record waveform data only.
bool CKeisokuPanelWnd::RecordDataAllowed()
{
    return m_panel->IsIdle() && m_panel->GetUnitsState() != unitstate::kWaiting &&
           m_panel->System().IsFrequencyRecording();
}

// The calibration signal comes out of the voltage-output units alone.
bool CKeisokuPanelWnd::CalibrationOutputAllowed()
{
    return m_panel->IsIdle() && m_panel->System().GetProfile().CountOutputUnits() > 0;
}

// Uses the same function as OnRecordData, so the menu state and the handler cannot disagree;
// calibration output below does likewise.
void CKeisokuPanelWnd::OnUpdateRecordData(fw::CCmdUI* ui) { ui->Enable(RecordDataAllowed()); }

void CKeisokuPanelWnd::OnUpdateCalibrationOutput(fw::CCmdUI* ui) { ui->Enable(CalibrationOutputAllowed()); }
