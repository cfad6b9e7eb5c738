/*
 * Looks the installed bar up anew at each call, keeping no copy.
 */
#include "measure/views/panel/MeasureBar.h"

#include "framework/core/ServiceSlot.h"

IMeasureBar& MeasureBar()
{
    return fw::Required<IMeasureBar>("the main frame's measurement bar");
}
