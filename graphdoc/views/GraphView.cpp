/*
 * Shows one graph page and carries out the commands on it: adding and styling objects, saving a
 * picture, printing, and sending source changes to pages. Hints arrive in OnUpdate, where a data
 * transfer suspends screen drawing until its end. Printing has two paths through the same
 * callbacks: a page alone is spread over m_columns by m_rows sheets, while with m_batch set this
 * view drives the job and the views of the listed pages draw into cells. m_columns, m_rows and
 * m_batch hold for one print run and go back at its end.
 */
#include "graphdoc/views/GraphView.h"

#include "chart/model/GrClip.h"
#include "common/picture/BitmapLib.h"
#include "docbase/graphpage/DrawObj.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/MenuResource.h"
#include "framework/core/Services.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/Menu.h"
#include "framework/ui/Print.h"
#include "framework/ui/WinApp.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphDocHooks.h"
#include "graphdoc/model/GraphDocTexts.h"
#include "graphdoc/model/GraphPageHost.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/ProfileTanks.h"
#include "graphdoc/views/GraphFontChooser.h"
#include "graphdoc/views/PagePicture.h"
#include "graphdoc/views/PrintJobsDlg.h"
#include "graphdoc/views/ZELPrintingDialog.h"
#include "graphdoc/model/objects/DrawMoniDataObj.h"
#include "graphdoc/model/objects/MoniDataPrf.h"
#include "graphdoc/model/objects/ObjectDialogs.h"
#include "graphdoc/views/GraphUpdateDlgs.h"
#include "chart/model/GraphUpdateHints.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocBase.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

FW_IMPLEMENT_DYNCREATE(CGraphView, CZELGraphView)

FW_BEGIN_COMMANDS(CGraphView, CZELGraphView)
FW_ON_COMMAND(graphcmd::kAddText, &CGraphView::OnAddText)
FW_ON_UPDATE(graphcmd::kAddText, &CGraphView::OnUpdateUnlocked)
FW_ON_COMMAND(graphcmd::kAddMonitor, &CGraphView::OnAddMoniData)
FW_ON_UPDATE(graphcmd::kAddMonitor, &CGraphView::OnUpdateUnlocked)
FW_ON_COMMAND(graphcmd::kFont, &CGraphView::OnGraphFont)
FW_ON_UPDATE(graphcmd::kFont, &CGraphView::OnUpdateGraphFont)
FW_ON_COMMAND(graphcmd::kLineColor, &CGraphView::OnLineColor)
FW_ON_COMMAND(fw::ID_EDIT_CLEAR, &CGraphView::OnGraphEditClear)
FW_ON_COMMAND(graphcmd::kEditLock, &CGraphView::OnGraphEditLock)
FW_ON_UPDATE(graphcmd::kEditLock, &CGraphView::OnUpdateGraphEditLock)
FW_ON_COMMAND(graphcmd::kSavePicture, &CGraphView::OnSavePicture)
FW_ON_COMMAND(graphcmd::kBlankForm, &CGraphView::OnBlankForm)
FW_ON_COMMAND(graphcmd::kPlotRange, &CGraphView::OnUpdatePlotRange)
FW_ON_COMMAND(graphcmd::kReference, &CGraphView::OnChangeReference)
FW_ON_COMMAND(graphcmd::kPlotAreaLock, &CGraphView::OnDrawAreaLock)
FW_ON_UPDATE(graphcmd::kPlotAreaLock, &CGraphView::OnUpdateDrawAreaLock)
FW_ON_COMMAND(graphcmd::kProperties, &CGraphView::OnObjectProperties)
FW_ON_UPDATE(graphcmd::kProperties, &CGraphView::OnUpdateSingleSelection)
FW_ON_COMMAND(graphcmd::kResetSize, &CGraphView::OnObjectResetSize)
FW_ON_UPDATE(graphcmd::kResetSize, &CGraphView::OnUpdateObjectResetSize)
FW_ON_COMMAND(graphcmd::kToFront, &CGraphView::OnObjectMoveToFront)
FW_ON_UPDATE(graphcmd::kToFront, &CGraphView::OnUpdateObjectMoveToFront)
FW_ON_COMMAND(graphcmd::kToBack, &CGraphView::OnObjectMoveToBack)
FW_ON_UPDATE(graphcmd::kToBack, &CGraphView::OnUpdateObjectMoveToBack)
FW_ON_COMMAND(graphcmd::kCancelEdit, &CGraphView::OnCancelEditCntr)
FW_END_COMMANDS

namespace {

constexpr unsigned kIdsObjectNotCreated = 102;
// The job name the print spooler takes.
constexpr size_t kJobNameBytes = 31;

// The first view of the page that is a graph view.
CGraphView* FirstGraphView(const fw::CDocument& doc)
{
    // A document can have views of other types, so the first one that casts is taken. Null means
    // the page has no graph view.
    fw::POSITION pos = doc.GetFirstViewPosition();
    while (pos) {
        if (auto* view = dynamic_cast<CGraphView*>(doc.GetNextView(pos)))
            return view;
    }
    return nullptr;
}

// With two open pages of the same title the first one is returned; null means no open page has it.
CGraphViewDoc* FindPageByTitle(const fw::CString& title)
{
    for (CGraphViewDoc* page : GraphPageHost().OpenGraphPages()) {
        if (page && page->GetTitle() == title)
            return page;
    }
    return nullptr;
}

fw::CString LowerEnding(const fw::CString& path)
{
    std::string s = path.c_str();
    // "Plot.PNG" gives ".png", and a path of fewer than four characters is used whole. tolower
    // gets unsigned values, since a negative char, as in Japanese file names, is not allowed
    // there.
    s = s.size() >= 4 ? s.substr(s.size() - 4) : s;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

CGraphViewDoc* CGraphView::GetGraphDocument() const
{
    return dynamic_cast<CGraphViewDoc*>(GetDocument());
}

void CGraphView::OnInitialUpdate()
{
    CZELGraphView::OnInitialUpdate();
    // Objects that follow their view (monitors) learn of it here.
    NotifyViewInitialUpdate(this);
}

void CGraphView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    switch (hint) {
    case kHintInvalidatePage:
        Invalidate(false);
        return;
    case kHintPrintDirect:
        // OnPreparePrinting reads the flag during the call, so it is set just around it. Left set,
        // a later print from the menu would go direct too.
        m_directPrint = 1;
        OnFilePrintDirect();
        m_directPrint = 0;
        return;
    case kHintRegression:
        Select(nullptr);
        Invalidate();
        return;
    case kHintTransferBegins:
        // Between this hint and kHintTransferEnds, OnDraw paints only a plain background on the
        // screen. m_drawSkipped notes whether that happened, so the end repaints only a view that
        // missed a draw.
        m_suspended = 1;
        m_drawSkipped = 0;
        return;
    case kHintTransferEnds:
        m_suspended = 0;
        if (m_drawSkipped)
            Invalidate();
        return;
    default:
        CZELGraphView::OnUpdate(sender, hint, hintObject);
    }
}

void CGraphView::OnDraw(fw::CDC* dc)
{
    if (m_suspended && !dc->IsPrinting()) {
        // Objects hold tanks that the transfer is filling.
        dc->FillSolidRect(GetVisibleClient(), kWindowColor);
        m_drawSkipped = 1;
        return;
    }
    CZELGraphView::OnDraw(dc);
}

void CGraphView::OnContextMenu(fw::CWnd*, fw::CPoint point)
{
    const fw::MenuResource* resource = fw::FindMenuResource(kIdrGraphContextMenu);
    if (!resource)
        return;
    fw::CMenu menu;
    if (!menu.LoadMenu(*resource))
        return;
    fw::CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // A point of (-1, -1) means the menu was called from the keyboard; it then opens 5 pixels
    // inside the view's corner.
    if (point.x == -1 && point.y == -1) {
        const QPoint global = Widget() ? Widget()->mapToGlobal(QPoint(5, 5)) : QPoint(5, 5);
        point = fw::CPoint(global.x(), global.y());
    }
    fw::CWnd* owner = GetParentFrame() ? static_cast<fw::CWnd*>(GetParentFrame()) : this;
    popup->TrackPopupMenu(fw::TPM_RIGHTBUTTON, point.x, point.y, owner);
}

// --- printing -----------------------------------------------------------------------------

fw::CPoint CGraphView::TileOrigin(int n, int columns, int rows, fw::CSize tile)
{
    // Sheets run left to right, then down. With 2 columns and 2 rows, n = 3 gives 3 % 2 = 1 and 3
    // / 2 = 1, the tile one to the right and one down. One column gives a plain run downwards, one
    // row a plain run to the right.
    if (columns <= 1)
        return {0, n * tile.cy};
    if (rows > 1)
        return {(n % columns) * tile.cx, (n / columns) * tile.cy};
    return {n * tile.cx, 0};
}

bool CGraphView::OnPreparePrinting(fw::CPrintInfo* info)
{
    if (m_directPrint)
        info->m_bDirect = true;
    return true;
}

void CGraphView::OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    // The base call comes first because both branches below work from m_printArea.
    CZELGraphView::OnBeginPrinting(dc, info);
    if (m_batch) {
        const CPrintJobList& jobs = GraphPageHost().PrintJobs();
        const bool paper = jobs.m_layoutMode == CPrintJobList::kPaperSizePrint;
        const int columns = paper ? 1 : std::max(1, jobs.m_columns);
        const int rows = paper ? 1 : std::max(1, jobs.m_rows);
        // Whole-number division: a print area of 2000 by 1500 with 2 columns and 3 rows gives
        // cells of 1000 by 500. Paper-size mode ignores the grid and gives one cell a sheet.
        m_cell = fw::CSize(m_printArea.Width() / columns, m_printArea.Height() / rows);
        // Every cell prints at paper size; the user's choice comes back after.
        m_batchPaperSize = GraphPageHost().PrintAtPaperSize() ? 1 : 0;
        GraphPageHost().SetPrintAtPaperSize(true);
        if (info)
            info->SetMaxPage(static_cast<unsigned>(std::max(1, jobs.SheetCount())));
        return;
    }
    LayoutForPrint(m_printArea, info, false);
    // LayoutForPrint has just set the tile counts, so it must run before this: 3 columns and 2
    // rows make 6 sheets.
    if (info)
        info->SetMaxPage(static_cast<unsigned>(m_columns * m_rows));
}

void CGraphView::OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info)
{
    CZELGraphView::OnPrepareDC(dc, info);
    // The origin shift is for the tiles of a single page. A batch places its pages by cell
    // rectangles, and screen drawing has no sheet number, so both keep the origin of the base
    // class.
    if (!dc->IsPrinting() || !info || !info->m_bContinuePrinting || m_batch)
        return;
    const int n = static_cast<int>(info->m_nCurPage) - 1;
    dc->SetWindowOrg(TileOrigin(n, m_columns, m_rows, m_printArea.Size()));
}

void CGraphView::OnPrint(fw::CDC* dc, fw::CPrintInfo* info)
{
    if (m_batch) {
        PrintBatchSheet(dc, info);
        return;
    }
    CZELGraphView::OnPrint(dc, info);
}

void CGraphView::OnEndPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    // LayoutForPrint raises the counts only for a page that reaches the sheet size, so they must
    // be back at 1 before the next run.
    m_columns = 1;
    m_rows = 1;
    if (m_batch) {
        // The setting belongs to GraphPageHost and not to this view. It goes back before m_batch
        // is cleared, since that flag is what tells that OnBeginPrinting changed it.
        GraphPageHost().SetPrintAtPaperSize(m_batchPaperSize != 0);
        m_batch = false;
    }
    CZELGraphView::OnEndPrinting(dc, info);
}

void CGraphView::LayoutForPrint(const fw::CRect& rect, fw::CPrintInfo*, bool enlarge)
{
    CGraphViewDoc* doc = GetGraphDocument();
    if (!doc)
        return;
    const fw::CSize page = doc->GetPageSize();
    const int printWidth = rect.Width();
    const int printHeight = rect.Height();
    if (printWidth <= 0 || printHeight <= 0)
        return;
    if (GraphPageHost().PrintAtPaperSize()) {
        // A page whose drawing area follows the window has no proportions
        // of its own to keep: its objects take the whole paper. A locked
        // page keeps its proportions, and its own size when it is smaller
        // than the paper unless the cell asks it to grow.
        if (!doc->IsAreaLocked() || page.cx <= 0 || page.cy <= 0) {
            LayoutObjects(rect);
            return;
        }
        // x and y tell how many times the page is as wide and as high as the paper; the larger
        // rules, so that both fit. On 2000 by 1500 a page of 3000 by 2000 gives 1.5 and 1.33 and
        // prints at 2000 by 1333. A page of 1000 by 600 keeps its size with scale 1, or with
        // enlarge takes scale 0.5 and becomes 2000 by 1200.
        const double x = static_cast<double>(page.cx) / printWidth;
        const double y = static_cast<double>(page.cy) / printHeight;
        double scale = std::max(x, y);
        if (x < 1.0 && y < 1.0 && !enlarge)
            scale = 1.0;
        if (scale <= 0.0)
            scale = 1.0;
        LayoutObjects(fw::CRect(rect.left, rect.top, rect.left + static_cast<int>(page.cx / scale),
                                rect.top + static_cast<int>(page.cy / scale)));
        return;
    }
    if (page.cx >= printWidth || page.cy >= printHeight) {
        // Rounds up, so a started sheet counts as a whole one: 2500 over 1000 gives 3499 / 1000 =
        // 3 columns, and exactly 1000 gives 1. A page smaller in both directions leaves the counts
        // as they are.
        m_columns = (page.cx + printWidth - 1) / printWidth;
        m_rows = (page.cy + printHeight - 1) / printHeight;
    }
    // The page keeps its own size here, even over several sheets. OnPrepareDC then moves the
    // window origin from tile to tile over this one layout.
    fw::CRect area(0, 0, page.cx, page.cy);
    area.OffsetRect(m_printArea.left, m_printArea.top);
    LayoutObjects(area);
}

// Runs on the view of the page being printed, which need not be the view that drives the batch.
// Redraw is off because the objects are laid out for paper for a while; the page rectangle is laid
// out again before it comes back on.
void CGraphView::PrintCell(fw::CDC* dc, fw::CPrintInfo* info)
{
    SetRedraw(false);
    m_columns = 1;
    m_rows = 1;
    const fw::CRect cell = info->m_rectDraw;
    // The clip keeps a page from drawing into the neighbouring cells.
    GrSetClipRect(*dc, cell, kGrClipCopy);
    const bool enlarge = GraphPageHost().PrintJobs().m_layoutMode == CPrintJobList::kPaperSizePrint;
    LayoutForPrint(cell, info, enlarge);
    // Calls CView directly: CGraphView::OnPrint would enter PrintBatchSheet again when the page's
    // view is also the one with m_batch set.
    fw::CView::OnPrint(dc, info);
    if (const CZELGraphViewDoc* doc = GetDocument())
        LayoutObjects(doc->GetPageRect());
    dc->SelectClipRgn(nullptr);
    SetRedraw(true);
}

void CGraphView::PrepareBatch(fw::CPrintInfo& info)
{
    m_batch = true;
    info.SetMinPage(1);
    info.SetMaxPage(static_cast<unsigned>(std::max(1, GraphPageHost().PrintJobs().SheetCount())));
    // OnPreparePrinting sets this only for m_directPrint, so the batch sets it itself.
    info.m_bDirect = true;
    std::string name = GraphDocText(kIdsBatchPrintJob, kTextBatchPrintJob).c_str();
    if (name.size() > kJobNameBytes)
        name.resize(kJobNameBytes);
    info.m_strDocName = name;
}

bool CGraphView::PrintJobs()
{
    if (GraphPageHost().PrintJobs().m_titles.empty())
        return false;
    fw::CPrintInfo info;
    PrepareBatch(info);
    // Stays false unless OnPreparePrinting comes to its end. The batch flag must then be dropped,
    // or the next ordinary print of this view would be taken for a batch.
    bool prepared = false;
    Guard([&] { prepared = OnPreparePrinting(&info); });
    if (!prepared) {
        m_batch = false;
        return false;
    }
    // The main window is off while the sheets print, and on again before the progress window goes,
    // so that activation can fall back to it.
    GraphPageHost().EnableMainWindow(false);
    CZELPrintingDialog progress(fw::AfxGetMainWnd());
    progress.Start(info.m_strDocName, fw::AppPrinterName(), fw::AppPrinterPort());
    const fw::PrintResult result = fw::PrintOnAppPrinter(*this, info, progress);
    GraphPageHost().EnableMainWindow(true);
    progress.DestroyWindow();
    // OnEndPrinting clears the flag in a run that reaches it; this line covers a run that does
    // not.
    m_batch = false;
    if (result == fw::PrintResult::failed)
        fw::ShowPrintFailure();
    return result == fw::PrintResult::printed;
}

void CGraphView::PrintBatchSheet(fw::CDC* dc, fw::CPrintInfo* info)
{
    const CPrintJobList& jobs = GraphPageHost().PrintJobs();
    const bool paper = jobs.m_layoutMode == CPrintJobList::kPaperSizePrint;
    const int columns = paper ? 1 : std::max(1, jobs.m_columns);
    const int rows = paper ? 1 : std::max(1, jobs.m_rows);
    const int titles = static_cast<int>(jobs.m_titles.size());
    // The first job of this sheet: with 2 columns and 3 rows, sheet 2 starts at job 6, the seventh
    // title.
    int job = (static_cast<int>(info->m_nCurPage) - 1) * columns * rows;
    for (int row = 0; row < rows && job < titles; ++row) {
        for (int column = 0; column < columns && job < titles; ++column, ++job) {
            CGraphViewDoc* page = FindPageByTitle(jobs.m_titles[static_cast<size_t>(job)]);
            CGraphView* view = page ? FirstGraphView(*page) : nullptr;
            // A title without an open page or view leaves its cell blank. The loop still moves job
            // on, so the later pages keep their places.
            if (!view)
                continue;
            // Saved and restored around each cell, so that the origin and clip region set for one
            // page do not reach the next.
            const int saved = dc->SaveDC();
            fw::CPrintInfo cell = *info;
            cell.m_rectDraw = fw::CRect(m_printArea.left + column * m_cell.cx, m_printArea.top + row * m_cell.cy,
                                        m_printArea.left + (column + 1) * m_cell.cx,
                                        m_printArea.top + (row + 1) * m_cell.cy);
            // The base version is called by name: for a view without m_batch the override would
            // shift the origin by the sheet number, as if the cell were a tile.
            view->CZELGraphView::OnPrepareDC(dc, &cell);
            view->PrintCell(dc, &cell);
            dc->RestoreDC(saved);
        }
    }
}

// --- pictures -----------------------------------------------------------------------------

void CGraphView::SavePicture(const fw::CString& path, bool report)
{
    const fw::CString ending = LowerEnding(path);
    try {
        // The ending alone picks the format; other endings write nothing.
        if (ending == ".bmp")
            SaveBmp(path);
        else if (ending == ".png")
            SavePng(path);
        else if (ending == ".emf")
            SaveEmf(path);
    } catch (const fw::CNotSupportedException&) {
        // A picture format that is not supported gets its own text, so this handler stands before
        // the general one. With report false both stay silent.
        if (report)
            fw::AfxMessageBox(GraphDocText(kIdsPictureNotSaved, kTextPictureNotSaved));
    } catch (const std::exception& e) {
        if (report)
            fw::ReportException(e);
    }
}

fw::PixelBuffer CGraphView::RenderPicture()
{
    return RenderPagePicture(*this);
}

void CGraphView::SaveBmp(const fw::CString& path)
{
    CBitmapLib().SaveBmp(path, RenderPicture());
}

void CGraphView::SavePng(const fw::CString& path)
{
    CBitmapLib().SavePng(path, RenderPicture());
}

void CGraphView::SaveEmf(const fw::CString& path)
{
    WritePageMetafile(*this, path);
}

// --- commands -----------------------------------------------------------------------------

void CGraphView::OnUpdateUnlocked(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    ui->Enable(doc && !doc->IsEditLocked());
}

void CGraphView::OnAddText()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc)
        return;
    fw::CString text;
    bool vertical = false;
    if (!GraphDocDialogs().EditText(text, vertical, true))
        return;
    // Declared outside the try block so that the handler can reach it. If the constructor throws
    // it is still null and there is nothing to take back; later failures take the object out of
    // the document first and then call Remove.
    CDrawTextObj* object = nullptr;
    try {
        object = new CDrawTextObj(GetLastClickRect(), text);
        object->SetVertical(vertical);
        // A turned text takes a box of its turned size.
        object->ResetSize();
        doc->AddObject(object);
        Invalidate();
    } catch (const std::exception&) {
        if (object) {
            doc->RemoveObject(object);
            object->Remove();
        }
        fw::AfxMessageBox(kIdsObjectNotCreated);
    }
}

void CGraphView::OnGraphFont()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc || doc->IsEditLocked())
        return;
    GraphFontChoice choice;
    const CDrawObjList selection = m_selection;
    // Only a single object with a font fills the dialog beforehand. lfHeight holds tenths of a
    // point here, so 105 means 10.5 points.
    if (selection.size() == 1 && selection.front()->GetFont()) {
        choice.font = *selection.front()->GetFont();
        choice.pointTenths = choice.font.lfHeight;
        choice.color = selection.front()->GetTextColor();
        choice.fromObject = true;
    }
    if (!GraphFontChooser().Choose(choice))
        return;
    bool changed = false;
    for (CDrawObj* object : selection) {
        const fw::LOGFONT* current = object->GetFont();
        if (!current)
            continue;
        fw::LOGFONT font = *current;
        // With an empty face name each object keeps its own face and takes only the style marks
        // and the weight. Otherwise the whole font is replaced except for the object's own angle,
        // so turned text stays turned.
        if (choice.font.lfFaceName[0] == 0) {
            font.lfItalic = choice.font.lfItalic ? 1 : 0;
            font.lfUnderline = choice.font.lfUnderline ? 1 : 0;
            font.lfStrikeOut = choice.font.lfStrikeOut ? 1 : 0;
            font.lfWeight = choice.font.lfWeight;
        } else {
            const int32_t escapement = current->lfEscapement;
            font = choice.font;
            font.lfEscapement = escapement;
            font.lfOrientation = escapement;
        }
        // Size and colour are taken in both cases, and the box is then fitted to the new font.
        font.lfHeight = choice.pointTenths;
        ApplyObjectFont(*object, font);
        object->SetTextColor(choice.color);
        object->ResetSize();
        changed = true;
    }
    // The new look is saved with the page.
    if (changed)
        doc->SetModifiedFlag();
}

void CGraphView::OnUpdateGraphFont(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    if (!doc || doc->IsEditLocked()) {
        ui->Enable(false);
        return;
    }
    ui->Enable(std::any_of(m_selection.begin(), m_selection.end(),
                           [](CDrawObj* object) { return object->GetFont() != nullptr; }));
}

void CGraphView::OnLineColor()
{
    // One selected object gives its own style as the start, otherwise the last style used is
    // taken. Transparency is for a single graph object only; in the other cases the flag is
    // cleared, so a style stored from a graph cannot carry it over.
    CDrawObjPrf style = GraphPageHost().DefaultFrameStyle();
    bool transparencyAllowed = false;
    if (m_selection.size() == 1) {
        style = m_selection.front()->GetFrameStyle();
        transparencyAllowed = dynamic_cast<CDrawGraphObj*>(m_selection.front()) != nullptr;
    }
    if (!transparencyAllowed)
        style.m_transparent = 0;
    if (!GraphDocDialogs().EditLineFill(style, transparencyAllowed))
        return;
    GraphPageHost().DefaultFrameStyle() = style;
    const CDrawObjList selection = m_selection;
    for (CDrawObj* object : selection)
        object->SetFrameStyle(style);
}

void CGraphView::OnGraphEditClear()
{
    // The pause object lives until the method returns, so it spans the removal of the objects.
    CPollingPause pause;
    CZELGraphView::OnEditClear();
}

void CGraphView::OnGraphEditLock()
{
    if (CZELGraphViewDoc* doc = GetDocument())
        doc->ToggleEditLock();
}

void CGraphView::OnUpdateGraphEditLock(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    ui->Enable(true);
    ui->SetCheck(doc && doc->IsEditLocked() ? 1 : 0);
}

void CGraphView::OnSavePicture()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc)
        return;
    fw::FileDialogRequest request;
    request.filters = {{"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)", {"*.bmp"}},
                       {"拡張ﾒﾀﾌｧｲﾙ (*.emf)", {"*.emf"}},
                       {"PNGﾌｧｲﾙ (*.png)", {"*.png"}}};
    request.defaultExt = "*.*";
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    std::string initial = doc->GetPathName().c_str();
    // The suggested picture name is the page's path without its ending: "data/a.kivg" becomes
    // "data/a". The loop stops after the first hit.
    for (const char* extension : {".kivg", ".KIVG"}) {
        const size_t at = initial.find(extension);
        if (at != std::string::npos) {
            initial.erase(at, std::string(extension).size());
            break;
        }
    }
    request.initial = initial;
    const fw::FileDialogResult result = fw::FileDialogs().Save(request);
    if (!result.ok || result.paths.empty())
        return;
    CPollingPause pause;
    SavePicture(result.paths.front(), true);
}

void CGraphView::OnBlankForm()
{
    GraphPageHost().OpenNewGraphPage();
}

void CGraphView::BatchPrint(fw::CWnd* parent)
{
    CPrintJobsDlg dialog(parent);
    dialog.m_pages = GraphPageHost().OpenGraphPages();
    // The dialog works on a copy of the job list, so Cancel leaves the stored one as it was. An
    // empty list is stored too, but then nothing is printed.
    dialog.m_jobs = GraphPageHost().PrintJobs();
    if (dialog.DoModal() != fw::IDOK)
        return;
    GraphPageHost().PrintJobs() = dialog.m_jobs;
    if (dialog.m_jobs.m_titles.empty())
        return;
    // The batch prints through the first open page of the first title.
    CGraphViewDoc* page = FindPageByTitle(dialog.m_jobs.m_titles.front());
    if (CGraphView* view = page ? FirstGraphView(*page) : nullptr)
        view->PrintJobs();
}

namespace {

// To every graph page, or to this one only.
void SendPageHint(CGraphViewDoc& page, bool all, intptr_t hint, fw::CObject* object)
{
    if (all)
        DataDocHost().UpdateAllGraphDocs(hint, object);
    else
        page.DispatchUpdate(hint, object);
}

CKivDocBase* OpenSource(const CDocIdent& ident)
{
    for (unsigned id : {129u, 130u}) {
        std::vector<CKivDocBase*> documents;
        GraphPageHost().DocumentsOfTemplate(id, documents);
        for (CKivDocBase* doc : documents) {
            // An identity of none matches nothing, so it cannot pick a document that has none
            // either.
            if (!ident.IsNone() && doc->GetDocIdent() == ident)
                return doc;
        }
    }
    return nullptr;
}

} // namespace

void CGraphView::OnUpdatePlotRange()
{
    CGraphViewDoc* page = GetGraphDocument();
    if (!page)
        return;
    CGraphUpdateDlg dialog(page);
    if (dialog.DoModal() != fw::IDOK)
        return;
    CUpdateGraphStep step;
    step.m_doc = dialog.m_ident;
    step.m_key = dialog.m_kind == 1 ? 3 : 2;
    // The dialog counts samples from 1 and the step from 0: 1 to 100 becomes 0 to 99.
    step.m_first = dialog.m_start - 1;
    step.m_second = dialog.m_end - 1;
    SendPageHint(*page, dialog.m_all != 0, kHintPlotRange, &step);
    // A data graph range goes out twice, with key 2 above and key 5 here. The step is reused, so
    // both hints carry the same document and range.
    if (dialog.m_kind == 0) {
        step.m_key = 5;
        SendPageHint(*page, dialog.m_all != 0, kHintPlotRange, &step);
    }
}

void CGraphView::OnChangeReference()
{
    CGraphViewDoc* page = GetGraphDocument();
    if (!page)
        return;
    CGraphSheetUpdateDlg dialog(page);
    if (dialog.DoModal() != fw::IDOK)
        return;
    // The new source must be found among the open documents, since its lists are read below.
    // Otherwise nothing is sent and the pages keep their references.
    CKivDocBase* source = OpenSource(dialog.m_newIdent);
    if (!source)
        return;
    CPollingPause pause;
    CUpdateGraph update;
    update.m_firstDoc = dialog.m_oldIdent;
    update.m_secondDoc = dialog.m_newIdent;
    update.m_path = dialog.m_newName;
    update.m_flag = dialog.m_rename;
    CProfileTanks lists(*source, false);
    // Keys and lists go in pairs: the first pair is kUsedTanks, the second kOpData, and each list
    // must be the one its key names.
    update.m_firstKey = profilelist::kUsedTanks;
    update.m_secondKey = profilelist::kOpData;
    update.m_firstTanks = lists.List(profilelist::kUsedTanks);
    update.m_secondTanks = lists.List(profilelist::kOpData);
    SendPageHint(*page, dialog.m_all != 0, kHintReferenceFile, &update);
}

void CGraphView::OnAddMoniData()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc)
        return;
    if (!GraphObjectDialogs().EditMonitor(DefaultMonitorProfile()))
        return;
    // The pause starts after the dialog has closed, so it spans only the making of the object and
    // not the time the user spends editing.
    CPollingPause pause;
    CDrawMoniDataObj* object = nullptr;
    try {
        object = new CDrawMoniDataObj(GetLastClickRect());
        object->SetFrameStyle(GraphPageHost().DefaultFrameStyle());
        doc->AddObject(object);
        Invalidate();
    } catch (const std::exception&) {
        if (object) {
            doc->RemoveObject(object);
            object->Remove();
        }
        fw::AfxMessageBox(kIdsObjectNotCreated);
    }
}
