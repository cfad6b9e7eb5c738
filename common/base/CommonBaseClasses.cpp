/*
 * Registers the exception class and the two array classes with the framework from a function
 * marked as start-up code.
 */
#include "common/base/CommonBaseClasses.h"

#include "common/base/ZELObArray.h"
#include "common/base/ZELPtrArray.h"
#include "common/base/ZelException.h"
#include "framework/core/StartUpCode.h"

FW_START_UP_CODE void RegisterCommonBaseClasses()
{
    fw::RegisterClass(FW_RUNTIME_CLASS(CZelException));
    fw::RegisterClass(FW_RUNTIME_CLASS(CZELObArray));
    fw::RegisterClass(FW_RUNTIME_CLASS(CZELPtrArray));
}
