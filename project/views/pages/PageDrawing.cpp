#include "project/views/pages/PageDrawing.h"

#include "framework/core/DC.h"
#include "framework/core/Gdi.h"
#include "grid/model/DrawCell.h"
#include "grid/views/GridPane.h"

#include <algorithm>

namespace prjpage {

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

} // namespace prjpage
