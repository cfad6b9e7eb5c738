/*
 * Keeps the two GPS lists in step with the sample range chosen elsewhere on the page. Mouse and
 * key input in the value list runs through panes that compare the selected rows before and after,
 * and a difference goes out to the other views as kHintSelArea. A range from another source comes
 * in through OnUpdate and is set straight on the sheet, past those panes, so it is not announced
 * again. The graph list hands ranges to the document's graph object, and the text export reads its
 * range from there, not from the sheet. Row counts are written to the grid style before the grid
 * is laid out.
 */
#include "canvoicegps/views/data/GpsListViews.h"

#include "canvoicegps/model/GpsGraphTimeListObj.h"
#include "canvoicegps/model/UpdateSelArea.h"
#include "canvoicegps/views/data/CanGpsGraphGrid.h"
#include "canvoicegps/views/data/CanGpsGraphRows.h"
#include "chart/model/DrawMarkerList.h"
#include "common/tank/UseTankList.h"
#include "data/model/KivDataDoc.h"
#include "data/views/KivDataFrame.h"
#include "docbase/doc/UpdateHints.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/DC.h"
#include "framework/ui/Wnd.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"

#include <QWidget>

#include <algorithm>
#include <memory>

FW_IMPLEMENT_DYNCREATE(CGpsDataListView, CKivDataChDataView)
FW_IMPLEMENT_DYNCREATE(CGpsGraphListView, CKivDataGraphView)

FW_BEGIN_COMMANDS(CGpsDataListView, CKivDataChDataView)
    FW_ON_COMMAND(tablecmd::kTextSave, &CGpsDataListView::OnSaveText)
    FW_ON_UPDATE(datacmd::kThinning, &CGpsDataListView::OnUpdateDisabled)
FW_END_COMMANDS

FW_BEGIN_COMMANDS(CGpsGraphListView, CKivDataGraphView)
    FW_ON_COMMAND(tablecmd::kTextSave, &CGpsGraphListView::OnSaveText)
    FW_ON_UPDATE(datacmd::kThinning, &CGpsGraphListView::OnUpdateDisabled)
FW_END_COMMANDS

namespace {

// Bits tested in the change flags of a data hint. One set bit of kChangeRepaint is enough, and
// since it includes kChangeValues, new values also repaint the value list.
constexpr int32_t kChangeValues = 0x01;
constexpr int32_t kChangeRepaint = 0x01 | 0x08 | 0x10;

constexpr unsigned kSizeMinimized = 1;
constexpr fw::COLORREF kFocusColor = fw::RGB(255, 255, 0);
constexpr fw::COLORREF kFrameColor = fw::RGB(255, 255, 255);

// Leaves a 1-pixel edge of the view uncovered, where DrawFocusFrame paints. A client area of 200 x
// 100 gives the grid (1, 1) to (199, 99). At a width or height of 2 nothing would be left inside,
// so the grid then keeps its old place.
void PlaceGridInside(CZELViewGrid* grid, unsigned type, int cx, int cy)
{
    if (type != kSizeMinimized && grid && grid->Widget() && cx > 2 && cy > 2)
        grid->MoveWindow(fw::CRect(1, 1, cx - 1, cy - 1), true);
}

// The 1-pixel frame around a list's grid.
void DrawFocusFrame(fw::CDC& dc, const fw::CRect& client, CZELViewGrid* grid)
{
    // A grid without a sheet pane or widget counts as unfocused and gets the white frame.
    const CZELGridPane* sheet = grid ? grid->GetSheetPane() : nullptr;
    const bool focused = sheet && sheet->Widget() && sheet->Widget()->hasFocus();
    fw::CPen pen(fw::PS_SOLID, 1, focused ? kFocusColor : kFrameColor);
    fw::CPen* old = dc.SelectObject(&pen);
    // The hollow brush makes Rectangle draw the outline only and leave the inside unpainted.
    dc.SelectStockObject(fw::NULL_BRUSH);
    dc.Rectangle(client);
    // The pen is a local object and must not stay selected when it is destroyed at the end of the
    // function.
    dc.SelectObject(old);
}

// Tells which end of the row range moved: rows 3 to 7 becoming 3 to 9 give kLastChanged alone, and
// 5 to 9 would give both bits. Columns are not compared, so 0 means the same rows.
int16_t RowChangeMask(const CCellRange& before, const CCellRange& after)
{
    int16_t mask = 0;
    if (before.top != after.top)
        mask |= CUpdateSelArea::kFirstChanged;
    if (before.bottom != after.bottom)
        mask |= CUpdateSelArea::kLastChanged;
    return mask;
}

} // namespace

// ---- panes ------------------------------------------------------------------------------------------

template <class PaneBase>
template <class Handler>
void CGpsSelectionPane<PaneBase>::Watch(Handler&& handler)
{
    // The range is copied before the handler runs, because the base pane changes the selection
    // inside it. The handler runs even when no view is set; only the report is left out.
    const CCellRange before = this->GetSelection();
    handler();
    if (m_pView)
        m_pView->OnPaneSelection(before, this->GetSelection());
}

template <class PaneBase>
void CGpsSelectionPane<PaneBase>::OnLButtonDown(unsigned flags, fw::CPoint point)
{
    Watch([&] { PaneBase::OnLButtonDown(flags, point); });
}

// Dragging extends the range step by step. A move that leaves the rows as they were gives a zero
// mask in OnPaneSelection and sends nothing.
template <class PaneBase>
void CGpsSelectionPane<PaneBase>::OnMouseMove(unsigned flags, fw::CPoint point)
{
    Watch([&] { PaneBase::OnMouseMove(flags, point); });
}

template <class PaneBase>
void CGpsSelectionPane<PaneBase>::OnKeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    Watch([&] { PaneBase::OnKeyDown(key, repeat, flags); });
}

// The member bodies are in this source file, so a pane type used elsewhere must be instantiated
// here. Another base pane needs its own line.
template class CGpsSelectionPane<CZELGridPaneSheet>;
template class CGpsSelectionPane<CZELGridPaneLeft>;

// The focus frame around the list follows the sheet's focus.
void CGpsDataGridPane::OnSetFocus()
{
    CZELGridPaneSheet::OnSetFocus();
    if (m_pOwner)
        m_pOwner->Invalidate();
}

// The frame is painted by the view, outside the grid, so repainting the pane alone would leave the
// old colour standing.
void CGpsDataGridPane::OnKillFocus()
{
    CZELGridPaneSheet::OnKillFocus();
    if (m_pOwner)
        m_pOwner->Invalidate();
}

// Puts reporting panes in the sheet and row header places. Both need the grid and the view:
// without SetView a pane still selects but its changes are not announced. The sheet also takes the
// view as the owner to repaint on a focus change.
CGpsDataGrid::CGpsDataGrid(CGpsDataListView* view) : CZELViewGrid(view)
{
    auto sheet = std::make_unique<CGpsDataGridPane>(view);
    sheet->SetGrid(this);
    sheet->SetView(view);
    m_panes[kIndexSheet] = std::move(sheet);
    auto left = std::make_unique<CGpsDataGridPaneLeft>();
    left->SetGrid(this);
    left->SetView(view);
    m_panes[kIndexRowHeader] = std::move(left);
}

// ---- value list -------------------------------------------------------------------------------------

CGpsDataListView::CGpsDataListView() { ReplaceGrid(std::make_unique<CGpsDataGrid>(this)); }

CZELGridStyle* CGpsDataListView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleGpsValues) : nullptr;
}

// m_pColumns points at the document's own channel list, not at a copy, so the list must stay alive
// as long as the view uses it. Without a document the pointer is left as it was.
void CGpsDataListView::SetUpListGrid()
{
    if (CKivDataDoc* doc = GetDataDoc())
        m_pColumns = &doc->GetGpsChannels();
}

void CGpsDataListView::OnInitialUpdate()
{
    CKivDataDoc* doc = GetDataDoc();
    // The row count goes into the style before the base class initialises the view. A document
    // without samples still gets one row.
    if (doc)
        if (CZELGridStyle* style = GetViewStyle())
            style->SetRowCount(std::max(doc->GetSampleCount(), 1));
    CKivDataChDataView::OnInitialUpdate();
    if (CKivDataFrame* frame = GetDataFrame(); frame && doc)
        frame->UpdateToolBar(doc->HasCanGpsVoiceData());
}

void CGpsDataListView::OnSize(unsigned type, int cx, int cy) { PlaceGridInside(GetGrid(), type, cx, cy); }

void CGpsDataListView::OnDraw(fw::CDC* dc)
{
    if (dc && !dc->IsPrinting())
        DrawFocusFrame(*dc, GetClientRect(), GetGrid());
    CKivDataChDataView::OnDraw(dc);
}

void CGpsDataListView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    CZELViewGrid* grid = GetGrid();
    if (!grid || !grid->GetStyle())
        return;
    // The hint ends here in every case and does not reach the base class. Ranges whose source is a
    // list are ignored, so the value list follows the other sources only.
    if (hint == kHintSelArea) {
        if (auto* area = dynamic_cast<CUpdateSelArea*>(hintObject); area && area->m_source != CUpdateSelArea::kFromList)
            TakeSelection(*area);
        return;
    }
    if (hint == kHintDataChanged) {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        // Changes of another document are ignored.
        if (!data || data->m_pDocument != GetDocument())
            return;
        // A new sample count has to reach the style before ApplyStyle takes it over, and the panes
        // are drawn last. Other changes keep the layout and only repaint.
        if (data->m_changeFlags & kFlagRows) {
            grid->GetStyle()->SetRowCount(std::max(GetDataDoc()->GetSampleCount(), 1));
            grid->ApplyStyle(false);
            grid->RedrawPanes();
        } else if (data->m_changeFlags & kChangeRepaint) {
            grid->RedrawPanes();
        }
        return;
    }
    CKivDataChDataView::OnUpdate(sender, hint, hintObject);
}

void CGpsDataListView::TakeSelection(const CUpdateSelArea& area)
{
    CZELGridPane* sheet = GetGrid()->GetSheetPane();
    const int32_t lastCol = std::max(SheetColumnCount() - 1, 0);
    // A last row of -1 or a negative first row means that no range is selected. The sheet then
    // falls back to the row of its current cell, or to row 0 if there is none.
    if (area.m_last == -1 || area.m_first < 0) {
        const CCellIndices cur = sheet->GetCurrentCell();
        const int32_t row = std::max(cur.row, 0);
        sheet->SetSelection({row, 0, row, lastCol}, false);
    } else {
        // The ends may arrive in either order: 40 and 25 select rows 25 to 40.
        const int32_t first = std::min(area.m_first, area.m_last);
        const int32_t last = std::max(area.m_first, area.m_last);
        sheet->SetSelection({first, 0, last, lastCol}, false);
        // The current cell goes to the end that moved, so that the scrolling below shows it. A
        // mask of 0 or kFirstChanged picks the first row; kLastChanged, or both bits, picks the
        // last.
        const bool atFirst = area.m_mask == 0 || area.m_mask == CUpdateSelArea::kFirstChanged;
        sheet->SetCurrentCell({atFirst ? first : last, 0});
        // Set again after the current cell has moved, so that the full range is what the sheet is
        // left with.
        sheet->SetSelection({first, 0, last, lastCol}, false);
    }
    const CCellIndices cur = sheet->GetCurrentCell();
    sheet->EnsureVisible(std::max(cur.row, 0), 0, false);
    GetGrid()->RedrawPanes();
}

// The mask tells receivers which end moved; Undo and SelectRows pass 0 because they do not compare
// the ranges. The area object lives on the stack, so a receiver must not keep its address after
// the call.
void CGpsDataListView::AnnounceSelection(int16_t mask)
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc || !GetGrid())
        return;
    const CCellRange sel = GetGrid()->GetSheetPane()->GetSelection();
    CUpdateSelArea area(CUpdateSelArea::kFromList, mask, sel.top, sel.bottom);
    doc->UpdateAllViews(this, kHintSelArea, &area);
}

void CGpsDataListView::OnPaneSelection(const CCellRange& before, const CCellRange& after)
{
    // A change of columns only keeps the range of samples.
    if (const int16_t mask = RowChangeMask(before, after))
        AnnounceSelection(mask);
}

// This path does not pass through a pane's Watch, so the range is announced here, whether or not
// it changed.
void CGpsDataListView::Undo()
{
    CKivDataChDataView::Undo();
    AnnounceSelection(0);
}

void CGpsDataListView::SelectRows(int32_t first, int32_t last)
{
    CKivDataChDataView::SelectRows(first, last);
    CZELGridPane* sheet = GetGrid()->GetSheetPane();
    // The current cell is read after the base class has selected the rows. Negative indices are
    // raised to 0 before scrolling.
    const CCellIndices cur = sheet->GetCurrentCell();
    sheet->EnsureVisible(std::max(cur.row, 0), std::max(cur.col, 0), true);
    AnnounceSelection(0);
}

void CGpsDataListView::OnUpdateDisabled(fw::CCmdUI* ui) { ui->Enable(false); }

// ---- graph list -------------------------------------------------------------------------------------

CGpsGraphListView::CGpsGraphListView() { ReplaceGrid(std::make_unique<CGpsGraphGrid>(this)); }

void CGpsGraphListView::OnSize(unsigned type, int cx, int cy) { PlaceGridInside(GetGrid(), type, cx, cy); }

void CGpsGraphListView::OnDraw(fw::CDC* dc)
{
    if (dc && !dc->IsPrinting())
        DrawFocusFrame(*dc, GetClientRect(), GetGrid());
    CKivDataGraphView::OnDraw(dc);
}

CZELGridStyle* CGpsGraphListView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleGpsGraph) : nullptr;
}

void CGpsGraphListView::SetUpListGrid()
{
    if (CKivDataDoc* doc = GetDataDoc())
        m_pColumns = &doc->GetGpsChannels();
}

CGraphTimeListObj* CGpsGraphListView::GetGraphList() const
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? GpsGraphOf(*doc) : nullptr;
}

// Brings the graph rows into line with the channels, then sets one grid row per channel: 5
// channels give 5 rows, and none still give 1. Without a document nothing changes.
void CGpsGraphListView::ShapeRows()
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return;
    SyncGpsGraphRows(*doc);
    if (CZELGridStyle* style = GetViewStyle())
        style->SetRowCount(std::max(doc->GetGpsChannels().GetSize(), 1));
}

// The rows must be shaped before the base class sets up its view from them.
void CGpsGraphListView::OnInitialUpdate()
{
    ShapeRows();
    CKivDataGraphView::OnInitialUpdate();
}

void CGpsGraphListView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    if (hint == kHintSelArea) {
        auto* area = dynamic_cast<CUpdateSelArea*>(hintObject);
        CGraphTimeListObj* graph = GetGraphList();
        // An area with both source and mask 0 is dropped. Otherwise the graph object takes the
        // range even if there is no grid yet, and only the cursor columns are redrawn.
        if (area && graph && (area->m_source != 0 || area->m_mask != 0)) {
            graph->OnUpdate(static_cast<int>(kHintSelArea), area);
            if (GetGrid())
                RedrawCursorColumns();
        }
        return;
    }
    bool rangesReset = false;
    if (hint == kHintDataChanged)
        if (auto* data = dynamic_cast<CUpdateKivData*>(hintObject); data && data->m_pDocument == GetDocument()) {
            // The rows are reshaped and the style applied before the base class handles the hint,
            // so it already finds the new row count.
            if (data->m_changeFlags & kFlagRows) {
                ShapeRows();
                if (GetGrid())
                    GetGrid()->ApplyStyle(false);
            }
            // Set by new values or new rows. A change with only bit 0x08 or 0x10 repaints and
            // leaves the marker selection of the other views alone.
            rangesReset = (data->m_changeFlags & (kChangeValues | kFlagRows)) != 0;
        }
    CKivDataGraphView::OnUpdate(sender, hint, hintObject);
    // New values lay the rows out afresh and rebuild the drawn markers with
    // no selection; the track and the other lists drop theirs likewise.
    if (rangesReset)
        if (CDrawMarkerList* markers = GetMarkerList(); markers && GetDocument())
            GetDocument()->UpdateAllViews(this, kHintMarkerSelection, markers);
}

void CGpsGraphListView::OnUpdateDisabled(fw::CCmdUI* ui) { ui->Enable(false); }

// ---- text export over the GPS graph's selected samples ----------------------------------------------

CCellRange CGpsDataListView::GraphSelection()
{
    CCellRange range;
    CKivDataDoc* doc = GetDataDoc();
    CGpsGraphTimeListObj* graph = doc ? GpsGraphOf(*doc) : nullptr;
    // Without a graph object the range goes back as constructed.
    if (!graph)
        return range;
    // Top and bottom carry the selected samples, while left and right carry the whole extent, so
    // the result is not a cell block of the sheet.
    graph->GetSelection(range.top, range.bottom);
    // The extent comes from the time data of the first graph row; 1000 values give a right edge of
    // 999. With no row or no time data the document's sample count is used.
    CDataTankObject* time = graph->GetRowCount() > 0 ? graph->RowTimeTank(0) : nullptr;
    range.left = 0;
    range.right = (time ? time->GetDataCount() : doc->GetSampleCount()) - 1;
    return range;
}

void CGpsDataListView::OnSaveText()
{
    ExportText(GraphSelection());
}

void CGpsGraphListView::OnSaveText()
{
    fw::CDocument* doc = GetDocument();
    if (!doc)
        return;
    // The first value list among the document's views runs the export, so both lists write the
    // same range. If there is none, nothing happens.
    for (fw::POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* list = dynamic_cast<CGpsDataListView*>(doc->GetNextView(pos))) {
            list->OnSaveText();
            return;
        }
}
