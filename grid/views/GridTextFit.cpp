/*
 * Measures the texts a grid supplies and enlarges the matching columns and rows in its style. The
 * sheet and header texts come from the grid's own text methods, pass through a measuring context
 * that holds one font, and end as sizes set on the style. The functions that widen or raise only
 * change the style; FitSheetColumnsToTexts and FitToTexts also call ApplyStyle, and a caller of
 * the others has to see to that itself. A grid without a style is left as it is.
 */
#include "grid/views/GridTextFit.h"

#include "grid/model/GridStyle.h"
#include "grid/views/DisplayIC.h"
#include "grid/views/Grid.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gridfit {

namespace {

// One measuring context with the font selected, for a run of texts.
class Measure {
public:
    explicit Measure(const fw::LOGFONT& lf)
    {
        m_font.CreatePointFontIndirect(lf);
        m_old = m_dc.SelectObject(&m_font);
    }
    // The old font must go back first: m_font is declared after m_dc and so is destroyed before
    // it, and a font should not be deleted while a context still has it selected.
    ~Measure() { m_dc.SelectObject(m_old); }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    // A table repeats its texts (a caption standing over several columns,
    // one setting in many rows): each is measured once in this face.
    int32_t Width(const fw::CString& text)
    {
        // One lookup both finds a known text and reserves a place for a new one, whose 0 is then
        // replaced. The stored widths stay valid because the font never changes during the
        // object's life.
        const auto [at, fresh] = m_widths.try_emplace(text.str(), 0);
        if (fresh)
            at->second = MeasuredWidth(text);
        return at->second;
    }
    int32_t LineHeight()
    {
        fw::TEXTMETRIC tm;
        m_dc.GetTextMetrics(&tm);
        return tm.tmHeight;
    }

private:
    int32_t MeasuredWidth(const fw::CString& text)
    {
        int32_t widest = 0;
        // The text is cut at each newline and a carriage return before it is dropped, so it adds
        // no width. If the two lines of a text measure 20 and 38, the result is 38 plus kTextRoom,
        // 46.
        std::string_view rest = text.str();
        while (true) {
            const size_t end = rest.find('\n');
            std::string line(rest.substr(0, end));
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                widest = std::max(widest, static_cast<int32_t>(m_dc.GetTextExtent(fw::CString(line)).cx));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
        // A text with nothing to show gives 0 without the room, so it never widens a column.
        return widest == 0 ? 0 : widest + kTextRoom;
    }

    CDisplayIC m_dc;
    fw::CFont m_font;
    fw::CFont* m_old = nullptr;
    std::unordered_map<std::string, int32_t> m_widths;
};

} // namespace

int32_t WidthFor(const fw::LOGFONT& lf, const fw::CString& text)
{
    // Makes a font and a context for this one text; the loops below keep a Measure instead, to
    // reuse both and the widths already found.
    Measure measure(lf);
    return measure.Width(text);
}

int32_t HeightFor(const fw::LOGFONT& lf, int lines)
{
    Measure measure(lf);
    // A count below 1 is taken as one line. With a line height of 16, three lines need 16 * 3 + 2
    // = 50.
    return measure.LineHeight() * std::max(lines, 1) + 2;
}

void WidenColumn(CZELGridStyle& style, int32_t col, int32_t width)
{
    if (col >= 0 && col < style.m_sheet.m_nCols && style.m_sheet.GetColumnWidth(col) < width)
        style.SetColumnWidths(col, width, 1);
}

void RaiseRows(CZELGridStyle& style, int32_t height)
{
    // Row 0 stands for all the rows: when it is lower than the height, every row is set to it,
    // otherwise none is touched.
    if (style.m_sheet.m_nRows > 0 && style.m_sheet.GetRowHeight(0) < height)
        style.SetRowHeights(0, height, style.m_sheet.m_nRows);
}

namespace {

// The widest text `textAt` gives for rows first to last, in `measure`'s face.
template <class TextAt> int32_t WidestText(Measure& measure, int32_t first, int32_t last, TextAt textAt)
{
    int32_t widest = 0;
    fw::CString text;
    // A row for which textAt returns false is skipped, as the buffer may still hold the text of an
    // earlier row. An empty range gives 0.
    for (int32_t row = std::max(first, 0); row <= last; ++row)
        if (textAt(text, row))
            widest = std::max(widest, measure.Width(text));
    return widest;
}

} // namespace

void WidenSheetColumnsToTexts(CZELGrid& grid, int32_t firstRow, int32_t lastRow)
{
    CZELGridStyle* style = grid.GetStyle();
    if (!style)
        return;
    // Both contexts live across all columns, so a caption that comes back in a later column is not
    // measured again.
    Measure header(style->m_colHeader.m_format.lf);
    Measure sheet(style->m_sheet.m_format.lf);
    const int32_t lastSheetRow = std::min(lastRow, style->m_sheet.m_nRows - 1);
    for (int32_t col = 0; col < style->m_sheet.m_nCols; ++col) {
        // The header rows are measured in full; the row range limits only the sheet's texts.
        const int32_t needed = std::max(
            WidestText(header, 0, style->m_colHeader.m_nRows - 1,
                       [&](fw::CString& text, int32_t row) { return grid.GetColumnHeaderText(text, col, row, 1); }),
            WidestText(sheet, firstRow, lastSheetRow,
                       [&](fw::CString& text, int32_t row) { return grid.GetSheetText(text, col, row, 1); }));
        WidenColumn(*style, col, needed);
    }
}

void FitSheetColumnsToTexts(CZELGrid& grid)
{
    CZELGridStyle* style = grid.GetStyle();
    if (!style)
        return;
    WidenSheetColumnsToTexts(grid, 0, style->m_sheet.m_nRows - 1);
    // The widths so far exist only in the style; this makes the grid take them over.
    grid.ApplyStyle(true);
}

void WidenColumnsToTexts(CZELGrid& grid, int32_t firstRow, int32_t lastRow)
{
    CZELGridStyle* style = grid.GetStyle();
    if (!style)
        return;
    WidenSheetColumnsToTexts(grid, firstRow, lastRow);
    Measure rowHeader(style->m_rowHeader.m_format.lf);
    Measure corner(style->m_corner.m_format.lf);
    const int32_t lastHeaderRow = std::min(lastRow, style->m_rowHeader.m_nRows - 1);
    for (int32_t col = 0; col < style->m_rowHeader.m_nCols; ++col) {
        const int32_t needed = std::max(
            WidestText(corner, 0, style->m_corner.m_nRows - 1,
                       [&](fw::CString& text, int32_t row) { return grid.GetTagText(text, col, row, 1); }),
            WidestText(rowHeader, firstRow, lastHeaderRow,
                       [&](fw::CString& text, int32_t row) { return grid.GetRowHeaderText(text, col, row, 1); }));
        // The corner stands above the row header and shares its columns, so both get the same
        // width and their borders stay in line.
        if (needed > style->m_rowHeader.GetColumnWidth(col)) {
            style->SetRowHeaderColumnWidths(col, needed, 1);
            style->SetCornerColumnWidths(col, needed, 1);
        }
    }
}

void RaiseRowsToTexts(CZELGrid& grid, int32_t firstRow, int32_t lastRow)
{
    CZELGridStyle* style = grid.GetStyle();
    if (!style)
        return;
    int lines = 1;
    auto note = [&lines](const fw::CString& text) {
        // A text has one line more than it has newlines, so "a\nb\nc" counts as 3. The largest
        // count over the range decides the height of all the sheet's rows.
        lines = std::max(lines, 1 + static_cast<int>(std::count(text.str().begin(), text.str().end(), '\n')));
    };
    fw::CString text;
    for (int32_t row = std::max(firstRow, 0); row <= lastRow && row < style->m_sheet.m_nRows; ++row) {
        for (int32_t col = 0; col < style->m_sheet.m_nCols; ++col)
            if (grid.GetSheetText(text, col, row, 1))
                note(text);
        for (int32_t col = 0; col < style->m_rowHeader.m_nCols; ++col)
            if (grid.GetRowHeaderText(text, col, row, 1))
                note(text);
    }
    RaiseRows(*style, HeightFor(style->m_sheet.m_format.lf, lines));
}

void RaiseHeaderRowsToTexts(CZELGrid& grid)
{
    CZELGridStyle* style = grid.GetStyle();
    if (!style)
        return;
    fw::CString text;
    for (int32_t row = 0; row < style->m_colHeader.m_nRows; ++row) {
        int lines = 0;
        for (int32_t col = 0; col < style->m_sheet.m_nCols; ++col)
            if (grid.GetColumnHeaderText(text, col, row, 1) && !text.IsEmpty())
                lines = std::max(lines, 1 + static_cast<int>(std::count(text.str().begin(), text.str().end(), '\n')));
        // No text in this header row: it keeps its height, where a count of 1 could have raised
        // it.
        if (lines == 0)
            continue;
        const int32_t height = HeightFor(style->m_colHeader.m_format.lf, lines);
        if (style->m_colHeader.GetRowHeight(row) < height) {
            // The corner's row lies beside this one and must grow with it.
            style->SetColumnHeaderRowHeights(row, height, 1);
            style->SetCornerRowHeights(row, height, 1);
        }
    }
}

void FitToTexts(CZELGrid& grid, int32_t rows)
{
    CZELGridStyle* style = grid.GetStyle();
    if (!style)
        return;
    // The smaller count wins: 20 rows asked of a sheet with 5 gives a last row of 4. An empty
    // sheet gives -1, and then only the header and corner texts count.
    const int32_t last = std::min(rows, style->m_sheet.m_nRows) - 1;
    WidenColumnsToTexts(grid, 0, last);
    RaiseRowsToTexts(grid, 0, last);
    RaiseHeaderRowsToTexts(grid);
    // Applied once, after all three steps have changed the style.
    grid.ApplyStyle(true);
}

} // namespace gridfit
