#pragma once

// Header drawing the project pages share: the grouped header cells of the
// grid's tables, a channel table's corner and its upright unit labels.

#include "framework/core/CString.h"
#include "grid/views/HeaderDrawing.h"

#include <cstdint>

class CZELDrawCell;
class CZELGridPane;

namespace prjpage {

using gridhdr::DrawHeaderEdges;
using gridhdr::DrawMergedBlock;
using gridhdr::DrawMergedHeader;
using gridhdr::DrawTwoRowHeader;
using gridhdr::HeaderColumn;

// How a channel table's two-row corner is captioned.
enum class CornerForm {
    // "CH" over both rows, "測定器" over columns 1 to 3 and, in the lower
    // row, "Unit" over columns 1 and 2 and "ch." over column 3.
    unitRow,
    // For a table whose column header has one row: "CH" and "測定器" (over
    // columns 1 to 3) each fill both rows, so nothing is cut or repeated.
    captionsOnly,
};
void DrawChannelCorner(CZELDrawCell& cell, const CZELGridPane* pane, int32_t printRight,
                       CornerForm form = CornerForm::unitRow);
// A row-header label turned upright over the `size` rows of its group, the
// cell being the group's row `position`. While printing, a group running
// past `printHeight` (0: no limit) is labelled in the cell alone.
void DrawUprightGroupLabel(CZELDrawCell& cell, const fw::CString& text, int position, int size,
                           int32_t printHeight);

} // namespace prjpage
