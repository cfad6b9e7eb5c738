/*
 * Registers the graph-page and chart classes through their own functions, then adds the graph
 * document and its three drawing objects, so that one call covers everything a page can hold.
 */
#include "graphdoc/model/GraphDocClasses.h"

#include "chart/model/ChartClasses.h"
#include "docbase/graphpage/GraphPageClasses.h"
#include "framework/core/StartUpCode.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphViewDoc.h"

FW_START_UP_CODE void RegisterGraphDocClasses()
{
    RegisterGraphPageClasses();
    RegisterChartClasses();
    fw::RegisterClass(FW_RUNTIME_CLASS(CGraphViewDoc));
    fw::RegisterClass(FW_RUNTIME_CLASS(CDrawMeasObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CDrawGraphObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CDrawTextObj));
}
