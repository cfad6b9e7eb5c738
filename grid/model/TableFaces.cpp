/*
 * Gathers the cell fonts of a style's four panes at the tables' size, drops duplicates and passes
 * the rest to the installed service in one call.
 */
#include "grid/model/TableFaces.h"

#include "framework/core/OptionalSlot.h"
#include "grid/model/GridStyle.h"
#include "grid/model/TableFont.h"

#include <algorithm>
#include <vector>

template <> constexpr const char* fw::kOptionalSlot<ITableFaces> =
    "without windows no table is measured or painted: there is nothing to ready";

void ReadyTableFaces(const CZELGridStyle& style)
{
    ITableFaces* faces = fw::Optional<ITableFaces>();
    if (!faces)
        return;
    std::vector<fw::LOGFONT> distinct;
    for (int pane = kPaneCorner; pane <= kPaneSheet; ++pane) {
        // Sized before the comparison, so panes differing only in height share one face.
        const fw::LOGFONT lf = AtTableSize(style.GetPane(pane).m_format.lf);
        if (std::find(distinct.begin(), distinct.end(), lf) == distinct.end())
            distinct.push_back(lf);
    }
    faces->Ready(distinct);
}
