/*
 * Each accessor fetches its reader through fw::Required on every call and returns a reference, so
 * callers test no pointer.
 */
#include "project/model/ProjectFileReaders.h"

#include "framework/core/ServiceSlot.h"
#include "frequency/model/HistFileAccess.h"
#include "project/model/DataHeaderReader.h"


IDataHeaderReader& DataHeaderReader()
{
    return fw::Required<IDataHeaderReader>("The data files' header reader");
}

IHistFileAccess& HistFileAccess()
{
    return fw::Required<IHistFileAccess>("The frequency-data files");
}
