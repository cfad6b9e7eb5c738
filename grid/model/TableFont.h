#pragma once

// The cell font of the documents' tables: one size for every table the
// program shows, whichever document it belongs to and whatever size an
// older file stored.

#include "grid/model/GridStyle.h"

#include <cstdint>

// Tenths of a point.
inline constexpr int32_t kTableFontHeight = 90;

// The cell font of all four panes of `style` at the tables' size.
inline void UseTableFont(CZELGridStyle& style)
{
    for (int pane = kPaneCorner; pane <= kPaneSheet; ++pane)
        style.GetPane(pane).m_format.lf.lfHeight = kTableFontHeight;
}
