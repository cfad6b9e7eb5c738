/*
 * Registers the data box and data document runtime classes with the framework at start-up.
 */
#include "data/model/DataClasses.h"

#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"
#include "framework/core/StartUpCode.h"

FW_START_UP_CODE void RegisterDataClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CKivDataBoxPropaty));
    fw::RegisterClass(FW_RUNTIME_CLASS(CKivDataDoc));
}
