/*
 * Shows the progress of a batch print and carries the user's cancel back to it. Start opens the
 * window, then the batch calls PageStarting before a sheet and PageDone after it, and stops when
 * PageDone returns false. The abort flag is static, so it can still be read after Cancel has
 * destroyed the window.
 */
#include "graphdoc/views/ZELPrintingDialog.h"

#include "framework/core/StringTable.h"
#include "framework/ui/CentreWidget.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/QtText.h"
#include "framework/ui/WinApp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLayout>

FW_IMPLEMENT_DYNAMIC(CZELPrintingDialog, fw::CDialog)

bool CZELPrintingDialog::s_userAbort = false;

CZELPrintingDialog::CZELPrintingDialog(fw::CWnd* parent) : fw::CDialog(IDD, parent)
{
}

CZELPrintingDialog::~CZELPrintingDialog() = default;

void CZELPrintingDialog::BuildControls(fw::DialogBuilder& b)
{
    b.Static(static_cast<int>(fw::IDC_STATIC), "印刷中");
    b.Row();
    b.Static(IDC_DOCUMENT, "");
    b.Row();
    b.Static(IDC_PRINTER, "");
    b.Row();
    b.Static(IDC_PORT, "");
    b.Row();
    b.Static(IDC_PAGE, "");
    b.Row();
    b.Button(fw::IDCANCEL, "キャンセル", true);
}

bool CZELPrintingDialog::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    if (QDialog* dialog = Dialog()) {
        if (fw::CWinApp* app = fw::AfxGetApp())
            dialog->setWindowTitle(fw::ToQ(app->m_pszAppName));
    }
    Centre();
    return true;
}

void CZELPrintingDialog::Centre()
{
    QDialog* dialog = Dialog();
    if (!dialog)
        return;
    // Laid out now, not at its first showing, so that its size is its own.
    if (QLayout* layout = dialog->layout())
        layout->activate();
    dialog->adjustSize();
    fw::CentreWidget(dialog, ParentWnd() ? ParentWnd()->Widget() : nullptr);
}

void CZELPrintingDialog::OnCancel()
{
    s_userAbort = true;
    DestroyWindow();
}

void CZELPrintingDialog::Start(const fw::CString& document, const fw::CString& printer, const fw::CString& port)
{
    // Cleared before the window exists; a cancel left over from the previous batch would otherwise
    // end this one at its first PageDone.
    s_userAbort = false;
    Create(ParentWnd());
    // The items can take text only once Create has built them.
    SetDlgItemText(IDC_DOCUMENT, document);
    SetDlgItemText(IDC_PRINTER, printer);
    SetDlgItemText(IDC_PORT, fw::FormatString(kIdsOnPort, port));
    // The texts may have widened it.
    Centre();
    // The main window takes no input during a batch; this window must.
    if (QDialog* dialog = Dialog())
        dialog->setEnabled(true);
}

void CZELPrintingDialog::PageStarting(unsigned page)
{
    fw::CString text;
    // The string-table text serves as the format, so it needs exactly one conversion for an
    // unsigned number.
    text.Format(fw::LoadStringText(kIdsPage).c_str(), page);
    SetDlgItemText(IDC_PAGE, text);
}

bool CZELPrintingDialog::PageDone()
{
    // Runs before the test, so a click on Cancel waiting in the queue stops the batch at this
    // sheet, not the next.
    QCoreApplication::processEvents();
    return !s_userAbort && !QCoreApplication::closingDown();
}
