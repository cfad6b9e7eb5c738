/*
 * Brings project and control units into step when the user confirms, then closes with IDOK or
 * IDCANCEL. OnOK first checks the firmware of every box, then runs Access, which sends or reads
 * the settings and, if that worked, calls SettleRecording for the part common to both modes. The
 * steps work on the shared CBoxArray and stop at the first failure. Project and view updates go
 * through the Host callbacks, each of which may be left empty.
 */
#include "measure/views/dialogs/MeterAccessDlg.h"

#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogBuilder.h"
#include "instrument/MeterInterfacePrf.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/meter/UnitStates.h"

FW_IMPLEMENT_DYNAMIC(CMeterAccessDlg, fw::CDialog)

namespace {

// Both limits are compared with the sampling clock in SettleRecording. Below the first, frequency
// data are not recorded; below the second, load class 2 also needs the newer firmware.
constexpr double kMinFrequencyClockMs = 1.0;
constexpr double kManyAnalysesClockMs = 10.0;

// Two messages in one box.
int AskTwo(unsigned first, unsigned second, unsigned flags)
{
    return fw::AfxMessageBox(fw::LoadStringText(first) + fw::LoadStringText(second), flags);
}

} // namespace

// The system is held by reference and must outlive the dialog; the callbacks are moved into it.
CMeterAccessDlg::CMeterAccessDlg(CBoxArray& system, Host host, fw::CWnd* parent)
    : fw::CDialog(kTemplateId, parent), m_system(system), m_host(std::move(host))
{
}

void CMeterAccessDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("計測パネル表示");
    b.Static(kIdIcon, "");
    b.Static(static_cast<int>(fw::IDC_STATIC),
             "計測したデータは計測時に使用している計測プロジェクトのファイル名に\n_DATAを付加したフォルダに自動的に記録されます。\n"
             "ファイル名は計測日時を元に作られます。");
    b.Row();
    b.Radio(kIdSend, "測定器へ設定を送信します。\n全測定器の時計をコンピュータと合わせます。\n計測を行っている測定器は停止します。",
            true);
    b.Row();
    b.Radio(kIdRead, "SETに設定されているチャンネルの設定を測定器より受信します。\n"
                     "計測プロジェクトの設定は測定器の設定内容で更新されます。\n"
                     "データ数とサンプリングは選択されている測定器に合わせて調整します。");
    b.Row();
    b.Static(static_cast<int>(fw::IDC_STATIC), "KIV-406 Ver.");
    b.Static(kIdVersion, "");
    b.OkCancel();
}

bool CMeterAccessDlg::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    // Sending can be chosen only if the caller preset it. A dialog opened for reading cannot be
    // switched to sending.
    GetDlgItem(kIdSend)->EnableWindow(m_nMode == kSendSettings);
    SetDlgItemText(kIdVersion, m_strVersion);
    return true;
}

void CMeterAccessDlg::DoDataExchange(fw::CDataExchange* dx)
{
    fw::DDX_Radio(dx, kIdSend, m_nMode);
}

// Relies on the state held by the system, so both callers run CollectBoxStates first.
bool CMeterAccessDlg::IsMeasuring() const
{
    return m_system.GetState() == unitstate::kWaiting || m_system.GetState() == unitstate::kRecording;
}

// Checks each port of each box and stops at the first unit its firmware cannot serve. Versions
// compare as plain numbers: for unit type 8, 0x312E3441 is still refused and 0x312E3442, which is
// 1.4B, passes.
bool CMeterAccessDlg::PassesFirmwareGates()
{
    for (int b = 0; b < m_system.GetBoxCount(); ++b) {
        const CKivMeter* meter = m_system.GetBox(b)->GetMeter();
        const CMeterInterfacePrf& profile = m_system.GetProfile();
        for (int port = 0; port < CKivUnitTypes::kPorts; ++port) {
            // The project's unit slots, also those whose unit class is not
            // installed in this program.
            int type = meter->GetUnitType(port);
            // The profile may have fewer entries than there are boxes, hence the bound on b.
            if (type == 0 && b < profile.GetCount())
                type = profile.m_unitTypes[static_cast<size_t>(b)].GetAt(port);
            unsigned message = 0;
            if (type == kUnitType463 && meter->GetFirmwareVersion() <= kLastWithoutUnit463)
                message = kIdsNeeds463Firmware;
            else if (type == kUnitType437 && meter->GetFirmwareVersion() <= kLastWithoutUnit437)
                message = kIdsNeeds437Firmware;
            if (message) {
                m_system.CloseMeters();
                fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONEXCLAMATION);
                return false;
            }
        }
    }
    return true;
}

void CMeterAccessDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (!PassesFirmwareGates())
        return;
    if (m_nMode == kSendSettings) {
        // The states must be fresh before IsMeasuring is asked. If they cannot be collected the
        // dialog ends as cancelled.
        try {
            m_system.CollectBoxStates();
        } catch (const std::exception& e) {
            fw::ReportException(e);
            EndDialog(fw::IDCANCEL);
            return;
        }
        // Cancel is the default button, so a stray Enter does not stop a running measurement. It
        // leaves the dialog open, where reading can be chosen instead.
        if (IsMeasuring() &&
            AskTwo(kIdsStopsMeasuring, kIdsChooseReading, fw::MB_OKCANCEL | fw::MB_DEFBUTTON2) != fw::IDOK)
            return;
    }
    // Unlike a refused firmware check, a failed access closes the dialog.
    EndDialog(Access() ? fw::IDOK : fw::IDCANCEL);
}

bool CMeterAccessDlg::SendSettings()
{
    if (!m_system.CheckSettings())
        return false;
    // The units are halted before anything is written to them, but only once the project's
    // settings have passed their check.
    m_system.HaltMeasurement(true);
    // The frequency memory split and analyses follow the channel settings,
    // which reset the unit's analysis memory.
    if (!m_system.SetMeterClocks() || !m_system.WriteAllSettings() || !m_system.WriteHistSettings())
        return false;
    try {
        // Only this one result is treated as a failure here; other values let the sending go on.
        if (m_system.CheckMeters() == kFrequencySettingError) {
            fw::AfxMessageBox(kIdsFrequencySettingError, fw::MB_OK | fw::MB_ICONEXCLAMATION);
            return false;
        }
    } catch (const std::exception& e) {
        fw::ReportException(e);
        return false;
    }
    if (m_host.setConnectedProject)
        m_host.setConnectedProject();
    return true;
}

bool CMeterAccessDlg::ReadSettings()
{
    // Checked before the channels are rebuilt, so a refusal leaves the project as it was.
    if (!m_system.CheckSameClock())
        return false;
    if (m_host.rebuildChannels)
        m_host.rebuildChannels();
    if (!m_system.ReadMeters() || !m_system.ReadSaveMode())
        return false;
    try {
        // Also refreshes the states that the IsMeasuring test below depends on.
        m_system.BuildHistCounts();
        m_system.CollectBoxStates();
    } catch (const std::exception& e) {
        fw::ReportException(e);
        return false;
    }
    // Reading never halts the units; the user is only told and the access continues.
    if (IsMeasuring())
        AskTwo(kIdsStillMeasuring, kIdsReadLater, fw::MB_OK | fw::MB_ICONINFORMATION);
    if (m_host.setConnectedProject)
        m_host.setConnectedProject();
    // A missing callback counts as saved. A failed save ends the access before duplicate CAN ids
    // are marked and the views refreshed.
    if (m_host.saveProject && !m_host.saveProject())
        return false;
    m_system.MarkDuplicateCanIds();
    if (m_host.refreshViews)
        m_host.refreshViews();
    return true;
}

// Decides whether frequency data can be recorded, sends the resulting save mode and reads the file
// lists. Load class 0 means no frequency recording and save mode 1, waveform only. For other
// classes a conflict with clock or firmware is put to the user: OK falls back to waveform only,
// anything else fails the access.
bool CMeterAccessDlg::SettleRecording()
{
    const int load = m_system.GetMaxLoadClass();
    m_system.SetFrequencyRecording(load != 0);
    if (load == 0) {
        m_system.SetSaveMode(1);
    } else {
        const CADSetPrf& ad = m_system.GetADSet();
        unsigned first = 0;
        unsigned second = 0;
        if (ad.m_dClk < kMinFrequencyClockMs || ad.UsesExternalClock()) {
            // Class 3 needs the firmware check at any clock, class 2 only below 10 ms: at 5 ms the
            // boxes are checked, at 20 ms they are not.
            first = kIdsClockTooFast;
        } else if (load == 3 || (load == 2 && ad.m_dClk < kManyAnalysesClockMs)) {
            // The loop ends at the first box that sets a message, so the user is asked once
            // however many boxes are affected.
            for (int b = 0; b < m_system.GetBoxCount() && !first; ++b) {
                const CKivMeter* meter = m_system.GetBox(b)->GetMeter();
                if (meter->IsAnalysisAvailable() && meter->GetLoadClass() > 1 &&
                    meter->GetFirmwareVersion() < kFirstManyAnalyses) {
                    first = kIdsTooManyAnalyses;
                    second = kIdsWaveformOnly;
                }
            }
        }
        if (first) {
            const fw::CString text = fw::LoadStringText(first) + (second ? fw::LoadStringText(second) : fw::CString());
            if (fw::AfxMessageBox(text, fw::MB_OKCANCEL | fw::MB_ICONEXCLAMATION) != fw::IDOK)
                return false;
            m_system.SetSaveMode(1);
            m_system.SetFrequencyRecording(false);
        }
    }
    // Reached with the mode either forced to 1 above or left as it was; both cases are sent.
    if (!m_system.SendSaveMode())
        return false;
    try {
        m_system.CollectBoxStates();
        // A unit without a card has no file lists to read.
        if (m_system.GetCardMode() != unitstate::kUnitMemory) {
            m_system.HasNewFiles();
            if (!m_system.ReadFileLists(true, true))
                return false;
            m_system.SelectLatestFiles(1 | 2);
        }
    } catch (const std::exception& e) {
        fw::ReportException(e);
        return false;
    }
    return true;
}

bool CMeterAccessDlg::Access()
{
    fw::CWaitCursor wait;
    const bool done = m_nMode == kSendSettings ? SendSettings() : ReadSettings();
    // The short circuit matters: recording is settled only after the settings were exchanged
    // successfully.
    return done && SettleRecording();
}
