/*
 * Gives form pages their shared commands: saving as text, passing on the set-up commands and
 * printing on one page. A text save goes from the command through the file dialog to SaveText,
 * which picks the format and calls the virtual WriteText. For printing, OnBeginPrinting stores the
 * margin rectangle in the same units that OnPrepareDC sets on the printing DC, so drawing code can
 * use it directly.
 */
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "project/views/PrjBaseFormView.h"

#include "common/base/TextFile.h"
#include "framework/core/DC.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/Gdi.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/views/ProjectSetupCommands.h"

#include <algorithm>
#include <cctype>
#include <string>

FW_IMPLEMENT_DYNAMIC(CPrjBaseFormView, fw::CView)

FW_BEGIN_COMMANDS(CPrjBaseFormView, fw::CView)
    FW_ON_COMMAND(tablecmd::kTextSave, &CPrjBaseFormView::OnTextSave)
    FW_ON_COMMAND(prjcmd::kMeterSetup, &CPrjBaseFormView::OnMeterSetup)
    FW_ON_UPDATE(prjcmd::kMeterSetup, &CPrjBaseFormView::OnUpdateSetup)
    FW_ON_COMMAND(prjcmd::kAdSetup, &CPrjBaseFormView::OnAdSetup)
    FW_ON_UPDATE(prjcmd::kAdSetup, &CPrjBaseFormView::OnUpdateSetup)
    FW_ON_COMMAND(fw::ID_FILE_PRINT, &fw::CView::OnFilePrint)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_DIRECT, &fw::CView::OnFilePrintDirect)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_PREVIEW, &fw::CView::OnFilePrintPreview)
FW_END_COMMANDS

namespace {

constexpr int kMarginHundredthsMm = 2000;

// Computes a * b / c rounded to the nearest integer, halves away from zero, for a positive c. The
// product is formed in 64 bits so that it cannot overflow before the division.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

int Dpi(const fw::CDC& dc, int index)
{
    const int dpi = dc.GetDeviceCaps(index);
    return dpi > 0 ? dpi : fw::kDisplayDpi;
}

// The page inset by the margin, corrected by the edges the printer cannot
// reach, in device pixels.
fw::CRect PrintArea(const fw::CDC& dc)
{
    // An inch is 2540 hundredths of a millimetre. At 600 dpi the margin is 472 dots; with an
    // unprintable left edge of 100 dots the area starts at 372, since device coordinates already
    // begin 100 dots in. An edge wider than the margin gives 0.
    const int borderX = MulDiv(kMarginHundredthsMm, Dpi(dc, fw::LOGPIXELSX), 2540);
    const int borderY = MulDiv(kMarginHundredthsMm, Dpi(dc, fw::LOGPIXELSY), 2540);
    const int offX = dc.GetDeviceCaps(fw::PHYSICALOFFSETX);
    const int offY = dc.GetDeviceCaps(fw::PHYSICALOFFSETY);
    const int horz = dc.GetDeviceCaps(fw::HORZRES);
    const int vert = dc.GetDeviceCaps(fw::VERTRES);
    int physW = dc.GetDeviceCaps(fw::PHYSICALWIDTH);
    int physH = dc.GetDeviceCaps(fw::PHYSICALHEIGHT);
    // Without a reported paper size the far edge is taken to be as wide as the near one.
    if (physW <= 0)
        physW = horz + 2 * offX;
    if (physH <= 0)
        physH = vert + 2 * offY;
    // The device's origin is the printable corner, not the paper's.
    return fw::CRect(std::max(0, borderX - offX), std::max(0, borderY - offY),
                     horz - std::max(0, borderX - (physW - horz - offX)),
                     vert - std::max(0, borderY - (physH - vert - offY)));
}

// One logical unit per display pixel, so the page looks the same on every
// printer.
void SetDisplayUnits(fw::CDC& dc)
{
    // The mode comes first, because the extents take effect only in a freely scaled mapping mode.
    dc.SetMapMode(fw::MM_ANISOTROPIC);
    dc.SetWindowExt(fw::kDisplayDpi, fw::kDisplayDpi);
    dc.SetViewportExt(Dpi(dc, fw::LOGPIXELSX), Dpi(dc, fw::LOGPIXELSY));
}

} // namespace

CKIV5980Doc* CPrjBaseFormView::GetProjectDoc() const { return dynamic_cast<CKIV5980Doc*>(GetDocument()); }

bool CPrjBaseFormView::IsMeasuringProject() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && doc->IsMeasuringProject();
}

bool CPrjBaseFormView::IsLocked() const
{
    // A page without a document counts as locked, although IsMeasuringProject answers false for
    // it.
    CKIV5980Doc* doc = GetProjectDoc();
    return !doc || doc->IsEditLocked() || IsMeasuringProject();
}

// A page that does not override this saves an empty file.
void CPrjBaseFormView::WriteText(CTextFile&, bool) const {}

void CPrjBaseFormView::WritePortText(CTextFile&, int, bool) const {}

bool CPrjBaseFormView::SaveText(const fw::CString& path) const
{
    std::string upper = path.str();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Compares everything from the last dot, so "form.csv" gives CSV, while another extension, no
    // dot at all or a dot only in a folder name gives tabs.
    const size_t dot = upper.rfind('.');
    const bool csv = dot != std::string::npos && upper.substr(dot) == ".CSV";
    CTextFile file;
    if (!file.OpenFile(path, fw::CFile::modeCreate | fw::CFile::modeWrite | fw::CFile::shareExclusive))
        return false;
    // Close is inside the try so that an error while finishing the file is reported like one from
    // writing.
    try {
        WriteText(file, csv);
        file.Close();
    } catch (const std::exception& e) {
        CTextFile::ReportFileError(path, e, true, 264);
        return false;
    }
    return true;
}

void CPrjBaseFormView::OnTextSave()
{
    fw::FileDialogRequest request;
    request.filters.push_back(fw::FileFilter{fw::CString("CSV ﾌｧｲﾙ(*.csv)"), {fw::CString("*.csv")}});
    request.filters.push_back(fw::FileFilter{fw::CString("ﾃｷｽﾄ ﾌｧｲﾙ(*.txt)"), {fw::CString("*.txt")}});
    request.defaultExt = "csv";
    request.flags = fw::OFN_OVERWRITEPROMPT | fw::OFN_HIDEREADONLY;
    const fw::FileDialogResult result = fw::FileDialogs().Save(request);
    if (!result.ok || result.paths.empty())
        return;
    fw::CWaitCursor wait;
    // The format follows from the chosen name, not from the filter picked in the dialog.
    SaveText(result.paths.front());
}

void CPrjBaseFormView::OnMeterSetup()
{
    prjsetup::RunMeterSetup(this, GetProjectDoc());
}

void CPrjBaseFormView::OnAdSetup()
{
    prjsetup::RunAdSetup(GetProjectDoc());
}

void CPrjBaseFormView::OnUpdateSetup(fw::CCmdUI* ui)
{
    prjsetup::UpdateCommand(GetProjectDoc(), ui);
}

void CPrjBaseFormView::OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info)
{
    if (dc->IsPrinting())
        SetDisplayUnits(*dc);
    fw::CView::OnPrepareDC(dc, info);
}

void CPrjBaseFormView::OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    // Measured in device pixels, then converted while the display units are in force; restoring
    // the DC before DPtoLP would convert with the wrong mapping.
    m_printArea = PrintArea(*dc);
    const int saved = dc->SaveDC();
    SetDisplayUnits(*dc);
    dc->DPtoLP(&m_printArea);
    dc->RestoreDC(saved);
    if (info)
        info->SetMaxPage(1);
}
