/*
 * Carries the measurement panel's display requests to the measurement bar, the alarm sound and the
 * panel window's callbacks, and runs the modal dialogs that put questions to the user. Requests to
 * the window are dropped while their callback is unset. Dialog results come back as small integer
 * codes, which the caller has to tell apart by value.
 */
#include "measure/views/panel/ProjectPanelViews.h"

#include "docview/dialogs/DtgStartDlg.h"
#include "docview/dialogs/StartFreerunDlg.h"
#include "framework/core/Services.h"
#include "measure/views/dialogs/MeasureOptionDlgs.h"
#include "measure/views/panel/AlarmSound.h"
#include "measure/views/panel/MeasureBar.h"
#include "measure/views/transfer/CFUpdateDlg.h"
#include "project/model/KIV5980Doc.h"

bool CProjectPanelViews::Writing()
{
    // State 4 of the measuring system counts as writing; both the record count and the elapsed
    // time take their flag from here, so they cannot disagree on the rule.
    return m_doc.GetBoxArray().GetState() == 4;
}

void CProjectPanelViews::ShowWaitingText(bool on)
{
    MeasureBar().ShowWaitingText(on);
}

void CProjectPanelViews::UpdateTriggerStatus(const fw::COleDateTime& start, double days, int code)
{
    MeasureBar().UpdateTriggerStatus(start, days, code);
}

void CProjectPanelViews::ClearTriggerStatus()
{
    MeasureBar().ClearTriggerStatus();
}

void CProjectPanelViews::ShowRecordCount(int count)
{
    MeasureBar().ShowRecordCount(count, Writing());
}

void CProjectPanelViews::ShowElapsedTime(const fw::COleDateTimeSpan& span)
{
    MeasureBar().ShowElapsedTime(span, Writing());
}

void CProjectPanelViews::UpdateCfStatus(int unitsMode)
{
    MeasureBar().UpdateCfStatus(unitsMode, &m_doc.GetBoxArray());
}

void CProjectPanelViews::UpdateStartButton()
{
    if (updateStartButton)
        updateStartButton();
}

// The bars ask their enable rules again when the event loop is next idle,
// the menus when they open.
void CProjectPanelViews::PhaseChanged()
{
    // Only the start button is refreshed directly, because it is not covered by the idle and menu
    // updates.
    if (updateStartButton)
        updateStartButton();
}

void CProjectPanelViews::RedrawMonitor()
{
    if (redrawMonitor)
        redrawMonitor();
}

void CProjectPanelViews::RefreshAlarms(bool sound)
{
    if (refreshAlarms)
        refreshAlarms(sound);
}

void CProjectPanelViews::ResetAlarmSound()
{
    AlarmSound().Reset();
}

void CProjectPanelViews::PlayAlarmSound()
{
    AlarmSound().Play();
}

void CProjectPanelViews::CancelOpenDialog()
{
    if (cancelDialog)
        cancelDialog();
}

void CProjectPanelViews::ClosePanel()
{
    if (closePanel)
        closePanel();
}

void CProjectPanelViews::ClosePanelNow()
{
    // Separate from closePanel, so the window can supply different handling for each; setting one
    // does not set the other.
    if (closePanelNow)
        closePanelNow();
}

// The one place where a finished record is handed to the transfer dialog.
int CProjectPanelViews::RunTransfer(CBoxArray::FileVectors& lists, int mode, bool deleteAfter)
{
    CCFUpdateDlg dialog;
    dialog.SetDocument(&m_doc);
    // The lists are shared by address and must outlive the modal run.
    dialog.SetFileSelection(&lists);
    dialog.m_nMode = mode;
    dialog.m_nDeleteAfterTransfer = deleteAfter ? 1 : 0;
    dialog.DoModal();
    // The DoModal result is ignored: the answer is read from the dialog object afterwards, so it
    // must be asked before the dialog goes out of scope.
    return dialog.PanelAnswer();
}

int CProjectPanelViews::AskDataTriggerStart(bool continuousTrigger)
{
    CDtgStartDlg dialog;
    dialog.m_bConditionsMet = continuousTrigger ? 1 : 0;
    const int result = dialog.DoModal();
    // 1 stands for OK, 2 for the continuous button, 0 for everything else.
    return result == fw::IDOK ? 1 : result == CDtgStartDlg::kIdContinuous ? 2 : 0;
}

int CProjectPanelViews::AskComparatorReference()
{
    CDataCompDlg dialog;
    // Anything but OK returns -1 and the entered reference is discarded.
    if (dialog.DoModal() != fw::IDOK)
        return -1;
    return dialog.m_nReference;
}

bool CProjectPanelViews::SelectDeleteCardFiles()
{
    return selectDeleteCardFiles ? selectDeleteCardFiles() : false;
}

int CProjectPanelViews::AskFreeRunStart()
{
    CStartFreerunDlg dialog;
    const int result = dialog.DoModal();
    // 2 means start, 1 means wait, and closing the dialog in another way gives 0.
    return result == CStartFreerunDlg::kIdStart ? 2 : result == CStartFreerunDlg::kIdWait ? 1 : 0;
}

int CProjectPanelViews::AskCycleCount(int& count)
{
    CCycleCountDlg dialog;
    dialog.m_nCount = count;
    if (dialog.DoModal() != fw::IDOK)
        return -1;
    // Accepting without m_bInitialize returns 0 and leaves the caller's count alone, even if the
    // dialog's own count was edited; only result 1 comes with a new count.
    if (!dialog.m_bInitialize)
        return 0;
    count = dialog.m_nCount;
    return 1;
}
