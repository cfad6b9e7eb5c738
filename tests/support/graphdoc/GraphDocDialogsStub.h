#pragma once

// Graph dialogs for tests that use graph pages without windows: every
// dialog answers Cancel. A test derives from it and answers the dialogs it
// steers.

#include "graphdoc/model/GraphDocHooks.h"

namespace kivtest {

class GraphDocDialogsStub : public IGraphDocDialogs {
public:
    bool EditScales(CKivGraphDraw&) override { return false; }
    bool EditLabels(CKivGraphDraw&) override { return false; }
    bool EditGrid(GrFrameRec&) override { return false; }
    bool EditText(fw::CString&, bool&, bool) override { return false; }
    bool EditLineFill(CDrawObjPrf&, bool) override { return false; }
    bool EditRegression(CGraphViewDoc&) override { return false; }
};

} // namespace kivtest
