/*
 * Looks the graph archive up on every call and keeps no pointer.
 */
#include "project/model/GraphListArchive.h"

#include "framework/core/ServiceSlot.h"
#include "project/model/DataHeaderReader.h"

IGraphListArchive& GraphListArchive()
{
    return fw::Required<IGraphListArchive>("The documents' graph archive");
}
