#include "data/model/DataGraphAccess.h"

#include "docbase/doc/KivDocBase.h"
#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<IDataGraphAccess> =
    "without the charting engine a document has no time list graph to find";

CGraphTimeListObj* TimeListGraphOf(IGraphTimeList& list)
{
    IDataGraphAccess* access = fw::Optional<IDataGraphAccess>();
    return access ? access->TimeListGraph(list) : nullptr;
}

CGraphTimeListObj* DataTimeListGraph(CKivDocBase& doc)
{
    return TimeListGraphOf(doc.GetGraphTimeList());
}
