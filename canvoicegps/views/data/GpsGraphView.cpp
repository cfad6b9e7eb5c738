/*
 * Draws the GPS track with its highlighted range and markers, on the screen and on a single
 * printed page. The position tanks are taken from the document at the first update; later hints
 * rescale the track, move the highlight or refresh the markers and then ask for a repaint. For
 * printing, OnBeginPrinting measures the page and leaves the plot rectangle that OnDraw and the
 * header use afterwards. List commands go to the attached list view, and edit commands to the edit
 * field that has the focus.
 */
#include "canvoicegps/views/data/GpsGraphView.h"

#include "canvoicegps/model/UpdateSelArea.h"
#include "canvoicegps/views/data/CanGpsGraphRows.h"
#include "canvoicegps/views/data/GpsListViews.h"
#include "chart/model/DrawMarkerList.h"
#include "chart/model/GrClip.h"
#include "common/base/LogFont.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/UpdateHints.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "docview/controls/ZELEdit.h"
#include "framework/core/DC.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/StandardCommands.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

FW_IMPLEMENT_DYNCREATE(CGpsGraphView, fw::CView)

FW_BEGIN_COMMANDS(CGpsGraphView, fw::CView)
    FW_ON_COMMAND(tablecmd::kTextSave, &CGpsGraphView::OnSaveText)
    FW_ON_UPDATE(tablecmd::kTextSave, &CGpsGraphView::OnUpdateListCommand)
    FW_ON_COMMAND(tablecmd::kSelectRange, &CGpsGraphView::OnSetSelect)
    FW_ON_UPDATE(tablecmd::kSelectRange, &CGpsGraphView::OnUpdateListCommand)
    FW_ON_COMMAND(graphcmd::kDeleteMarkers, &CGpsGraphView::OnDeleteMarkers)
    FW_ON_UPDATE(graphcmd::kDeleteMarkers, &CGpsGraphView::OnUpdateDeleteMarkers)
    FW_ON_COMMAND(fw::ID_EDIT_UNDO, &CGpsGraphView::OnEditUndo)
    FW_ON_UPDATE(fw::ID_EDIT_UNDO, &CGpsGraphView::OnUpdateUndo)
    FW_ON_COMMAND(fw::ID_EDIT_CLEAR, &CGpsGraphView::OnEditClear)
    FW_ON_UPDATE(fw::ID_EDIT_CLEAR, &CGpsGraphView::OnUpdateEditCommand)
    FW_ON_COMMAND(fw::ID_EDIT_COPY, &CGpsGraphView::OnEditCopy)
    FW_ON_UPDATE(fw::ID_EDIT_COPY, &CGpsGraphView::OnUpdateEditCommand)
    FW_ON_COMMAND(fw::ID_EDIT_CUT, &CGpsGraphView::OnEditCut)
    FW_ON_UPDATE(fw::ID_EDIT_CUT, &CGpsGraphView::OnUpdateEditCommand)
    FW_ON_COMMAND(fw::ID_EDIT_PASTE, &CGpsGraphView::OnEditPaste)
    FW_ON_UPDATE(fw::ID_EDIT_PASTE, &CGpsGraphView::OnUpdateEditCommand)
    FW_ON_COMMAND(fw::ID_EDIT_SELECT_ALL, &CGpsGraphView::OnEditSelectAll)
    FW_ON_UPDATE(fw::ID_EDIT_SELECT_ALL, &CGpsGraphView::OnUpdateEditCommand)
    FW_ON_COMMAND(fw::ID_FILE_PRINT, &fw::CView::OnFilePrint)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_PREVIEW, &fw::CView::OnFilePrintPreview)
FW_END_COMMANDS

namespace {

constexpr fw::COLORREF kWindowColor = fw::RGB(255, 255, 255);

// The rectangle cut square, keeping its centre.
fw::CRect Squared(fw::CRect r)
{
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The longer side is trimmed equally at both ends: 100 wide and 160 high from top 0 gives a
    // shift of 30 and a square from 30 to 130. An odd difference rounds the shift down, so the
    // centre can move by half a unit.
    if (width < height) {
        const int shift = (height - width) / 2;
        r.top += shift;
        r.bottom = r.top + width;
    } else {
        const int shift = (width - height) / 2;
        r.left += shift;
        r.right = r.left + height;
    }
    return r;
}

} // namespace

CGpsGraphView::CGpsGraphView() : m_markers(std::make_unique<CDrawMarkerList>())
{
    SetDefaultLogFont(&m_headerFont, true, 0);
    // Set after the defaults are filled in, so that they do not replace it.
    m_headerFont.lfHeight = kHeaderFontHeight;
}

// Defined here, where CDrawMarkerList is a complete type, because the unique_ptr needs that to
// delete it.
CGpsGraphView::~CGpsGraphView() = default;

CKivDataDoc* CGpsGraphView::GetDataDoc() const { return dynamic_cast<CKivDataDoc*>(GetDocument()); }

void CGpsGraphView::OnInitialUpdate()
{
    fw::CView::OnInitialUpdate();
    CKivDataDoc* doc = GetDataDoc();
    CDataTankObject* longitude = nullptr;
    CDataTankObject* latitude = nullptr;
    // When the document has no position tanks, the track is not given any and the rest of the
    // setup still runs.
    if (doc && doc->FindGpsPositionTanks(longitude, latitude))
        m_track.SetTrack(longitude, latitude);
    // The GPS graph announces its selection to this document's views.
    if (doc)
        GpsGraphOf(*doc);
    const fw::CRect client = GetClientRect();
    m_plotRect = CGpsTrackPicture::PlotRectFor(client);
    RebuildMarkers();
}

void CGpsGraphView::OnSize(unsigned, int cx, int cy)
{
    m_plotRect = CGpsTrackPicture::PlotRectFor(fw::CRect(0, 0, cx, cy));
}

void CGpsGraphView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    // The base class is not called and unlisted hints do nothing, so a new hint needs a case of
    // its own.
    switch (hint) {
    case kHintRepaint:
        Invalidate();
        return;
    case kHintDataChanged: {
        const auto* data = dynamic_cast<const CUpdateKivData*>(hintObject);
        // Markers and scale are renewed only when values or rows changed; the repaint below
        // follows any data change.
        if (data && (data->m_changeFlags & (kChangeData | kChangeRows))) {
            RebuildMarkers();
            m_track.Rescale();
        }
        Invalidate();
        return;
    }
    case kHintSelArea:
        // The track picture stays: only the highlight is drawn again.
        if (const auto* area = dynamic_cast<const CUpdateSelArea*>(hintObject)) {
            m_track.SetHighlight(area->m_first, area->m_last);
            Invalidate(false);
        }
        return;
    case kHintMarkerSelection:
        // The view's own list is not copied onto itself, and a hint this view sent is not applied
        // again. The repaint happens either way, as the sender's picture changed too.
        if (auto* other = dynamic_cast<CDrawMarkerList*>(hintObject); other && other != m_markers.get() &&
                                                                      sender != this)
            m_markers->CopySelection(*other);
        Invalidate(false);
        return;
    case kHintMarkersChanged:
        RebuildMarkers();
        Invalidate(false);
        return;
    default:
        return;
    }
}

void CGpsGraphView::OnDraw(fw::CDC* dc)
{
    if (!dc)
        return;
    // Everything selected into the context below, such as the empty brush for the band, is undone
    // by the matching restore.
    const int saved = dc->SaveDC();
    const bool printing = dc->IsPrinting();
    // The page has its own plot rectangle from OnBeginPrinting, so printing does not disturb the
    // one the window uses.
    const fw::CRect& plot = printing ? m_rcPrintPlot : m_plotRect;
    if (printing) {
        DrawPrintHeader(*dc);
        m_track.Print(*dc, plot);
    } else {
        DrawBorder(*dc);
        m_track.Paint(*dc, plot);
    }
    CKivDataDoc* doc = GetDataDoc();
    if (doc && doc->IsShowingMarkers())
        DrawMarkers(*dc, plot);
    // Drawn last to lie over track and markers, and on the screen only.
    if (!printing && !m_rcBand.IsRectEmpty()) {
        dc->SelectStockObject(fw::NULL_BRUSH);
        dc->Rectangle(m_rcBand);
    }
    dc->RestoreDC(saved);
    // The markers stand where the page put them until the screen draws
    // the track again for its own plot.
    if (printing)
        Invalidate();
}

void CGpsGraphView::DrawBorder(fw::CDC& dc)
{
    const fw::CRect client = GetClientRect();
    // The plot rectangle includes its right and bottom pixels while a filled rectangle excludes
    // them, hence the + 1: a plot from 10 to 109 gives a picture from 10 to 110.
    const fw::CRect picture(m_plotRect.left, m_plotRect.top, m_plotRect.right + 1, m_plotRect.bottom + 1);
    // Four strips around the picture are filled instead of the whole client area, so the picture
    // itself is not wiped before the track is painted.
    dc.FillSolidRect(fw::CRect(client.left, client.top, client.right, picture.top), kWindowColor);
    dc.FillSolidRect(fw::CRect(client.left, picture.bottom, client.right, client.bottom), kWindowColor);
    dc.FillSolidRect(fw::CRect(client.left, picture.top, picture.left, picture.bottom), kWindowColor);
    dc.FillSolidRect(fw::CRect(picture.right, picture.top, client.right, picture.bottom), kWindowColor);
    if (!Widget() || !Widget()->hasFocus())
        return;
    fw::CPen pen(fw::PS_SOLID, 1, kFocusColor);
    fw::CPen* old = dc.SelectObject(&pen);
    // Without the empty brush the focus frame would fill the window and cover what lies inside it.
    dc.SelectStockObject(fw::NULL_BRUSH);
    dc.Rectangle(client);
    dc.SelectObject(old);
}

void CGpsGraphView::OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info)
{
    if (!dc)
        return;
    if (dc->IsPrinting()) {
        // Asking for a page beyond the last one ends the print loop. A call without print info
        // skips this test and only sets the mapping.
        if (info && info->m_nCurPage > info->GetToPage()) {
            info->m_bContinuePrinting = false;
            return;
        }
        dc->SetMapMode(fw::MM_ANISOTROPIC);
        // Maps kDisplayDpi logical units to one inch of printer pixels, so sizes meant for the
        // screen keep their physical size: at 600 dpi that many units cover 600 pixels. The lower
        // limit of 1 keeps the extent from being zero.
        dc->SetWindowExt(fw::kDisplayDpi, fw::kDisplayDpi);
        dc->SetViewportExt(std::max(dc->GetDeviceCaps(fw::LOGPIXELSX), 1),
                           std::max(dc->GetDeviceCaps(fw::LOGPIXELSY), 1));
    }
    fw::CView::OnPrepareDC(dc, info);
}

void CGpsGraphView::OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    if (!dc)
        return;
    // Margins and page in printer pixels, the header's height measured on
    // the printer in the units the page is drawn in.
    GrGetPrintMargins(*dc, m_rcPrintMargins);
    const int saved = dc->SaveDC();
    // The mapping has to be in place before the font is selected and measured, so that the text
    // height comes out in the units OnDraw will use.
    OnPrepareDC(dc, nullptr);
    fw::CFont font;
    font.CreatePointFontIndirect(m_headerFont);
    fw::CFont* old = dc->SelectObject(&font);
    fw::TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    fw::CSize header(0, std::max<int>(tm.tmHeight, 1) * kHeaderLines);
    // From here on the header height is in printer pixels, like the margins and the page size it
    // is combined with.
    dc->LPtoDP(&header);
    dc->SelectObject(old);
    // On a page of 2000 by 3000 pixels with margins of 100 and a header of 150, the area runs from
    // (100, 250) to (1900, 2900). Squared, it becomes 1800 by 1800 with its top at 675.
    fw::CRect area(m_rcPrintMargins.left, m_rcPrintMargins.top + std::abs(header.cy),
                   dc->GetDeviceCaps(fw::HORZRES) - m_rcPrintMargins.right,
                   dc->GetDeviceCaps(fw::VERTRES) - m_rcPrintMargins.bottom);
    m_rcPrintPlot = Squared(area);
    // Back to logical units for drawing; this must happen before the restore, while the page
    // mapping still applies.
    dc->DPtoLP(&m_rcPrintPlot);
    dc->RestoreDC(saved);
    if (info)
        info->SetMaxPage(1);
}

void CGpsGraphView::DrawPrintHeader(fw::CDC& dc)
{
    CKivDataDoc* doc = GetDataDoc();
    fw::CString lines[kHeaderLines];
    if (doc)
        lines[0] = doc->GetTestTitle();
    // With another kind of frame the second and third lines stay empty but keep their space, so
    // the layout does not change.
    if (auto* frame = dynamic_cast<CKivDataFrame*>(GetParentFrame())) {
        frame->GetRecordText(lines[1], ' ');
        frame->GetTimingText(lines[2], ' ');
    }
    fw::CFont font;
    font.CreatePointFontIndirect(m_headerFont);
    fw::CFont* old = dc.SelectObject(&font);
    const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
    fw::TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int h = std::max<int>(tm.tmHeight, 1);
    // The header hangs directly above the plot, not at the top of the page, and so follows the
    // plot when squaring moves it down. With three lines of height 20 and a plot top of 300, the
    // lines start at 240, 260 and 280.
    fw::CRect box(m_rcPrintPlot.left, m_rcPrintPlot.top - kHeaderLines * h, m_rcPrintPlot.right,
                  m_rcPrintPlot.top - (kHeaderLines - 1) * h);
    for (const fw::CString& line : lines) {
        dc.DrawText(line, &box, fw::DT_LEFT | fw::DT_VCENTER | fw::DT_SINGLELINE | fw::DT_NOPREFIX);
        box.OffsetRect(0, h);
    }
    dc.SetBkMode(oldMode);
    // The old font goes back before the local one is destroyed at the end of the function.
    dc.SelectObject(old);
}

void CGpsGraphView::OnSaveText()
{
    // Sent as a command message, so the list's own command table picks the handler. Without a list
    // nothing happens.
    if (m_pList)
        m_pList->OnCmdMsg(tablecmd::kTextSave, fw::CN_COMMAND, nullptr, nullptr);
}

void CGpsGraphView::OnSetSelect()
{
    if (m_pList)
        m_pList->OnSetSelect();
}

void CGpsGraphView::OnUpdateListCommand(fw::CCmdUI* ui) { ui->Enable(m_pList != nullptr); }

// ---- edit commands ---------------------------------------------------------------------------------

CZELEdit* CGpsGraphView::FocusedEdit()
{
    // Looks at the focus of the whole application, so the field need not belong to this view. A
    // focused window of another kind gives null, and the edit handlers then do nothing.
    return dynamic_cast<CZELEdit*>(fw::CWnd::FromWidget(QApplication::focusWidget()));
}

void CGpsGraphView::OnEditClear()
{
    if (CZELEdit* edit = FocusedEdit()) {
        edit->Clear();
        // Cutting and pasting mark the document as changed in the same way, whereas copying and
        // selecting leave the flag alone.
        if (fw::CDocument* doc = GetDocument())
            doc->SetModifiedFlag(true);
    }
}

void CGpsGraphView::OnEditCopy()
{
    if (CZELEdit* edit = FocusedEdit())
        edit->Copy();
}

void CGpsGraphView::OnEditCut()
{
    if (CZELEdit* edit = FocusedEdit()) {
        edit->Cut();
        if (fw::CDocument* doc = GetDocument())
            doc->SetModifiedFlag(true);
    }
}

void CGpsGraphView::OnEditPaste()
{
    if (CZELEdit* edit = FocusedEdit()) {
        edit->Paste();
        if (fw::CDocument* doc = GetDocument())
            doc->SetModifiedFlag(true);
    }
}

void CGpsGraphView::OnEditSelectAll()
{
    // The range 0 to -1 is the edit control convention for the whole text.
    if (CZELEdit* edit = FocusedEdit())
        edit->SetSel(0, -1);
}

void CGpsGraphView::OnUpdateEditCommand(fw::CCmdUI* ui)
{
    const unsigned id = ui->m_nID;
    CKivDataDoc* doc = GetDataDoc();
    // These are the commands that alter text. A locked document disables them, while copying and
    // selecting all remain possible.
    const bool changes = id == fw::ID_EDIT_CLEAR || id == fw::ID_EDIT_CUT || id == fw::ID_EDIT_PASTE;
    CZELEdit* edit = FocusedEdit();
    if (!edit || (changes && doc && doc->IsEditLocked())) {
        ui->Enable(false);
        return;
    }
    // Past the checks above, the field itself decides by its own state; clear shares the rule of
    // copy and cut.
    if (id == fw::ID_EDIT_PASTE)
        edit->UpdatePaste(ui);
    else if (id == fw::ID_EDIT_SELECT_ALL)
        edit->UpdateSelectAll(ui);
    else
        edit->UpdateCopyCut(ui);
}
