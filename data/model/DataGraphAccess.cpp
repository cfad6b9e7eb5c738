/*
 * Finds the engine's graph behind a document's list by a checked downcast; the list keeps
 * ownership of it.
 */
#include "data/model/DataGraphAccess.h"

#include "data/model/ChartGraphLists.h"
#include "docbase/doc/KivDocBase.h"

CGraphTimeListObj* TimeListGraphOf(IGraphTimeList& list)
{
    auto* chart = dynamic_cast<CChartGraphTimeList*>(&list);
    return chart ? &chart->Graph() : nullptr;
}

CGraphTimeListObj* DataTimeListGraph(CKivDocBase& doc)
{
    return TimeListGraphOf(doc.GetGraphTimeList());
}
