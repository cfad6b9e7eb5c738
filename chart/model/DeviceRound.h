#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// Any number of lanes: rows, masks and values are vectors of as many
// lanes. Taken by reference, so that a build without 256-bit registers
// passes no such vector by value.
template <class tRows, class tMask, class tValues>
inline tRows RoundDeviceLanes(const tValues& x)
{
    const tRows whole = __builtin_convertvector(x, tRows);
    const tMask up = (x - __builtin_convertvector(whole, tValues)) > 0.49999999;
    return whole - __builtin_convertvector(up, tRows);
}

inline tRowPair RoundDevicePair(tDevicePair x) { return RoundDeviceLanes<tRowPair, tDeviceMask>(x); }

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
// the same bits as RoundDevicePair lane by lane.
typedef double tDeviceQuad __attribute__((vector_size(32)));
typedef int tRowQuad __attribute__((vector_size(16)));
typedef long tDeviceQuadMask __attribute__((vector_size(32)));

inline tRowQuad RoundDeviceQuad(const tDeviceQuad& x) { return RoundDeviceLanes<tRowQuad, tDeviceQuadMask>(x); }

// Whether all four lanes lie in the device range.
inline bool InDeviceRange(const tDeviceQuad& v)
{
    const tDeviceQuadMask m = (v >= -32768.0) & (v <= 32767.0);
    return (m[0] & m[1] & m[2] & m[3]) != 0;
}

// Whether device X `x` rounds to pixel column `column`.
inline bool InColumn(double x, int column) { return InDeviceRange(x) && RoundDevice(x) == column; }

// Pixel columns a drawing moves from the last stay where the device rounding is a plain rounding and far
// inside the 16-bit range.
inline constexpr int kMovedColumnLow = 0;
inline constexpr int kMovedColumnHigh = 32000;
// Beyond the drift worked out from the two mappings, for the rounding of
// the device conversions themselves (a few units in the last place of
// values below 2^15).
inline constexpr double kConversionSlack = 1e-9;

// How far device X `x` lies inside pixel column `column` (at least 0):
// the rounding takes (column - 0.50000001, column + 0.49999999].
inline double InsideColumn(double x, int column)
{
    const double d = x - column;
    return std::max(std::min(d + 0.50000001, 0.49999999 - d), 0.0);
}

// How far device X `x` lies outside pixel column `column` (0 inside it).
inline double OutsideColumn(double x, int column)
{
    const double d = x - column;
    return std::max(std::max(-0.50000001 - d, d - 0.49999999), 0.0);
}

// The first index from `position` on, before `end` (else `end`), whose
// device X (`deviceX` of the index, only growing or only falling with it,
// so that a column's indexes follow one another) lies outside pixel column
// `column`: `position` itself where it lies outside (X that fell behind
// the column and grows into it again), else from `guess` a widening step,
// on while the guess lies in the column and back while it does not, then
// halving pin it between an index inside and the next outside.
template <class DeviceX>
int64_t ColumnEnd(const DeviceX& deviceX, int64_t position, int64_t guess, int64_t end, int column)
{
    auto inColumn = [&](int64_t q) { return q < end && InColumn(deviceX(q), column); };
    if (!inColumn(position))
        return position;
    int64_t inside = position - 1, outside = guess;
    if (inColumn(guess)) {
        inside = guess;
        for (int64_t step = 1;; step *= 2) {
            outside = std::min(inside + step, end);
            if (!inColumn(outside))
                break;
            inside = outside;
        }
    } else {
        for (int64_t step = 1;; step *= 2) {
            const int64_t q = std::max(outside - step, position - 1);
            if (q < position || inColumn(q)) {
                inside = q;
                break;
            }
            outside = q;
        }
    }
    while (outside - inside > 1) {
        const int64_t middle = inside + (outside - inside) / 2;
        (inColumn(middle) ? inside : outside) = middle;
    }
    return outside;
}

// ColumnEnd over an axis whose device X goes by about `axis.perPoint`
// from one point to the next (`axis.DeviceX` of a position), guessed from
// the column's edge.
template <class Axis> int64_t AxisColumnEnd(const Axis& axis, int64_t position, int64_t end, int column)
{
    const double edge = axis.perPoint > 0 ? column + 0.5 : column - 0.5;
    double ahead = (edge - axis.DeviceX(position)) / axis.perPoint;
    ahead = std::isfinite(ahead) ? std::clamp(std::ceil(ahead), 0.0, double(end - position)) : 0.0;
    const int64_t guess = position + static_cast<int64_t>(ahead);
    return ColumnEnd([&axis](int64_t q) { return axis.DeviceX(q); }, position, guess, end, column);
}
