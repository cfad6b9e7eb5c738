#pragma once

// The cell font of the documents' tables: one size for every table the
// program shows, whichever document it belongs to and whatever size an
// older file stored; and their captions centred in their cells.

#include "grid/model/GridStyle.h"

#include <cstdint>

#include "grid/model/CellFormat.h"

// Tenths of a point.
inline constexpr int32_t kTableFontHeight = 90;

// `lf` at the tables' size.
inline fw::LOGFONT AtTableSize(fw::LOGFONT lf)
{
    lf.lfHeight = kTableFontHeight;
    return lf;
}

// The cell font of all four panes of `style` at the tables' size.
inline void UseTableFont(CZELGridStyle& style)
{
    for (int pane = kPaneCorner; pane <= kPaneSheet; ++pane) {
        fw::LOGFONT& lf = style.GetPane(pane).m_format.lf;
        lf = AtTableSize(lf);
    }
}

// The corner, column-header and row-header captions of `style` centred
// both ways, as every page of a project shows them, whatever alignment a
// file stored; a column caption's line breaks ("周波数\n(Hz)") start new
// lines.
inline void UseTableCaptions(CZELGridStyle& style)
{
    for (int pane : {kPaneCorner, kPaneColumnHeader, kPaneRowHeader})
        style.GetPane(pane).m_format.nAlign = kAlignCenter | kAlignMiddle;
    style.GetPane(kPaneColumnHeader).m_format.nFlags |= kCellMultiLine;
}
