/*
 * Registers five run-time classes with the framework, one call each, so that a link or record can
 * be created by class name; it must run before the first such creation.
 */
#include "instrument/LinkClasses.h"

#include "framework/core/StartUpCode.h"
#include "instrument/Kiv406UsbInterface.h"
#include "instrument/KivUnitTypes.h"
#include "instrument/MeterInterface.h"
#include "instrument/MeterSocket.h"
#include "instrument/ZELMeter.h"

FW_START_UP_CODE void RegisterLinkClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CMeterInterface));
    fw::RegisterClass(FW_RUNTIME_CLASS(CMeterSocket));
    fw::RegisterClass(FW_RUNTIME_CLASS(CKiv406UsbInterface));
    fw::RegisterClass(FW_RUNTIME_CLASS(CZELMeter));
    fw::RegisterClass(FW_RUNTIME_CLASS(CKivUnitTypes));
}
