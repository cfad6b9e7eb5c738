// Scrolling of the grid: positions in lines, the scroll bars, paging,
// the wheel and the keys that move the view, and the tracker line of a
// header border drag.

#include "grid/model/GridArray.h"
#include "grid/model/GridStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"

#include <QApplication>
#include <QPalette>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <limits>

using fw::CRect;
using fw::CSize;

namespace {

// The top row that shows the last row the grid scrolls to at the bottom of
// the sheet pane.
int32_t FirstRowOfLastPage(const CZELGrid& grid)
{
    // Walks up from the last row the grid scrolls to, taking each height off the client height,
    // and keeps the last row that still fitted whole. With a client of 100, rows of 30 and a last
    // row of 9, the rest goes 70, 40, 10, -20, so the answer is 7. A last row taller than the
    // client is still returned itself.
    const CZELGridPane* sheet = grid.GetSheetPane();
    const int32_t last = grid.GetScrollLimit(1, 0);
    int64_t remaining = sheet->GetClientRect().Height();
    int32_t first = last;
    for (int32_t r = last; r >= 0; --r) {
        remaining -= sheet->GetRowHeight(r);
        if (remaining < 0)
            break;
        first = r;
    }
    return std::max(first, 0);
}

} // namespace

// A fixed number of lines for each wheel notch; OnMouseWheel multiplies by it before dividing by
// 120.
int CZELGrid::WheelScrollLines()
{
    return 3;
}

// Takes the position as given, without the clamping that OnScrollBy does, so the caller must pass
// one that is in range.
void CZELGrid::ScrollTo(int32_t leftCol, int32_t topRow)
{
    m_nLeftCol = leftCol;
    m_nTopRow = topRow;
    ScrollPanes();
    UpdateScrollBars();
}

void CZELGrid::ScrollPanes()
{
    // Until the panes have widgets only the position is stored; there is no view to move yet.
    if (!GetPane(kIndexCorner)->Widget())
        return;
    // A pane that did not move keeps its picture.
    GetPane(kIndexColumnHeader)->ScrollView(m_nLeftCol, 0);
    // Each header follows the sheet along one axis only and stays at 0 on the other, which keeps
    // it lined up with the sheet's cells.
    GetPane(kIndexRowHeader)->ScrollView(0, m_nTopRow);
    GetSheetPane()->ScrollView(m_nLeftCol, m_nTopRow);
}

void CZELGrid::PaintScrolledNow()
{
    // The corner is left out because ScrollPanes never moves it.
    for (int i : {kIndexColumnHeader, kIndexRowHeader, kIndexSheet})
        GetPane(i)->PaintScrolledNow();
}

void CZELGrid::SyncScrollPos()
{
    // The reverse of UpdateScrollBars: here the bars hold the truth and the stored position
    // follows. An axis without a bar keeps its position.
    if (m_bars[0])
        m_nLeftCol = m_bars[0]->value();
    if (m_bars[1])
        m_nTopRow = m_bars[1]->value();
    ScrollPanes();
}

void CZELGrid::EnsureCellVisible(int32_t row, int32_t col, bool repaint)
{
    if (!m_pStyle)
        return;
    // ComputeVisibleOrigin answers as a row and column pair, while ScrollTo takes the column
    // first.
    const CCellIndices origin = GetSheetPane()->ComputeVisibleOrigin(row, col);
    ScrollTo(origin.col, origin.row);
    if (repaint)
        RedrawPanes();
}

int32_t CZELGrid::GetScrollLimit(int bar, int32_t) const
{
    const CZELGridPane* sheet = GetSheetPane();
    // The limit is the last line itself, so the view can go on until that line stands at the top
    // or left. An empty sheet gives 0 rather than -1. Bar 0 is the horizontal one, bar 1 the
    // vertical, here and in the methods below.
    return std::max((bar == 0 ? sheet->ColumnCount() : sheet->RowCount()) - 1, 0);
}

void CZELGrid::UpdateScrollBars()
{
    if (!m_pStyle || !(m_pStyle->GetMode() & (kModeHorzScroll | kModeVertScroll)))
        return;
    const CZELGridPane* sheet = GetSheetPane();
    const CSize client = sheet->GetClientRect().Size();
    for (int bar = 0; bar < 2; ++bar) {
        QScrollBar* sb = m_bars[bar];
        if (!sb || !CanScroll(bar))
            continue;
        const int32_t count = bar == 0 ? sheet->ColumnCount() : sheet->RowCount();
        const int clientSize = bar == 0 ? client.cx : client.cy;
        // Only whether the lines fit matters, so the sum stops past the client.
        int64_t total = 0;
        for (int32_t i = 0; i < count && total <= clientSize; ++i)
            total += bar == 0 ? sheet->GetColumnWidth(i) : sheet->GetRowHeight(i);
        // When everything fits, the page grows with the spare room: five columns of 200 in all
        // within a client of 500 give 2 * 4 = 8. When the lines overflow the client the page is 1.
        // The test for a total above 0 also keeps the division from meeting zero on an empty
        // sheet.
        int32_t page = total > 0 && total <= clientSize ? static_cast<int32_t>(clientSize / total) * (count - 1) : 0;
        if (page <= 0)
            page = 1;
        const int32_t pos = std::max(bar == 0 ? m_nLeftCol : m_nTopRow, 0);
        const int32_t max = GetScrollLimit(bar, pos) + page - 1;
        // Setting the range or the value would make the bar emit valueChanged as if the user had
        // moved it, so its signals stay blocked until this pass of the loop ends.
        const QSignalBlocker block(sb);
        m_bUpdatingBars = true;
        // The page cancels out here: with a limit of 4 and a page of 8, max is 11 and the range
        // ends at 11 - 8 + 1 = 4. The bar can therefore reach every position up to the scroll
        // limit, whatever the page size.
        sb->setRange(0, std::max(max - page + 1, 0));
        sb->setPageStep(page);
        sb->setSingleStep(1);
        sb->setValue(pos);
        m_bUpdatingBars = false;
    }
}

// Gives a signed number of lines, not pixels, for one page from the current position. It is not
// fully clamped, since OnScrollBy does that afterwards.
int32_t CZELGrid::PageStep(int bar, bool down) const
{
    const CZELGridPane* sheet = GetSheetPane();
    const CSize client = sheet->GetClientRect().Size();
    const int64_t room = bar == 0 ? client.cx : client.cy;
    const int32_t count = bar == 0 ? sheet->ColumnCount() : sheet->RowCount();
    const int32_t first = std::max(bar == 0 ? m_nLeftCol : m_nTopRow, 0);
    auto size = [&](int32_t i) { return bar == 0 ? sheet->GetColumnWidth(i) : sheet->GetRowHeight(i); };
    // Going down, the first line that does not fit whole becomes the new first line, so a cut line
    // is shown whole next. With a room of 100, rows of 30 and first at 5, rows 5 to 7 fit, row 8
    // does not, and the step is 3.
    if (down) {
        int64_t remaining = room;
        int32_t i = first;
        for (; i < count; ++i) {
            remaining -= size(i);
            if (remaining < 0)
                break;
        }
        int32_t next = i >= count ? count - 1 : i;
        // A line larger than the whole room would give a step of 0 and hold the view there, so at
        // least one line is passed.
        next = std::max(next, first + 1);
        return next - first;
    }
    // Going up, the lines before the current first one are counted backwards. With the same sizes
    // and first at 10, rows 9, 8 and 7 fit, so the step is -3.
    int64_t remaining = room;
    int32_t i = first - 1;
    for (; i >= 0; --i) {
        remaining -= size(i);
        if (remaining < 0)
            break;
    }
    int32_t next = i + 1;
    if (next >= first)
        next = first - 1;
    next = std::max(next, 0);
    return next - first;
}

bool CZELGrid::OnScroll(unsigned code, int pos, bool doScroll)
{
    if (!m_pStyle)
        return false;
    int delta[2] = {0, 0};
    const int32_t current[2] = {std::max(m_nLeftCol, 0), std::max(m_nTopRow, 0)};
    for (int bar = 0; bar < 2; ++bar) {
        // One call carries both axes: the low byte of the code is the horizontal command and the
        // next byte the vertical one. A command above 7 leaves its axis where it is.
        const unsigned c = bar == 0 ? (code & 0xFF) : ((code >> 8) & 0xFF);
        if (c > 7)
            continue;
        switch (c) {
        case SB_LINEUP: delta[bar] = -1; break;
        case SB_LINEDOWN: delta[bar] = 1; break;
        case SB_TOP: delta[bar] = -current[bar]; break;
        // Far beyond any real line on purpose; OnScrollBy cuts it down to the scroll limit. Half
        // the maximum leaves room for adding the current position.
        case SB_BOTTOM: delta[bar] = std::numeric_limits<int>::max() / 2; break;
        case SB_PAGEUP: delta[bar] = PageStep(bar, false); break;
        case SB_PAGEDOWN: delta[bar] = PageStep(bar, true); break;
        // For the thumb commands pos is an absolute line, turned into a distance here. Both axes
        // share the one pos, so a caller sets only one axis to a thumb command.
        default: delta[bar] = pos - current[bar]; break;
        }
    }
    const bool moved = OnScrollBy(delta[0], delta[1], doScroll);
    // Painting at once lets each step of a repeated scroll be seen instead of being merged into
    // the last one.
    if (moved && doScroll)
        PaintScrolledNow();
    return moved;
}

// Tells whether the position would change after clamping. With doScroll false nothing moves, so it
// serves as a question. An axis that cannot scroll has its distance dropped first.
bool CZELGrid::OnScrollBy(int dx, int dy, bool doScroll)
{
    if (!CanScroll(0))
        dx = 0;
    if (!CanScroll(1))
        dy = 0;
    const int32_t left = std::max(m_nLeftCol, 0);
    const int32_t top = std::max(m_nTopRow, 0);
    // The sum is made in 64 bits, then held between 0 and the limit. With top at 95, a distance of
    // 10 and a limit of 99, 105 becomes 99.
    int64_t newLeft = std::max<int64_t>(int64_t(left) + dx, 0);
    int64_t newTop = std::max<int64_t>(int64_t(top) + dy, 0);
    newLeft = std::min<int64_t>(newLeft, GetScrollLimit(0, static_cast<int32_t>(newLeft)));
    newTop = std::min<int64_t>(newTop, GetScrollLimit(1, static_cast<int32_t>(newTop)));
    if (newLeft == left && newTop == top)
        return false;
    if (!doScroll)
        return true;
    // OnScrollTo moves the panes but leaves the bars alone, so they are updated right after it.
    OnScrollTo(static_cast<int32_t>(newLeft), static_cast<int32_t>(newTop));
    UpdateScrollBars();
    return true;
}

void CZELGrid::OnScrollTo(int32_t leftCol, int32_t topRow)
{
    m_nLeftCol = leftCol;
    m_nTopRow = topRow;
    ScrollPanes();
}

int32_t CZELGrid::CountFittingRows(int32_t start, int64_t pixels, bool wholeOnly) const
{
    const CZELGridPane* sheet = GetSheetPane();
    const int32_t count = sheet->RowCount();
    int32_t n = 0;
    int64_t remaining = pixels;
    // Counts each row that begins inside the space, so the last one may be cut. With 100 pixels
    // and rows of 30 the rest goes 70, 40, 10, -20 and n is 4; wholeOnly lowers it to 3. A row
    // that ends exactly on the edge leaves 0 and counts as whole.
    for (int32_t r = std::max(start, 0); r < count && remaining > 0; ++r, ++n)
        remaining -= sheet->GetRowHeight(r);
    if (remaining < 0 && wholeOnly && n > 1)
        --n;
    // At least 1 while the sheet has rows, even if the first one is too tall, so that a caller
    // stepping by the count moves on.
    return count > 0 ? std::max(n, 1) : n;
}

int32_t CZELGrid::CountFittingColumns(int32_t start, int64_t pixels, bool wholeOnly) const
{
    const CZELGridPane* sheet = GetSheetPane();
    const int32_t count = sheet->ColumnCount();
    int32_t n = 0;
    int64_t remaining = pixels;
    // The same count as for rows, taken over the column widths.
    for (int32_t c = std::max(start, 0); c < count && remaining > 0; ++c, ++n)
        remaining -= sheet->GetColumnWidth(c);
    if (remaining < 0 && wholeOnly && n > 1)
        --n;
    return count > 0 ? std::max(n, 1) : n;
}

void CZELGrid::GetVisibleCellCount(int32_t& cols, int32_t& rows) const
{
    GetSheetPane()->GetVisibleCounts(cols, rows);
}

CCellIndices CZELGrid::GetBottomRightCell() const
{
    int32_t cols = 0;
    int32_t rows = 0;
    GetVisibleCellCount(cols, rows);
    // The last cell is the first one plus the visible count less one: top 5 with 4 rows gives row
    // 8. A count of 0 falls back to the first cell instead of going before it.
    return {std::max(m_nTopRow + rows - 1, m_nTopRow), std::max(m_nLeftCol + cols - 1, m_nLeftCol)};
}

void CZELGrid::OnScrollLine(int id, int direction)
{
    // The corner never scrolls, and below each header refuses the axis it does not follow: the
    // column header ignores up and down, the row header left and right.
    if (id == kIdCorner || !m_pStyle)
        return;
    unsigned code = 0;
    switch (direction) {
    case kScrollUp:
    case kScrollDown:
        if (!CanScroll(1) || id == kIdColumnHeader)
            return;
        code = SB_NONE | ((direction == kScrollUp ? SB_LINEUP : SB_LINEDOWN) << 8);
        break;
    case kScrollLeft:
    case kScrollRight:
        if (!CanScroll(0) || id == kIdRowHeader)
            return;
        code = (direction == kScrollLeft ? SB_LINEUP : SB_LINEDOWN) | (SB_NONE << 8);
        break;
    default:
        return;
    }
    OnScroll(code, 0, true);
}

bool CZELGrid::OnMouseWheel(unsigned flags, short delta, fw::CPoint)
{
    // With Shift held the wheel is used up without scrolling.
    if (flags & fw::MK_SHIFT)
        return true;
    // A positive delta means up, hence the sign: 120 gives -3, three lines towards the start. The
    // division drops any remainder.
    const int lines = -delta * WheelScrollLines() / 120;
    const bool horizontal = (flags & fw::MK_CONTROL) != 0;
    for (int i = 0; i < std::abs(lines); ++i) {
        const unsigned c = lines < 0 ? SB_LINEUP : SB_LINEDOWN;
        OnScroll(horizontal ? (c | (SB_NONE << 8)) : (SB_NONE | (c << 8)), 0, true);
    }
    return true;
}

void CZELGrid::HandleKey(unsigned key, bool, bool ctrl)
{
    switch (key) {
    case vk::Prior:
    case vk::Next: {
        const unsigned c = key == vk::Prior ? SB_PAGEUP : SB_PAGEDOWN;
        // With Ctrl the page keys move sideways instead of up and down.
        OnScroll(ctrl ? (c | (SB_NONE << 8)) : (SB_NONE | (c << 8)), 0, true);
        break;
    }
    case vk::End:
        // The last row ends the page, rather than standing alone at its top.
        OnScroll(SB_TOP | (SB_THUMBPOSITION << 8), FirstRowOfLastPage(*this), true);
        break;
    case vk::Home:
        // Both axes go back to 0, while End takes only the columns back to the start.
        OnScroll(SB_TOP | (SB_TOP << 8), 0, true);
        break;
    default:
        break;
    }
}

void CZELGrid::OnKeyDown(unsigned key, unsigned, unsigned)
{
    // The modifiers come from the application's current state, not from the key message.
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    HandleKey(key, (mods & Qt::ShiftModifier) != 0, (mods & Qt::ControlModifier) != 0);
}

// --- header border drags ----------------------------------------------------------------------------

void CZELGrid::ComputeTracker(int id)
{
    CZELGridPane* pane = PaneById(id);
    if (!pane)
        return;
    const CRect client = GetClientRect();
    fw::CPoint point;
    int type = 0;
    pane->SetTrackLimits(client.right, client.bottom);
    pane->GetTrackState(point, type);
    m_nTrackKind = type;
    // The tracker is one pixel thick and crosses the whole client area: upright for a column
    // border, level for the other kinds.
    m_rcTracker = type == kHitColumnBorder ? CRect(point.x, 0, point.x + 1, client.bottom)
                                           : CRect(0, point.y, client.right, point.y + 1);
}

void CZELGrid::DrawTracker()
{
    QWidget* w = Widget();
    if (!w)
        return;
    // The line is made once, as a child of the grid's widget, then moved and shown again for later
    // drags.
    if (!m_pTrackerLine) {
        m_pTrackerLine = new QWidget(w);
        m_pTrackerLine->setAutoFillBackground(true);
        QPalette palette = m_pTrackerLine->palette();
        palette.setColor(QPalette::Window, QColor(128, 128, 128));
        m_pTrackerLine->setPalette(palette);
        // The line lies under the pointer during the drag, so without this it would take the mouse
        // events meant for what is beneath it.
        m_pTrackerLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_pTrackerLine->setGeometry(m_rcTracker.left, m_rcTracker.top, m_rcTracker.Width(), m_rcTracker.Height());
    m_pTrackerLine->raise();
    m_pTrackerLine->show();
}

void CZELGrid::OnTrack(uint32_t message, int id)
{
    ComputeTracker(id);
    // Messages before the end only move the line; the layout is brought up to date once, when the
    // drag ends.
    if (message != WM_GRID_TRACK_END) {
        DrawTracker();
        return;
    }
    if (m_pTrackerLine)
        m_pTrackerLine->hide();
    if (!m_pStyle)
        return;
    if (id == kIdCorner) {
        // The row header's columns follow the corner's.
        CZELGridPane* corner = GetPane(kIndexCorner);
        CZELGridPane* rowHeader = GetPane(kIndexRowHeader);
        const int32_t cornerCols = corner->ColumnCount();
        const int32_t headerCols = rowHeader->ColumnCount();
        if (cornerCols != headerCols && headerCols > 0) {
            // With differing column counts the widths cannot be matched one by one, so the last
            // row-header column takes up the whole difference. A corner of 120 over a row header
            // of 100 whose last column is 40 makes that column 60; a narrower corner shrinks it.
            const int32_t grow = corner->GetTotalExtent().cx - rowHeader->GetTotalExtent().cx;
            rowHeader->SetColumnWidths(headerCols - 1, rowHeader->GetColumnWidth(headerCols - 1) + grow, 1);
        } else {
            for (int32_t c = 0; c < headerCols; ++c)
                rowHeader->SetColumnWidths(c, corner->GetColumnWidth(c), 1);
        }
    }
    // The layout is renewed before the redraw, so the grids are drawn with the new pane sizes.
    RecalcLayout(false);
    m_pStyle->SetModified(true);
    m_pStyle->RedrawGrids(nullptr);
}
