/*
 * Walks a static table of runtime classes and registers each one with the framework; another
 * storable class joins the list by one more row there.
 */
#include "chart/model/ListGraphClasses.h"

#include "chart/model/GraphTimeListObj.h"
#include "chart/model/ListGraphDraw.h"
#include "framework/core/StartUpCode.h"

FW_START_UP_CODE void RegisterListGraphClasses()
{
    static const fw::CRuntimeClass* const kClasses[] = {
        FW_RUNTIME_CLASS(CListGraphDraw),
        FW_RUNTIME_CLASS(CGraphListObj),
        FW_RUNTIME_CLASS(CTimeListGraphDraw),
        FW_RUNTIME_CLASS(CGraphTimeListObj),
    };
    for (const auto* cls : kClasses)
        fw::RegisterClass(cls);
}
