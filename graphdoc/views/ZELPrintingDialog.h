#pragma once

// The progress window of a batch print: the job, the printer, where the
// pages go and the sheet being printed. It stays up without blocking
// while the batch lets the user's input through after each sheet; its
// Cancel raises the batch abort flag, which the batch reads after the
// sheet in hand.

#include "framework/ui/Dialog.h"
#include "framework/ui/Print.h"

class CZELPrintingDialog : public fw::CDialog, public fw::IPrintProgress {
    FW_DECLARE_DYNAMIC(CZELPrintingDialog)
public:
    // The framework's printing-progress template and its items.
    static constexpr unsigned IDD = 30730;
    static constexpr int IDC_DOCUMENT = 201, IDC_PRINTER = 202, IDC_PORT = 203, IDC_PAGE = 204;
    static constexpr unsigned kIdsOnPort = 61504, kIdsPage = 61507;

    explicit CZELPrintingDialog(fw::CWnd* parent = nullptr);
    ~CZELPrintingDialog() override;

    void BuildControls(fw::DialogBuilder& builder) override;
    // The application's name as the caption, centred on its parent.
    bool OnInitDialog() override;
    // Raises the abort flag and closes the window.
    void OnCancel() override;

    // Clears the abort flag, then shows the window modeless with the job's
    // name, the printer and its port.
    void Start(const fw::CString& document, const fw::CString& printer, const fw::CString& port);

    // The process-wide flag: set by Cancel, cleared when a batch starts.
    static bool UserAborted() { return s_userAbort; }

    // fw::IPrintProgress
    void PageStarting(unsigned page) override;
    // Lets the pending input through; false once the user cancelled or
    // the application is ending.
    bool PageDone() override;

private:
    // Centred on its parent, or on the screen without one.
    void Centre();

    static bool s_userAbort;
};
