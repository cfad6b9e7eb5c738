#pragma once

// A text face's first use in a thread finds the face and those that stand
// in for the scripts it lacks, opens its file and measures its glyphs:
// most of the time a table's first measuring takes. A document whose open
// waits on work beside the window's thread has the faces its tables draw
// in readied meanwhile, on that thread, where the tables measure and paint
// them. The program installs the readying at start-up.

#include "framework/core/Gdi.h"

#include <span>

class CZELGridStyle;

struct ITableFaces {
    virtual ~ITableFaces() = default;
    // Loads `faces` (point fonts) for the calling thread's text drawing.
    virtual void Ready(std::span<const fw::LOGFONT> faces) = 0;
};

// Readies, on the calling thread, the faces `style`'s panes draw in as a
// table shows them (at the tables' size, UseTableFont), each face once.
void ReadyTableFaces(const CZELGridStyle& style);
