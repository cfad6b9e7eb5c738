/*
 * Fetches the installed alarm sound anew on every call.
 */
#include "measure/views/panel/AlarmSound.h"

#include "framework/core/ServiceSlot.h"

IAlarmSound& AlarmSound()
{
    return fw::Required<IAlarmSound>("the alarm sound");
}
