#pragma once

// A modal dialog that runs one piece of work on a worker thread, so that a
// slow or silent peer never blocks the window: a text, a progress bar and
// a cancel button. Cancel (the button, Escape or closing the window) sets
// the flag the work watches; the dialog ends only when the work has ended,
// so nothing the work uses is released under it.

#include "framework/core/CString.h"
#include "framework/core/Thread.h"
#include "framework/ui/Dialog.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace fw {

class CWorkerProgressDlg : public CDialog {
    FW_DECLARE_DYNAMIC(CWorkerProgressDlg)
public:
    static constexpr int kIdText = 1000;
    static constexpr int kIdProgress = 1001;
    static constexpr unsigned kPollMs = 50;
    // Called on the worker with what is done of what there is to do.
    using Progress = std::function<void(uint64_t done, uint64_t total)>;
    // Runs on the worker; true when it succeeded.
    using Work = std::function<bool(const std::atomic<bool>& cancel, const Progress& progress)>;

    CWorkerProgressDlg(unsigned templateId, CString caption, CString text, Work work, CWnd* parent = nullptr);
    // Cancels and waits for work that still runs.
    ~CWorkerProgressDlg() override;

    // IDOK when the work succeeded, IDABORT when it failed, IDCANCEL when it
    // was cancelled; the work has ended in every case.
    int DoModal() override;

    void BuildControls(DialogBuilder& builder) override;
    // Starts the work.
    bool OnInitDialog() override;
    // Enter does not end the work.
    void OnOK() override {}
    void OnCancel() override;
    void OnTimer(unsigned id) override;

    bool IsCancelRequested() const { return m_cancel.load(); }
    bool IsWorkDone() const { return m_done.load(); }
    // 0..100 of the last progress report.
    int Percent() const;

private:
    void Start();
    void Finish();
    int Result() const;

    CString m_caption;
    CString m_text;
    Work m_work;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_ok{false};
    std::atomic<uint64_t> m_doneBytes{0};
    std::atomic<uint64_t> m_totalBytes{0};
    CWorkerThread m_thread;
};

} // namespace fw
