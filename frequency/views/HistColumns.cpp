/*
 * Gives the views of a frequency document their two-row headers and their analysis texts from one
 * table of column specs. A spec with a lower caption fills both header rows, and one without it
 * spans them. Captions, merged header cells and row heights all follow this rule, so the three
 * functions must be changed together. The cell functions pass the spec's code to the document's
 * box array, which supplies the text.
 */
#include "frequency/views/HistColumns.h"

#include "frequency/document/HistDoc.h"
#include "grid/model/GridArray.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridTextFit.h"

#include <algorithm>
#include <cstring>

namespace {

// A caption with one line break, such as "特性\n(Hz)", counts as 2 lines and an empty one as 1. Null
// is not allowed, so callers test the lower caption first.
int LinesOf(const char* caption)
{
    return 1 + static_cast<int>(std::count(caption, caption + std::strlen(caption), '\n'));
}

} // namespace

// Row 1 of a spanning column depends on `display`: non-zero repeats the upper caption, zero gives
// false with an empty text. Any row other than 0 and 1 gives false as well.
bool HistHeaderCaption(std::span<const HistColumnSpec> columns, int32_t col, int32_t row, int display,
                       fw::CString& text)
{
    text.Empty();
    if (col < 0 || col >= static_cast<int32_t>(columns.size()))
        return false;
    const HistColumnSpec& c = columns[static_cast<size_t>(col)];
    if (row == 0)
        text = c.upper;
    else if (row == 1 && c.lower)
        text = c.lower;
    else if (row == 1 && display)
        text = c.upper;
    else if (row != 1)
        return false;
    return true;
}

std::vector<gridhdr::HeaderColumn> HistHeaderColumns(std::span<const HistColumnSpec> columns)
{
    std::vector<gridhdr::HeaderColumn> heads;
    heads.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const HistColumnSpec& c = columns[i];
        // A null upper caption marks a column that continues the cell to its left. Both neighbours
        // need a lower caption, so two spanning columns with equal texts stay separate. Of three
        // neighbours sharing one upper caption, the first keeps it and the next two get null.
        const bool joins = c.lower && i > 0 && columns[i - 1].lower && std::strcmp(columns[i - 1].upper, c.upper) == 0;
        heads.push_back({joins ? nullptr : c.upper, c.lower});
    }
    return heads;
}

void RaiseHistHeaderRows(CZELGridStyle& style, std::span<const HistColumnSpec> columns)
{
    CZELPaneStyle& header = style.m_colHeader;
    if (header.m_nRows < 2)
        return;
    const fw::LOGFONT& lf = header.m_format.lf;
    // The present heights are the starting point, so rows only ever grow and a second call with
    // the same specs does not add more.
    int32_t upper = header.GetRowHeight(0);
    int32_t lower = header.GetRowHeight(1);
    int spanning = 0;
    for (const HistColumnSpec& c : columns) {
        if (c.lower) {
            upper = std::max(upper, gridfit::HeightFor(lf, LinesOf(c.upper)));
            lower = std::max(lower, gridfit::HeightFor(lf, LinesOf(c.lower)));
        } else {
            spanning = std::max(spanning, LinesOf(c.upper));
        }
    }
    if (spanning > 0) {
        // A spanning caption needs the height of both rows together, so only the shortfall is
        // shared out, the odd unit going to the upper row. With rows of 16 and 16 and a need of
        // 45, 13 are lacking: the upper row becomes 23 and the lower 22.
        const int32_t lacking = gridfit::HeightFor(lf, spanning) - (upper + lower);
        if (lacking > 0) {
            upper += lacking - lacking / 2;
            lower += lacking / 2;
        }
    }
    // Header rows laid out with one shared height keep sharing it.
    if (header.m_pRowHeights && header.m_pRowHeights->IsUniform())
        upper = lower = std::max(upper, lower);
    style.SetColumnHeaderRowHeights(0, upper, 1);
    style.SetColumnHeaderRowHeights(1, lower, 1);
    // The corner beside the two rows is one cell as high as both.
    if (style.m_corner.m_nRows == 1) {
        style.SetCornerRowHeights(0, upper + lower, 1);
    } else {
        style.SetCornerRowHeights(0, upper, 1);
        style.SetCornerRowHeights(1, lower, 1);
    }
}

void HistAnalysisName(CHistDoc* doc, int32_t row, fw::CString& text)
{
    text.Empty();
    if (doc && row >= 0)
        doc->GetBoxArray().GetText(row, kHistColName, text);
}

// True says only that the cell exists; the result of GetText is not looked at, so the text may
// still be empty.
bool HistAnalysisCell(CHistDoc* doc, std::span<const HistColumnSpec> columns, int32_t col, int32_t row,
                      fw::CString& text)
{
    text.Empty();
    if (!doc || row < 0 || col < 0 || col >= static_cast<int32_t>(columns.size()))
        return false;
    doc->GetBoxArray().GetText(row, columns[static_cast<size_t>(col)].code, text);
    return true;
}
