/*
 * Answers the measurement panel's requests in four ways: from the project document, through the
 * program's panel shell, through callbacks that the panel window sets, and by running modal
 * dialogs whose results are turned into small integer codes. The host holds the document only by
 * reference, so the document must outlive it. Apart from the comparator switch it keeps no
 * measuring state, so answers follow the document and the shell at the time of the call.
 */
#include "measure/views/panel/ProjectPanelHost.h"

#include "docview/dialogs/DtgStartDlg.h"
#include "docview/dialogs/StartFreerunDlg.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "measure/views/dialogs/MeasureOptionDlgs.h"
#include "measure/views/panel/PanelShell.h"
#include "measure/views/transfer/CFUpdateDlg.h"
#include "project/model/KIV5980Doc.h"
#include "frequency/model/HistCountArray.h"

namespace {

constexpr unsigned kMsgCloseWhileMeasuring = 447;
constexpr int kTransferAllDone = 1;

} // namespace

IPanelShell& PanelShell()
{
    return fw::Required<IPanelShell>("the measurement panel's shell");
}

CBoxArray& CProjectPanelHost::System()
{
    return m_doc.GetBoxArray();
}

CMoniSPTankData* CProjectPanelHost::MonitorSet()
{
    return &m_doc.GetMonitorChannelSet();
}

const CMoniterPrf& CProjectPanelHost::MonitorSettings()
{
    return m_doc.GetPanelMonitor();
}

bool CProjectPanelHost::CanAddStep()
{
    return m_doc.CanAddStep();
}

bool CProjectPanelHost::HasChannelLimits(int channel)
{
    return m_doc.HasChannelLimits(channel);
}

bool CProjectPanelHost::ConfirmStopMeasurement()
{
    // The second button, No, is the default, and only an explicit Yes returns true, so a stray
    // Enter key does not confirm the stop.
    return fw::AfxMessageBox(kMsgCloseWhileMeasuring, fw::MB_YESNO | fw::MB_DEFBUTTON2) == fw::IDYES;
}

void CProjectPanelHost::RefreshProjectViews()
{
    m_doc.UpdateAllViews(nullptr);
}

bool CProjectPanelHost::DontSaveAutomatically()
{
    return PanelShell().DontSaveAutomatically();
}

bool CProjectPanelHost::RecordHistoryWithoutSave()
{
    return PanelShell().RecordHistoryWithoutSave();
}

bool CProjectPanelHost::DeleteCardFilesAfterFetch()
{
    return PanelShell().DeleteCardFilesAfterFetch();
}

void CProjectPanelHost::SendGraphHint(int hint)
{
    PanelShell().SendGraphHint(hint, &m_doc);
}

void CProjectPanelHost::ShowWaitingText(bool on)
{
    PanelShell().ShowWaitingText(on);
}

void CProjectPanelHost::UpdateTriggerStatus(const fw::COleDateTime& start, double days, int code)
{
    PanelShell().UpdateTriggerStatus(start, days, code);
}

void CProjectPanelHost::ClearTriggerStatus()
{
    PanelShell().ClearTriggerStatus();
}

void CProjectPanelHost::ShowRecordCount(int count)
{
    // The writing flag is worked out anew at each call: the bar gets true only while the measuring
    // system is in state 4. ShowElapsedTime uses the same test, and the two must agree.
    PanelShell().ShowRecordCount(count, System().GetState() == 4);
}

void CProjectPanelHost::ShowElapsedTime(const fw::COleDateTimeSpan& span)
{
    PanelShell().ShowElapsedTime(span, System().GetState() == 4);
}

void CProjectPanelHost::UpdateCfStatus(int unitsMode)
{
    PanelShell().UpdateCfStatus(unitsMode, &System());
}

void CProjectPanelHost::UpdateStartButton()
{
    // An unset callback turns the request into a no-op; without the test, calling an empty
    // std::function would throw std::bad_function_call. The other window callbacks below are
    // guarded for the same reason.
    if (updateStartButton)
        updateStartButton();
}

void CProjectPanelHost::RedrawMonitor()
{
    if (redrawMonitor)
        redrawMonitor();
}

void CProjectPanelHost::RefreshAlarms(bool sound)
{
    if (refreshAlarms)
        refreshAlarms(sound);
}

void CProjectPanelHost::ResetAlarmSound()
{
    PanelShell().ResetAlarmSound();
}

void CProjectPanelHost::PlayAlarmSound()
{
    PanelShell().PlayAlarmSound();
}

void CProjectPanelHost::CancelOpenDialog()
{
    if (cancelDialog)
        cancelDialog();
}

void CProjectPanelHost::ClosePanel()
{
    if (closePanel)
        closePanel();
}

// The one place where a finished record is handed to the transfer dialog.
int CProjectPanelHost::RunTransfer(CBoxArray::FileVectors& lists, int mode, bool deleteAfter)
{
    CCFUpdateDlg dialog;
    dialog.SetDocument(&m_doc);
    // The dialog is given the address of the caller's lists, not a copy, so they have to stay
    // alive until DoModal returns.
    dialog.SetFileSelection(&lists);
    dialog.m_nMode = mode;
    dialog.m_nDeleteAfterTransfer = deleteAfter ? 1 : 0;
    // Only the all-done result becomes IDOK; any other way out of the dialog is reported as
    // IDCANCEL.
    return dialog.DoModal() == kTransferAllDone ? fw::IDOK : fw::IDCANCEL;
}

int CProjectPanelHost::AskDataTriggerStart(bool continuousTrigger)
{
    CDtgStartDlg dialog;
    dialog.m_bConditionsMet = continuousTrigger ? 1 : 0;
    const int result = dialog.DoModal();
    // OK gives 1, the continuous button 2, and any other result, such as cancelling, 0.
    return result == fw::IDOK ? 1 : result == CDtgStartDlg::kIdContinuous ? 2 : 0;
}

int CProjectPanelHost::AskComparatorReference()
{
    CDataCompDlg dialog;
    // Leaving without OK gives -1; otherwise the dialog's reference is returned unchanged.
    if (dialog.DoModal() != fw::IDOK)
        return -1;
    return dialog.m_nReference;
}

bool CProjectPanelHost::SelectDeleteCardFiles()
{
    // With no callback set the answer is false, the same as when the callback itself declines.
    return selectDeleteCardFiles ? selectDeleteCardFiles() : false;
}

void CProjectPanelHost::ImportHistogramData(CBoxArray::FileVectors& lists)
{
    m_doc.ImportHistogramData(lists, true);
}

std::vector<int16_t> CProjectPanelHost::ComparatorChannels()
{
    return m_doc.GetComparatorChannels();
}

// Every analysis in use whose input is a measured channel, by its channel's
// place in the system map.
std::vector<std::pair<int16_t, int16_t>> CProjectPanelHost::HistogramChannels()
{
    // Each pair holds the map index first and the channel number second. If analyses 0 and 3 are
    // in use, channel 0 is not in the map and channel 3 sits at index 1, the result is the single
    // pair (1, 3).
    std::vector<std::pair<int16_t, int16_t>> pairs;
    CBoxArray& system = System();
    const CHistCountArray* analyses = system.GetHistCounts();
    // Without an analysis array the list is simply empty, so callers need no separate null check.
    if (!analyses)
        return pairs;
    for (int n = 0; n < analyses->GetSize(); ++n) {
        if (!analyses->GetAt(n))
            continue;
        // The analysis index doubles as the channel number here; a negative map index means the
        // channel is not in the system map, and the analysis is left out.
        const int map = system.FindMapIndexOfChannel(n);
        if (map >= 0)
            pairs.emplace_back(static_cast<int16_t>(map), static_cast<int16_t>(n));
    }
    return pairs;
}

int CProjectPanelHost::AskFreeRunStart()
{
    CStartFreerunDlg dialog;
    const int result = dialog.DoModal();
    // Start gives 2, wait gives 1 and anything else 0, so the codes do not follow the order used
    // by AskDataTriggerStart.
    return result == CStartFreerunDlg::kIdStart ? 2 : result == CStartFreerunDlg::kIdWait ? 1 : 0;
}

bool CProjectPanelHost::CheckIntervalProgram()
{
    return m_doc.CheckIntervalProgram();
}

bool CProjectPanelHost::IsIntervalTableEmpty()
{
    return m_doc.IsIntervalTableEmpty();
}

bool CProjectPanelHost::StartInterval(fw::COleDateTime& time)
{
    // The time is passed on by reference, so whatever the document writes into it reaches the
    // caller; ScheduleNextInterval and CheckCycleDue hand their arguments through in the same way.
    return m_doc.StartInterval(time);
}

bool CProjectPanelHost::ScheduleNextInterval(fw::COleDateTime& time)
{
    return m_doc.ScheduleNextInterval(time);
}

bool CProjectPanelHost::StartComparator()
{
    return m_doc.StartComparator();
}

bool CProjectPanelHost::ResetComparator(int mode)
{
    return m_doc.ResetComparator(mode);
}

int CProjectPanelHost::CheckComparatorLimits()
{
    return m_doc.CheckComparatorLimits();
}

bool CProjectPanelHost::AdvanceComparator()
{
    return m_doc.AdvanceComparator();
}

bool CProjectPanelHost::StartCycleTrigger()
{
    return m_doc.StartCycleTrigger();
}

bool CProjectPanelHost::IsCycleTableEmpty()
{
    return m_doc.IsCycleTableEmpty();
}

bool CProjectPanelHost::ResetCycleTrigger(int count)
{
    return m_doc.ResetCycleTrigger(count);
}

int CProjectPanelHost::CheckCycleDue(int& count)
{
    return m_doc.CheckCycleDue(count);
}

bool CProjectPanelHost::AdvanceCycleTrigger(int count)
{
    return m_doc.AdvanceCycleTrigger(count);
}

int CProjectPanelHost::AskCycleCount(int& count)
{
    CCycleCountDlg dialog;
    dialog.m_nCount = count;
    // Three outcomes: -1 when cancelled, 0 when accepted without m_bInitialize, 1 when accepted
    // with it. The caller's count changes only in the last case: with 5 passed in and 8 entered,
    // it becomes 8 for result 1 and stays 5 otherwise.
    if (dialog.DoModal() != fw::IDOK)
        return -1;
    if (!dialog.m_bInitialize)
        return 0;
    count = dialog.m_nCount;
    return 1;
}
