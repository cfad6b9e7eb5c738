/*
 * Enters six graph-page object classes in the framework's class registry, so each needs its header
 * included here.
 */
#include "graphdoc/model/objects/GraphObjectClasses.h"

#include "framework/core/StartUpCode.h"
#include "graphdoc/model/objects/DrawLegObj.h"
#include "graphdoc/model/objects/DrawMoniDataObj.h"
#include "graphdoc/model/objects/DrawPowLegObj.h"
#include "graphdoc/model/objects/DrawPowObj.h"
#include "graphdoc/model/objects/DrawRegressObj.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"

// The calls pass class information only; no graph object is created.
FW_START_UP_CODE void RegisterGraphObjectClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CDrawPowLegObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CDrawPowObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CDrawMoniDataObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CSimpleGraphObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CDrawRegressObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CDrawLegObj));
}
