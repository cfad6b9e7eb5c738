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

// A channel table's corner: "CH" over both rows, "測定器" over columns 1
// to 3 and "Unit" over columns 1 and 2 of the lower row.
void DrawChannelCorner(CZELDrawCell& cell, const CZELGridPane* pane, int32_t printRight);
// A row-header label turned upright over the `size` rows of its group, the
// cell being the group's row `position`. While printing, a group running
// past `printHeight` (0: no limit) is labelled in the cell alone.
void DrawUprightGroupLabel(CZELDrawCell& cell, const fw::CString& text, int position, int size,
                           int32_t printHeight);

} // namespace prjpage
