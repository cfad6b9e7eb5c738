// The program installs every host that the lower layers reach up through;
// those layers have no answer of their own without one.

#include "app/shell/ProgramComposition.h"
#include "framework/core/ServiceSlot.h"
#include "measure/views/panel/PanelShell.h"
#include "project/model/ProjectHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ProgramComposition, InstallsTheProjectHostAndThePanelShell)
{
    IProjectHost* const project = fw::Install<IProjectHost>(nullptr);
    IPanelShell* const panel = fw::Install<IPanelShell>(nullptr);
    EXPECT_THROW(ProjectHost(), std::logic_error);
    EXPECT_THROW(PanelShell(), std::logic_error);

    ComposeProgram();
    EXPECT_NE(fw::Installed<IProjectHost>(), nullptr);
    EXPECT_NE(fw::Installed<IPanelShell>(), nullptr);
    EXPECT_NO_THROW(ProjectHost().MeterProfile());
    EXPECT_NO_THROW(PanelShell().AppPanelPrf());

    if (project)
        fw::Install<IProjectHost>(project);
    if (panel)
        fw::Install<IPanelShell>(panel);
}

} // namespace
