/*
 * Turns mouse and key events on the graph column into moves of the two cursors, unless a marker
 * tool is active, which then takes them first. A press asks the view which cursor to drag and
 * keeps the answer in m_nDragEdge; each move hands that edge and the time under the mouse to the
 * graph, and the release normalizes the selection. HitTest has to run before GetHitCell, which
 * gives the row for press and drag. The grid puts this pane in place of the standard sheet pane.
 */
#include "data/views/KivDataGraphGrid.h"

#include "chart/model/GraphTimeListObj.h"
#include "data/views/KivDataGraphView.h"
#include "framework/core/Exceptions.h"

#include <QCursor>
#include <QWidget>

#include <cmath>

FW_IMPLEMENT_DYNAMIC(CKivDataGraphGridPane, CZELGridPaneSheet)
FW_IMPLEMENT_DYNAMIC(CKivDataGraphGrid, CZELViewGrid)

namespace {

constexpr unsigned kVkLeft = 0x25;
constexpr unsigned kVkDown = 0x28;
constexpr int32_t kColGraph = 0;

} // namespace

// The base constructor has already made the panes; its sheet pane is replaced here by one that
// knows the view. Without a sheet pane to replace, the constructor throws.
CKivDataGraphGrid::CKivDataGraphGrid(CKivDataGraphView* view) : CZELViewGrid(view)
{
    if (!m_panes[kIndexSheet])
        fw::ThrowInvalidArgException();
    auto pane = std::make_unique<CKivDataGraphGridPane>();
    pane->SetGrid(this);
    pane->SetView(view);
    m_panes[kIndexSheet] = std::move(pane);
}

// A graph is many lines tall: scrolled until the last one stood alone at
// the top, the pane showed mostly nothing under it.
int32_t CKivDataGraphGrid::GetScrollLimit(int bar, int32_t pos) const
{
    const int32_t last = CZELViewGrid::GetScrollLimit(bar, pos);
    const CZELGridPane* sheet = GetSheetPane();
    if (bar != 1 || !sheet)
        return last;
    int64_t room = sheet->GetClientRect().Height();
    int32_t first = last;
    // Walks up from the base class's limit as long as whole rows still fit. With a pane 500 high,
    // rows of 200 and last = 9, rows 9 and 8 leave 100 and row 7 no longer fits, so 8 is returned.
    // A last row taller than the pane ends the walk at once and last stands.
    for (int32_t row = last; row >= 0; --row) {
        room -= sheet->GetRowHeight(row);
        if (room < 0)
            break;
        first = row;
    }
    return first;
}

CKivDataGraphGridPane* CKivDataGraphGrid::GraphPane() const
{
    return dynamic_cast<CKivDataGraphGridPane*>(GetSheetPane());
}

void CKivDataGraphGridPane::OnLButtonDown(unsigned flags, fw::CPoint point)
{
    if (CGraphListTool* tool = ActiveTool()) {
        tool->OnLButtonDown(*this, flags, point);
        return;
    }
    const int hit = HitTest(point.x, point.y);
    if (!m_pView || hit != kHitCell) {
        // Header borders are still dragged as in any grid.
        CZELGridPaneSheet::OnLButtonDown(flags, point);
        return;
    }
    SetFocus();
    const CCellIndices cell = GetHitCell();
    if (cell.col != kColGraph)
        return;
    const fw::CRect rect = GetCellRect(CCellRange::Cell(cell));
    m_nDragEdge = m_pView->ClickCursor(cell.row, fw::CPoint(point.x - rect.left, point.y - rect.top),
                                       (flags & fw::MK_SHIFT) != 0);
    // Set even when ClickCursor answered kNoDrag, so that moves until the release stay out of the
    // base class and drag nothing.
    m_nTrack = kDragging;
}

void CKivDataGraphGridPane::OnMouseMove(unsigned flags, fw::CPoint point)
{
    if (CGraphListTool* tool = ActiveTool()) {
        tool->OnMouseMove(*this, flags, point);
        return;
    }
    if (m_nTrack != kDragging && GetDragState() == kDragIdle) {
        SetZoneCursor(HitTest(point.x, point.y));
        return;
    }
    if (m_nTrack != kDragging || !m_pView) {
        CZELGridPaneSheet::OnMouseMove(flags, point);
        return;
    }
    // A click outside the plot cleared the cursors: the press drags none.
    if (m_nDragEdge == CKivDataGraphView::kNoDrag)
        return;
    if (HitTest(point.x, point.y) != kHitCell)
        return;
    CGraphTimeListObj* graph = m_pView->GetGraphList();
    if (!graph)
        return;
    const fw::CRect rect = GetCellRect(CCellRange::Cell(GetHitCell()));
    const double time = graph->TimeAtPoint(GetHitCell().row, point.x - rect.left, point.y - rect.top);
    if (time == HUGE_VAL)
        return;
    // A drag begun as kNearerEdge becomes a definite one here: once the graph answers start or end
    // edge, later moves go on with that edge.
    const int edge = graph->SetSelectionEdge(m_nDragEdge, time);
    if (edge == CGraphTimeListObj::kStartEdge || edge == CGraphTimeListObj::kEndEdge)
        m_nDragEdge = edge;
    m_pView->RedrawCursorColumns();
}

void CKivDataGraphGridPane::SetZoneCursor(int zone)
{
    const int id = zone == kHitColumnBorder ? kCursorColumnBorder : zone == kHitRowBorder ? kCursorRowBorder : 0;
    m_nZoneCursor = id;
    if (QWidget* w = Widget())
        w->setCursor(id == kCursorColumnBorder ? Qt::SplitHCursor
                     : id == kCursorRowBorder  ? Qt::SplitVCursor
                                               : Qt::ArrowCursor);
}

void CKivDataGraphGridPane::OnLButtonUp(unsigned flags, fw::CPoint point)
{
    if (CGraphListTool* tool = ActiveTool()) {
        // The drawn markers hold positions for one row at a time, whichever was laid out last, so
        // they are laid out for the tool's row before the tool gets the release.
        if (m_pView)
            m_pView->LayOutMarkers(CGraphListTool::Tracking().row);
        tool->OnLButtonUp(*this, flags, point);
        return;
    }
    if (m_nTrack == kDragging) {
        m_nTrack = kIdle;
        if (m_pView)
            if (CGraphTimeListObj* graph = m_pView->GetGraphList())
                graph->NormalizeSelection();
        return;
    }
    CZELGridPaneSheet::OnLButtonUp(flags, point);
}

void CKivDataGraphGridPane::OnKeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    if (CGraphListTool* tool = ActiveTool()) {
        tool->OnKeyDown(*this, key, repeat, flags);
        return;
    }
    if (m_pView && key >= kVkLeft && key <= kVkDown && m_pView->MoveCursorByKey(key))
        return;
    CZELGridPaneSheet::OnKeyDown(key, repeat, flags);
}
