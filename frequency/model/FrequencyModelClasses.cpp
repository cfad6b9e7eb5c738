/*
 * Registers the analysis class and its array class with the framework, from a function marked as
 * start-up code.
 */
#include "frequency/model/FrequencyModelClasses.h"

#include "framework/core/StartUpCode.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistCountObj.h"

FW_START_UP_CODE void RegisterFrequencyModelClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CHistCountObj));
    fw::RegisterClass(FW_RUNTIME_CLASS(CHistCountArray));
}
