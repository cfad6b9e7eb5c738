/*
 * Keeps one non-owning pointer to the open panel; a closing panel clears it only if it is still
 * its own.
 */
#include "project/model/ProjectPanel.h"

namespace {

IProjectPanel* g_openPanel = nullptr;

} // namespace

IProjectPanel* OpenPanel()
{
    return g_openPanel;
}

void SetOpenPanel(IProjectPanel& panel)
{
    g_openPanel = &panel;
}

void ClearOpenPanel(const IProjectPanel& panel)
{
    if (g_openPanel == &panel)
        g_openPanel = nullptr;
}
