// The program installs every host that the lower layers reach up through;
// those layers have no answer of their own without one.

#include "app/shell/ProgramComposition.h"
#include "app/shell/ZELApp.h"
#include "docbase/doc/DataDocHost.h"
#include "framework/core/ServiceSlot.h"
#include "graphdoc/model/GraphDocHooks.h"
#include "graphdoc/model/GraphPageHost.h"
#include "measure/views/panel/PanelShell.h"
#include "project/model/ProjectHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Empties the slot of I; answers how to put back what was there.
template <class I> std::function<void()> Empty()
{
    I* const was = fw::Install<I>(nullptr);
    return [was] {
        if (was)
            fw::Install<I>(was);
    };
}

struct HostRow {
    const char* name;
    std::function<std::function<void()>()> empty;
    // What a lower layer does with the host.
    std::function<void()> reach;
};

const std::vector<HostRow>& Hosts()
{
    static const std::vector<HostRow> rows{
        {"project host", Empty<IProjectHost>, [] { ProjectHost().MeterProfile(); }},
        {"panel shell", Empty<IPanelShell>, [] { PanelShell().AppPanelPrf(); }},
        {"data documents' host", Empty<IDataDocHost>, [] { DataDocHost().NewDocIdent(); }},
        {"graph pages' host", Empty<IGraphPageHost>, [] { GraphPageHost().PrintAtPaperSize(); }},
        {"graph dialogs", Empty<IGraphDocDialogs>, [] { GraphDocDialogs(); }},
    };
    return rows;
}

TEST(ProgramComposition, InstallsEveryHostTheLowerLayersReachUpThrough)
{
    std::vector<std::function<void()>> restore;
    for (const HostRow& row : Hosts()) {
        restore.push_back(row.empty());
        EXPECT_THROW(row.reach(), std::logic_error) << row.name << " answers without a host";
    }

    ComposeProgram();
    for (const HostRow& row : Hosts())
        EXPECT_NO_THROW(row.reach()) << row.name;
    // Data documents reach the application's documents through the
    // program's one host, whichever application object runs.
    EXPECT_EQ(&DataDocHost(), &CAppDataDocHost::Program());

    for (const auto& back : restore)
        back();
}

} // namespace
