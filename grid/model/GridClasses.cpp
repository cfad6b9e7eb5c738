/*
 * Hands the run-time classes of the three size arrays, the pane style, the job and the grid style
 * to the framework's class registry in one start-up function.
 */
#include "grid/model/GridClasses.h"

#include "framework/core/StartUpCode.h"
#include "grid/model/GridArray.h"
#include "grid/model/GridJob.h"
#include "grid/model/GridStyle.h"
#include "grid/model/PaneStyle.h"

FW_START_UP_CODE void RegisterGridClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CZELGridArray));
    fw::RegisterClass(FW_RUNTIME_CLASS(CZELGridRealArray));
    fw::RegisterClass(FW_RUNTIME_CLASS(CZELGridSameArray));
    fw::RegisterClass(FW_RUNTIME_CLASS(CZELPaneStyle));
    fw::RegisterClass(FW_RUNTIME_CLASS(CGridJob));
    fw::RegisterClass(FW_RUNTIME_CLASS(CZELGridStyle));
}
