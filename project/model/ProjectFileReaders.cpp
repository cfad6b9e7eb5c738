#include "project/model/ProjectFileReaders.h"

#include "framework/core/OptionalSlot.h"
#include "frequency/model/HistFileAccess.h"
#include "project/model/DataHeaderReader.h"

template <> constexpr const char* fw::kOptionalSlot<IDataHeaderReader> =
    "a project model used without the data documents finds no data files in its folder";

IDataHeaderReader* DataHeaderReader()
{
    return fw::Optional<IDataHeaderReader>();
}

IHistFileAccess& HistFileAccess()
{
    return fw::Required<IHistFileAccess>("The frequency-data files");
}
