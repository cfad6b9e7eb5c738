/*
 * Holds one QPrinter in a function-local static and passes it by reference to the page-setup
 * dialog, so accepted settings are still there for the next caller of AppPrinter(). Dialog calls
 * go through PrintDialogs(), which falls back to the Qt implementation here when no other is
 * installed. The page range alone is also copied out, into CPrintInfo.
 */
#include "framework/ui/PrintDialogs.h"

#include "framework/core/Message.h"
#include "framework/core/OptionalSlot.h"
#include "framework/ui/Wnd.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace fw {

template <> constexpr const char* kOptionalSlot<IPrintDialogs> =
    "the desktop's print dialogs serve where no other is installed";

namespace {

class QtPrintDialogs final : public IPrintDialogs {
public:
    bool PageSetup(QPrinter& printer, QWidget* parent) override
    {
        QPageSetupDialog dialog(&printer, parent);
        ModalScope modal;
        return dialog.exec() == QDialog::Accepted;
    }

    bool Print(QPrinter& printer, CPrintInfo& info, QWidget* parent) override
    {
        QPrintDialog dialog(&printer, parent);
        const bool known = info.GetMaxPage() != CPrintInfo::kUnknownPages;
        if (known) {
            dialog.setMinMax(static_cast<int>(info.GetMinPage()), static_cast<int>(info.GetMaxPage()));
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        } else {
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        }
        ModalScope modal;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // With pages 1 to 12 known and 3 to 5 chosen, `info` gets 3 and 5. Choosing all pages
        // leaves its range as it came, and so does a from-page of 0, Qt's value for no range set.
        if (known && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            info.m_nFromPage = static_cast<unsigned>(printer.fromPage());
            info.m_nToPage = static_cast<unsigned>(printer.toPage());
        }
        return true;
    }

    void Preview(QPrintPreviewDialog& dialog) override
    {
        ModalScope modal;
        dialog.exec();
    }
};

QtPrintDialogs& QtDialogs()
{
    static QtPrintDialogs dialogs;
    return dialogs;
}

// The pointer is null before first use and again after DropPrinter, so AppPrinter tests it on each
// call.
std::unique_ptr<QPrinter>& PrinterHolder()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

// The printer is a Qt object: it goes before the application object does.
void DropPrinter()
{
    PrinterHolder().reset();
}

} // namespace

IPrintDialogs& PrintDialogs()
{
    IPrintDialogs* installed = Optional<IPrintDialogs>();
    return installed ? *installed : QtDialogs();
}

QPrinter& AppPrinter()
{
    std::unique_ptr<QPrinter>& printer = PrinterHolder();
    if (!printer) {
        // Outlives the printer: after a reset the next call makes a new QPrinter but must not
        // register DropPrinter a second time.
        static bool routineAdded = false;
        if (!routineAdded) {
            qAddPostRoutine(&DropPrinter);
            routineAdded = true;
        }
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer;
}

// Destroys the printer, so references obtained earlier from AppPrinter() dangle; call it again
// afterwards.
void ResetAppPrinter()
{
    DropPrinter();
}

bool RunPrintSetup(CWnd* parent)
{
    return PrintDialogs().PageSetup(AppPrinter(), parent ? parent->Widget() : nullptr);
}

} // namespace fw
