#pragma once

// The list graph's dialogs for tests that edit a list graph without the
// views: the user cancels every one, so nothing is confirmed. A test
// derives from it to answer one.

#include "chart/model/ListGraphDialogs.h"

namespace kivtest {

class ListGraphDialogsStub : public IListGraphDialogs {
public:
    bool EditLabels(CGraphListObj&) override { return false; }
    bool EditScales(CGraphListObj&) override { return false; }
    bool EditDrawTypes(CGraphListObj&) override { return false; }
    bool EditGridLines(GrFrameRec&) override { return false; }
    bool EditPlotLines(tSeriesStyle&) override { return false; }
};

} // namespace kivtest
