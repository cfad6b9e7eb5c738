/*
 * Looks up the installed link at each call, keeping no pointer here.
 */
#include "measure/views/panel/MeasureLink.h"

#include "framework/core/ServiceSlot.h"

IMeasureLink& MeasureLink()
{
    return fw::Required<IMeasureLink>("the measurement link");
}
