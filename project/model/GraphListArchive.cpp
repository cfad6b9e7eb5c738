#include "project/model/GraphListArchive.h"

#include "framework/core/OptionalSlot.h"
#include "project/model/DataHeaderReader.h"

template <> constexpr const char* fw::kOptionalSlot<IGraphListArchive> =
    "without the charting engine a file's graph bytes are kept as they came";

IGraphListArchive* GraphListArchive()
{
    return fw::Optional<IGraphListArchive>();
}
