#pragma once

// The cursor information of a graph-list row: four blocks side by side
// (captions, cursor 1, cursor 2, difference) of four lines each, every
// block as wide as its widest text and two blanks, so a value never runs
// into its neighbour and the column can be sized to show them all.

#include "framework/core/CString.h"

#include <array>
#include <cstdint>

namespace fw {
class CDC;
class CRect;
} // namespace fw

struct CursorInfoBlocks {
    static constexpr int kBlocks = 4;
    static constexpr int kLines = 4;
    std::array<std::array<fw::CString, kLines>, kBlocks> text;

    // The blocks joined as a table's text: blocks by TAB, lines by LF.
    fw::CString Joined() const;
    // The width of every block, in the context's font; their sum.
    int32_t Width(const fw::CDC& dc) const;
    // Draws the blocks from the cell's left, 10 units below its top, 1.5
    // text heights apart (closer in a cell too low for that), clipped to
    // `clip`.
    void Draw(fw::CDC& dc, const fw::CRect& cell, const fw::CRect& clip) const;
};
