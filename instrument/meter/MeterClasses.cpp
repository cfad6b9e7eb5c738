/*
 * Hands the runtime class of CKivMeter to the framework's class registry.
 */
#include "instrument/meter/MeterClasses.h"

#include "framework/core/StartUpCode.h"
#include "instrument/meter/KivMeter.h"

FW_START_UP_CODE void RegisterMeterClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CKivMeter));
}
