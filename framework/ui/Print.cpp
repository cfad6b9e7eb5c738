/*
 * Drives a view's print callbacks over a paged Qt device, either a PDF writer or the application's
 * printer. The routes meet in RunPreparedPrintLoop, which relies on OnPreparePrinting having been
 * accepted: RunPrintLoop and PrintView ask it themselves, while PrintOnAppPrinter leaves that to
 * its caller. CPrintInfo takes the page range in and brings the page reached out.
 */
#include "framework/ui/Print.h"

#include "framework/core/Cp932.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/PrintDialogs.h"
#include "framework/ui/QPainterSink.h"
#include "framework/ui/QtText.h"
#include "framework/ui/View.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace fw {

namespace {

constexpr int kPdfDpi = 600;
constexpr double kMarginMm = 10.0;

// The job name was a 32-byte field.
QString JobName(const CPrintInfo& info)
{
    return ToQ(CString(cp932::Truncate(info.m_strDocName.view(), 31)));
}

} // namespace

void ShowPrintFailure()
{
    Prompt().MessageBox(LoadStringText(kIdpFailedToStartPrint), MB_ICONEXCLAMATION, kIdpFailedToStartPrint);
}

PrintResult RunPrintLoop(CView& view, QPagedPaintDevice& device, int dpi, CPrintInfo& info)
{
    bool prepared = false;
    view.Guard([&] { prepared = view.OnPreparePrinting(&info); });
    if (!prepared)
        return PrintResult::refused;
    return RunPreparedPrintLoop(view, device, dpi, info);
}

PrintResult RunPreparedPrintLoop(CView& view, QPagedPaintDevice& device, int dpi, CPrintInfo& info,
                                 IPrintProgress* progress)
{
    QPainter painter;
    // Failing here comes before OnBeginPrinting, so the view gets no OnEndPrinting either.
    if (!painter.begin(&device))
        return PrintResult::failed;
    QPainterSink sink(&painter, dpi, true);
    CDC dc(&sink);
    info.m_rectDraw = CRect(0, 0, device.width(), device.height());
    view.Guard([&] { view.OnBeginPrinting(&dc, &info); });
    bool firstPage = true;
    bool aborted = false;
    // The range is read after OnBeginPrinting, and its end again before each page, so the view can
    // still change it from its callbacks.
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
        // Every page starts from the DC's initial state, as a new printer page did.
        const int level = dc.SaveDC();
        // Set anew for each page; OnPrepareDC clears it to end the job before that page is drawn.
        info.m_bContinuePrinting = true;
        view.Guard([&] { view.OnPrepareDC(&dc, &info); });
        if (!info.m_bContinuePrinting) {
            dc.RestoreDC(level);
            break;
        }
        if (progress)
            progress->PageStarting(info.m_nCurPage);
        // The painter's begin already opened the first page. Asking for a new one only after
        // OnPrepareDC agreed avoids a blank page at the end.
        if (!firstPage)
            device.newPage();
        firstPage = false;
        view.Guard([&] { view.OnPrint(&dc, &info); });
        dc.RestoreDC(level);
        if (progress && !progress->PageDone()) {
            aborted = true;
            break;
        }
        if (info.m_nCurPage == CPrintInfo::kUnknownPages)
            break;
    }
    // Also reached after an abort or an early stop, with the painter still active so the view can
    // use the DC.
    view.Guard([&] { view.OnEndPrinting(&dc, &info); });
    if (aborted) {
        // Comes before the painter's end, which would complete the job. Other devices are simply
        // ended.
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            printer->abort();
    }
    painter.end();
    if (aborted)
        return PrintResult::aborted;
    // With no page started, as when the range is empty or OnPrepareDC stops at once, the job
    // counts as failed.
    return firstPage ? PrintResult::failed : PrintResult::printed;
}

bool PrintViewToPdf(CView& view, const CString& path, CPrintInfo& info)
{
    QPdfWriter writer(ToQ(path));
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    // Taken before RunPrintLoop calls OnPreparePrinting, so the document name must already be in
    // info.
    writer.setTitle(JobName(info));
    const PrintResult result = RunPrintLoop(view, writer, kPdfDpi, info);
    // A refusal returns false without a prompt; only a failure shows one.
    if (result != PrintResult::failed)
        return result == PrintResult::printed;
    ShowPrintFailure();
    return false;
}

bool PrintView(CView& view, CPrintInfo& info)
{
    bool prepared = false;
    view.Guard([&] { prepared = view.OnPreparePrinting(&info); });
    if (!prepared)
        return false;
    QPrinter& printer = AppPrinter();
    if (!info.m_bDirect && !PrintDialogs().Print(printer, info, view.Widget()))
        return false;
    printer.setDocName(JobName(info));
    // Without a progress object the loop cannot report an abort, so any result but printed is a
    // failure to show.
    if (RunPreparedPrintLoop(view, printer, printer.resolution(), info) == PrintResult::printed)
        return true;
    ShowPrintFailure();
    return false;
}

PrintResult PrintOnAppPrinter(CView& view, CPrintInfo& info, IPrintProgress& progress)
{
    QPrinter& printer = AppPrinter();
    printer.setDocName(JobName(info));
    return RunPreparedPrintLoop(view, printer, printer.resolution(), info, &progress);
}

CString AppPrinterName()
{
    return FromQ(AppPrinter().printerName());
}

CString AppPrinterPort()
{
    const QPrinter& printer = AppPrinter();
    // A printer set to write to a file gives the file's name as its port.
    return FromQ(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
}

} // namespace fw
