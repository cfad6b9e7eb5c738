/*
 * Pauses the open panel's polling on construction and resumes it on destruction.
 */
#include "project/model/PanelPolling.h"

#include "project/model/ProjectPanel.h"

CPollingPause::CPollingPause() : m_panel(OpenPanel())
{
    if (m_panel)
        m_panel->PausePolling();
}

CPollingPause::~CPollingPause()
{
    // Comparing pointers first avoids calling a panel that has closed meanwhile.
    if (m_panel && m_panel == OpenPanel())
        m_panel->ResumePolling();
}
