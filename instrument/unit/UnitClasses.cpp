/*
 * Hands the run-time class of the base unit and of the unit families to the framework, so that
 * stored class names can be matched to classes. A further unit class that archives name needs its
 * own entry in the table.
 */
#include "instrument/unit/UnitClasses.h"

#include "framework/core/StartUpCode.h"
#include "instrument/unit/Kiv419Unit.h"
#include "instrument/unit/Kiv464Unit.h"
#include "instrument/unit/Kiv465Unit.h"
#include "instrument/unit/Kiv473Unit.h"
#include "instrument/unit/Kiv4GUnit.h"
#include "instrument/unit/KivVoltInUnit.h"
#include "instrument/unit/KivVoltOutUnit.h"

FW_START_UP_CODE void RegisterUnitClasses()
{
    // In the order the program registers them at start-up.
    static const fw::CRuntimeClass* const kClasses[] = {
        FW_RUNTIME_CLASS(CKivUnit),
        FW_RUNTIME_CLASS(CKivVoltOutUnit),
        FW_RUNTIME_CLASS(CKivInputUnit),
        FW_RUNTIME_CLASS(CKiv4GUnit),
        FW_RUNTIME_CLASS(CKivVoltInUnit),
        FW_RUNTIME_CLASS(CKiv123GUnit),
        FW_RUNTIME_CLASS(CKiv464Unit),
        FW_RUNTIME_CLASS(CKiv465Unit),
        FW_RUNTIME_CLASS(CKiv473Unit),
        FW_RUNTIME_CLASS(CKiv419Unit),
    };
    // Follows the table from the top, so CKivUnit is registered before the classes derived from
    // it.
    for (const auto* cls : kClasses)
        fw::RegisterClass(cls);
}
