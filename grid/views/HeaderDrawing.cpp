/*
 * Draws header cells that span several columns or rows. DrawTwoRowHeader and DrawMergedHeader
 * choose the span and pass it to DrawMergedBlock, which enlarges the cell's two rectangles, draws
 * the text and the edges, and then puts the rectangles back. A cell anywhere in a span works out
 * the same block from its own position, so the group's caption does not depend on which of its
 * cells is drawn.
 */
#include "grid/views/HeaderDrawing.h"

#include "framework/core/DC.h"
#include "framework/core/Gdi.h"
#include "grid/model/DrawCell.h"
#include "grid/views/GridPane.h"

namespace gridhdr {

void WhitenForPrint(CZELDrawCell& cell)
{
    if (!cell.m_pDC || !cell.m_pDC->IsPrinting())
        return;
    cell.m_format.nFlags |= kCellFillBack;
    cell.m_format.crBack = fw::RGB(255, 255, 255);
}

void DrawMergedHeader(CZELDrawCell& cell, const CZELGridPane* pane, int32_t first, int32_t last,
                      const fw::CString& text, int32_t printRight)
{
    DrawMergedBlock(cell, pane, first, last, cell.m_nRow, cell.m_nRow, text, printRight);
}

void DrawMergedBlock(CZELDrawCell& cell, const CZELGridPane* pane, int32_t first, int32_t last, int32_t firstRow,
                     int32_t lastRow, const fw::CString& text, int32_t printRight, int32_t weight, bool edges)
{
    const int32_t col = cell.m_nCol;
    const int32_t row = cell.m_nRow;
    const fw::CRect own = cell.m_rcCell;
    int32_t before = 0;
    int32_t after = 0;
    int32_t above = 0;
    int32_t below = 0;
    // Sums the sizes on each side of this cell. For columns 2 to 4 with widths 50, 60 and 70, the
    // cell in column 3 gets before = 50 and after = 70. Without a pane the sums stay 0 and the
    // block is the cell itself.
    if (pane) {
        for (int32_t c = first; c < col; ++c)
            before += pane->GetColumnWidth(c);
        for (int32_t c = col + 1; c <= last; ++c)
            after += pane->GetColumnWidth(c);
        for (int32_t r = firstRow; r < row; ++r)
            above += pane->GetRowHeight(r);
        for (int32_t r = row + 1; r <= lastRow; ++r)
            below += pane->GetRowHeight(r);
    }
    fw::CRect wide = own;
    wide.left -= before;
    wide.right += after;
    wide.top -= above;
    wide.bottom += below;
    const bool printing = cell.m_pDC && cell.m_pDC->IsPrinting();
    // A copy takes the white background and the weight, so neither stays in the cell's own format.
    CellFormat format = cell.m_format;
    if (printing) {
        format.nFlags |= kCellFillBack;
        format.crBack = fw::RGB(255, 255, 255);
        if (printRight > 0 && wide.right > printRight)
            wide.right = own.right;
        if (wide.left < 0)
            wide.left = 0;
    }
    const fw::CRect textOwn = cell.m_rcText;
    // Keeps the text's insets. A cell from 100 to 160 with text from 103 to 157, widened to 50 to
    // 230, gets text from 53 to 227.
    cell.m_rcText = fw::CRect(wide.left + (textOwn.left - own.left), wide.top + (textOwn.top - own.top),
                              wide.right - (own.right - textOwn.right), wide.bottom - (own.bottom - textOwn.bottom));
    cell.m_rcCell = wide;
    const bool heavy = weight > 0;
    if (heavy) {
        format.nFlags |= kCellUseFont;
        format.lf.lfWeight = weight;
    }
    cell.DrawText(text, printing || heavy ? &format : nullptr);
    // DrawHeaderEdges reads m_rcCell, so it must run before the cell's own rectangle is put back.
    if (edges)
        DrawHeaderEdges(cell);
    cell.m_rcCell = own;
    cell.m_rcText = textOwn;
}

void DrawTwoRowHeader(CZELDrawCell& cell, const CZELGridPane* pane, const HeaderColumn* columns, int32_t count,
                      int32_t printRight, int32_t weight)
{
    const int32_t col = cell.m_nCol;
    if (col < 0 || col >= count || cell.m_nRow < 0 || cell.m_nRow > 1)
        return;
    const HeaderColumn& c = columns[col];
    if (!c.lower) {
        DrawMergedBlock(cell, pane, col, col, 0, 1, c.upper ? c.upper : "", printRight, weight);
        return;
    }
    if (cell.m_nRow == 1) {
        DrawMergedBlock(cell, pane, col, col, 1, 1, c.lower, printRight, weight);
        return;
    }
    // With upper captions A, null, null, B, the cell in column 1 walks back to 0 and forward to 2,
    // and draws A over columns 0 to 2.
    int32_t first = col;
    while (first > 0 && !columns[first].upper)
        --first;
    int32_t last = col;
    while (last + 1 < count && !columns[last + 1].upper)
        ++last;
    DrawMergedBlock(cell, pane, first, last, 0, 0, columns[first].upper ? columns[first].upper : "", printRight, weight);
}

void DrawHeaderEdges(CZELDrawCell& cell)
{
    if (!cell.m_pDC)
        return;
    fw::CDC& dc = *cell.m_pDC;
    fw::CPen pen(fw::PS_SOLID, 0, fw::RGB(0, 0, 0));
    fw::CPen* old = dc.SelectObject(&pen);
    const fw::CRect& r = cell.m_rcCell;
    dc.MoveTo(r.left, r.bottom);
    dc.LineTo(r.left, r.top);
    dc.LineTo(r.right, r.top);
    // The pen is a local object, so the old one is selected again before it is destroyed.
    dc.SelectObject(old);
}

} // namespace gridhdr
