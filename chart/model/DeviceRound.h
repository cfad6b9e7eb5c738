#pragma once

// The line plot's device rounding, inline where every point of a long
// series passes: GrRound for coordinates already checked to lie in the
// 16-bit range, where the conversion truncates as std::trunc does.

inline int RoundDevice(double x)
{
    const int whole = static_cast<int>(x);
    return whole + (x - whole > 0.49999999 ? 1 : 0);
}

inline bool InDeviceRange(double v) { return v >= -32768.0 && v <= 32767.0; }
