/*
 * Looks up the installed services by interface type on each call.
 */
#include "project/views/pages/HistoryPageServices.h"

#include "framework/core/ServiceSlot.h"

IHistoryPageServices& HistoryPageServices()
{
    return fw::Required<IHistoryPageServices>("The history pages' services");
}
