#pragma once

// The line plot's device rounding, inline where every point of a long
// series passes: GrRound for coordinates already checked to lie in the
// 16-bit range, where the conversion truncates as std::trunc does.

#ifdef __SSE2__
#include <emmintrin.h>
#endif

inline int RoundDevice(double x)
{
    const int whole = static_cast<int>(x);
    return whole + (x - whole > 0.49999999 ? 1 : 0);
}

inline bool InDeviceRange(double v) { return v >= -32768.0 && v <= 32767.0; }

// Two coordinates at once, in one 128-bit vector, with the same bits as
// one at a time: a dense column converts its extremes and its end values
// in pairs, and the conversions are most of its work.
typedef double tDevicePair __attribute__((vector_size(16)));
typedef int tRowPair __attribute__((vector_size(8)));

inline tRowPair RoundDevicePair(tDevicePair x)
{
    typedef long long tMask __attribute__((vector_size(16)));
    const tRowPair whole = __builtin_convertvector(x, tRowPair);
    const tMask up = (x - __builtin_convertvector(whole, tDevicePair)) > 0.49999999;
    return whole - __builtin_convertvector(up, tRowPair);
}

inline bool InDeviceRange(tDevicePair v)
{
#ifdef __SSE2__
    // Both lanes' answers in one move to an integer register.
    const __m128d in = _mm_and_pd(_mm_cmpge_pd(v, _mm_set1_pd(-32768.0)), _mm_cmple_pd(v, _mm_set1_pd(32767.0)));
    return _mm_movemask_pd(in) == 3;
#else
    return InDeviceRange(v[0]) && InDeviceRange(v[1]);
#endif
}
