#include "project/views/pages/PageDrawing.h"

#include "framework/core/DC.h"
#include "framework/core/Gdi.h"
#include "grid/model/DrawCell.h"
#include "grid/views/GridPane.h"

#include <algorithm>
#include <string>
#include <vector>

namespace prjpage {

namespace {

// Room kept free at each end of an upright label.
constexpr int kLabelEndRoom = 2;
// The smallest a label is made (tenths of a point): smaller, it could no
// longer be read.
constexpr int32_t kMinLabelTenths = 40;
// How much smaller each further try makes a label that does not fit yet.
constexpr int32_t kLabelStepTenths = 5;

// `text` broken into lines of the selected font no longer than `along`,
// between characters (the names are Japanese words without blanks).
std::vector<fw::CString> BreakAlong(const fw::CDC& dc, const fw::CString& text, int along)
{
    std::vector<fw::CString> lines;
    std::string line;
    const std::string& all = text.str();
    for (size_t i = 0; i < all.size();) {
        size_t end = i + 1;
        while (end < all.size() && (static_cast<unsigned char>(all[end]) & 0xC0) == 0x80)
            ++end;
        const std::string longer = line + all.substr(i, end - i);
        if (!line.empty() && dc.GetTextExtent(fw::CString(longer)).cx > along) {
            lines.emplace_back(line);
            line = all.substr(i, end - i);
        } else {
            line = longer;
        }
        i = end;
    }
    lines.emplace_back(line);
    return lines;
}

// The label's lines in `font` (made from `lf` and selected): at the
// header's size when its lines fit across the cell, else as much smaller
// as they need, so that a name longer than its group's rows is read whole
// rather than cut at both ends.
std::vector<fw::CString> FitUpright(fw::CDC& dc, const fw::CString& text, fw::LOGFONT lf, int along, int across,
                                    fw::CFont& font)
{
    for (;;) {
        font.CreatePointFontIndirect(lf);
        dc.SelectObject(&font);
        std::vector<fw::CString> lines = along > 0 ? BreakAlong(dc, text, along) : std::vector<fw::CString>{text};
        fw::TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        const int64_t block = int64_t{tm.tmHeight} * static_cast<int64_t>(lines.size());
        if (lines.size() == 1 || block <= across || lf.lfHeight <= kMinLabelTenths)
            return lines;
        lf.lfHeight = std::max(kMinLabelTenths, lf.lfHeight - kLabelStepTenths);
    }
}

} // namespace

void DrawChannelCorner(CZELDrawCell& cell, const CZELGridPane* pane, int32_t printRight, CornerForm form)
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
    if (col == 0 || form == CornerForm::captionsOnly) {
        firstRow = 0;
        lastRow = 1;
    }
    if (col > 0 && (row == 0 || form == CornerForm::captionsOnly)) {
        firstCol = 1;
        lastCol = 3;
    } else if (col > 0 && col <= 2) {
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
    const std::vector<fw::CString> lines =
        FitUpright(*dc, text, lf, merged.Height() - 2 * kLabelEndRoom, merged.Width() - 2, font);
    const unsigned oldAlign = dc->SetTextAlign(fw::TA_CENTER);
    const int oldMode = dc->SetBkMode(fw::TRANSPARENT);
    fw::TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    // Turned upright, a line's height runs across the cell; the lines
    // follow each other from left to right, the block centred.
    int x = merged.left + (merged.Width() - tm.tmHeight * static_cast<int>(lines.size())) / 2;
    for (const fw::CString& line : lines) {
        dc->ExtTextOut(x, merged.top + merged.Height() / 2, fw::ETO_CLIPPED, &merged, line);
        x += tm.tmHeight;
    }
    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);
    dc->SelectObject(oldFont);
}

} // namespace prjpage
