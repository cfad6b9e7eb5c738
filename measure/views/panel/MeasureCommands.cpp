/*
 * Handles the main frame's measurement commands and keeps track of the one open panel and its two
 * companion frames, for alarms and monitoring. OnCmdMsg answers commands of its own and hands the
 * panel's commands on to it. Opening a panel saves the project, connects and checks the units, and
 * only then makes the window. The companion frames are created on demand, hidden when the panel
 * closes and used again by the next one. As they can disappear on their own, ForgetGoneFrames must
 * run before their pointers are used.
 */
#include "measure/views/panel/MeasureCommands.h"

#include "common/resources/UpdateHintIds.h"
#include "docbase/resources/MeasureCommandIds.h"
#include "docview/instrumentdlg/UnitTypeTable.h"
#include "framework/core/Format.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "instrument/Kiv406ErrStr.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/SequenceSupport.h"
#include "measure/model/monitor/PanelPrf.h"
#include "measure/model/poll/UnitCheck.h"
#include "measure/views/dialogs/MeasureOptionDlgs.h"
#include "measure/views/dialogs/MeterAccessDlg.h"
#include "measure/views/monitor/MoniterFrame.h"
#include "measure/views/panel/ArarmFrame.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureBar.h"
#include "measure/views/transfer/ReadUnitData.h"
#include "measure/views/panel/MeasureLink.h"
#include "measure/views/panel/MeasureOptions.h"
#include "measure/views/panel/ProgramPanelSettings.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"
#include "docbase/doc/UpdateHints.h"

#include <algorithm>
#include <iterator>

namespace {

// Commands that the panel handles itself, with its update rules.
constexpr unsigned kForwarded[] = {
    ID_START, ID_SHOW_PROJECT, ID_MONITORING, ID_MONITOR_SETTINGS, ID_PEAK_RESET, ID_DATA_TRIGGER,
    ID_INTERVAL, ID_COMPARATOR, ID_CYCLE_TRIGGER, ID_FREE_RUN, ID_PROGRAM, ID_READ_CARD,
    ID_DELETE_CARD, ID_RECORD_DATA, ID_BALANCE, ID_CAL_OUTPUT,
};

// The four characters of a firmware word.
fw::CString VersionText(uint32_t word)
{
    // Takes the highest byte first and leaves out zero bytes: 0x56312E30 gives "V1.0", and
    // 0x00312E30 gives "1.0".
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        if (const char c = static_cast<char>((word >> shift) & 0xFF))
            text += c;
    return fw::CString(text);
}

// One unit's version, or each numbered from 1 when there are several.
fw::CString VersionsOf(CBoxArray& system)
{
    if (system.GetBoxCount() == 1)
        return VersionText(system.GetBox(0)->GetMeter()->GetFirmwareVersion());
    // Two units give "(1) V1.0   (2) V1.1   ", trailing blanks included; a system without units
    // gives an empty text.
    fw::CString text;
    for (int b = 0; b < system.GetBoxCount(); ++b)
        text += fw::Format("(%d) %s   ", b + 1, VersionText(system.GetBox(b)->GetMeter()->GetFirmwareVersion()).c_str());
    return text;
}

} // namespace

CMeasureCommands& MeasureCommands()
{
    return fw::Required<CMeasureCommands>("The measurement commands");
}

FW_BEGIN_COMMANDS(CMeasureCommands, fw::CCmdTarget)
    FW_ON_COMMAND(ID_KEISOKU_PANEL, &CMeasureCommands::OnKeisokuPanel)
    FW_ON_UPDATE(ID_KEISOKU_PANEL, &CMeasureCommands::OnUpdateKeisokuPanel)
    FW_ON_COMMAND(ID_ALARM_SHOW, &CMeasureCommands::OnAlarmShow)
    FW_ON_UPDATE(ID_ALARM_SHOW, &CMeasureCommands::OnUpdateAlarmShow)
    FW_ON_COMMAND(ID_READ_UNIT_DATA, &CMeasureCommands::OnReadUnitData)
    FW_ON_UPDATE(ID_READ_UNIT_DATA, &CMeasureCommands::OnUpdateReadUnitData)
    FW_ON_COMMAND(ID_AUTO_SAVE, &CMeasureCommands::OnAutoSave)
    FW_ON_UPDATE(ID_AUTO_SAVE, &CMeasureCommands::OnUpdateAutoSave)
    FW_ON_COMMAND(ID_CARD_AUTO_DELETE, &CMeasureCommands::OnCardAutoDelete)
    FW_ON_UPDATE(ID_CARD_AUTO_DELETE, &CMeasureCommands::OnUpdateCardAutoDelete)
    FW_ON_COMMAND(ID_METER_CHECK, &CMeasureCommands::OnMeterCheck)
    FW_ON_UPDATE(ID_METER_CHECK, &CMeasureCommands::OnUpdateIdleCommand)
FW_END_COMMANDS

CMeasureCommands::CMeasureCommands() = default;

CMeasureCommands::~CMeasureCommands()
{
    // The program's commands live as long as the program; a test's go
    // while the slot may still hold them.
    if (fw::Installed<CMeasureCommands>() == this)
        fw::Install<CMeasureCommands>(nullptr);
}

bool CMeasureCommands::OnCmdMsg(unsigned id, int code, fw::CCmdUI* ui, fw::CmdHandlerInfo* info)
{
    // Own commands come first; only ids listed in kForwarded go on to the panel, so others pass to
    // the next target.
    if (fw::CCmdTarget::OnCmdMsg(id, code, ui, info))
        return true;
    if (std::find(std::begin(kForwarded), std::end(kForwarded), id) == std::end(kForwarded))
        return false;
    if (m_panel)
        return m_panel->OnCmdMsg(id, code, ui, info);
    // With no panel open, a request for an item's state is answered as disabled and unchecked, so
    // nothing stays checked from the last panel. The command itself is reported as not handled.
    if (ui && !info) {
        ui->Enable(false);
        ui->SetCheck(0);
        return true;
    }
    return false;
}

// The frames delete themselves, so a widget pointer that reads null marks its frame as gone, and
// the plain pointer to it is dropped before anyone follows it.
void CMeasureCommands::ForgetGoneFrames()
{
    if (!m_alarmsWidget)
        m_alarms = nullptr;
    if (!m_monitorWidget)
        m_monitor = nullptr;
}

CArarmFrame* CMeasureCommands::Alarms()
{
    ForgetGoneFrames();
    if (!m_alarms) {
        auto* alarms = new CArarmFrame();
        // Auto-delete is set only once the frame exists, which is why a failed creation deletes
        // the object by hand. The null then returned means there is no alarm list; the panel works
        // without one.
        if (!alarms->CreateFrame(owner ? owner() : nullptr)) {
            delete alarms;
            return nullptr;
        }
        alarms->SetAutoDelete(true);
        m_alarms = alarms;
        m_alarmsWidget = alarms->Widget();
    }
    return m_alarms;
}

CMoniterFrame* CMeasureCommands::MonitorFrame()
{
    ForgetGoneFrames();
    if (!m_monitor) {
        auto* monitor = new CMoniterFrame();
        if (!monitor->CreateFrame(owner ? owner() : nullptr)) {
            delete monitor;
            return nullptr;
        }
        monitor->SetAutoDelete(true);
        monitor->commandTarget = this;
        // Closing the monitor frame counts as choosing the grid inside the panel. The type is
        // stored first because both calls after it read it: one hides this frame, the other brings
        // the grid back.
        monitor->onClose = [this] {
            ProgramPanelSettings().panel.m_nType = CPanelPrf::kInPanel;
            SyncMonitorPanel();
            if (m_panel)
                m_panel->ApplyPanelType();
        };
        m_monitor = monitor;
        m_monitorWidget = monitor->Widget();
    }
    return m_monitor;
}

void CMeasureCommands::SyncMonitorPanel()
{
    ForgetGoneFrames();
    const bool show = m_panel && ProgramPanelSettings().panel.m_nType == CPanelPrf::kMonitorPanel;
    // Leaves early when there is nothing to hide, as MonitorFrame would otherwise create a frame
    // just to hide it.
    if (!show && !m_monitor)
        return;
    // SW_SHOWNOACTIVATE brings the monitor up without taking the focus from the window in use.
    if (CMoniterFrame* monitor = MonitorFrame())
        monitor->ShowWindow(show ? fw::SW_SHOWNOACTIVATE : fw::SW_HIDE);
}

void CMeasureCommands::OnKeisokuPanelClosed()
{
    // Cleared before anything else, so that update handlers see no panel from here on. The frames
    // are only hidden and serve the next panel.
    m_panel = nullptr;
    ForgetGoneFrames();
    if (m_alarms)
        m_alarms->ShowWindow(fw::SW_HIDE);
    if (m_monitor)
        m_monitor->ShowWindow(fw::SW_HIDE);
}

void CMeasureCommands::CloseKeisokuPanel()
{
    // Calls the close directly, so the user has answered by the time this returns; OnKeisokuPanel
    // posts it instead.
    if (m_panel)
        m_panel->OnClose();
}

void CMeasureCommands::OnKeisokuPanel()
{
    if (m_panel) {
        // Posted, so this command has finished before the panel window goes.
        fw::PostMessage(m_panel->GetSafeHwnd(), fw::WM_CLOSE, 0, 0);
        return;
    }
    OpenKeisokuPanel();
}

void CMeasureCommands::OnUpdateKeisokuPanel(fw::CCmdUI* ui)
{
    // An open panel keeps the command enabled whichever document is active, as it then serves to
    // close the panel.
    ui->Enable(m_panel != nullptr || dynamic_cast<CKIV5980Doc*>(activeDocument ? activeDocument() : nullptr));
    ui->SetCheck(m_panel ? 1 : 0);
}

void CMeasureCommands::OnAlarmShow()
{
    CArarmFrame* alarms = Alarms();
    if (!alarms || !m_panel)
        return;
    // Holds polling until the function returns, so the alarm watch does not change in the middle
    // of a poll.
    const CPollingPause paused;
    const bool show = !alarms->Widget() || !alarms->Widget()->isVisible();
    alarms->ShowWindow(show ? fw::SW_SHOW : fw::SW_HIDE);
    // The panel watches for alarms only while the list can be seen: hiding the window also ends
    // the watch.
    m_panel->KeisokuPanel().SetAlarmWatch(show);
}

void CMeasureCommands::OnUpdateAlarmShow(fw::CCmdUI* ui)
{
    ui->Enable(m_panel != nullptr);
    ForgetGoneFrames();
    ui->SetCheck(m_alarms && m_alarms->Widget() && m_alarms->Widget()->isVisible() ? 1 : 0);
}

void CMeasureCommands::OnUpdateIdleCommand(fw::CCmdUI* ui)
{
    ui->Enable(m_panel && m_panel->KeisokuPanel().IsIdle());
}

CKeisokuPanelWnd* CMeasureCommands::OpenKeisokuPanel()
{
    auto* doc = dynamic_cast<CKIV5980Doc*>(activeDocument ? activeDocument() : nullptr);
    if (!doc)
        return nullptr;
    if (m_panel)
        m_panel->OnClose();
    if (!PrepareMeasurement(*doc))
        return nullptr;
    auto* panel = new CKeisokuPanelWnd(*doc, Alarms());
    panel->SetAutoDelete(true);
    panel->SetMonitorFrame(MonitorFrame());
    // Set before Open, because the panel can abort while it opens, and its close then reaches
    // OnKeisokuPanelClosed, which clears this pointer again.
    m_panel = panel;
    if (!panel->Open(owner ? owner() : nullptr)) {
        // A panel whose window exists closes through its abort path.
        if (!panel->Widget()) {
            // No window was made, so no close will ever clean up: the pointer is cleared, the
            // monitor frame lets go of the project and the object is deleted here.
            m_panel = nullptr;
            if (m_monitor)
                m_monitor->SetDocument(nullptr);
            delete panel;
        }
        // Null if the panel is already gone; otherwise the panel whose window still has its close
        // ahead of it.
        return m_panel;
    }
    SyncMonitorPanel();
    MeasureBar().PanelOpened(doc->GetBoxArray());
    // Sent only after a complete opening. The hint carries the project, so graph documents can
    // tell whose panel has opened.
    CUpdateDataDoc opened(doc);
    doc->UpdateAllViews(nullptr, kHintPanelOpened, &opened);
    ProjectHost().UpdateAllGraphDocs(kHintPanelOpened, &opened);
    return panel;
}

// The units are not contacted until the project is saved and the user has accepted measuring
// without automatic saving.
bool CMeasureCommands::PrepareMeasurement(CKIV5980Doc& doc)
{
    if (!doc.SaveForMeasurement())
        return false;
    // Asked only when saving is switched off. "No" is the default button, so pressing Enter at
    // once cancels the opening.
    if (MeasureOptionStore().Get().dontSave != 0 &&
        fw::AfxMessageBox(kMsgNoAutoSave, fw::MB_YESNO | fw::MB_DEFBUTTON2) != fw::IDYES)
        return false;
    // ConnectAndCheckUnits closes the meters itself when it fails; the link it made is released
    // here.
    if (!ConnectAndCheckUnits(doc)) {
        MeasureLink().Release();
        return false;
    }
    return true;
}

// Once the link exists, every way out with false closes the meters first. On true they stay
// connected for the panel.
bool CMeasureCommands::ConnectAndCheckUnits(CKIV5980Doc& doc)
{
    CBoxArray& system = doc.GetBoxArray();
    CMeterInterface* link = MeasureLink().Create(system.GetProfile());
    if (!link)
        return false;
    if (!system.ConnectMeters(link)) {
        system.CloseMeters();
        return false;
    }
    // Reading the states is repeated after each error for as long as the user chooses to continue;
    // declining gives up the connection.
    for (;;) {
        try {
            system.CollectBoxStates();
            break;
        } catch (const std::exception& e) {
            CKiv406ErrStr texts;
            if (!system.AskContinue(texts.GetExceptionText(e).c_str(), nullptr)) {
                system.CloseMeters();
                return false;
            }
        }
    }
    if (!system.CheckDataCounts()) {
        system.CloseMeters();
        return false;
    }
    try {
        const auto mismatch = CheckUnitPorts(system);
        if (mismatch) {
            const fw::CString box = system.GetBox(mismatch->box)->GetName();
            fw::CString text;
            // This message names the type of the unit plugged in and takes three values; the
            // others take only the unit's name and the port.
            if (mismatch->messageId == kMsgOtherUnit) {
                CUnitTypeTable table;
                table.Load();
                fw::CString kind;
                // A code the table does not know leaves the type name empty, so the mismatch
                // itself is still reported.
                try {
                    kind = table.GetTypeName(mismatch->pluggedCode);
                } catch (const std::exception&) {
                }
                text = fw::Format(fw::LoadStringText(mismatch->messageId), box.c_str(), mismatch->port, kind.c_str());
            } else {
                text = fw::Format(fw::LoadStringText(mismatch->messageId), box.c_str(), mismatch->port);
            }
            // Closed before the message box, so the connection is not held open while the user
            // reads.
            system.CloseMeters();
            fw::AfxMessageBox(text);
            return false;
        }
    } catch (const std::exception& e) {
        system.CloseMeters();
        CKiv406ErrStr texts;
        texts.ReportException(e);
        return false;
    }
    if (!AccessMeters(doc)) {
        system.CloseMeters();
        return false;
    }
    return true;
}

bool CMeasureCommands::AccessMeters(CKIV5980Doc& doc)
{
    // The callbacks refer to `doc` by reference, which works because the dialog is modal and ends
    // within this function.
    CMeterAccessDlg::Host host;
    host.rebuildChannels = [&doc] { doc.RebuildChannels(); };
    host.saveProject = [&doc] { return doc.DoFileSave(); };
    host.setConnectedProject = [&doc] { MeasureLink().RememberConnectedProject(doc); };
    host.refreshViews = [&doc] {
        doc.UpdateAllViews(nullptr, kHintFrameTextsChanged);
        doc.UpdateAllViews(nullptr, kHintUnitSettingsChanged);
    };
    CMeterAccessDlg dialog(doc.GetBoxArray(), std::move(host), owner ? owner() : nullptr);
    dialog.m_strVersion = VersionsOf(doc.GetBoxArray());
    // Leaving the dialog by anything but OK counts as a failed connection, and the caller closes
    // the meters.
    return dialog.DoModal() == fw::IDOK;
}

// "KIV-406データ読み込み...": recorded files copied to a PC folder come into
// the active project, with the panel's polling paused meanwhile.
void CMeasureCommands::OnReadUnitData()
{
    auto* doc = dynamic_cast<CKIV5980Doc*>(activeDocument ? activeDocument() : nullptr);
    // Repeats the rule of OnUpdateReadUnitData, so the command is refused even if it arrives
    // without the menu's state being asked.
    if (!doc || doc->IsMeasuringNow() || !doc->CanAddStep())
        return;
    const CPollingPause paused;
    readunitdata::ReadUnitData(*doc, owner ? owner() : nullptr);
}

// The record read goes into the project's history, which a panel measuring
// on it fills too.
void CMeasureCommands::OnUpdateReadUnitData(fw::CCmdUI* ui)
{
    auto* doc = dynamic_cast<CKIV5980Doc*>(activeDocument ? activeDocument() : nullptr);
    ui->Enable(doc && !doc->IsMeasuringNow() && doc->CanAddStep());
}

void CMeasureCommands::OnAutoSave()
{
    // Edits a copy of all options, so cancelling changes nothing and the card setting, which this
    // dialog does not show, is written back as it was.
    MeasureOptions options = MeasureOptionStore().Get();
    CDontDataSaveDlg dialog(owner ? owner() : nullptr);
    dialog.m_nDontSave = options.dontSave;
    dialog.m_nRecordHistory = options.recordHistory;
    if (dialog.DoModal() != fw::IDOK)
        return;
    options.dontSave = dialog.m_nDontSave;
    options.recordHistory = dialog.m_nRecordHistory;
    MeasureOptionStore().Set(options);
}

void CMeasureCommands::OnUpdateAutoSave(fw::CCmdUI* ui)
{
    // Locked while a panel is open: the choice is confirmed with the user in PrepareMeasurement,
    // when the panel opens.
    ui->Enable(m_panel == nullptr);
    // The stored value is a negative, so the check mark is reversed: dontSave 0 shows as checked.
    ui->SetCheck(MeasureOptionStore().Get().dontSave == 0 ? 1 : 0);
}

void CMeasureCommands::OnCardAutoDelete()
{
    MeasureOptions options = MeasureOptionStore().Get();
    CCfAutoDelDlg dialog(owner ? owner() : nullptr);
    dialog.m_nDelete = options.deleteCardFiles;
    if (dialog.DoModal() != fw::IDOK)
        return;
    // Only this field of the copy changes; the saving options are stored back with the values just
    // read.
    options.deleteCardFiles = dialog.m_nDelete;
    MeasureOptionStore().Set(options);
}

void CMeasureCommands::OnUpdateCardAutoDelete(fw::CCmdUI* ui)
{
    // Stays available with a panel open, unlike the automatic-saving command.
    ui->Enable(true);
    ui->SetCheck(MeasureOptionStore().Get().deleteCardFiles != 0 ? 1 : 0);
}
