/*
 * Runs a transfer session on a thread of its own behind a modal dialog. DoModal builds the hop and
 * the session, prepares the first item and shows the window; OnInitDialog queues StartTransfer,
 * whose thread runs the session and posts its result back to OnTransferEnded, which closes the
 * dialog. The session reaches the interface thread through the hop, so StopTransfer must keep
 * serving the hop until the thread is done, and only then may the session and after it the hop be
 * released.
 */
#include "measure/views/transfer/CFUpdateDlg.h"

#include "common/resources/UpdateHintIds.h"
#include "framework/core/Services.h"
#include "framework/ui/CommonControls.h"
#include "framework/ui/DialogBuilder.h"
#include "measure/model/TransferSession.h"
#include "measure/views/transfer/InterfaceThreadHop.h"
#include "project/model/KIV5980Doc.h"

#include <QDialog>
#include <QTimer>

FW_IMPLEMENT_DYNAMIC(CCFUpdateDlg, fw::CDialog)

CCFUpdateDlg::CCFUpdateDlg(fw::CWnd* parent) : fw::CDialog(kTemplateId, parent)
{
}

CCFUpdateDlg::~CCFUpdateDlg()
{
    // Cancelling first keeps the wait short. The thread must be joined here, as destroying a
    // joinable std::thread terminates the program.
    if (m_session)
        m_session->Cancel();
    StopTransfer();
}

void CCFUpdateDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("計測ﾃﾞｰﾀ更新中");
    b.Static(kIdCaption, "");
    b.Row();
    b.Progress(kIdItemProgress).SetRange32(0, 100);
    b.Row();
    b.Progress(kIdFileProgress);
}

bool CCFUpdateDlg::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    // From the start the window tells what it fetches and how far it is:
    // no set done yet, the first item named with nothing of it in.
    if (auto* files = GetDlgItemAs<fw::CProgressCtrl>(kIdFileProgress)) {
        // m_fileSets was counted in DoModal before the window came up; with 4 sets the bar runs
        // from 0 to 4.
        files->SetRange32(0, m_fileSets);
        files->SetPos(0);
    }
    if (m_session) {
        const fw::CString caption = m_session->GetItemCaption();
        ShowProgress(0, &caption, -1);
    }
    // The transfer starts once the dialog shows, from its event loop, and
    // once it is painted: the run keeps the window busy at its end.
    QTimer::singleShot(0, Dialog(), [this] {
        Guard([&] {
            Dialog()->repaint();
            StartTransfer();
        });
    });
    return true;
}

int CCFUpdateDlg::GetProgressPosts() const
{
    return m_hop ? m_hop->GetProgressPosts() : 0;
}

int CCFUpdateDlg::DoModal()
{
    if (!m_pDoc || !m_pFiles)
        return CTransferSession::kStopped;
    // Cleared for each run: a value left from an earlier one would end StopTransfer's serving at
    // once, and the join could then block on a thread that waits for a call.
    m_done = false;
    CTransferSession::Broadcast(*m_pDoc, kHintTransferBegins);
    m_hop = std::make_unique<CInterfaceThreadHop>();
    m_hop->SetProgressSink([this](const CInterfaceThreadHop::Progress& p) {
        // Fields that did not change are passed as ~0u, nullptr and -1. A new caption alone
        // arrives as (~0u, &caption, -1) and leaves both bars as they are.
        ShowProgress(p.percentChanged ? p.percent : ~0u, p.captionChanged ? &p.caption : nullptr,
                     p.fileSetsDoneChanged ? p.fileSetsDone : -1);
    });
    m_session = std::make_unique<CTransferSession>(*m_pDoc, *m_hop, m_nMode, *m_pFiles, m_hop.get());
    m_session->SetUseFileFormat(m_bUseFileFormat);
    m_session->SetDeleteAfterTransfer(m_nDeleteAfterTransfer != 0);
    m_session->SetAskOnError(m_bAskOnError);
    m_fileSets = m_session->GetFileSetCount();
    int result = CTransferSession::kStopped;
    // When this fails no window is shown and the result stays kStopped, but the finish, the save
    // and the closing broadcast below still run.
    if (m_session->PrepareFirst()) {
        result = fw::CDialog::DoModal();
        // Esc or a closed dialog: the run stops after its chunk.
        if (!m_done)
            m_session->Cancel();
        StopTransfer();
    }
    // The thread is joined or was never started, so the session belongs to this thread alone
    // again. The panel's answer has to be taken before the session goes.
    m_session->Finish();
    m_panelAnswer = m_session->PanelAnswer(result);
    m_session.reset();
    m_pDoc->DoFileSave();
    CTransferSession::Broadcast(*m_pDoc, kHintTransferEnds);
    m_hop.reset();
    return result;
}

void CCFUpdateDlg::StartTransfer()
{
    // The queued start can fire after Esc has ended the dialog; then no thread may begin.
    if (m_thread.joinable() || !m_session || IsEnded())
        return;
    m_thread = std::thread([this] {
        int result = CTransferSession::kFailed;
        // Everything the run meets becomes a result; nothing may leave the
        // thread.
        try {
            result = m_session->Run();
        } catch (const std::exception& e) {
            try {
                m_session->ReportException(e);
            } catch (...) {
            }
        } catch (...) {
        }
        m_hop->Post([this, result] { OnTransferEnded(result); });
        // Set last: from here on StopTransfer stops serving calls and joins, so nothing after it
        // may wait for the interface thread.
        m_done = true;
    });
}

void CCFUpdateDlg::StopTransfer()
{
    if (!m_thread.joinable())
        return;
    // A plain join could deadlock, since the run may be blocked in a call that only this thread
    // can carry out.
    m_hop->WaitUntil([this] { return m_done.load(); });
    m_thread.join();
}

void CCFUpdateDlg::OnTransferEnded(int result)
{
    // After Esc the dialog has already ended with kStopped, and the late result of the run is
    // dropped.
    if (!IsEnded())
        EndDialog(result);
}

void CCFUpdateDlg::OnCancel()
{
    if (m_session)
        m_session->Cancel();
    EndDialog(CTransferSession::kStopped);
}

void CCFUpdateDlg::ShowProgress(unsigned percent, const fw::CString* caption, int fileSetsDone)
{
    if (caption)
        SetDlgItemText(kIdCaption, *caption);
    if (percent != ~0u) {
        if (auto* item = GetDlgItemAs<fw::CProgressCtrl>(kIdItemProgress))
            item->SetPos(static_cast<int>(percent));
    }
    if (fileSetsDone >= 0) {
        if (auto* files = GetDlgItemAs<fw::CProgressCtrl>(kIdFileProgress))
            files->SetPos(fileSetsDone);
    }
}
