/*
 * Looks up the installed option store at each call, caching nothing.
 */
#include "measure/views/panel/MeasureOptions.h"

#include "framework/core/ServiceSlot.h"

IMeasureOptionStore& MeasureOptionStore()
{
    return fw::Required<IMeasureOptionStore>("the measurement options");
}
