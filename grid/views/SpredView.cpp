/*
 * Connects a grid to the document view that owns it and keeps the panes of a splitter in step. The
 * grid hands drawing, texts, edits and clicks to its view. Scrolling ends in the view's
 * OnCurrentCellChanged, which has the splitter move the other panes of the same row and column,
 * while WM_GRID_SELCHANGE also copies the selection to the other panes. A new pane is lined up
 * once, after a split or at its first paint. For printing, OnBeginPrinting lays out the pages and
 * OnPrint draws the current one.
 */
#include "grid/views/SpredView.h"

#include "framework/core/DC.h"
#include "framework/core/PrintInfo.h"
#include "framework/ui/FrameWnd.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"

#include <QApplication>
#include <QWidget>

#include <limits>

FW_IMPLEMENT_DYNAMIC(CZELViewGrid, CZELGrid)
FW_IMPLEMENT_DYNAMIC(CZELGridEX, CZELViewGrid)
FW_IMPLEMENT_DYNCREATE(CZELGridSplitter, fw::CSplitterWnd)
FW_IMPLEMENT_DYNAMIC(CZELSpredView, fw::CView)

// --- view grid ------------------------------------------------------------------------------

void CZELViewGrid::EnsureCellVisible(int32_t row, int32_t col, bool repaint)
{
    // The base grid goes first because it may scroll, and the view passes the resulting top-left
    // cell on to the other panes.
    CZELGrid::EnsureCellVisible(row, col, repaint);
    if (m_pView)
        m_pView->OnCurrentCellChanged();
}

// The four double-click handlers go to the view alone: the base grid's versions are not called,
// and without a view the click is dropped.
void CZELViewGrid::OnTagDoubleClick(int32_t row, int32_t col, unsigned flags, fw::CPoint screen)
{
    if (m_pView)
        m_pView->OnTagDoubleClick(row, col, flags, screen);
}
void CZELViewGrid::OnColumnHeaderDoubleClick(int32_t row, int32_t col, unsigned flags, fw::CPoint screen)
{
    if (m_pView)
        m_pView->OnColumnHeaderDoubleClick(row, col, flags, screen);
}
void CZELViewGrid::OnRowHeaderDoubleClick(int32_t row, int32_t col, unsigned flags, fw::CPoint screen)
{
    if (m_pView)
        m_pView->OnRowHeaderDoubleClick(row, col, flags, screen);
}
void CZELViewGrid::OnSheetDoubleClick(int32_t row, int32_t col, unsigned flags, fw::CPoint screen)
{
    if (m_pView)
        m_pView->OnSheetDoubleClick(row, col, flags, screen);
}
void CZELViewGrid::OnSheetContextMenu(int32_t, int32_t, fw::CPoint screen)
{
    if (m_pView)
        m_pView->OnContextMenu(m_pView, screen);
}
// The default in the view calls back into CZELGrid, so a page that does not override it gets the
// same editor as a grid without a view.
CZELGridRichWnd* CZELViewGrid::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                                fw::CPoint screen)
{
    return m_pView ? m_pView->CreateCellEditor(pane, rect, text, screen)
                   : CZELGrid::CreateCellEditor(pane, rect, text, screen);
}
CZELGridRichWnd* CZELViewGrid::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                      const fw::CString& text, unsigned ch, unsigned key)
{
    return m_pView ? m_pView->CreateCellEditorForKey(pane, rect, text, ch, key)
                   : CZELGrid::CreateCellEditorForKey(pane, rect, text, ch, key);
}
void CZELViewGrid::OnPaneFocus()
{
    CZELGrid::OnPaneFocus();
    if (m_pView)
        m_pView->ActivateView();
}
// Either the view or the base grid draws a cell, not both. An override in a view therefore has to
// draw everything the cell needs beyond what its caller has drawn.
void CZELViewGrid::DrawTagCell(CZELDrawCell& cell)
{
    if (m_pView)
        m_pView->DrawTagCell(cell);
    else
        CZELGrid::DrawTagCell(cell);
}
void CZELViewGrid::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    if (m_pView)
        m_pView->DrawColumnHeaderCell(cell);
    else
        CZELGrid::DrawColumnHeaderCell(cell);
}
void CZELViewGrid::DrawRowHeaderCell(CZELDrawCell& cell)
{
    if (m_pView)
        m_pView->DrawRowHeaderCell(cell);
    else
        CZELGrid::DrawRowHeaderCell(cell);
}
void CZELViewGrid::DrawSheetCell(CZELDrawCell& cell)
{
    if (m_pView)
        m_pView->DrawSheetCell(cell);
    else
        CZELGrid::DrawSheetCell(cell);
}
// The text getters take the column before the row, but the edit getters and setters below take the
// row first. Both are int32_t, so the compiler does not notice a swap.
bool CZELViewGrid::GetTagText(fw::CString& text, int32_t col, int32_t row, int display)
{
    return m_pView ? m_pView->GetTagText(text, col, row, display) : CZELGrid::GetTagText(text, col, row, display);
}
bool CZELViewGrid::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    return m_pView ? m_pView->GetColumnHeaderText(text, col, row, display)
                   : CZELGrid::GetColumnHeaderText(text, col, row, display);
}
bool CZELViewGrid::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    return m_pView ? m_pView->GetRowHeaderText(text, col, row, display)
                   : CZELGrid::GetRowHeaderText(text, col, row, display);
}
bool CZELViewGrid::GetSheetText(fw::CString& text, int32_t col, int32_t row, int display)
{
    return m_pView ? m_pView->GetSheetText(text, col, row, display) : CZELGrid::GetSheetText(text, col, row, display);
}
bool CZELViewGrid::GetTagEditText(int32_t row, int32_t col, fw::CString& text)
{
    return m_pView ? m_pView->GetTagEditText(row, col, text) : CZELGrid::GetTagEditText(row, col, text);
}
bool CZELViewGrid::SetTagText(int32_t row, int32_t col, const fw::CString& text)
{
    return m_pView ? m_pView->SetTagText(row, col, text) : CZELGrid::SetTagText(row, col, text);
}
bool CZELViewGrid::GetColumnHeaderEditText(int32_t row, int32_t col, fw::CString& text)
{
    return m_pView ? m_pView->GetColumnHeaderEditText(row, col, text)
                   : CZELGrid::GetColumnHeaderEditText(row, col, text);
}
bool CZELViewGrid::SetColumnHeaderText(int32_t row, int32_t col, const fw::CString& text)
{
    return m_pView ? m_pView->SetColumnHeaderText(row, col, text) : CZELGrid::SetColumnHeaderText(row, col, text);
}
bool CZELViewGrid::GetRowHeaderEditText(int32_t row, int32_t col, fw::CString& text)
{
    return m_pView ? m_pView->GetRowHeaderEditText(row, col, text) : CZELGrid::GetRowHeaderEditText(row, col, text);
}
bool CZELViewGrid::SetRowHeaderText(int32_t row, int32_t col, const fw::CString& text)
{
    return m_pView ? m_pView->SetRowHeaderText(row, col, text) : CZELGrid::SetRowHeaderText(row, col, text);
}
bool CZELViewGrid::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    return m_pView ? m_pView->GetSheetEditText(row, col, text) : CZELGrid::GetSheetEditText(row, col, text);
}
bool CZELViewGrid::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    return m_pView ? m_pView->SetSheetText(row, col, text, fromEditor)
                   : CZELGrid::SetSheetText(row, col, text, fromEditor);
}
void CZELViewGrid::DiscardUndo()
{
    if (m_pView)
        m_pView->DiscardUndo();
    else
        CZELGrid::DiscardUndo();
}
// Unlike DiscardUndo, this has no fallback to the base grid: without a view the change is not
// recorded from here.
void CZELViewGrid::RecordUndo(CZELGridPane* pane, int change, const CCellRange* range)
{
    if (m_pView)
        m_pView->RecordUndo(pane, change, range);
}
void CZELViewGrid::OnEditorClosed(CZELGridPane* pane)
{
    CZELGrid::OnEditorClosed(pane);
    if (m_pView)
        m_pView->OnEditorClosed();
}
void CZELViewGrid::OnDropDown(int32_t col, int32_t row, fw::CPoint screen)
{
    if (m_pView)
        m_pView->OnDropDown(col, row, screen);
    else
        CZELGrid::OnDropDown(col, row, screen);
}
void CZELViewGrid::OnCheckBoxClick(int32_t col, int32_t row, fw::CPoint screen)
{
    if (m_pView)
        m_pView->OnCheckBoxClick(col, row, screen);
}
// Without a view the format stays as the caller filled it, and the view's default leaves it alone
// too.
void CZELViewGrid::GetSheetCellFormat(CellFormat& format, int32_t col, int32_t row)
{
    if (m_pView)
        m_pView->GetSheetCellFormat(format, col, row);
}

bool CZELViewGrid::OnMouseWheel(unsigned flags, short delta, fw::CPoint point)
{
    // The view is told whether or not the base grid used the wheel, but the caller gets the base
    // grid's answer.
    const bool used = CZELGrid::OnMouseWheel(flags, delta, point);
    if (m_pView)
        m_pView->OnCurrentCellChanged();
    return used;
}

void CZELViewGrid::HandleKey(unsigned key, bool shift, bool ctrl)
{
    // The base grid handles the key first, so the view sees the position after the move. Of the
    // keys, just the paging keys, Home and End are reported here; the arrow keys reach the view
    // through WM_GRID_SELCHANGE.
    CZELGrid::HandleKey(key, shift, ctrl);
    if (key == vk::Prior || key == vk::Next || key == vk::End || key == vk::Home)
        if (m_pView)
            m_pView->OnCurrentCellChanged();
}

void CZELViewGrid::OnScrollTo(int32_t leftCol, int32_t topRow)
{
    CZELGrid::OnScrollTo(leftCol, topRow);
    // Panes of a splitter row or column scroll together.
    if (m_pView)
        m_pView->OnCurrentCellChanged();
}

bool CZELViewGrid::ShowsScrollBar(int bar) const
{
    // A bar the base grid refuses stays hidden; the splitter can take bars away but not add them.
    if (!CZELGrid::ShowsScrollBar(bar))
        return false;
    CZELGridSplitter* splitter = m_pView ? m_pView->GetSplitter() : nullptr;
    if (!splitter || !m_pStyle || !(m_pStyle->GetMode() & kModeOuterHeaders))
        return true;
    int row = 0;
    int col = 0;
    if (!splitter->FindPane(m_pView, row, col))
        return true;
    // Bar 0 is horizontal and stands in the last splitter row, the other in the last splitter
    // column. In a 2 by 2 splitter, pane (0, 0) shows none, (1, 0) the horizontal bar, (0, 1) the
    // vertical one and (1, 1) both.
    return bar == 0 ? row == splitter->GetRowCount() - 1 : col == splitter->GetColumnCount() - 1;
}

intptr_t CZELViewGrid::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Marks the document as changed before the base grid handles the same message.
    if (message == WM_GRID_TRACK_END)
        if (fw::CDocument* doc = m_pView ? m_pView->GetDocument() : nullptr)
            doc->SetModifiedFlag(true);
    return CZELGrid::OnMessage(message, wParam, lParam);
}

// --- grid with a used extent --------------------------------------------------------------------

int32_t CZELGridEX::GetScrollLimit(int bar, int32_t pos) const
{
    // The limit is the used extent, stretched to the current position so that a place beyond it
    // stays in range, and cut at the base limit. With a base limit of 100 and 20 used, position 5
    // gives 20, position 40 gives 40 and position 120 gives 100.
    const int32_t last = CZELGrid::GetScrollLimit(bar, pos);
    if (bar == 0 ? m_bTrackH : m_bTrackV)
        return last;
    const int32_t used = bar == 0 ? m_nUsedCols : m_nUsedRows;
    return std::min(std::max(pos, used), last);
}

void CZELGridEX::OnScrollTo(int32_t leftCol, int32_t topRow)
{
    CZELViewGrid::OnScrollTo(leftCol, topRow);
    // GetScrollLimit depends on the position, so the bars are refitted after each scroll: moving
    // back towards the used part shortens them again.
    UpdateScrollBars();
}

void CZELGridEX::OnThumbTracking(int bar, bool on)
{
    (bar == 0 ? m_bTrackH : m_bTrackV) = on;
    // The flag is already set at this point, and GetScrollLimit reads it. Letting go must clear it
    // before UpdateScrollBars, or the bar would keep covering the whole table.
    if (on)
        return;
    UpdateScrollBars();
    if (bar == 1 && GetView())
        GetView()->UpdateWindow();
}

void CZELGridEX::SetUsedExtent(int axis, int32_t extent)
{
    (axis == 0 ? m_nUsedCols : m_nUsedRows) = std::max(extent, 0);
    UpdateScrollBars();
}

// --- splitter -------------------------------------------------------------------------------------

bool CZELGridSplitter::FindPane(const fw::CWnd* view, int& row, int& col) const
{
    // Compares window pointers. The row and column are written on a match alone, so they keep the
    // caller's values when false is returned.
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (GetPane(r, c) == view) {
                row = r;
                col = c;
                return true;
            }
    return false;
}

CZELSpredView* CZELGridSplitter::ViewAt(int row, int col) const
{
    // Gives null for a pane that is not a CZELSpredView, which is why the loops over panes test
    // the result.
    return dynamic_cast<CZELSpredView*>(GetPane(row, col));
}

void CZELGridSplitter::OnPanesChanged(bool split)
{
    // Runs whether or not a split was made, since a pane's headers and bars depend on where it
    // stands. The headers are arranged before the layout is computed, because the layout has to
    // count them.
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (CZELSpredView* view = ViewAt(r, c)) {
                view->ArrangeSplitterHeaders();
                view->GetGrid()->RecalcLayout(true);
            }
    if (!split)
        return;
    // A new pane continues its neighbours and takes the first pane's
    // selection now: its grid paints itself, so the view's own paint that
    // would do it need not come. Row by row, each after the panes it
    // continues.
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (CZELSpredView* view = ViewAt(r, c))
                view->SyncSplitterIfPending();
    fw::CFrameWnd* frame = GetParentFrame();
    // The frame's active view may lie outside this splitter, so FindPane checks it. The value 1 as
    // lParam skips copying the selection, which the new panes already have, and leaves the scroll
    // sync.
    auto* active = frame ? dynamic_cast<CZELSpredView*>(frame->GetActiveView()) : nullptr;
    int row = 0;
    int col = 0;
    if (active && FindPane(active, row, col))
        active->SendMessage(WM_GRID_SELCHANGE, 0, 1);
}

void CZELGridSplitter::SyncScroll(CZELSpredView* view)
{
    int row = 0;
    int col = 0;
    if (!FindPane(view, row, col))
        return;
    const CCellIndices topLeft = view->GetTopLeftCell();
    // Moves another pane along one axis and keeps its own position on the other. If the view at
    // (0, 1) starts at row 12, column 5, pane (0, 0) goes to row 12, pane (1, 1) goes to column 5
    // and pane (1, 0) is not touched.
    auto follow = [&](CZELSpredView* other, bool rows, bool cols) {
        if (!other || other == view)
            return;
        const CCellIndices own = other->GetTopLeftCell();
        other->ScrollTo(cols ? topLeft.col : own.col, rows ? topLeft.row : own.row);
        other->GetGrid()->RedrawPanes();
    };
    for (int c = 0; c < GetColumnCount(); ++c)
        follow(ViewAt(row, c), true, false);
    for (int r = 0; r < GetRowCount(); ++r)
        follow(ViewAt(r, col), false, true);
}

void CZELGridSplitter::AlignPane(CZELSpredView* view)
{
    int row = 0;
    int col = 0;
    if (!FindPane(view, row, col))
        return;
    CCellIndices topLeft = view->GetTopLeftCell();
    CZELSpredView* left = col > 0 ? ViewAt(row, col - 1) : nullptr;
    CZELSpredView* above = row > 0 ? ViewAt(row - 1, col) : nullptr;
    // In the top row a pane starts at the column where its left neighbour ends: if that one starts
    // at row 10 and ends at column 6, this one starts at row 10, column 6. The left column does
    // the same downwards. An inner pane takes its row from the left and its column from above, so
    // both neighbours must be placed first. Pane (0, 0) keeps its position.
    if (row == 0 && col > 0 && left) {
        topLeft = {left->GetTopLeftCell().row, left->GetBottomRightCell().col};
    } else if (row > 0 && col == 0 && above) {
        topLeft = {above->GetBottomRightCell().row, above->GetTopLeftCell().col};
    } else if (row > 0 && col > 0 && above && left) {
        topLeft = {left->GetTopLeftCell().row, above->GetTopLeftCell().col};
    }
    // ScrollTo takes the column first, while CCellIndices is filled with the row first.
    view->ScrollTo(topLeft.col, topLeft.row);
}

void CZELGridSplitter::SyncSelection(CZELSpredView* source, CZELSpredView* target, bool repaint)
{
    if (!source)
        return;
    CZELGridPane* sheet = source->GetGrid()->GetSheetPane();
    // The selection is read once, before another pane is changed, so the targets all receive the
    // same state.
    const CCellRange range = sheet->GetSelection();
    const CCellIndices current = sheet->GetCurrentCell();
    const CCellIndices anchor = sheet->GetSelectionEnd();
    auto apply = [&](CZELSpredView* view) {
        if (view && view != source)
            view->GetGrid()->SetSelection(range, current, anchor, repaint);
    };
    // Pane (0, 0) is synced with itself as both source and target; the check in apply makes that
    // do nothing.
    if (target) {
        apply(target);
        return;
    }
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            apply(ViewAt(r, c));
}

// --- view -------------------------------------------------------------------------------------------

CZELSpredView::CZELSpredView() : m_pGrid(std::make_unique<CZELViewGrid>(this)) {}

CZELSpredView::~CZELSpredView()
{
    // The grid points back to this view, so it goes while the view's other members still exist.
    // reset() empties the pointer before it deletes the grid, and OnSize and OnSetFocus test for
    // that.
    m_pGrid.reset();
}

bool CZELSpredView::Create(QWidget* parent, fw::CDocument* document)
{
    if (!fw::CView::Create(parent, document))
        return false;
    // A grid passed to ReplaceGrid may have been made without a view, so the link is set here
    // before the grid's window exists.
    m_pGrid->SetView(this);
    if (!m_pGrid->Create(fw::CRect(0, 0, 10, 10), this, kGridId))
        return false;
    // The grid starts at 10 by 10. While the client area is still empty it keeps that size, until
    // OnSize brings a size above 0.
    const fw::CRect client = GetClientRect();
    if (!client.IsRectEmpty())
        m_pGrid->MoveWindow(client, false);
    return true;
}

CZELGridSplitter* CZELSpredView::GetSplitter() const
{
    // Looked up through the parent on each call. The result is null when the view stands alone, so
    // callers have to test it.
    return dynamic_cast<CZELGridSplitter*>(GetParent());
}

void CZELSpredView::SetGridStyle(CZELGridStyle* style)
{
    // The style must be in the grid first, because ArrangeSplitterHeaders reads its mode from
    // there.
    m_pGrid->SetStyle(style);
    ArrangeSplitterHeaders();
}

void CZELSpredView::ArrangeSplitterHeaders()
{
    CZELGridStyle* style = m_pGrid->GetStyle();
    CZELGridSplitter* splitter = GetSplitter();
    // Without outer headers, or outside a splitter, the grid's headers stay as they are.
    if (!style || !(style->GetMode() & kModeOuterHeaders) || !splitter)
        return;
    int row = 0;
    int col = 0;
    if (!splitter->FindPane(this, row, col))
        return;
    // Headers appear along the outside of the splitter alone: pane (0, 1) shows column headers but
    // no row headers, and pane (1, 1) shows neither.
    m_pGrid->ShowRowHeader(col == 0);
    m_pGrid->ShowColumnHeader(row == 0);
    // This pane shows both headers, so their size goes to splitter column 0 and row 0. A size of 0
    // is not passed on.
    if (row == 0 && col == 0) {
        const fw::CSize header = m_pGrid->GetHeaderSize();
        if (header.cx > 0)
            splitter->SetColumnInfo(0, std::max(header.cx, 0), header.cx);
        if (header.cy > 0)
            splitter->SetRowInfo(0, std::max(header.cy, 0), header.cy);
    }
}

// The four default drawing methods ask the matching text getter with display 1. A page can thus
// change a cell by overriding the getter alone, and returning false there leaves the text undrawn.
void CZELSpredView::DrawTagCell(CZELDrawCell& cell)
{
    fw::CString text;
    if (GetTagText(text, cell.m_nCol, cell.m_nRow, 1))
        cell.DrawText(text);
}

void CZELSpredView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    fw::CString text;
    if (GetColumnHeaderText(text, cell.m_nCol, cell.m_nRow, 1))
        cell.DrawText(text);
}

void CZELSpredView::DrawRowHeaderCell(CZELDrawCell& cell)
{
    fw::CString text;
    if (GetRowHeaderText(text, cell.m_nCol, cell.m_nRow, 1))
        cell.DrawText(text);
}

void CZELSpredView::DrawSheetCell(CZELDrawCell& cell)
{
    fw::CString text;
    if (GetSheetText(text, cell.m_nCol, cell.m_nRow, 1)) {
        // Nothing is drawn in the cell before its text.
        cell.m_bBoxAsFilled = true;
        cell.DrawText(text);
    }
}

bool CZELSpredView::GetTagText(fw::CString& text, int32_t, int32_t, int)
{
    // Returning true with an empty text still leads to a DrawText call for the cell, which false
    // would prevent.
    text.Empty();
    return true;
}

bool CZELSpredView::GetColumnHeaderText(fw::CString& text, int32_t, int32_t, int)
{
    text.Empty();
    return true;
}

bool CZELSpredView::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    // Rows count from 0, so row 0 is labelled 1.
    text.Format("%d", row + 1);
    return true;
}

bool CZELSpredView::GetSheetText(fw::CString& text, int32_t, int32_t, int)
{
    text.Empty();
    return true;
}

void CZELSpredView::OnCurrentCellChanged()
{
    // An override has to call this version as well, or the neighbouring panes stop following this
    // view's scrolling.
    if (CZELGridSplitter* splitter = GetSplitter())
        splitter->SyncScroll(this);
}

CZELGridRichWnd* CZELSpredView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                                 fw::CPoint screen)
{
    // The qualified name skips the virtual call. CZELViewGrid's version would call this method
    // again, without end.
    return m_pGrid->CZELGrid::CreateCellEditor(pane, rect, text, screen);
}

CZELGridRichWnd* CZELSpredView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                       const fw::CString& text, unsigned ch, unsigned key)
{
    return m_pGrid->CZELGrid::CreateCellEditorForKey(pane, rect, text, ch, key);
}

void CZELSpredView::ActivateView()
{
    fw::CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    // When the view is already active, its activation runs again if the focus is nowhere or
    // outside its widget, so that a click in a pane can bring the focus back. Otherwise the frame
    // makes the switch.
    if (frame->GetActiveView() == this) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !Widget() || !Widget()->isAncestorOf(focus))
            OnActivateView(true, this, this);
    } else {
        frame->SetActiveView(this);
    }
}

void CZELSpredView::SyncSplitterIfPending()
{
    // The flag starts as true, so a view is lined up once; a view without a splitter just clears
    // it.
    if (!m_bSyncPending)
        return;
    if (CZELGridSplitter* splitter = GetSplitter()) {
        // The position comes first, then the selection of pane (0, 0), and the redraw shows both.
        splitter->AlignPane(this);
        splitter->SyncSelection(splitter->ViewAt(0, 0), this, true);
        m_pGrid->RedrawPanes();
    }
    m_bSyncPending = false;
}

void CZELSpredView::OnPaint()
{
    // Lines the pane up before its first paint, unless OnPanesChanged has already done so.
    SyncSplitterIfPending();
    fw::CView::OnPaint();
}

void CZELSpredView::OnSize(unsigned, int cx, int cy)
{
    // A size may arrive before Create has made the grid's window. Empty sizes are skipped, so the
    // grid keeps its last one.
    if (m_pGrid && m_pGrid->Widget() && cx > 0 && cy > 0)
        m_pGrid->MoveWindow(fw::CRect(0, 0, cx, cy), true);
}

void CZELSpredView::OnSetFocus()
{
    if (m_pGrid)
        m_pGrid->OnSetFocus();
}

void CZELSpredView::OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info)
{
    // Ends the print job past the last wanted page: with pages up to 3, page 4 stops here and the
    // base class is not called for it.
    if (info && dc->IsPrinting() && info->m_nCurPage > info->GetToPage()) {
        info->m_bContinuePrinting = false;
        return;
    }
    fw::CView::OnPrepareDC(dc, info);
}

void CZELSpredView::OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    const fw::CRect area = info ? info->m_rectDraw : fw::CRect();
    // The right and bottom margins are taken off the drawing area's size. An area of 2000 by 3000
    // with the default margins gives a rectangle from (100, 100) to (1800, 2800).
    const fw::CRect rect(m_nMarginLeft, m_nMarginTop, area.Width() - m_nMarginRight, area.Height() - m_nMarginBottom);
    const int pages = m_pGrid->BeginPrint(*dc, rect, true, std::numeric_limits<int32_t>::max(),
                                          std::numeric_limits<int32_t>::max(), false);
    // The maximum page comes from the layout just made, and a negative count becomes 0.
    if (info)
        info->SetMaxPage(static_cast<unsigned>(std::max(pages, 0)));
}

void CZELSpredView::OnPrint(fw::CDC* dc, fw::CPrintInfo* info)
{
    // Page numbers start at 1. A page outside the list made for this job prints nothing.
    if (info && info->m_nCurPage >= 1 && info->m_nCurPage <= m_pGrid->GetPages().size())
        m_pGrid->PrintPage(*dc, *info);
}

intptr_t CZELSpredView::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_GRID_SELCHANGE) {
        // With lParam 1 the selection is not copied to the other panes, but the scroll position is
        // still passed on below.
        if (lParam != 1)
            if (CZELGridSplitter* splitter = GetSplitter())
                splitter->SyncSelection(this, nullptr, true);
        // A click or an arrow key moves the current cell without any other
        // call reaching the view: its drop-down button follows from here.
        OnCurrentCellChanged();
        return 0;
    }
    return fw::CView::OnMessage(message, wParam, lParam);
}
