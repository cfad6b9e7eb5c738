/*
 * Registers two graph classes with the framework, which has to happen before either can be created
 * by name.
 */
#include "canvoicegps/model/CanGpsGraphClasses.h"

#include "canvoicegps/model/CanGraphTimeListObj.h"
#include "canvoicegps/model/GpsGraphDraw.h"
#include "framework/core/StartUpCode.h"

FW_START_UP_CODE void RegisterCanGpsGraphClasses()
{
    for (const fw::CRuntimeClass* cls :
         {FW_RUNTIME_CLASS(CGpsGraphDraw), FW_RUNTIME_CLASS(CCanGraphTimeListObj)})
        fw::RegisterClass(cls);
}
