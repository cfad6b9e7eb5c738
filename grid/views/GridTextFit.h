#pragma once

// Column widths and row heights that show a table's texts whole. Tables
// give their sizes in pixels chosen for narrow Japanese faces; the faces
// drawn here take more room, so a size that was enough there cuts the
// text here. Each text is measured in its pane's font on the
// display, each of its lines, with the room a cell keeps around its text;
// a size is only ever widened, never narrowed.

#include "framework/core/CString.h"
#include "framework/core/Gdi.h"

#include <cstdint>
#include <functional>

class CZELGrid;
class CZELGridStyle;

namespace gridfit {

// The cell's inset on the left and a little air on both sides.
inline constexpr int32_t kTextRoom = 8;

// The width that shows every line of `text` whole in `lf` (a point font),
// the room included.
int32_t WidthFor(const fw::LOGFONT& lf, const fw::CString& text);
// The height that shows `lines` lines of `lf` and the cell's inset.
int32_t HeightFor(const fw::LOGFONT& lf, int lines);

// Widens the grid's sheet columns to their column-header texts and to the
// texts of sheet rows first..last (none when last < first); also the
// row-header and corner columns to their texts over the same rows.
void WidenColumnsToTexts(CZELGrid& grid, int32_t firstRow, int32_t lastRow);
// The sheet columns alone, for tables whose row headers draw their own
// layout.
void WidenSheetColumnsToTexts(CZELGrid& grid, int32_t firstRow, int32_t lastRow);
// The sheet columns widened to every row's texts, and the grid laid out
// and repainted with them.
void FitSheetColumnsToTexts(CZELGrid& grid);

// Raises the sheet's rows (when they share one height) to the most lines
// a sheet or row-header text of rows first..last holds.
void RaiseRowsToTexts(CZELGrid& grid, int32_t firstRow, int32_t lastRow);

// Raises each column-header row to the most lines its texts hold.
void RaiseHeaderRowsToTexts(CZELGrid& grid);

// All three, over the first `rows` rows of the sheet (what a list shows first),
// then the grid takes the new sizes.
void FitToTexts(CZELGrid& grid, int32_t rows);

// Widens sheet column `col` of `style` to `width` when it is narrower.
void WidenColumn(CZELGridStyle& style, int32_t col, int32_t width);

// Grows the sheet's rows of `style` (when they share one height) to
// `height` when they are lower.
void RaiseRows(CZELGridStyle& style, int32_t height);

} // namespace gridfit
