#pragma once

// The program's own monitor settings and panel type: what a new panel
// starts from and what the monitor settings command writes back. The
// program keeps them in its profile and installs them at start-up
// (fw::Install<CProgramPanelSettings>); ProgramPanelSettings() before that
// throws naming them.

#include "docbase/settings/MoniterPrf.h"
#include "measure/model/monitor/PanelPrf.h"

struct CProgramPanelSettings {
    CMoniterPrf monitor;
    CPanelPrf panel;
};

CProgramPanelSettings& ProgramPanelSettings();
