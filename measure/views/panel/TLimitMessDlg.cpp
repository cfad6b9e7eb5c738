/*
 * Shows a modal question that answers itself: a timer writes the remaining seconds and ends the
 * dialog with IDOK once they have run out. The remainder is worked out from the start time on each
 * tick, so late ticks do not stretch the wait.
 */
#include "measure/views/panel/TLimitMessDlg.h"

#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/GuiThread.h"

#include <cmath>

FW_IMPLEMENT_DYNAMIC(CTLimitMessDlg, fw::CDialog)

namespace {

constexpr unsigned kIdsAppName = 57344;

} // namespace

CTLimitMessDlg::CTLimitMessDlg(const fw::CString& message, int32_t seconds, fw::CWnd* parent)
    : fw::CDialog(kTemplateId, parent), m_seconds(seconds), m_message(message)
{
}

void CTLimitMessDlg::BuildControls(fw::DialogBuilder& b)
{
    b.Static(kIdMessage, "");
    b.Row();
    b.Static(kIdSeconds, "");
    b.Row();
    b.Button(fw::IDOK, "続行", true);
    b.Button(fw::IDCANCEL, "中断");
}

bool CTLimitMessDlg::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    SetWindowText(fw::LoadStringText(kIdsAppName));
    m_startMs = fw::Clock().SteadyMs();
    m_timer = SetTimer(kTimerId, kTimerMs);
    SetDlgItemText(kIdMessage, m_message);
    return true;
}

void CTLimitMessDlg::OnTimer(unsigned id)
{
    if (id != kTimerId || m_seconds < 0)
        return;
    // Rounding to the nearest second shifts each step by half a second: with 10 seconds the label
    // shows 0 from 9.5 s on, and the first tick at or after 10.5 s closes the dialog.
    const long elapsed = std::lround((fw::Clock().SteadyMs() - m_startMs) / 1000.0);
    if (elapsed > m_seconds) {
        EndDialog(fw::IDOK);
        return;
    }
    SetDlgItemText(kIdSeconds, fw::Format("%ld", static_cast<long>(m_seconds - elapsed)));
}

void CTLimitMessDlg::DestroyWindow()
{
    if (m_timer != 0)
        KillTimer(kTimerId);
    // Cleared so that a second call does not kill the timer again.
    m_timer = 0;
    fw::CDialog::DestroyWindow();
}

bool ShowTimeLimitDialog(const fw::CString& message, int32_t seconds)
{
    CTLimitMessDlg dialog(message, seconds);
    return dialog.DoModal() == fw::IDOK;
}

bool CTimeLimitQuestion::Ask(const fw::CString& message, int seconds)
{
    bool answer = false;
    // The lambda writes a local by reference, so the call must not return before the dialog has
    // closed.
    fw::CallOnGuiThread([&] { answer = ShowTimeLimitDialog(message, seconds); });
    return answer;
}
