/*
 * Looks up the installed settings at each call and returns them by reference.
 */
#include "measure/views/panel/ProgramPanelSettings.h"

#include "framework/core/ServiceSlot.h"

CProgramPanelSettings& ProgramPanelSettings()
{
    return fw::Required<CProgramPanelSettings>("the program's panel settings");
}
