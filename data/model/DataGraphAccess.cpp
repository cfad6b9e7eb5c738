#include "data/model/DataGraphAccess.h"

#include "docbase/doc/KivDocBase.h"
#include "framework/core/ServiceSlot.h"

IDataGraphAccess& DataGraphAccess()
{
    return fw::Required<IDataGraphAccess>("The data documents' graph access");
}

CGraphTimeListObj* DataTimeListGraph(CKivDocBase& doc)
{
    return DataGraphAccess().TimeListGraph(doc.GetGraphTimeList());
}
