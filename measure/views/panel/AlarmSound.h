#pragma once

// The program's alarm sound, which the alarm window raises to the highest
// level it shows and the panel resets and plays. The program installs it
// at start-up (fw::Install<IAlarmSound>); AlarmSound() before that throws
// naming it.

#include <cstdint>

struct IAlarmSound {
    virtual ~IAlarmSound() = default;
    virtual void Raise(int16_t level) = 0;
    virtual void Reset() = 0;
    virtual void Play() = 0;
};

IAlarmSound& AlarmSound();
