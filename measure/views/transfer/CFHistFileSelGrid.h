#pragma once

// The selectable list of a control unit's frequency files on a memory
// card: the card-file selection grid with a row header of two columns. It
// lives beside the grids it extends, so that the frequency graphs need
// not link the measurement views.

#include "measure/views/transfer/CFFileGrids.h"

class CCFHistFileSelGrid : public CCFFileSelGrid {
public:
    static constexpr int kHeaderColumns = 2;

    CCFHistFileSelGrid() : CCFFileSelGrid(kHeaderColumns) {}
};
