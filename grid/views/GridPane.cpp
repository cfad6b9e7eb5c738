/*
 * Lays out, scrolls and paints one table of cells whose line sizes, colors and flags come from the
 * CZELPaneStyle that the pane points to. Pixel positions are measured from the near edge of the
 * first shown row and column, m_nTopRow and m_nLeftCol, so a scroll shifts what GetCellRect
 * returns. PaintArea leads to Paint, which picks the cells in the clip box and draws background,
 * grid lines, cells and frame before it inverts the selection. SetSelection and PlaceCurrentCell
 * mark pixels as stale and leave the drawing to a later paint or to RepaintNow. While printing,
 * m_bPrinting makes ClientSize answer with the area from SetPrintArea.
 */
#include "grid/views/GridPane.h"

#include "common/base/TextFile.h"
#include "framework/core/DC.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridArray.h"
#include "grid/model/GridColors.h"
#include "grid/model/PaneStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridRichWnd.h"

#include <QApplication>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>

using fw::CDC;
using fw::CRect;
using fw::CSize;

FW_IMPLEMENT_DYNAMIC(CZELGridPane, CZELGridObject)

namespace {

// Limits a 64-bit pixel sum to half the 32-bit range, so that two clamped values can still be
// added without overflow, as when GetCellRect adds a column width to an offset.
int32_t ClampPixels(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min() / 2,
                                                    std::numeric_limits<int32_t>::max() / 2));
}

} // namespace

CZELGridPane::CZELGridPane()
{
    m_selPen.CreatePen(fw::PS_SOLID, 3, 0xFFFFFF);
    // White sets every color bit, so filling with this brush under R2_XORPEN in DrawSelection
    // inverts what is there.
    m_selBrush.CreateSolidBrush(0xFFFFFF);
}

CZELGridPane::~CZELGridPane()
{
    // The editor goes first, while the pane's widget still exists.
    m_pEditor.reset();
    DestroyWidgetNow();
}

// Swaps the pointer only: the old style is handed back to the caller and not deleted, and nothing
// is invalidated.
CZELPaneStyle* CZELGridPane::SetPaneStyle(CZELPaneStyle* style)
{
    CZELPaneStyle* old = m_pStyle;
    m_pStyle = style;
    return old;
}

// --- callbacks of the base pane ------------------------------------------------------

void CZELGridPane::DrawCell(CZELDrawCell& cell)
{
    // A false from GetCellText leaves the cell with just the background and grid lines that Paint
    // has drawn before.
    fw::CString text;
    if (GetCellText(text, cell.m_nCol, cell.m_nRow, 1))
        cell.DrawText(text);
}

bool CZELGridPane::GetEditText(int32_t, int32_t, fw::CString& text)
{
    text = "grid";
    return true;
}

fw::CWnd* CZELGridPane::GetFocusWindow()
{
    // A pane without a grid has no focus window, so HasFocus is false for it.
    return m_pGrid ? m_pGrid->GetFocusWindow() : nullptr;
}

void CZELGridPane::GetCellFormat(CellFormat& format, int32_t, int32_t)
{
    // Without a style the caller's format stays as it was passed in.
    if (m_pStyle)
        format = m_pStyle->m_format;
}

// --- geometry ------------------------------------------------------------------------------

void CZELGridPane::GetCounts(int32_t& cols, int32_t& rows) const
{
    cols = ColumnCount();
    rows = RowCount();
}

int32_t CZELGridPane::RowCount() const
{
    if (!m_pStyle || !m_pStyle->m_pRowHeights)
        return 0;
    // The smaller of the declared count and the stored heights wins, so no row index runs past the
    // array: 100 declared rows with 80 heights give 80. A missing style or array counts as an
    // empty table.
    return std::min(m_pStyle->m_nRows, m_pStyle->m_pRowHeights->GetSize());
}

int32_t CZELGridPane::ColumnCount() const
{
    if (!m_pStyle || !m_pStyle->m_pColWidths)
        return 0;
    return std::min(m_pStyle->m_nCols, m_pStyle->m_pColWidths->GetSize());
}

int32_t CZELGridPane::GetRowHeight(int32_t row) const
{
    // Rows outside the table have no height: an empty table, or a top row
    // of -1, must not reach a per-line array outside its lines.
    if (row < 0 || row >= RowCount())
        return 0;
    return m_pStyle->m_pRowHeights->GetAt(row);
}

int32_t CZELGridPane::GetColumnWidth(int32_t col) const
{
    if (col < 0 || col >= ColumnCount())
        return 0;
    return m_pStyle->m_pColWidths->GetAt(col);
}

void CZELGridPane::SetRowHeights(int32_t first, int32_t size, int32_t count)
{
    first = std::max(first, 0);
    // Cuts the run at the last row: of 10 rows, first 8 and count 5 leave 2. This needs first to
    // be clamped already, and without a style RowCount is 0, so nothing is left to set.
    count = std::min(count, RowCount() - first);
    if (m_pStyle && count > 0)
        m_pStyle->SetRowHeights(first, size, count);
}

void CZELGridPane::SetColumnWidths(int32_t first, int32_t size, int32_t count)
{
    first = std::max(first, 0);
    count = std::min(count, ColumnCount() - first);
    if (m_pStyle && count > 0)
        m_pStyle->SetColumnWidths(first, size, count);
}

// Height of `count` rows from `first`, leaving out the part outside the table: first -2 and count
// 5 cover rows 0 to 2. The sum is 64-bit because many tall rows can exceed an int.
int64_t CZELGridPane::RowSpan(int32_t first, int32_t count) const
{
    const int32_t begin = std::max(first, 0);
    const int32_t end = std::min<int64_t>(int64_t(first) + std::max(count, 0), RowCount());
    // This also covers a pane without style or heights, where RowCount is 0, so the pointers below
    // are valid once it is passed.
    if (end <= begin)
        return 0;
    return m_pStyle->m_pRowHeights->GetTotal(begin, end - begin);
}

// Column counterpart of RowSpan, with the same cut at both ends of the table.
int64_t CZELGridPane::ColumnSpan(int32_t first, int32_t count) const
{
    const int32_t begin = std::max(first, 0);
    const int32_t end = std::min<int64_t>(int64_t(first) + std::max(count, 0), ColumnCount());
    if (end <= begin)
        return 0;
    return m_pStyle->m_pColWidths->GetTotal(begin, end - begin);
}

// Distance from the pane's top edge to the row's top, negative for rows scrolled off above. With
// 20-pixel rows and top row 5, row 7 gives 40 and row 3 gives -40. A top row of -1 counts as 0.
int32_t CZELGridPane::GetRowOffset(int32_t row) const
{
    const int32_t top = std::max(m_nTopRow, 0);
    if (row < top)
        return ClampPixels(-RowSpan(row, top - row));
    return ClampPixels(RowSpan(top, row - top));
}

int32_t CZELGridPane::GetColumnOffset(int32_t col) const
{
    const int32_t left = std::max(m_nLeftCol, 0);
    if (col < left)
        return ClampPixels(-ColumnSpan(col, left - col));
    return ClampPixels(ColumnSpan(left, col - left));
}

// The range includes its last row and column, so their sizes are added to reach the far edges. The
// result may lie partly or wholly outside the client area.
CRect CZELGridPane::GetCellRect(const CCellRange& range) const
{
    return CRect(GetColumnOffset(range.left), GetRowOffset(range.top),
                 GetColumnOffset(range.right) + GetColumnWidth(range.right),
                 GetRowOffset(range.bottom) + GetRowHeight(range.bottom));
}

CSize CZELGridPane::ClientSize() const
{
    // During printing the page area takes the window's place, so the visible counts and extents
    // follow the paper and not the screen.
    if (m_bPrinting)
        return m_rcPrint.Size();
    const CRect rc = GetClientRect();
    return rc.Size();
}

// Counts columns from `start` until the width is used up, with a partly shown last one included.
// For 100 pixels and 40-pixel columns that makes 3, or 2 with wholeOnly.
int32_t CZELGridPane::CountVisibleColumns(int32_t start, bool wholeOnly) const
{
    int64_t remaining = ClientSize().cx;
    int32_t n = 0;
    const int32_t cols = ColumnCount();
    for (int32_t c = std::max(start, 0); c < cols && remaining > 0; ++c, ++n)
        remaining -= GetColumnWidth(c);
    // A negative remainder means the last column is cut off. One column is kept even then, so a
    // column wider than the pane still counts as 1.
    if (remaining < 0 && wholeOnly && n > 1)
        --n;
    return n;
}

int32_t CZELGridPane::CountVisibleRows(int32_t start, bool wholeOnly) const
{
    int64_t remaining = ClientSize().cy;
    int32_t n = 0;
    const int32_t rows = RowCount();
    for (int32_t r = std::max(start, 0); r < rows && remaining > 0; ++r, ++n)
        remaining -= GetRowHeight(r);
    if (remaining < 0 && wholeOnly && n > 1)
        --n;
    return n;
}

void CZELGridPane::GetVisibleCounts(int32_t& cols, int32_t& rows) const
{
    cols = CountVisibleColumns(m_nLeftCol, false);
    rows = CountVisibleRows(m_nTopRow, false);
}

// Size of the shown cells with the last line taken in full, so it can exceed the client size. It
// is smaller than the client only when the table ends inside the pane, which ScrollView and
// EraseBackground rely on.
CSize CZELGridPane::GetVisibleExtent() const
{
    if (!m_bVisible || !m_pStyle)
        return CSize();
    int32_t cols = 0;
    int32_t rows = 0;
    GetVisibleCounts(cols, rows);
    // A negative first line means nothing is shown; passing it to ColumnSpan would drop only the
    // lines before 0 and still measure the others.
    const int64_t width = m_nLeftCol < 0 ? 0 : ColumnSpan(m_nLeftCol, cols);
    const int64_t height = m_nTopRow < 0 ? 0 : RowSpan(m_nTopRow, rows);
    return CSize(ClampPixels(width), ClampPixels(height));
}

CSize CZELGridPane::GetTotalExtent() const
{
    return CSize(ClampPixels(ColumnSpan(0, ColumnCount())), ClampPixels(RowSpan(0, RowCount())));
}

CSize CZELGridPane::GetCellAreaSize() const
{
    const CSize visible = GetVisibleExtent();
    const CSize client = ClientSize();
    // The smaller value wins each way: the pane cuts a last line that sticks out, and a short
    // table ends before the pane does.
    return CSize(std::min(visible.cx, client.cx), std::min(visible.cy, client.cy));
}

// Finds the cells that `rect` touches, with its coordinates measured from the near edges of
// startCol and startRow. An empty rectangle, a negative start or a rectangle beyond the table
// gives a default range.
CCellRange CZELGridPane::GetCellsInRect(const CRect& rect, int32_t startCol, int32_t startRow, bool printing) const
{
    CCellRange range;
    if (rect.IsRectEmpty() || startCol < 0 || startRow < 0)
        return range;
    // Adds up sizes to each line's far edge. With 40-pixel lines and a span of 50 to 100, the
    // edges 40, 80, 120 give first 1 (80 reaches 50) and last 2 (120 passes 100).
    auto scan = [&](int32_t start, int32_t count, int lo, int hi, auto size, int32_t& first, int32_t& last) {
        int64_t edge = 0;
        first = -1;
        last = -1;
        for (int32_t i = start; i < count; ++i) {
            edge += size(i);
            // A line that ends exactly at `lo` is included.
            if (first < 0 && edge >= lo)
                first = i;
            if (first >= 0 && edge > hi) {
                last = i;
                // A printed page leaves out the line that crosses its end, unless it is the only
                // one, since dropping that would leave a page without cells. When lines fill the
                // page exactly, the one dropped is the line after them.
                if (printing && last != first)
                    --last;
                return;
            }
        }
        // The table ends before `hi`, so the last line closes the range.
        if (first >= 0)
            last = count - 1;
    };
    int32_t firstCol = -1, lastCol = -1, firstRow = -1, lastRow = -1;
    scan(startCol, ColumnCount(), rect.left, rect.right, [this](int32_t c) { return GetColumnWidth(c); }, firstCol,
         lastCol);
    scan(startRow, RowCount(), rect.top, rect.bottom, [this](int32_t r) { return GetRowHeight(r); }, firstRow,
         lastRow);
    if (firstCol < 0 || firstRow < 0)
        return range;
    return {firstRow, firstCol, lastRow, lastCol};
}

// Grows a rectangle that covers column `col` until it covers `first` to `last`. With 40-pixel
// columns, col 3, first 2 and last 5 move the left edge by 40 and the right edge by 80.
void CZELGridPane::ExpandRectToColumns(CRect& rect, int32_t col, int32_t first, int32_t last) const
{
    rect.left -= ClampPixels(ColumnSpan(first, col - first));
    rect.right += ClampPixels(ColumnSpan(col + 1, last - col));
}

void CZELGridPane::ExpandRectToRows(CRect& rect, int32_t row, int32_t first, int32_t last) const
{
    rect.top -= ClampPixels(RowSpan(first, row - first));
    rect.bottom += ClampPixels(RowSpan(row + 1, last - row));
}

// Tells on which sides a cell sticks out of the pane; 0 means that it shows in full. One
// horizontal and one vertical bit can be set together, and a cell cut by the right or bottom edge
// already counts as outside.
int CZELGridPane::GetCellPosition(int32_t row, int32_t col) const
{
    int pos = 0;
    const CSize client = ClientSize();
    const int32_t left = std::max(m_nLeftCol, 0);
    const int32_t top = std::max(m_nTopRow, 0);
    if (col < left)
        pos |= kCellLeft;
    else if (col - left > CountVisibleColumns(left, false)
             || GetColumnOffset(col) + GetColumnWidth(col) > client.cx)
        pos |= kCellRight;
    if (row < top)
        pos |= kCellAbove;
    else if (row - top > CountVisibleRows(top, false) || GetRowOffset(row) + GetRowHeight(row) > client.cy)
        pos |= kCellBelow;
    return pos;
}

// --- scrolling --------------------------------------------------------------------------------

void CZELGridPane::ScrollTo(int32_t leftCol, int32_t topRow)
{
    m_nLeftCol = leftCol;
    m_nTopRow = topRow;
    // An open editor has to move along with its cell. Nothing is invalidated here, so callers see
    // to the repaint themselves.
    if (m_bEditing)
        MoveEditorWithCells(leftCol, topRow);
}

namespace {

// The pixels between two first lines of a view, positive when the new one
// lies further on; none when they lie a page or more apart.
std::optional<int64_t> ScrollDistance(int32_t from, int32_t to, int64_t page, auto span)
{
    if (from == to)
        return 0;
    const int64_t distance = to > from ? span(from, to - from) : -span(to, from - to);
    // At a page or more, no pixel of the old picture remains in view that could be copied.
    if (distance >= page || -distance >= page)
        return std::nullopt;
    return distance;
}

} // namespace

// Moves the view and copies the pixels that stay in sight where it can, leaving only the uncovered
// strip to be painted. It returns false only when the origin is already the wanted one.
bool CZELGridPane::ScrollView(int32_t leftCol, int32_t topRow)
{
    const int32_t oldLeft = m_nLeftCol;
    const int32_t oldTop = m_nTopRow;
    if (leftCol == oldLeft && topRow == oldTop)
        return false;
    QWidget* w = Widget();
    const CRect client = GetClientRect();
    // Must be taken before ScrollTo, because the extent depends on the current first lines;
    // `after` is its counterpart for the new ones.
    const CSize before = GetVisibleExtent();
    const auto dx = ScrollDistance(oldLeft, leftCol, client.Width(),
                                   [this](int32_t first, int32_t count) { return ColumnSpan(first, count); });
    const auto dy = ScrollDistance(oldTop, topRow, client.Height(),
                                   [this](int32_t first, int32_t count) { return RowSpan(first, count); });
    ScrollTo(leftCol, topRow);
    if (!w)
        return true;
    const CSize after = GetVisibleExtent();
    // Lines that end inside the pane leave the background and the frame's
    // far edge where they stand: such a view is painted whole, as is one
    // that moves both ways or whose editor moves with the cells.
    const bool copy = w->isVisible() && m_pStyle && !m_bEditing && CanScrollByCopy() && oldLeft >= 0 &&
                      oldTop >= 0 && dx && dy && (*dx == 0 || *dy == 0) &&
                      (*dx == 0 || (before.cx >= client.Width() && after.cx >= client.Width())) &&
                      (*dy == 0 || (before.cy >= client.Height() && after.cy >= client.Height()));
    if (!copy) {
        // The whole client counts as scrolled in, so a following PaintScrolledNow paints
        // everything.
        m_rcScrolledIn = client;
        m_rcFrameLine = CRect();
        w->update();
        return true;
    }
    // The picture moves against the view: going 20 pixels further down the table shifts the pixels
    // by -20.
    const int shiftX = static_cast<int>(-*dx);
    const int shiftY = static_cast<int>(-*dy);
    w->scroll(shiftX, shiftY, QRect(0, 0, client.Width(), client.Height()));
    // The cells scrolled in, and the frame's top and left lines, which stay
    // where they are while the grid lines under them move.
    CRect in = client;
    // With a height of 200 and a shift of -20 the strip is 180 to 200. For a shift of 20 it is 0
    // to 21, where the extra pixel row is the one that received the copy of the frame's top line.
    if (shiftY < 0)
        in.top = client.bottom + shiftY;
    else if (shiftY > 0)
        in.bottom = shiftY + 1;
    if (shiftX < 0)
        in.left = client.right + shiftX;
    else if (shiftX > 0)
        in.right = shiftX + 1;
    InvalidateRect(&in, false);
    const CRect frame = shiftY != 0 ? CRect(0, 0, client.right, 1) : CRect(0, 0, 1, client.bottom);
    InvalidateRect(&frame, false);
    // Earlier scrolls' parts wait in the window system's own list.
    m_rcScrolledIn = in;
    // Both rectangles are kept for PaintScrolledNow, which can paint them at once without waiting
    // for the paint event.
    m_rcFrameLine = frame;
    return true;
}

void CZELGridPane::PaintScrolledNow()
{
    // Both parts go into one region, so the widget is painted once for the two of them.
    QRegion region;
    for (const CRect& r : {m_rcScrolledIn, m_rcFrameLine})
        if (!r.IsRectEmpty())
            region += QRect(r.left, r.top, r.Width(), r.Height());
    // Cleared before painting, so that a further call without a new scroll has nothing to do.
    m_rcScrolledIn = CRect();
    m_rcFrameLine = CRect();
    if (QWidget* w = Widget(); w && !region.isEmpty())
        w->repaint(region);
}

// Works out the first row and column that bring the cell into view, without scrolling. A direction
// in which the cell already shows in full keeps its origin.
CCellIndices CZELGridPane::ComputeVisibleOrigin(int32_t row, int32_t col) const
{
    const int pos = GetCellPosition(row, col);
    // For a cell below, the new top leaves room for one more row after it. With 20-pixel rows, a
    // height of 100 and top 0, 5 rows show, so row 7 gives 7 + 2 - 5 = 4 and rows 4 to 8 appear.
    CCellIndices origin{std::max(m_nTopRow, 0), std::max(m_nLeftCol, 0)};
    if (pos & kCellAbove)
        origin.row = row;
    else if (pos & kCellBelow)
        origin.row = std::clamp(row + 2 - CountVisibleRows(origin.row, false), 0, std::max(row, 0));
    if (pos & kCellLeft)
        origin.col = col;
    else if (pos & kCellRight)
        origin.col = std::clamp(col + 2 - CountVisibleColumns(origin.col, false), 0, std::max(col, 0));
    // Keeps the origin on an existing line even when the wanted cell lies past the table's end; an
    // empty table gives 0.
    origin.row = std::min(origin.row, std::max(RowCount() - 1, 0));
    origin.col = std::min(origin.col, std::max(ColumnCount() - 1, 0));
    // Lines of unequal size: step until the cell's far edge shows.
    const CSize client = ClientSize();
    // The loop stops at the cell's own row at the latest, so a row taller than the pane is shown
    // from its top.
    while (origin.row < row && RowSpan(origin.row, row - origin.row + 1) > client.cy)
        ++origin.row;
    while (origin.col < col && ColumnSpan(origin.col, col - origin.col + 1) > client.cx)
        ++origin.col;
    return origin;
}

// With `repaint` false the new origin is set but the screen keeps the old picture until the caller
// invalidates it.
void CZELGridPane::EnsureVisible(int32_t row, int32_t col, bool repaint)
{
    const CCellIndices origin = ComputeVisibleOrigin(row, col);
    ScrollTo(origin.col, origin.row);
    if (repaint) {
        Invalidate(true);
        RepaintNow();
    }
}

// --- selection ------------------------------------------------------------------------------------

bool CZELGridPane::GetCurrentRange(CCellRange& range) const
{
    const uint32_t flags = m_pStyle ? m_pStyle->m_nSelFlags : 0;
    if (flags == 0)
        return false;
    // Whole columns take precedence over whole rows when both flags are set. In an empty table the
    // far end becomes 0 instead of -1.
    if (flags & kSelectColumns)
        range = {0, m_current.col, std::max(RowCount() - 1, 0), m_current.col};
    else if (flags & kSelectRows)
        range = {m_current.row, 0, m_current.row, std::max(ColumnCount() - 1, 0)};
    else
        range = CCellRange::Cell(m_current);
    return true;
}

namespace {

// The parts of `a` outside `b`.
std::vector<CCellRange> Subtract(const CCellRange& a, const CCellRange& b)
{
    if (!a.IsValid())
        return {};
    const CCellRange i{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                       std::min(a.right, b.right)};
    // Without an overlap there is nothing to cut out, and `a` comes back whole.
    if (!b.IsValid() || !i.IsValid())
        return {a};
    // Builds up to four pieces that do not overlap: full-width bands above and below, then the
    // sides within the shared rows. Rows 0-9, columns 0-4 minus rows 3-5, columns 2-8 leave rows
    // 0-2, rows 6-9, and columns 0-1 of rows 3-5.
    std::vector<CCellRange> parts;
    if (a.top < i.top)
        parts.push_back({a.top, a.left, i.top - 1, a.right});
    if (i.bottom < a.bottom)
        parts.push_back({i.bottom + 1, a.left, a.bottom, a.right});
    if (a.left < i.left)
        parts.push_back({i.top, a.left, i.bottom, i.left - 1});
    if (i.right < a.right)
        parts.push_back({i.top, i.right + 1, i.bottom, a.right});
    return parts;
}

} // namespace

// With keepUnchanged, only cells that enter or leave the selection are invalidated, because the
// others keep their look: growing rows 2-4 to 2-6 touches just 5 and 6. A single cell, or an
// invalid range on either side, invalidates both ranges in full.
void CZELGridPane::SetSelectionRange(const CCellRange& range, bool keepUnchanged)
{
    const bool single = range.IsValid() && range.top == range.bottom && range.left == range.right;
    if (keepUnchanged && !single && m_selection.IsValid() && range.IsValid()) {
        for (const CCellRange& part : Subtract(range, m_selection))
            InvalidateRange(part);
        for (const CCellRange& part : Subtract(m_selection, range))
            InvalidateRange(part);
    } else {
        InvalidateRange(range);
        InvalidateRange(m_selection);
    }
    // Replaced last, since the steps above still need the old selection.
    m_selection = range;
}

void CZELGridPane::SetSelection(const CCellRange& range, bool repaintNow)
{
    // A drag up or to the left delivers swapped corners: rows 5 to 2 become 2 to 5, which the
    // range tests and Subtract depend on.
    CCellRange ordered = range;
    if (ordered.top > ordered.bottom)
        std::swap(ordered.top, ordered.bottom);
    if (ordered.left > ordered.right)
        std::swap(ordered.left, ordered.right);
    SetSelectionRange(ordered, true);
    if (repaintNow)
        RepaintNow();
}

void CZELGridPane::ResetSelection()
{
    // Sets the state only; nothing is invalidated and no edit is ended.
    m_current = {0, 0};
    m_end = {0, 0};
    m_selection = CCellRange::Cell({0, 0});
}

// Moves the current cell and the range end together and marks the old and the new place for
// painting. The selection stays as it is.
void CZELGridPane::PlaceCurrentCell(CCellIndices cell)
{
    InvalidateCell(m_current);
    m_current = cell;
    m_end = cell;
    InvalidateCell(cell);
}

void CZELGridPane::SetCurrentCell(CCellIndices cell)
{
    // The edit ends while m_current still names the old cell, and OnCurrentCellSet runs only after
    // the move.
    EndEdit(0);
    PlaceCurrentCell(cell);
    OnCurrentCellSet(cell);
}

// --- invalidation ------------------------------------------------------------------------------------

CRect CZELGridPane::RangePixels(const CCellRange& range) const
{
    return GetCellRect(range);
}

void CZELGridPane::InvalidateRange(const CCellRange& range)
{
    if (!range.IsValid() || !Widget() || !m_pStyle)
        return;
    CRect rect = RangePixels(range);
    // The margin takes in the grid lines around the range and the extra pixel that DrawSelection
    // covers at the right and bottom. Without it, a changed selection could leave remnants on
    // those lines.
    rect = CRect(rect.left - 1, std::max(rect.top - 1, 0), rect.right + 2, rect.bottom + 2);
    CRect clipped;
    if (clipped.IntersectRect(rect, GetClientRect()))
        InvalidateRect(&clipped, false);
}

// Invalidates the inside of each cell in the shown part of the range and leaves out the grid lines
// between them. Limiting it to the view keeps the loop short even for whole columns of a large
// table.
void CZELGridPane::InvalidateRangeCells(const CCellRange& range)
{
    if (!range.IsValid() || !Widget() || !m_pStyle)
        return;
    int32_t visCols = 0;
    int32_t visRows = 0;
    GetVisibleCounts(visCols, visRows);
    const int32_t top = std::max(range.top, m_nTopRow);
    const int32_t bottom = std::min(range.bottom, m_nTopRow + visRows);
    const int32_t left = std::max(range.left, m_nLeftCol);
    const int32_t right = std::min(range.right, m_nLeftCol + visCols);
    for (int32_t r = top; r <= bottom; ++r)
        for (int32_t c = left; c <= right; ++c) {
            const CRect cell = GetCellRect(CCellRange::Cell({r, c}));
            CRect inner(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1);
            InvalidateRect(&inner, false);
        }
}

void CZELGridPane::InvalidateColumns(int32_t first, int32_t last)
{
    int32_t visCols = 0;
    int32_t visRows = 0;
    GetVisibleCounts(visCols, visRows);
    // Passing the shown rows turns the columns into a range that covers the height of the view.
    InvalidateRangeCells({m_nTopRow, first, m_nTopRow + visRows, last});
}

void CZELGridPane::InvalidateRows(int32_t first, int32_t last)
{
    int32_t visCols = 0;
    int32_t visRows = 0;
    GetVisibleCounts(visCols, visRows);
    InvalidateRangeCells({first, m_nLeftCol, last, m_nLeftCol + visCols});
}

void CZELGridPane::InvalidateCell(CCellIndices cell)
{
    if (cell.IsValid())
        InvalidateRange(CCellRange::Cell(cell));
}

void CZELGridPane::RepaintNow()
{
    // QWidget::repaint paints at once, before it returns, and takes in the whole widget.
    if (QWidget* w = Widget())
        w->repaint();
}

// --- painting -------------------------------------------------------------------------------------------

void CZELGridPane::SetPrintArea(int x, int y, int width, int height)
{
    // The position moves the origin in PrepareDC, while the size stands in for the client size, so
    // this has to be set before a page is painted.
    m_rcPrint = CRect(x, y, x + width, y + height);
}

void CZELGridPane::PrepareDC(CDC& dc)
{
    if (dc.IsPrinting())
        PreparePrinting(dc, m_rcPrint.TopLeft());
    m_rcPainted = GetClientRect();
    m_bPainted = true;
}

void CZELGridPane::EraseBackground(CDC& dc)
{
    if (!m_pStyle)
        return;
    const CSize extent = GetVisibleExtent();
    const CRect client = GetClientRect();
    const fw::COLORREF color = GridLineColorOn(kGridWindowColor);
    // The right strip takes the full height and the bottom strip stops at the cells' width, so no
    // pixel is filled twice. A 300x200 client with 250x120 of cells gets 50x200 at the right and
    // 250x80 below.
    if (extent.cx < client.right)
        dc.FillSolidRect(CRect(extent.cx, 0, client.right, client.bottom), color);
    if (extent.cy < client.bottom)
        dc.FillSolidRect(CRect(0, extent.cy, std::min(extent.cx, client.right), client.bottom), color);
}

void CZELGridPane::PaintArea(CDC& dc, const CRect& area)
{
    if (!m_pStyle) {
        dc.FillSolidRect(area, GridLineColorOn(kGridWindowColor));
        return;
    }
    EraseBackground(dc);
    Paint(dc, m_nLeftCol, m_nTopRow);
}

// Draws the view that starts at the given column and row, on screen or on a page. Later steps
// cover earlier ones, so the order of background, lines, cells, frame and selection matters.
void CZELGridPane::Paint(CDC& dc, int32_t leftCol, int32_t topRow)
{
    if (!m_pStyle)
        return;
    const bool printing = dc.IsPrinting();
    // Must be set before the first size is asked for and reset on each way out; otherwise later
    // screen geometry would be worked out from the print area.
    m_bPrinting = printing;
    const int saved = dc.SaveDC();
    PrepareDC(dc);
    CRect area;
    if (printing)
        area = CRect(0, 0, m_rcPrint.Width(), m_rcPrint.Height());
    else
        dc.GetClipBox(&area);
    const CCellRange range = GetCellsInRect(area, leftCol, topRow, printing);
    if (!range.IsValid() || !m_bVisible) {
        // The early exit undoes the same three things as the normal end: the saved state, the
        // pane's own DC setup and the printing flag.
        dc.RestoreDC(saved);
        RestoreDC(dc);
        m_bPrinting = false;
        return;
    }
    const CZELPaneStyle& st = *m_pStyle;
    fw::COLORREF back = st.m_crBack;
    fw::COLORREF vertColor = st.m_crVertLine;
    fw::COLORREF horzColor = st.m_crHorzLine;
    int vertStyle = st.m_nVertPenStyle;
    int horzStyle = st.m_nHorzPenStyle;
    if (st.m_bSysColors) {
        back = printing ? 0xFFFFFF : kGridWindowColor;
        const fw::COLORREF line = printing ? 0x000000 : GridLineColorOn(kGridWindowColor);
        vertColor = horzColor = line;
        vertStyle = horzStyle = fw::PS_SOLID;
    }
    // A line that is switched off is still drawn, but in the background color.
    if (!st.m_bVertLines)
        vertColor = back;
    if (!st.m_bHorzLines)
        horzColor = back;

    dc.SetBkMode(fw::TRANSPARENT);
    fw::CBrush backBrush(back);
    // This local brush stays selected until RestoreDC(saved), which has to run before the brush
    // goes out of scope.
    dc.SelectObject(&backBrush);
    dc.SetBkColor(back);

    CSize extent;
    if (printing) {
        extent.cx = static_cast<int32_t>(std::min<int64_t>(ColumnSpan(range.left, range.Cols()), m_rcPrint.Width()));
        extent.cy = static_cast<int32_t>(std::min<int64_t>(RowSpan(range.top, range.Rows()), m_rcPrint.Height()));
    } else {
        extent = GetVisibleExtent();
        // One extra pixel leaves room for the closing line at the right and bottom edge.
        dc.IntersectClipRect(0, 0, extent.cx + 1, extent.cy + 1);
    }

    // Cells whose owner has nothing to draw still show the background.
    CRect cells;
    if (cells.IntersectRect(area, CRect(0, 0, extent.cx, extent.cy)))
        dc.FillRect(cells, &backBrush);

    // The switched-off direction is drawn first, so that its background-colored lines do not cut
    // gaps into the visible lines where they cross.
    if (st.m_bHorzLines && !st.m_bVertLines) {
        DrawVerticalLines(dc, leftCol, range, extent.cx, extent.cy, vertColor, vertStyle);
        DrawHorizontalLines(dc, topRow, range, extent.cx, extent.cy, horzColor, horzStyle);
    } else {
        DrawHorizontalLines(dc, topRow, range, extent.cx, extent.cy, horzColor, horzStyle);
        DrawVerticalLines(dc, leftCol, range, extent.cx, extent.cy, vertColor, vertStyle);
    }
    // DrawCells collects this anew and DrawSelection reads it afterwards; an old value would leave
    // a hole in the wrong place.
    m_rcKeep = CRect();
    DrawCells(dc, range, leftCol, topRow, extent, back);
    if (m_bFrame) {
        fw::CPen frame(fw::PS_SOLID, 0, 0);
        fw::CPen* old = dc.SelectObject(&frame);
        dc.MoveTo(0, 0);
        dc.LineTo(0, extent.cy);
        dc.LineTo(extent.cx, extent.cy);
        dc.LineTo(extent.cx, 0);
        dc.LineTo(0, 0);
        dc.SelectObject(old);
    }
    if (!printing && st.m_nSelFlags != 0 && m_selection.IsValid()) {
        // Widened by one line on each side because the selection reaches a pixel beyond its cells,
        // so painting a neighbor may have to restore it. The range only decides whether to draw;
        // DrawSelection works out its own.
        const CCellRange shown{std::max(std::max(range.top - 1, 0), m_selection.top),
                               std::max(std::max(range.left - 1, 0), m_selection.left),
                               std::min(range.bottom + 1, m_selection.bottom),
                               std::min(range.right + 1, m_selection.right)};
        const bool focusOnly = (st.m_nSelFlags & kSelectFocusOnly) != 0;
        // The area starts at 1,1, so the frame's top and left lines are not inverted.
        if (shown.IsValid() && !(focusOnly && !HasFocus()))
            DrawSelection(dc, CRect(1, 1, extent.cx, extent.cy));
    }
    dc.RestoreDC(saved);
    RestoreDC(dc);
    m_bPrinting = false;
}

// Draws the top edge of the first row and then the far edge of each row except the last. For
// 20-pixel rows 2 to 4 and top row 0 the lines lie at 40, 60 and 80.
void CZELGridPane::DrawHorizontalLines(CDC& dc, int32_t topRow, const CCellRange& range, int width, int height,
                                       fw::COLORREF color, int penStyle)
{
    fw::CPen pen(static_cast<uint32_t>(penStyle), 0, color);
    fw::CPen* old = dc.SelectObject(&pen);
    int64_t y = RowSpan(topRow, range.top - topRow);
    dc.MoveTo(0, static_cast<int>(y));
    dc.LineTo(width, static_cast<int>(y));
    for (int32_t r = range.top; r < range.bottom; ++r) {
        y += GetRowHeight(r);
        if (y > height)
            break;
        dc.MoveTo(0, static_cast<int>(y));
        dc.LineTo(width, static_cast<int>(y));
    }
    dc.SelectObject(old);
}

void CZELGridPane::DrawVerticalLines(CDC& dc, int32_t leftCol, const CCellRange& range, int width, int height,
                                     fw::COLORREF color, int penStyle)
{
    fw::CPen pen(static_cast<uint32_t>(penStyle), 0, color);
    fw::CPen* old = dc.SelectObject(&pen);
    // Starts at the distance of the range's first column from the view's origin, since the painted
    // range may begin further right.
    int64_t x = ColumnSpan(leftCol, range.left - leftCol);
    dc.MoveTo(static_cast<int>(x), 0);
    dc.LineTo(static_cast<int>(x), height);
    for (int32_t c = range.left; c < range.right; ++c) {
        x += GetColumnWidth(c);
        if (x > width)
            break;
        dc.MoveTo(static_cast<int>(x), 0);
        dc.LineTo(static_cast<int>(x), height);
    }
    dc.SelectObject(old);
}

bool CZELGridPane::HasFocus() const
{
    // The cast is needed because GetFocusWindow is not const.
    return const_cast<CZELGridPane*>(this)->GetFocusWindow() == this;
}

// Walks the cells column by column and calls DrawCell for each, reusing one CZELDrawCell. What a
// cell may change therefore has to be set again for every cell.
void CZELGridPane::DrawCells(CDC& dc, const CCellRange& range, int32_t originCol, int32_t originRow, CSize extent,
                             fw::COLORREF fill)
{
    CZELDrawCell cell;
    cell.m_format = m_pStyle->m_format;
    cell.m_nCtrlId = GetDlgCtrlID();
    cell.m_pDC = &dc;
    fw::CFont font;
    font.CreatePointFontIndirect(cell.m_format.lf);
    fw::CFont* oldFont = dc.SelectObject(&font);
    // With the system text color the format's own background fill is switched off too. This comes
    // before paneFormat is copied, so it holds for all cells.
    if (cell.m_format.bSysTextColor) {
        cell.m_format.crText = kGridWindowTextColor;
        cell.m_format.nFlags &= ~static_cast<uint32_t>(kCellFillBack);
    }
    const fw::COLORREF oldText = dc.SetTextColor(cell.m_format.crText);
    const bool focused = HasFocus();
    const CellFormat paneFormat = cell.m_format;

    int64_t x = ColumnSpan(originCol, range.left - originCol);
    const int64_t y0 = RowSpan(originRow, range.top - originRow);
    for (int32_t c = range.left; c <= range.right && x < extent.cx; ++c) {
        // The last column is cut at the extent, and x then equals extent.cx, which ends the loop.
        const int64_t right = std::min<int64_t>(x + GetColumnWidth(c), extent.cx);
        int64_t y = y0;
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            if (y >= extent.cy)
                break;
            const int64_t bottom = std::min<int64_t>(y + GetRowHeight(r), extent.cy);
            // Starts again from the pane's format, so that one cell's changes do not carry over to
            // the next.
            cell.m_format = paneFormat;
            GetCellFormatForDrawing(cell.m_format, c, r);
            cell.m_rcCell = CRect(int(x), int(y), int(right), int(bottom));
            // One pixel is left at the left and top, where the grid line runs.
            cell.m_rcText = CRect(int(x) + 1, int(y) + 1, int(right), int(bottom));
            cell.m_nCol = c;
            cell.m_nRow = r;
            cell.m_nArrowKind = kArrowDown;
            cell.m_nState = m_selection.Contains(r, c) ? uint32_t(kCellSelected) : 0u;
            if (focused && m_current.row == r && m_current.col == c)
                cell.m_nState |= kCellCurrentFocused;
            cell.m_rcKeep = CRect();
            cell.m_crPaneFill = fill;
            cell.m_bBoxAsFilled = false;
            DrawCell(cell);
            // The last cell that reports an area to keep decides which part DrawSelection spares.
            if (!cell.m_rcKeep.IsRectEmpty())
                m_rcKeep = cell.m_rcKeep;
            y = bottom;
        }
        x = right;
    }
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldText);
}

void CZELGridPane::DrawSelection(CDC& dc, const CRect& frameInside)
{
    int32_t visCols = 0;
    int32_t visRows = 0;
    GetVisibleCounts(visCols, visRows);
    // Cuts the selection to the lines around the view, so that a whole selected column does not
    // give a huge rectangle.
    const CCellRange limited{std::max(m_selection.top, m_nTopRow), std::max(m_selection.left, m_nLeftCol),
                             std::min(m_selection.bottom, m_nTopRow + visRows),
                             std::min(m_selection.right, m_nLeftCol + visCols)};
    if (!limited.IsValid())
        return;
    CRect rect = GetCellRect(limited);
    // Takes in the grid line that closes the range at the right and bottom.
    rect.right += 1;
    rect.bottom += 1;
    CRect clip;
    dc.GetClipBox(&clip);
    // When the selection surrounds the clip box on all sides, filling the box is enough.
    if (rect.left < clip.left && rect.top < clip.top && rect.right > clip.right && rect.bottom > clip.bottom)
        rect = clip;
    CRect inside;
    if (!inside.IntersectRect(rect, frameInside))
        return;
    // The inside of the current cell keeps its look; the rest is inverted.
    std::vector<CRect> parts;
    // The parts around the hole must not overlap, because inverting a pixel twice restores it.
    // Inside 1,1 to 121,61 with a hole 41,21 to 80,40 gives bands for y 1-21 and 40-61 and side
    // pieces x 1-41 and 80-121 for y 21-40.
    CRect hole;
    if (!m_rcKeep.IsRectEmpty() && hole.IntersectRect(inside, m_rcKeep)) {
        if (inside.top < hole.top)
            parts.emplace_back(inside.left, inside.top, inside.right, hole.top);
        if (hole.bottom < inside.bottom)
            parts.emplace_back(inside.left, hole.bottom, inside.right, inside.bottom);
        if (inside.left < hole.left)
            parts.emplace_back(inside.left, hole.top, hole.left, hole.bottom);
        if (hole.right < inside.right)
            parts.emplace_back(hole.right, hole.top, inside.right, hole.bottom);
    } else {
        parts.push_back(inside);
    }
    const int oldRop = dc.SetROP2(fw::R2_XORPEN);
    for (const CRect& part : parts)
        dc.FillRect(part, &m_selBrush);
    // Put back at once, because a remaining XOR mode would distort whatever is drawn next.
    dc.SetROP2(oldRop);
}

// --- text export -------------------------------------------------------------------------------------------

bool CZELGridPane::AppendRowText(fw::CString& text, int32_t row, char sep, bool first, int context,
                                 int32_t firstCol, int32_t endCol)
{
    // Appends one row's fields and returns whether the line is still without one. The caller
    // passes that on as `first` for the next pane, so separators come out right across panes.
    const int32_t cols = ColumnCount();
    const int32_t end = std::min(endCol, cols);
    if (row >= RowCount()) {
        // Each column past the pane's rows is an empty field, so that the
        // panes after it (a one-row corner beside a two-row header) keep
        // their columns.
        const int32_t fields = std::max(end - firstCol, 0);
        if (fields == 0)
            return first;
        // The first field of a line needs no separator: three empty fields add two at the start of
        // a line and three after earlier text.
        for (int32_t i = first ? 1 : 0; i < fields; ++i)
            text += sep;
        return false;
    }
    for (int32_t c = firstCol; c < end; ++c) {
        fw::CString cellText;
        // A cell without text to give adds neither field nor separator.
        if (!GetCellText(cellText, c, row, context))
            continue;
        if (!first)
            text += sep;
        first = false;
        // Only comma-separated output goes through MakeCsvField; with another separator the text
        // is added as it is.
        text += sep == ',' ? CTextFile::MakeCsvField(cellText) : cellText;
    }
    return first;
}
