#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The line plot's device rounding, inline where every point of a long
// series passes: GrRound for coordinates already checked to lie in the
// 16-bit range, where the conversion truncates as std::trunc does.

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
typedef long long tDeviceMask __attribute__((vector_size(16)));

inline tRowPair RoundDevicePair(tDevicePair x)
{
    const tRowPair whole = __builtin_convertvector(x, tRowPair);
    const tDeviceMask up = (x - __builtin_convertvector(whole, tDevicePair)) > 0.49999999;
    return whole - __builtin_convertvector(up, tRowPair);
}

// Whether both lanes of a comparison hold.
inline bool BothLanes(tDeviceMask m)
{
#ifdef __SSE2__
    // One move of the lanes' signs to an integer register.
    return _mm_movemask_pd(reinterpret_cast<__m128d>(m)) == 3;
#else
    return m[0] != 0 && m[1] != 0;
#endif
}

inline bool InDeviceRange(tDevicePair v) { return BothLanes((v >= -32768.0) & (v <= 32767.0)); }

// Four at once (a dense column's first, lowest, highest and last value):
// the same bits as RoundDevicePair lane by lane. Taken by reference, so
// that a build without 256-bit registers passes no such vector by value.
typedef double tDeviceQuad __attribute__((vector_size(32)));
typedef int tRowQuad __attribute__((vector_size(16)));
typedef long tDeviceQuadMask __attribute__((vector_size(32)));

inline tRowQuad RoundDeviceQuad(const tDeviceQuad& x)
{
    const tRowQuad whole = __builtin_convertvector(x, tRowQuad);
    const tDeviceQuadMask up = (x - __builtin_convertvector(whole, tDeviceQuad)) > 0.49999999;
    return whole - __builtin_convertvector(up, tRowQuad);
}
