/*
 * Shows the objects of a graph-page document, keeps this view's own selection of them, and prints
 * them on one page. Painting and every conversion between page and client units go through
 * OnPrepareDC, so scrolling and resolution are handled in one place. Mouse events go to the
 * current draw tool, which works back on the view, and the document's hints arrive in OnUpdate,
 * where they become invalid areas or selection changes. The objects belong to the document, so a
 * layout made for the printer has to be undone when printing ends.
 */
#include "docview/graphpage/ZELGraphView.h"

#include "docbase/graphpage/DrawOleObj.h"
#include "docbase/graphpage/DrawTool.h"
#include "docbase/graphpage/GraphPageClipboard.h"
#include "docbase/graphpage/ZELOffScreenBitmap.h"
#include "docview/graphpage/GraphPageWidget.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/DC.h"
#include "framework/core/DiscardingSink.h"
#include "framework/core/Exceptions.h"
#include "framework/ui/FrameWnd.h"

#include <QCursor>

#include <algorithm>

FW_IMPLEMENT_DYNCREATE(CZELGraphView, fw::CView)

FW_BEGIN_COMMANDS(CZELGraphView, fw::CView)
    FW_ON_COMMAND(ID_EDIT_SELECT_ALL, &CZELGraphView::OnEditSelectAll)
    FW_ON_UPDATE(ID_EDIT_SELECT_ALL, &CZELGraphView::OnUpdateEditSelectAll)
    FW_ON_COMMAND(ID_EDIT_CLEAR, &CZELGraphView::OnEditClear)
    FW_ON_UPDATE(ID_EDIT_CLEAR, &CZELGraphView::OnUpdateEditClear)
    FW_ON_COMMAND(ID_EDIT_COPY, &CZELGraphView::OnEditCopy)
    FW_ON_UPDATE(ID_EDIT_COPY, &CZELGraphView::OnUpdateEditCopy)
    FW_ON_COMMAND(ID_EDIT_CUT, &CZELGraphView::OnEditCut)
    FW_ON_UPDATE(ID_EDIT_CUT, &CZELGraphView::OnUpdateEditCut)
    FW_ON_COMMAND(ID_EDIT_PASTE, &CZELGraphView::OnEditPaste)
    FW_ON_UPDATE(ID_EDIT_PASTE, &CZELGraphView::OnUpdateEditPaste)
    FW_ON_UPDATE(ID_WINDOW_NEW, &CZELGraphView::OnUpdateAlwaysDisabled)
    FW_ON_UPDATE(ID_OLE_INSERT_NEW, &CZELGraphView::OnUpdateAlwaysDisabled)
    FW_ON_COMMAND(fw::ID_FILE_PRINT, &fw::CView::OnFilePrint)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_DIRECT, &fw::CView::OnFilePrintDirect)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_PREVIEW, &fw::CView::OnFilePrintPreview)
FW_END_COMMANDS

namespace {

// The "DISPLAY" information context: measures like the screen, draws
// nothing.
class DisplayInfoSink final : public fw::DiscardingSink {
public:
    // Text measures as empty here, so this context serves for converting coordinates and not for
    // laying out text.
    fw::CSize TextExtent(const fw::CDC&, const fw::CString&) override { return {}; }
    fw::TEXTMETRIC TextMetrics(const fw::CDC&) override { return {}; }
    int DeviceCaps(int index) const override
    {
        switch (index) {
        case fw::LOGPIXELSX:
        case fw::LOGPIXELSY: return fw::kDisplayDpi;
        case fw::HORZRES: return fw::kDisplayWidthPx;
        case fw::VERTRES: return fw::kDisplayHeightPx;
        case fw::HORZSIZE: return fw::kDisplayWidthMm;
        case fw::VERTSIZE: return fw::kDisplayHeightMm;
        case fw::TECHNOLOGY: return fw::DT_RASDISPLAY;
        default: return 0;
        }
    }
};

// A device that reports no resolution counts as a display, which keeps the viewport extents above
// zero.
int DeviceDpi(const fw::CDC* dc, int index)
{
    const int dpi = dc->GetDeviceCaps(index);
    return dpi > 0 ? dpi : fw::kDisplayDpi;
}

// Multiplies in 64 bits so that the product cannot overflow, and rounds halves away from zero for
// a positive divisor: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. A zero divisor gives 0.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// Margins (left, top, right, bottom, device pixels) that leave 20 mm of
// the physical page free on every side.
std::array<int32_t, 4> PrintMargins(const fw::CDC* dc)
{
    const int dpiX = DeviceDpi(dc, fw::LOGPIXELSX);
    const int dpiY = DeviceDpi(dc, fw::LOGPIXELSY);
    // 2000 and 2540 are hundredths of a millimetre, 20 mm and one inch. At 600 dpi the border is
    // 472 pixels; with a left offset of 100 the left margin becomes 372.
    const int borderX = MulDiv(2000, dpiX, 2540);
    const int borderY = MulDiv(2000, dpiY, 2540);
    const int offX = dc->GetDeviceCaps(fw::PHYSICALOFFSETX);
    const int offY = dc->GetDeviceCaps(fw::PHYSICALOFFSETY);
    int physW = dc->GetDeviceCaps(fw::PHYSICALWIDTH);
    int physH = dc->GetDeviceCaps(fw::PHYSICALHEIGHT);
    const int horz = dc->GetDeviceCaps(fw::HORZRES);
    const int vert = dc->GetDeviceCaps(fw::VERTRES);
    // Without a physical size, the unprintable strip at the far edge is taken to be as wide as the
    // one at the near edge.
    if (physW <= 0)
        physW = horz + 2 * offX;
    if (physH <= 0)
        physH = vert + 2 * offY;
    std::array<int32_t, 4> m{};
    // Device coordinates begin at the printable area, so the strip the printer cannot reach
    // already counts towards the 20 mm. Where that strip is wider than the border, the margin is
    // 0.
    m[0] = std::max(0, borderX - offX);
    m[1] = std::max(0, borderY - offY);
    // physW - horz - offX is the unprintable strip on the right: 4960 - 4760 - 100 leaves 100
    // pixels.
    m[2] = std::max(0, borderX - (physW - horz - offX));
    m[3] = std::max(0, borderY - (physH - vert - offY));
    return m;
}

bool Contains(const CDrawObjList& list, const CDrawObj* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

CZELGraphView::CZELGraphView() = default;

CZELGraphView::~CZELGraphView()
{
    // The widget holds a plain pointer to this view and calls it while painting, so it has to go
    // while the view is still whole.
    DestroyWidgetNow();
}

CZELGraphViewDoc* CZELGraphView::GetDocument() const
{
    // Null without a document and also for a document of another class, which is why the callers
    // test the result.
    return dynamic_cast<CZELGraphViewDoc*>(m_pDocument);
}

void CZELGraphView::AttachDocument(CZELGraphViewDoc* document)
{
    // The old document drops the view before the new one takes it, so the view is never listed by
    // two documents. A null document just detaches it.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    m_pDocument = document;
    if (document)
        document->AddView(this);
}

QWidget* CZELGraphView::CreateViewWidget(QWidget* parent)
{
    return new GraphPageWidget(this, parent);
}

// --- drawing -------------------------------------------------------------------------

void CZELGraphView::OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info)
{
    dc->SetMapMode(fw::MM_ANISOTROPIC);
    // kDisplayDpi page units make one inch on any device. At the display's resolution one unit is
    // one pixel; on a device with twice the dots it is two.
    dc->SetWindowExt(fw::kDisplayDpi, fw::kDisplayDpi);
    dc->SetViewportExt(DeviceDpi(dc, fw::LOGPIXELSX), DeviceDpi(dc, fw::LOGPIXELSY));
    if (!dc->IsPrinting()) {
        // Scrolled by 30, page x 100 falls on client x 70.
        dc->SetViewportOrg(-m_scrollPos.x, -m_scrollPos.y);
        return;
    }
    // OnBeginPrinting passes no info because it wants only the mapping; the page range is checked
    // just for real pages.
    if (info) {
        info->m_bContinuePrinting = info->m_nCurPage <= info->GetToPage();
        if (!info->m_bContinuePrinting)
            return;
    }
    fw::CView::OnPrepareDC(dc, info);
}

fw::CRect CZELGraphView::GetVisibleClient() const
{
    const CZELGraphViewDoc* doc = GetDocument();
    // Shifting the client area by the scroll position turns it into page units, which works
    // because one unit is one pixel on the display. Without a window the page's own size stands
    // in.
    fw::CRect client = Widget() ? GetClientRect() : (doc ? doc->GetPageRect() : fw::CRect());
    client.OffsetRect(m_scrollPos.x, m_scrollPos.y);
    return client;
}

void CZELGraphView::OnDraw(fw::CDC* dc)
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc)
        return;
    if (dc->IsPrinting()) {
        DrawObjects(dc);
        return;
    }
    fw::CRect visible;
    // The bitmap covers only the part of the page in view, so the gray that GraphPageWidget
    // painted around the page stays untouched.
    visible.IntersectRect(GetVisibleClient(), doc->GetPageRect());

    CZELOffScreenBitmap bitmap;
    fw::CDC* memDC = nullptr;
    if (!visible.IsRectEmpty() && bitmap.Create(dc, visible.Width(), visible.Height()))
        memDC = bitmap.BeginDraw(dc);
    if (memDC) {
        // Moves the visible corner to the bitmap's origin. With a visible area starting at (50,
        // 20), page point (60, 30) lands on bitmap pixel (10, 10).
        memDC->SetViewportOrg(-visible.left, -visible.top);
        memDC->FillSolidRect(visible, kWindowColor);
        DrawObjects(memDC);
        bitmap.EndDraw();
        // The corner is passed in page units; CQtBitmap::CopyTo converts it with the mapping of
        // dc, which takes the scroll offset off again.
        if (bitmap.GetBitmap()->CopyTo(*dc, visible.TopLeft()))
            return;
    }
    // Without a bitmap (or a device that takes none) the page is drawn
    // straight into the window.
    const int saved = dc->SaveDC();
    // Objects reaching past the page edge must not paint over the gray; the bitmap gave this limit
    // by its size.
    dc->IntersectClipRect(doc->GetPageRect());
    dc->FillSolidRect(doc->GetPageRect(), kWindowColor);
    DrawObjects(dc);
    dc->RestoreDC(saved);
}

void CZELGraphView::DrawObjects(fw::CDC* dc)
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc)
        return;
    const bool printing = dc->IsPrinting();
    // Objects are drawn in list order, so later ones cover earlier ones. The selected flag is
    // stored in the object, which other views of the document draw too, so it is set anew before
    // every Draw; otherwise one view's selection would show up in another. Printing never shows
    // handles.
    for (CDrawObj* object : doc->GetObjects()) {
        if (m_bActive && !printing && IsSelected(object)) {
            object->m_bDrawSelected = true;
            object->Draw(dc);
            object->DrawTracker(dc, 1);
        } else {
            object->m_bDrawSelected = false;
            object->Draw(dc);
        }
    }
}

// --- coordinates and invalidation ---------------------------------------------------

void CZELGraphView::DocToClient(fw::CPoint& point) const
{
    // A context that draws nothing is given the same mapping as a paint, so the result agrees with
    // what is on the screen, scroll offset included.
    DisplayInfoSink sink;
    fw::CDC dc(&sink);
    const_cast<CZELGraphView*>(this)->OnPrepareDC(&dc);
    dc.LPtoDP(&point);
}

void CZELGraphView::DocToClient(fw::CRect& rect) const
{
    DisplayInfoSink sink;
    fw::CDC dc(&sink);
    const_cast<CZELGraphView*>(this)->OnPrepareDC(&dc);
    dc.LPtoDP(&rect);
    rect.NormalizeRect();
}

void CZELGraphView::ClientToDoc(fw::CPoint& point) const
{
    DisplayInfoSink sink;
    fw::CDC dc(&sink);
    const_cast<CZELGraphView*>(this)->OnPrepareDC(&dc);
    dc.DPtoLP(&point);
}

void CZELGraphView::ClientToDoc(fw::CRect& rect) const
{
    DisplayInfoSink sink;
    fw::CDC dc(&sink);
    const_cast<CZELGraphView*>(this)->OnPrepareDC(&dc);
    dc.DPtoLP(&rect);
}

// Invalidates the object's place on the screen, with the handles if this view shows them. A
// selected object at (100, 100, 200, 150) in client units gives (95, 94, 206, 155), an unselected
// one (99, 99, 201, 151). The selection and m_bActive must therefore still, or already, be in the
// state that has the handles when this is called.
void CZELGraphView::InvalObj(CDrawObj* object)
{
    fw::CRect rect = object->m_position;
    DocToClient(rect);
    if (m_bActive && IsSelected(object)) {
        // Room for the handles.
        rect.left -= 4;
        rect.top -= 5;
        rect.right += 5;
        rect.bottom += 4;
    }
    rect.InflateRect(1, 1);
    InvalidateRect(&rect, false);
}

void CZELGraphView::InvalidateSelection()
{
    // Reads each object's position, so the selected objects must still exist.
    for (CDrawObj* object : m_selection)
        InvalObj(object);
}

// --- selection -------------------------------------------------------------------------

bool CZELGraphView::IsSelected(const CDrawObj* object) const
{
    return Contains(m_selection, object);
}

// Without `add` the object replaces the selection, and a null object just clears it. An object
// already selected is not entered twice.
void CZELGraphView::Select(CDrawObj* object, bool add)
{
    if (!add) {
        // Invalidated before the list is cleared, while the handles still count towards the area.
        InvalidateSelection();
        m_selection.clear();
    }
    if (object && !IsSelected(object)) {
        // Entered first, so that InvalObj makes room for the new handles.
        m_selection.push_back(object);
        InvalObj(object);
    }
}

void CZELGraphView::SelectWithinRect(fw::CRect rect, bool add)
{
    if (!add) {
        InvalidateSelection();
        m_selection.clear();
    }
    // The rectangle comes in client units, while the objects are tested in page units.
    ClientToDoc(rect);
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc)
        return;
    for (CDrawObj* object : doc->GetObjects()) {
        if (object->Intersects(rect) && !IsSelected(object)) {
            m_selection.push_back(object);
            InvalObj(object);
        }
    }
}

void CZELGraphView::Deselect(CDrawObj* object)
{
    auto it = std::find(m_selection.begin(), m_selection.end(), object);
    if (it == m_selection.end())
        return;
    // Must come before the erase, or the handles would be left on the screen.
    InvalObj(object);
    m_selection.erase(it);
}

void CZELGraphView::CloneSelection()
{
    // Walks a copy, so that the loop stays valid if cloning changes the selection.
    const CDrawObjList selection = m_selection;
    for (CDrawObj* object : selection)
        object->Clone(object->m_pDocument);
}

// --- mouse -----------------------------------------------------------------------------

void CZELGraphView::SetCapture()
{
    // The flag is kept even without a widget, so capture can be followed when there is no window
    // to grab the mouse.
    m_bCapture = true;
    if (Widget())
        Widget()->grabMouse();
}

void CZELGraphView::ReleaseCapture()
{
    m_bCapture = false;
    if (Widget())
        Widget()->releaseMouse();
}

void CZELGraphView::SetCursor(GraphCursor cursor)
{
    QWidget* widget = Widget();
    if (!widget)
        return;
    switch (cursor) {
    case GraphCursor::arrow: widget->setCursor(Qt::ArrowCursor); break;
    case GraphCursor::sizeNWSE: widget->setCursor(Qt::SizeFDiagCursor); break;
    case GraphCursor::sizeNESW: widget->setCursor(Qt::SizeBDiagCursor); break;
    case GraphCursor::sizeNS: widget->setCursor(Qt::SizeVerCursor); break;
    case GraphCursor::sizeWE: widget->setCursor(Qt::SizeHorCursor); break;
    }
}

void CZELGraphView::DrawFocusRect(const fw::CRect& rect)
{
    // The band is an overlay: a second call with the same rectangle takes
    // it away, as drawing an inverted focus rectangle twice did.
    if (m_bandShown && rect == m_band)
        m_bandShown = false;
    else {
        m_band = rect;
        m_bandShown = true;
    }
    if (auto* widget = dynamic_cast<GraphPageWidget*>(Widget())) {
        // The added pixel makes the right and bottom edges part of the band: from 10 to 30 gives a
        // width of 21, and paintEvent strokes pixels 10 to 30. It also keeps a band of zero width
        // from counting as empty, which would hide it.
        widget->SetBand(m_bandShown ? QRect(m_band.left, m_band.top, m_band.Width() + 1, m_band.Height() + 1)
                                    : QRect());
    }
}

void CZELGraphView::UpdateOtherViews()
{
    // OnUpdate has no case for kHintRepaint, so a graph view that receives it leaves it to
    // fw::CView.
    if (CZELGraphViewDoc* doc = GetDocument())
        doc->UpdateAllViews(this, kHintRepaint, nullptr);
}

void CZELGraphView::OnLButtonDown(unsigned flags, fw::CPoint point)
{
    if (!m_bActive)
        return;
    if (CDrawTool* tool = CDrawTool::CurrentTool())
        tool->OnLButtonDown(this, flags, point);
}

void CZELGraphView::OnLButtonUp(unsigned flags, fw::CPoint point)
{
    // Recorded before the active test, so a release in an inactive view counts for
    // GetLastClickRect too.
    m_lastClick = point;
    if (!m_bActive)
        return;
    if (CDrawTool* tool = CDrawTool::CurrentTool())
        tool->OnLButtonUp(this, flags, point);
}

void CZELGraphView::OnLButtonDblClk(unsigned flags, fw::CPoint point)
{
    if (!m_bActive)
        return;
    if (CDrawTool* tool = CDrawTool::CurrentTool())
        tool->OnLButtonDblClk(this, flags, point);
}

void CZELGraphView::OnMouseMove(unsigned flags, fw::CPoint point)
{
    if (!m_bActive)
        return;
    if (const CZELGraphViewDoc* doc = GetDocument()) {
        const fw::CSize page = doc->GetPageSize();
        // Holds the tool's drag to the page: on a page 800 wide, x 950 becomes 800 and -5 becomes
        // 0. The inner max keeps the bounds in order, as std::clamp requires.
        point.x = std::clamp(point.x, 0, std::max(0, page.cx));
        point.y = std::clamp(point.y, 0, std::max(0, page.cy));
    }
    if (CDrawTool* tool = CDrawTool::CurrentTool())
        tool->OnMouseMove(this, flags, point);
}

fw::CRect CZELGraphView::GetLastClickRect() const
{
    // The click is stored in client units and converted on request, so the empty rectangle
    // returned follows the scroll position of the moment.
    fw::CPoint p = m_lastClick;
    ClientToDoc(p);
    return fw::CRect(p.x, p.y, p.x, p.y);
}

// --- updates and layout -------------------------------------------------------------

void CZELGraphView::OnInitialUpdate()
{
    fw::CView::OnInitialUpdate();
    Select(nullptr);
    if (const CZELGraphViewDoc* doc = GetDocument())
        SetScrollSizes(doc->GetPageSize());
}

void CZELGraphView::SetScrollSizes(fw::CSize total)
{
    m_scrollSizes = total;
}

void CZELGraphView::OnActivateView(bool activate, fw::CView* activateView, fw::CView* deactiveView)
{
    fw::CView::OnActivateView(activate, activateView, deactiveView);
    // A repeated notice changes nothing and need not repaint the handles.
    if (m_bActive == activate)
        return;
    // Handles appear only on the active view: drawn after the state is on,
    // erased before it goes off.
    if (activate)
        m_bActive = true;
    InvalidateSelection();
    if (!activate)
        m_bActive = false;
}

void CZELGraphView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    const auto* listHint = dynamic_cast<const CDrawObjListHint*>(hintObject);
    switch (hint) {
    case kHintRedrawInvalid:
        // Paints what earlier hints have invalidated without waiting for the next paint event.
        UpdateWindow();
        return;
    case kHintRedrawObject:
        // The hint object is tested by type; anything but a drawing object is ignored. This hint
        // paints at once, while kHintInvalidateObject leaves the area for a later paint.
        if (auto* object = dynamic_cast<CDrawObj*>(hintObject)) {
            InvalObj(object);
            UpdateWindow();
        }
        return;
    case kHintInvalidateObject:
        if (auto* object = dynamic_cast<CDrawObj*>(hintObject))
            InvalObj(object);
        return;
    case kHintInvalidateList: {
        // Without a list in the hint, the view's own selection is meant.
        const CDrawObjList list = listHint ? listHint->m_list : m_selection;
        for (CDrawObj* object : list)
            InvalObj(object);
        return;
    }
    // Has to be sent while the objects still exist, since their positions are read here.
    // Afterwards the selection holds no pointer to any of them.
    case kHintDeletingList:
        if (listHint) {
            // A copy: the list may be this view's own selection.
            const CDrawObjList list = listHint->m_list;
            for (CDrawObj* object : list) {
                // Deselect invalidates only selected objects; this call covers the others, and it
                // comes first so that handles are included.
                InvalObj(object);
                Deselect(object);
            }
        }
        return;
    case kHintInvalidateOle:
        if (CZELGraphViewDoc* doc = GetDocument()) {
            for (CDrawObj* object : doc->GetObjects()) {
                if (dynamic_cast<CDrawOleObj*>(object))
                    InvalObj(object);
            }
        }
        return;
    case kHintDropSelection:
        InvalidateSelection();
        m_selection.clear();
        return;
    case kHintScrollSizes:
        if (const CZELGraphViewDoc* doc = GetDocument())
            SetScrollSizes(doc->GetPageSize());
        return;
    default:
        fw::CView::OnUpdate(sender, hint, hintObject);
    }
}

void CZELGraphView::OnSize(unsigned type, int cx, int cy)
{
    fw::CView::OnSize(type, cx, cy);
    ResizePage(cx, cy);
}

void CZELGraphView::ResizePage(int cx, int cy)
{
    CZELGraphViewDoc* doc = GetDocument();
    // A document with a locked area keeps its page size and layout whatever the window does.
    if (!doc || doc->IsAreaLocked())
        return;
    // The page never shrinks to nothing: a window of 0 by 300 gives a page of 1 by 300.
    const fw::CSize size(std::max(cx, 1), std::max(cy, 1));
    SetScrollSizes(size);
    doc->FitPageToWindow(size);
    // The objects are laid out again because their positions depend on the page area, then
    // everything is repainted.
    LayoutObjects(fw::CRect(0, 0, size.cx, size.cy));
    Invalidate(true);
}

// Serves both the screen, with the page rectangle, and the printer, with the area inside the
// margins.
void CZELGraphView::LayoutObjects(const fw::CRect& area)
{
    if (CZELGraphViewDoc* doc = GetDocument()) {
        for (CDrawObj* object : doc->GetObjects())
            object->RecalcPosition(area);
    }
}

void CZELGraphView::NotifyViewInitialUpdate(CZELGraphView* view)
{
    if (CZELGraphViewDoc* doc = GetDocument()) {
        for (CDrawObj* object : doc->GetObjects())
            object->OnViewInitialUpdate(view);
    }
}

void CZELGraphView::NotifyPrinting(bool begin)
{
    if (CZELGraphViewDoc* doc = GetDocument()) {
        for (CDrawObj* object : doc->GetObjects()) {
            if (begin)
                object->OnBeginPrinting();
            else
                object->OnEndPrinting();
        }
    }
}

// --- printing ----------------------------------------------------------------------------

void CZELGraphView::OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    // The objects are about to take their places on paper, so the window must not repaint until
    // OnEndPrinting has put them back.
    SetRedraw(false);
    m_printMargins = PrintMargins(dc);
    // Still in device pixels here: 4760 printable pixels with margins of 372 give 372 to 4388.
    m_printArea = fw::CRect(m_printMargins[0], m_printMargins[1],
                            dc->GetDeviceCaps(fw::HORZRES) - m_printMargins[2],
                            dc->GetDeviceCaps(fw::VERTRES) - m_printMargins[3]);
    const int saved = dc->SaveDC();
    // The mapping is needed just to turn the area into page units, the units the objects are laid
    // out in; the restore below takes it off again.
    OnPrepareDC(dc, nullptr);
    dc->DPtoLP(&m_printArea);
    NotifyPrinting(true);
    LayoutObjects(m_printArea);
    dc->RestoreDC(saved);
    if (info)
        info->SetMaxPage(1);
}

void CZELGraphView::OnPrint(fw::CDC* dc, fw::CPrintInfo* info)
{
    fw::CRect clip = m_printArea;
    // The clip region is in device units, so the area is converted back. This relies on dc already
    // carrying the mapping of OnPrepareDC.
    dc->LPtoDP(&clip);
    clip.NormalizeRect();
    dc->SelectClipRgn(&clip);
    fw::CView::OnPrint(dc, info);
}

void CZELGraphView::OnEndPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    // Undoes OnBeginPrinting: the objects leave their printing state and return to the page layout
    // before the window may paint again. Turning redraw on earlier could show the print layout on
    // the screen.
    NotifyPrinting(false);
    if (const CZELGraphViewDoc* doc = GetDocument())
        LayoutObjects(doc->GetPageRect());
    SetRedraw(true);
    fw::CView::OnEndPrinting(dc, info);
}
