#pragma once

// The project's list graph for tests that show the project's pages without
// the program: a project that keeps none, so the graph page's rows show
// their legends only and its graph commands are disabled.

#include "project/views/pages/PrjGraphView.h"

namespace kivtest {

class ProjectListGraphStub : public IProjectListGraph {
public:
    CGraphListObj* ListGraph(CKIV5980Doc&) override { return nullptr; }
};

} // namespace kivtest
