/*
 * The worker thread and the dialog share nothing but atomics: the worker stores byte counts and
 * the outcome, and a timer on the dialog's side polls them, moves the bar and ends the dialog.
 * Cancelling raises a flag and leaves it to the work to return. DoModal and the destructor both
 * join the thread.
 */
#include "framework/ui/WorkerProgressDlg.h"

#include "framework/core/Services.h"
#include "framework/ui/CommonControls.h"
#include "framework/ui/DialogBuilder.h"

#include <algorithm>
#include <utility>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CWorkerProgressDlg, CDialog)

namespace {
constexpr unsigned kPollTimer = 1;
}

CWorkerProgressDlg::CWorkerProgressDlg(unsigned templateId, CString caption, CString text, Work work, CWnd* parent)
    : CDialog(templateId, parent), m_caption(std::move(caption)), m_text(std::move(text)), m_work(std::move(work))
{
}

CWorkerProgressDlg::~CWorkerProgressDlg()
{
    // The worker's lambda captures this, so the thread has to end before any member is destroyed.
    m_cancel = true;
    m_thread.Join();
}

void CWorkerProgressDlg::BuildControls(DialogBuilder& builder)
{
    builder.Static(kIdText, m_text);
    builder.Row();
    builder.Progress(kIdProgress).SetRange32(0, 100);
    builder.Row();
    builder.Button(IDCANCEL, "キャンセル", true);
}

bool CWorkerProgressDlg::OnInitDialog()
{
    SetWindowText(m_caption);
    Start();
    SetTimer(kPollTimer, kPollMs);
    return true;
}

void CWorkerProgressDlg::Start()
{
    // A repeated initialisation must not start the work a second time.
    if (m_thread.IsStarted())
        return;
    m_thread.Start([this] {
        const Progress progress = [this](uint64_t done, uint64_t total) {
            // The two counts are stored separately, so Percent may pair an old one with a new one;
            // its cap at 100 keeps the bar in range.
            m_totalBytes = total;
            m_doneBytes = done;
        };
        bool ok = false;
        try {
            // An exception counts as failure and goes no further, so m_done is still set and the
            // dialog can end.
            ok = m_work(m_cancel, progress);
        } catch (...) {
            ok = false;
        }
        // Stored before m_done, so whoever sees m_done true reads the final outcome.
        m_ok = ok;
        m_done = true;
    });
}

int CWorkerProgressDlg::Percent() const
{
    const uint64_t total = m_totalBytes.load();
    // No total has been reported yet; this also avoids dividing by zero.
    if (total == 0)
        return 0;
    // Multiplying first keeps the fraction: 50 of 200 bytes gives 25, where dividing first would
    // give 0.
    return static_cast<int>(std::min<uint64_t>(m_doneBytes.load() * 100 / total, 100));
}

void CWorkerProgressDlg::OnTimer(unsigned id)
{
    if (id != kPollTimer)
        return;
    if (auto* bar = GetDlgItemAs<CProgressCtrl>(kIdProgress))
        bar->SetPos(Percent());
    // The timer stays until the run is over: it is not deleted under its
    // own signal.
    if (m_done.load() && !IsEnded())
        EndDialog(Result());
}

void CWorkerProgressDlg::OnCancel()
{
    m_cancel = true;
    // The dialog stays open until OnTimer sees m_done; the disabled button shows that the request
    // was taken.
    if (CWnd* button = GetDlgItem(IDCANCEL))
        button->EnableWindow(false);
}

int CWorkerProgressDlg::Result() const
{
    // Success wins over a late cancel: work that finished anyway gives IDOK.
    if (m_ok.load())
        return IDOK;
    return m_cancel.load() ? IDCANCEL : IDABORT;
}

void CWorkerProgressDlg::Finish()
{
    // A runner that ended the dialog early (or could not show it) leaves
    // the work running: it is told to stop and waited for.
    if (m_thread.IsStarted() && !m_done.load())
        m_cancel = true;
    m_thread.Join();
    KillTimer(kPollTimer);
}

int CWorkerProgressDlg::DoModal()
{
    CDialog::DoModal();
    // If the work never started there is no outcome to report. Otherwise Result waits for the join
    // in Finish, after which m_ok is final.
    const bool started = m_thread.IsStarted();
    Finish();
    return started ? Result() : IDCANCEL;
}

} // namespace fw
