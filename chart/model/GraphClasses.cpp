/*
 * Hands the run-time class of each storable graph class to the framework in one loop over a
 * constant table, so a further storable class needs its own entry there and its header included
 * here.
 */
#include "chart/model/GraphClasses.h"

#include "chart/model/GraphDataTankAr.h"
#include "chart/model/GraphDraw.h"
#include "chart/model/GraphPageParam.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/GraphSetting.h"
#include "chart/model/KivGraphDraw.h"
#include "framework/core/StartUpCode.h"

FW_START_UP_CODE void RegisterGraphClasses()
{
    static const fw::CRuntimeClass* const kClasses[] = {
        FW_RUNTIME_CLASS(CGraphSetting),
        FW_RUNTIME_CLASS(CGraphDraw),
        FW_RUNTIME_CLASS(CKivGraphDraw),
        FW_RUNTIME_CLASS(CGraphPageParam),
        FW_RUNTIME_CLASS(CGraphParamArray),
        FW_RUNTIME_CLASS(CGraphDataTankAr),
    };
    for (const auto* cls : kClasses)
        fw::RegisterClass(cls);
}
