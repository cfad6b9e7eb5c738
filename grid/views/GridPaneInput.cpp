// What a pane does with the mouse and the keyboard: selecting, moving the
// current cell, dragging borders, scrolling while a selection is dragged
// past the edge.

#include "framework/core/DC.h"
#include "grid/model/PaneStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

using fw::CPoint;
using fw::CRect;

namespace {

// The cell cursor: a thick white plus sign with a black outline and a
// shadow, its hot spot at the centre of the plus.
QCursor CellCursor()
{
    // The cursor is built on the first call and kept for the program's life, since HitTest runs on
    // idle mouse moves and would otherwise cause a new pixmap to be painted for them. A QPixmap
    // needs the running GUI application, so this can't become a namespace-level constant.
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Each bar is 13 long and 5 thick. The flat one spans x 1 to 13 and the upright one y 1 to
        // 13, so both are centred on (7, 7), which is the hot spot passed below. Moving the bars
        // means moving the hot spot too.
        const QRect bars[2] = {QRect(1, 5, 13, 5), QRect(5, 1, 5, 13)};
        for (const QRect& bar : bars)
            painter.fillRect(bar.translated(2, 2), QColor(0, 0, 0, 96));
        for (const QRect& bar : bars)
            painter.fillRect(bar, Qt::black);
        // White goes on after both black bars are down, inset by one pixel to leave the outline.
        // Finishing one bar before starting the other would draw the second outline across the
        // middle of the plus.
        for (const QRect& bar : bars)
            painter.fillRect(bar.adjusted(1, 1, -1, -1), Qt::white);
        painter.end();
        return QCursor(pixmap, 7, 7);
    }();
    return cursor;
}

QCursor CursorFor(int hit, bool readOnly)
{
    if (hit == kHitColumnBorder)
        return QCursor(Qt::SplitHCursor);
    if (hit == kHitRowBorder)
        return QCursor(Qt::SplitVCursor);
    return readOnly ? QCursor(Qt::ArrowCursor) : CellCursor();
}

} // namespace

void CZELGridPane::NotifyParent(uint32_t message, int code)
{
    // The notification code goes in the high 16 bits and the pane's control id in the low 16, so
    // code 1 from pane 5 is sent as 0x10005.
    if (m_pGrid)
        m_pGrid->SendMessage(message, (static_cast<uintptr_t>(code) << 16) | static_cast<uint16_t>(GetDlgCtrlID()), 0);
}

// The return value says what was hit, while the cell is left in m_nHitCol and m_nHitRow for the
// caller to read before the next call overwrites it. BeginResizeTrack and EndResizeTrack depend on
// those two fields as well.
int CZELGridPane::HitTest(int x, int y)
{
    m_nHitCol = -1;
    m_nHitRow = -1;
    if (!m_pStyle)
        return kHitNone;
    int32_t visCols = 0;
    int32_t visRows = 0;
    GetVisibleCounts(visCols, visRows);
    const int32_t left = std::max(m_nLeftCol, 0);
    const int32_t top = std::max(m_nTopRow, 0);
    const CZELPaneStyle& st = *m_pStyle;
    if (!st.m_bReadOnly && (st.m_bColResize || st.m_bRowResize)) {
        // Borders are searched from the last visible line back, so where grab zones overlap the
        // later line wins. If column 4 ends at x 100 and column 5 has width 0, both borders lie at
        // 100 and column 5 is found, which lets a collapsed column be dragged open again.
        for (int32_t c = left + visCols - 1; c >= left; --c) {
            const int colLeft = GetColumnOffset(c);
            const int colRight = colLeft + GetColumnWidth(c);
            for (int32_t r = top + visRows - 1; r >= top; --r) {
                const int rowTop = GetRowOffset(r);
                const int rowBottom = rowTop + GetRowHeight(r);
                // The grab zone reaches three pixels to both sides: a right edge at 100 is hit
                // from 97 to 103. It therefore covers part of the next column, and this search has
                // to come before the one for cells.
                const bool inColBorder = x >= colRight - 3 && x <= colRight + 3 && y >= rowTop && y < rowBottom;
                const bool inRowBorder = y >= rowBottom - 3 && y <= rowBottom + 3 && x >= colLeft && x < colRight;
                if ((st.m_bColResize && inColBorder) || (st.m_bRowResize && inRowBorder)) {
                    m_nHitCol = c;
                    m_nHitRow = r;
                    // Where a column border and a row border meet, the column border wins if
                    // columns can be resized.
                    return st.m_bColResize && inColBorder ? kHitColumnBorder : kHitRowBorder;
                }
            }
        }
    }
    if (!st.m_bSelectable)
        return kHitNone;
    int32_t col = -1;
    int32_t row = -1;
    int edge = 0;
    // Widths are added up from the first visible column, and a column owns its left edge but not
    // its right. A column of width 0 thus can't be hit as a cell.
    for (int32_t c = left; c < left + visCols; ++c) {
        const int w = GetColumnWidth(c);
        if (x >= edge && x < edge + w) {
            col = c;
            break;
        }
        edge += w;
    }
    edge = 0;
    for (int32_t r = top; r < top + visRows; ++r) {
        const int h = GetRowHeight(r);
        if (y >= edge && y < edge + h) {
            row = r;
            break;
        }
        edge += h;
    }
    // A point off the cells still yields the last visible column or row, although the result is
    // kHitNone. OnTimer ignores the result and uses this cell to stretch a selection. Negative
    // coordinates end up at the last line as well, which is why OnTimer passes 0 in their place.
    m_nHitCol = col >= 0 ? col : left + visCols - 1;
    m_nHitRow = row >= 0 ? row : top + visRows - 1;
    return col >= 0 && row >= 0 ? kHitCell : kHitNone;
}

// True means the click is used up: the box was hit in a cell already selected, and the selection
// stays as it is. For a cell outside the selection the box is still reported, but the result is
// false and OnLButtonDown goes on with its normal selecting.
bool CZELGridPane::CheckBoxClick(CCellIndices cell, CPoint point)
{
    CellFormat format;
    GetCellFormat(format, cell.col, cell.row);
    if (!(format.nFlags & kCellCheckBox))
        return false;
    const int colLeft = GetColumnOffset(cell.col);
    const int rowTop = GetRowOffset(cell.row);
    // The box is centred in the row's height: with a row of 21 pixels it starts (21 - 13) / 2 = 4
    // below the top. Across the column it is centred likewise, unless the alignment value is 1,
    // which puts it at the left edge.
    const int y = rowTop + (GetRowHeight(cell.row) - kCheckBoxSize) / 2;
    const int x = (format.nAlign & kAlignHorzMask) == 1 ? colLeft
                                                        : colLeft + (GetColumnWidth(cell.col) - kCheckBoxSize) / 2;
    if (point.x < x + 1 || point.x > x + kCheckBoxSize || point.y < y || point.y > y + kCheckBoxSize)
        return false;
    const bool inside = m_selection.Contains(cell.row, cell.col);
    if (!inside) {
        SetCurrentCell(cell);
        BeginDragSelection(0);
    }
    OnCheckBoxClick(cell.col, cell.row, point.x, point.y);
    return inside;
}

void CZELGridPane::OnLButtonDown(unsigned flags, CPoint point)
{
    // An open edit is stored before anything else changes, because EndEdit writes to m_current. If
    // the owner refuses the text, the click is dropped.
    if (!EndEdit(0))
        return;
    if (m_pGrid && !m_bEditing)
        m_pGrid->OnPaneFocus();
    // Set ahead of the early returns below, so that OnLButtonUp does its clean-up after those too,
    // and so that OnTimer doesn't take the drag for finished.
    m_bCaptured = true;
    const int hit = HitTest(point.x, point.y);
    const CCellIndices cell{m_nHitRow, m_nHitCol};
    if (hit == kHitColumnBorder || hit == kHitRowBorder) {
        if (!m_bTracking)
            BeginResizeTrack(hit);
    } else if (hit == kHitCell && (flags & fw::MK_SHIFT)) {
        m_nKeyState = 1;
        // Without a current cell there is nothing to stretch from, so a Shift click then selects
        // like a plain one.
        if (!m_current.IsValid()) {
            SetCurrentCell(cell);
            BeginDragSelection(1);
        } else {
            if (!m_selection.IsValid() && !(m_pStyle->m_nSelFlags & kSelectSingle))
                BeginDragSelection(1);
            ExtendSelectionTo(cell, 1);
        }
    } else if (hit == kHitCell) {
        if (CheckBoxClick(cell, point))
            return;
        const CRect cellRect = GetCellRect(CCellRange::Cell(cell));
        // The button takes the last 9 pixels of the cell: with a right edge of 100 it is hit from
        // x 91 to 99. The test must stay ahead of SetCurrentCell, which would make the comparison
        // with m_current true for a click on some other cell.
        if ((m_pStyle->m_format.nFlags & kCellDropButton) && cell == m_current && cellRect.right - point.x - 1 <= 8) {
            OpenDropDown(cell.col, cell.row, point.x, point.y);
            return;
        }
        SetCurrentCell(cell);
        if (cell.IsValid())
            BeginDragSelection(0);
    } else {
        NotifyParent(WM_GRID_SELCHANGE, 0);
    }
    m_ptLast = point;
}

void CZELGridPane::OnRButtonDown(unsigned, CPoint point)
{
    // The context menu that follows acts on the selection: a click outside
    // it selects the cell under the mouse first, as a left click would,
    // while one inside keeps a selection of several rows for the menu.
    if (HitTest(point.x, point.y) != kHitCell)
        return;
    const CCellIndices cell{m_nHitRow, m_nHitCol};
    // EndEdit stands last so that an edit is ended just when the selection is really about to
    // change. A right click inside the selection leaves an open editor alone.
    if (!cell.IsValid() || m_selection.Contains(cell.row, cell.col) || !EndEdit(0))
        return;
    if (m_pGrid && !m_bEditing)
        m_pGrid->OnPaneFocus();
    SetCurrentCell(cell);
    // Selects without BeginDragSelection, as a right click must start neither a drag nor the
    // scroll timer.
    SelectCurrentRange(0);
}

bool CZELGridPane::SelectCurrentRange(int code)
{
    const uint32_t flags = m_pStyle ? m_pStyle->m_nSelFlags : 0;
    if (flags == 0)
        return false;
    CCellRange range;
    GetCurrentRange(range);
    // Both the new and the old range are marked for repainting, and the old one has to be marked
    // before m_selection is overwritten, or its highlight would stay on the screen.
    InvalidateRange(range);
    InvalidateRange(m_selection);
    m_selection = range;
    RepaintNow();
    NotifyParent(WM_GRID_SELCHANGE, code);
    return true;
}

void CZELGridPane::BeginDragSelection(int code)
{
    const uint32_t flags = m_pStyle ? m_pStyle->m_nSelFlags : 0;
    if (flags == 0)
        return;
    // When several flags are set, columns go before rows and rows before cells. The timer started
    // below ticks every 200 ms until OnCaptureChanged stops it, or until OnTimer finds the button
    // released.
    m_nDrag = (flags & kSelectColumns) ? kDragColumns : (flags & kSelectRows) ? kDragRows : kDragCells;
    SelectCurrentRange(code);
    SetTimer(kAutoScrollTimer, 200);
}

void CZELGridPane::ExtendSelectionTo(CCellIndices cell, int code)
{
    const uint32_t flags = m_pStyle ? m_pStyle->m_nSelFlags : 0;
    CCellRange range;
    // A pane that selects a single cell can't stretch, so the current cell itself follows the
    // mouse.
    if (flags & kSelectSingle) {
        SetCurrentCell(cell);
        if (cell.IsValid())
            BeginDragSelection(0);
        return;
    }
    // These flag values select full rows, from the current cell's row to the row under the mouse.
    // With the current cell in row 5 and the mouse in row 2, rows 2 to 5 are taken over the full
    // width. Moving sideways within one row returns early and repaints nothing.
    if (flags == 4 || flags == 5) {
        if (cell.row == m_end.row)
            return;
        m_end = cell;
        range = {std::min(m_current.row, cell.row), 0, std::max(m_current.row, cell.row),
                 std::max(ColumnCount() - 1, 0)};
    } else if (flags == 8 || flags == 9) {
        if (cell.col == m_end.col)
            return;
        m_end = cell;
        range = {0, std::min(m_current.col, cell.col), std::max(RowCount() - 1, 0), std::max(m_current.col, cell.col)};
    } else if (flags == 16 || flags == 17) {
        if (cell == m_end)
            return;
        m_end = cell;
        range = CCellRange::Span(m_current, cell);
    } else {
        return;
    }
    SetSelectionRange(range, true);
    RepaintNow();
    NotifyParent(WM_GRID_SELCHANGE, code);
}

void CZELGridPane::SelectRangeAndNotify(CCellRange range, int code)
{
    SetSelection(range, true);
    NotifyParent(WM_GRID_SELCHANGE, code);
}

void CZELGridPane::OnMouseMove(unsigned, CPoint point)
{
    switch (m_nDrag) {
    case kDragIdle: {
        const int hit = HitTest(point.x, point.y);
        if (QWidget* w = Widget())
            w->setCursor(CursorFor(hit, m_pStyle && m_pStyle->m_bReadOnly));
        break;
    }
    case kDragCells:
    case kDragRows:
    case kDragColumns:
        // Points outside the client area are left to OnTimer, which scrolls towards them.
        if (GetClientRect().PtInRect(point) && HitTest(point.x, point.y) != kHitNone && m_current.IsValid()) {
            const CCellIndices hit{m_nHitRow, m_nHitCol};
            ExtendSelectionTo(hit, 1);
            // ExtendSelectionTo returns early when the mouse moves along the same row or column,
            // without storing the cell, so the exact end is recorded here.
            m_end = hit;
        }
        break;
    case kDragColumnBorder:
    case kDragRowBorder: {
        CPoint p(point.x + m_ptGrab.x, point.y + m_ptGrab.y);
        // std::clamp needs its lower limit not to exceed the upper one, and the limits can cross
        // when SetTrackLimits sets a small right side. With left 120 and right 99, the line simply
        // stays at 120. HitTest isn't called in this branch, as EndResizeTrack still needs the
        // line found at the press.
        p.x = std::clamp(p.x, m_rcLimits.left, std::max(m_rcLimits.left, m_rcLimits.right));
        p.y = std::clamp(p.y, m_rcLimits.top, std::max(m_rcLimits.top, m_rcLimits.bottom));
        if (m_nDrag == kDragRowBorder)
            m_rcTracker.OffsetRect(0, p.y - m_rcTracker.top);
        else
            m_rcTracker.OffsetRect(p.x - m_rcTracker.left, 0);
        NotifyParent(WM_GRID_TRACK_MOVE, 0);
        point = p;
        break;
    }
    default:
        break;
    }
    m_ptLast = point;
}

void CZELGridPane::OnLButtonUp(unsigned, CPoint)
{
    if (m_bCaptured)
        OnCaptureChanged();
}

void CZELGridPane::OnCaptureChanged()
{
    // Both a button release and a lost capture end here. The resize is finished while the tracker
    // still holds its last position, and after that the drag state is reset.
    m_bCaptured = false;
    KillTimer(kAutoScrollTimer);
    if (m_nDrag == kDragColumnBorder || m_nDrag == kDragRowBorder)
        EndResizeTrack();
    m_nDrag = kDragIdle;
    m_nKeyState = 0;
    if (fw::CWnd* parent = GetParent())
        parent->PostMessage(fw::WM_COMMAND, static_cast<uintptr_t>(GetDlgCtrlID()), 0);
}

void CZELGridPane::OnTimer(unsigned id)
{
    if (id != kAutoScrollTimer)
        return;
    if (!m_bCaptured) {
        KillTimer(kAutoScrollTimer);
        m_nDrag = kDragIdle;
        return;
    }
    // The last known mouse position is used, so scrolling goes on while the mouse is held still
    // outside the pane.
    const CPoint p = m_ptLast;
    const fw::CSize area = GetCellAreaSize();
    const CRect client = GetClientRect();
    auto extendTo = [this](int x, int y, int code) {
        HitTest(x, y);
        const CCellIndices hit{m_nHitRow, m_nHitCol};
        if (hit.IsValid()) {
            ExtendSelectionTo(hit, code);
            m_end = hit;
        }
    };
    // There are two limits. Below the last cell but inside the window, the selection is stretched
    // without scrolling; past the window's edge a scroll is requested as well. The request goes
    // out first, so the hit test works on the view it leaves behind.
    if (p.y > area.cy) {
        if (p.y > client.bottom)
            NotifyParent(WM_GRID_SCROLLLINE, kScrollDown);
        extendTo(std::clamp(p.x, 0, area.cx), client.bottom - 1, 1);
    } else if (p.y < 0) {
        NotifyParent(WM_GRID_SCROLLLINE, kScrollUp);
        extendTo(std::clamp(p.x, 0, area.cx), 0, 0);
    }
    // Handled apart from the vertical case, so a mouse beyond a corner scrolls both ways in one
    // tick.
    if (p.x > area.cx) {
        if (p.x > client.right)
            NotifyParent(WM_GRID_SCROLLLINE, kScrollRight);
        extendTo(client.right - 1, std::clamp(p.y, 0, area.cy), 0);
    } else if (p.x < 0) {
        NotifyParent(WM_GRID_SCROLLLINE, kScrollLeft);
        extendTo(0, std::clamp(p.y, 0, area.cy), 0);
    }
}

// --- border drags ------------------------------------------------------------------------------

void CZELGridPane::BeginResizeTrack(int type)
{
    if (type != kHitColumnBorder && type != kHitRowBorder)
        return;
    m_rcLimits = GetClientRect();
    m_ptGrab = CPoint();
    const CRect client = GetClientRect();
    m_rcTracker = client;
    if (type == kHitColumnBorder && m_pStyle->m_bColResize) {
        const int left = GetColumnOffset(m_nHitCol);
        const int right = left + GetColumnWidth(m_nHitCol);
        // The line can't be dragged left of its column, which keeps the width from going below 0.
        // A column at 40 with width 60 gets a one-pixel line at 100, free to move from 40 up to
        // the last pixel of the client area.
        m_rcLimits.left = left;
        m_rcTracker = CRect(right, 0, right + 1, client.bottom);
        m_rcLimits.right -= 1;
    } else if (type == kHitRowBorder && m_pStyle->m_bRowResize) {
        const int top = GetRowOffset(m_nHitRow);
        const int bottom = top + GetRowHeight(m_nHitRow);
        m_rcLimits.top = top;
        m_rcTracker = CRect(0, bottom, client.right, bottom + 1);
        m_rcLimits.bottom -= 1;
    }
    m_bTracking = true;
    m_nDrag = type == kHitColumnBorder ? kDragColumnBorder : kDragRowBorder;
    m_nTrackType = type;
    if (QWidget* w = Widget())
        w->setCursor(CursorFor(type, false));
    NotifyParent(WM_GRID_TRACK_BEGIN, 0);
}

void CZELGridPane::SetTrackLimits(int right, int bottom)
{
    // The arguments are in the coordinates of m_ptPos, so they are converted to the pane's own:
    // with right 500 and the pane at 40, the limit is 459. Passing 0 leaves that limit unchanged.
    // GetTrackState converts the other way.
    if (right)
        m_rcLimits.right = right - m_ptPos.x - 1;
    if (bottom)
        m_rcLimits.bottom = bottom - m_ptPos.y - 1;
}

bool CZELGridPane::GetTrackState(CPoint& point, int& type) const
{
    point = CPoint(m_rcTracker.left + m_ptPos.x, m_rcTracker.top + m_ptPos.y);
    type = m_nTrackType;
    return m_bTracking;
}

void CZELGridPane::EndResizeTrack()
{
    if (!m_bTracking)
        return;
    if (m_nTrackType == kHitRowBorder) {
        // The grid is told before the sizes change, while the old ones can still be read.
        NotifyGrid(kChangeRowHeights, 0);
        const int height = m_rcTracker.top - GetRowOffset(m_nHitRow);
        // If the dragged row belongs to the selection, all selected rows get the new height. For a
        // row starting at 40 and a line dropped at 65, that is 25 pixels.
        if (m_selection.IsValid() && m_nHitRow >= m_selection.top && m_nHitRow <= m_selection.bottom)
            SetRowHeights(m_selection.top, height, m_selection.Rows());
        else
            SetRowHeights(m_nHitRow, height, 1);
    } else {
        NotifyGrid(kChangeColumnWidths, 0);
        const int width = m_rcTracker.left - GetColumnOffset(m_nHitCol);
        if (m_selection.IsValid() && m_nHitCol >= m_selection.left && m_nHitCol <= m_selection.right)
            SetColumnWidths(m_selection.left, width, m_selection.Cols());
        else
            SetColumnWidths(m_nHitCol, width, 1);
    }
    if (!m_pStyle->m_bGridTracker) {
        Invalidate(true);
        RepaintNow();
    }
    NotifyParent(WM_GRID_TRACK_END, 0);
    // Cleared after the end message, so that GetTrackState still reports the track while that
    // message is handled.
    m_bTracking = false;
}

// --- double click and focus --------------------------------------------------------------------

void CZELGridPane::OnLButtonDblClk(unsigned flags, CPoint point)
{
    // Editing starts when the current cell is fully visible and no drag is running. If one of the
    // conditions fails, or the editor doesn't open, the owner gets the double click.
    if (m_pStyle && m_pStyle->m_bEditOnDblClk && !m_bEditing && m_nDrag == kDragIdle
        && GetCellPosition(m_current.row, m_current.col) == 0 && StartEditByMouse(point.x, point.y))
        return;
    OnCellDoubleClick(flags, point);
}

void CZELGridPane::OnSetFocus()
{
    if (!m_pStyle)
        return;
    if (m_bEditing && m_pEditor) {
        m_pEditor->SetFocus();
        return;
    }
    if (m_pStyle->m_nSelFlags & kSelectFocusOnly)
        InvalidateRange(m_selection);
    else
        InvalidateCell(m_current);
}

void CZELGridPane::OnKillFocus()
{
    // While an edit is open nothing is redrawn here, as the focus normally goes to the pane's own
    // editor.
    if (!m_pStyle || m_bEditing)
        return;
    if (m_pStyle->m_nSelFlags & kSelectFocusOnly)
        InvalidateRange(m_selection);
    else
        InvalidateCell(m_current);
}
