/*
 * Fetches the installed host on each call and keeps no pointer.
 */
#include "project/model/ProjectHost.h"

#include "framework/core/ServiceSlot.h"

IProjectHost& ProjectHost()
{
    return fw::Required<IProjectHost>("the project host");
}
