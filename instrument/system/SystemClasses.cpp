/*
 * Enters five storable classes in the framework's class registry with one call each; a class
 * missing from this list would not be found by its name when a project file is read.
 */
#include "instrument/system/SystemClasses.h"

#include "framework/core/Object.h"
#include "framework/core/StartUpCode.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/system/MarkerList.h"

FW_START_UP_CODE void RegisterSystemClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CBoxArray));
    fw::RegisterClass(FW_RUNTIME_CLASS(CBoxPropaty));
    fw::RegisterClass(FW_RUNTIME_CLASS(CDataPropaty));
    fw::RegisterClass(FW_RUNTIME_CLASS(CMarkerObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CVoiceMarkerObj));
}
