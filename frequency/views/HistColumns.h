#pragma once

// The columns of the two analysis tables: the analysis field each shows
// and its captions in the two column-header rows. A column without a
// lower caption spans both rows; columns that share an upper caption
// repeat it.

#include "framework/core/CString.h"
#include "grid/views/HeaderDrawing.h"

#include <cstdint>
#include <span>
#include <vector>

class CHistDoc;
class CZELGridStyle;

struct HistColumnSpec {
    int code;          // column of CHistDataBoxArray
    const char* upper; // header row 0
    const char* lower; // header row 1; null when the upper one spans both
};

// The header text of `col` in header row `row`: row 1 of a column that
// spans both rows shows its caption only when drawn (`display`), so a
// saved table has it once. False outside the table.
bool HistHeaderCaption(std::span<const HistColumnSpec> columns, int32_t col, int32_t row, int display,
                       fw::CString& text);

// The same columns as groups for drawing: a column whose upper caption
// repeats the one to its left joins that column's group.
std::vector<gridhdr::HeaderColumn> HistHeaderColumns(std::span<const HistColumnSpec> columns);

// Raises the two column-header rows of `style` until every caption of
// `columns` shows whole in the header's font: a split column's captions
// each in its row, a spanning one in both rows together, what the two lack
// for it shared between them. A height is only ever raised.
void RaiseHistHeaderRows(CZELGridStyle& style, std::span<const HistColumnSpec> columns);

// The analysis name of sheet row `row`: the row header of both tables.
void HistAnalysisName(CHistDoc* doc, int32_t row, fw::CString& text);
// The field that `columns[col]` shows of the analysis of sheet row `row`;
// false outside the table or without a document.
bool HistAnalysisCell(CHistDoc* doc, std::span<const HistColumnSpec> columns, int32_t col, int32_t row,
                      fw::CString& text);
