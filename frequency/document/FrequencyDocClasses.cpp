/*
 * Hands the run-time class records of the histogram array and the histogram document to the
 * framework's registry.
 */
#include "frequency/document/FrequencyDocClasses.h"

#include "framework/core/StartUpCode.h"
#include "frequency/document/HistDataBoxArray.h"
#include "frequency/document/HistDoc.h"

FW_START_UP_CODE void RegisterFrequencyDocClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CHistDataBoxArray));
    fw::RegisterClass(FW_RUNTIME_CLASS(CHistDoc));
}
