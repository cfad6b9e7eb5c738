/*
 * Wraps the base class's transfer in a worker that the progress dialog runs while DoModal holds
 * the caller, then turns the dialog's result and the worker's message into the return value and
 * `error`. The lambda lends the dialog's cancel flag and progress sink to the base uploader for
 * one transfer only.
 */
#include "canvoicegps/views/settings/ProgressMapUploader.h"

#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/WorkerProgressDlg.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The busy cursor of the caller would stand over the cancel button.
class ArrowWhileShown {
public:
    ArrowWhileShown() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~ArrowWhileShown() { QGuiApplication::restoreOverrideCursor(); }
    ArrowWhileShown(const ArrowWhileShown&) = delete;
    ArrowWhileShown& operator=(const ArrowWhileShown&) = delete;
};

} // namespace

bool CProgressMapUploader::Upload(const fw::CString& localPath, const fw::CString& remoteName, fw::CString& error)
{
    if (!IsEnabled())
        return CGpsMapUploader::Upload(localPath, remoteName, error);
    fw::CString text = fw::LoadStringText(kIdsSending);
    if (text.IsEmpty())
        text = "GPSMAP.XMLファイルを送信しています...";
    // Written by the worker only, read after it has ended.
    fw::CString answer;
    auto work = [&](const std::atomic<bool>& cancel, const fw::CWorkerProgressDlg::Progress& progress) {
        SetCancelFlag(&cancel);
        SetProgress(progress);
        const bool sent = CGpsMapUploader::Upload(localPath, remoteName, answer);
        // The flag is borrowed from the dialog by reference, so the pointer is taken back before
        // the lambda returns.
        SetCancelFlag(nullptr);
        SetProgress({});
        return sent;
    };
    fw::CWorkerProgressDlg dialog(kTemplateId, "GPSマップ", text, work, m_parent);
    int result = 0;
    {
        ArrowWhileShown arrow;
        result = dialog.DoModal();
    }
    error = answer;
    // A message from the transfer itself is kept; only a cancel that left none gets this text.
    if (result == fw::IDCANCEL && error.IsEmpty())
        error = "the upload was cancelled";
    return result == fw::IDOK;
}
