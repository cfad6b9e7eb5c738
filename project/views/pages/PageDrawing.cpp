#include "project/views/pages/PageDrawing.h"

#include "framework/core/DC.h"
#include "framework/core/Gdi.h"
#include "grid/model/DrawCell.h"
#include "grid/views/GridPane.h"

#include <algorithm>

namespace prjpage {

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
    cell.m_rcText = fw::CRect(wide.left + (textOwn.left - own.left), wide.top + (textOwn.top - own.top),
                              wide.right - (own.right - textOwn.right), wide.bottom - (own.bottom - textOwn.bottom));
    cell.m_rcCell = wide;
    const bool heavy = weight > 0;
    if (heavy) {
        format.nFlags |= kCellUseFont;
        format.lf.lfWeight = weight;
    }
    cell.DrawText(text, printing || heavy ? &format : nullptr);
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
    int32_t first = col;
    while (first > 0 && !columns[first].upper)
        --first;
    int32_t last = col;
    while (last + 1 < count && !columns[last + 1].upper)
        ++last;
    DrawMergedBlock(cell, pane, first, last, 0, 0, columns[first].upper ? columns[first].upper : "", printRight, weight);
}

void DrawChannelCorner(CZELDrawCell& cell, const CZELGridPane* pane, int32_t printRight)
{
    static constexpr const char* upper[] = {"CH", "測定器", "測定器", "測定器"};
    static constexpr const char* lower[] = {"CH", "Unit", "Unit", "ch."};
    const int32_t col = cell.m_nCol;
    const int32_t row = cell.m_nRow;
    if (!pane || col < 0 || col > 3 || row < 0 || row > 1)
        return;
    int32_t firstCol = col;
    int32_t lastCol = col;
    int32_t firstRow = row;
    int32_t lastRow = row;
    if (col == 0) {
        firstRow = 0;
        lastRow = 1;
    } else if (row == 0) {
        firstCol = 1;
        lastCol = 3;
    } else if (col <= 2) {
        firstCol = 1;
        lastCol = 2;
    }
    lastCol = std::min(lastCol, pane->ColumnCount() - 1);
    lastRow = std::min(lastRow, pane->RowCount() - 1);
    const char* text = firstRow == 0 ? upper[firstCol] : lower[firstCol];
    DrawMergedBlock(cell, pane, firstCol, lastCol, firstRow, lastRow, text, printRight);
}

void DrawUprightGroupLabel(CZELDrawCell& cell, const fw::CString& text, int position, int size, int32_t printHeight)
{
    fw::CDC* dc = cell.m_pDC;
    if (!dc)
        return;
    const bool printing = dc->IsPrinting();
    const int height = cell.m_rcCell.Height();
    fw::CRect merged = cell.m_rcCell;
    merged.top -= position * height;
    merged.bottom = merged.top + std::max(size, 1) * height;
    if (printing) {
        merged.right -= 1;
        merged.top = std::max<int32_t>(merged.top, 0);
        // A group that runs on to the next sheet is labelled on each
        // sheet in its own rows' cells, not once across the page break.
        if (printHeight > 0 && merged.bottom > printHeight)
            merged = cell.m_rcCell;
    }
    // The grid's lines along the group's left and top edges stay; those
    // between the group's own rows go.
    dc->FillSolidRect(fw::CRect(merged.left + 1, merged.top + 1, merged.right, merged.bottom),
                      printing ? fw::RGB(255, 255, 255) : cell.m_format.crBack);
    // The cell's font is a point font, as for every other header text.
    fw::LOGFONT lf = cell.m_format.lf;
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    fw::CFont font;
    font.CreatePointFontIndirect(lf);
    fw::CFont* oldFont = dc->SelectObject(&font);
    const unsigned oldAlign = dc->SetTextAlign(fw::TA_CENTER);
    const int oldMode = dc->SetBkMode(fw::TRANSPARENT);
    fw::TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    // Turned upright, the text's height runs across the cell; a name longer
    // than its group's rows stays inside them.
    dc->ExtTextOut(merged.left + (merged.Width() - tm.tmHeight) / 2, merged.top + merged.Height() / 2,
                   fw::ETO_CLIPPED, &merged, text);
    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);
    dc->SelectObject(oldFont);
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
    dc.SelectObject(old);
}

} // namespace prjpage
