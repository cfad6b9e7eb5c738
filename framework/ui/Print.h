#pragma once

// The print loop of a view: prepare, begin, then per page OnPrepareDC and
// OnPrint, then end; into any paged device (PDF now; printers and the
// preview use the same loop).

#include "framework/core/CString.h"
#include "framework/core/PrintInfo.h"

class QPagedPaintDevice;

namespace fw {

class CView;

inline constexpr unsigned kIdpFailedToStartPrint = 61702;

// Aborted: the job's progress said stop after a page (the user cancelled).
enum class PrintResult { printed, refused, failed, aborted };

// What a long job does around its pages, as a printing-progress window
// does: it shows the page being printed, lets the user's input through
// after each page, and says whether to go on.
class IPrintProgress {
public:
    virtual ~IPrintProgress() = default;
    virtual void PageStarting(unsigned page) = 0;
    // False abandons the job after this page.
    virtual bool PageDone() = 0;
};

// Runs the loop on `device` (resolution `dpi`). Refused: the view's
// OnPreparePrinting said no (the user cancelled). `info` carries the range
// and flags.
PrintResult RunPrintLoop(CView& view, QPagedPaintDevice& device, int dpi, CPrintInfo& info);
// The same loop after the view's OnPreparePrinting has said yes (the print
// dialog and the preview ask it once, before their own steps).
// With `progress` the loop reports every page to it and stops when it says
// so; a printer then abandons the job.
PrintResult RunPreparedPrintLoop(CView& view, QPagedPaintDevice& device, int dpi, CPrintInfo& info,
                                 IPrintProgress* progress = nullptr);

// The print command: OnPreparePrinting, the print dialog unless
// `info.m_bDirect`, then the loop on the application's printer at its
// resolution. A failure shows the could-not-start prompt; false also when
// refused or cancelled.
bool PrintView(CView& view, CPrintInfo& info);

// The loop on the application's printer without a print dialog, after the
// view's OnPreparePrinting said yes, reporting to `progress`. The caller
// shows the could-not-start prompt (ShowPrintFailure) after its own
// clean-up.
PrintResult PrintOnAppPrinter(CView& view, CPrintInfo& info, IPrintProgress& progress);
void ShowPrintFailure();
// The application printer's name and where its pages go (the output file
// when it prints to one, else the printer's queue).
CString AppPrinterName();
CString AppPrinterPort();

// Prints `view` to a PDF file (A4 portrait, 10-mm margins, 600 DPI). A
// failure shows the could-not-start prompt; false also when refused.
bool PrintViewToPdf(CView& view, const CString& path, CPrintInfo& info);

} // namespace fw
