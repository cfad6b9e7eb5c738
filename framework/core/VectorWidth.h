#pragma once

// Hot loops (spectra, the statistics of long channels, the dense columns of
// a line plot) come in two builds: one on the 128-bit vectors every x86-64
// processor has, and one on 256-bit vectors for processors with AVX2 and
// FMA, chosen at run time. Both builds give the same results; tests switch
// the wide one off to check that.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace fw {

// Whether the wide build may run: the processor has AVX2 and FMA and the
// wide build is allowed.
bool WideVectorsUsable();

// False keeps every hot loop to its 128-bit build (so that tests check both).
void AllowWideVectors(bool allowed);

// A few loops that go through every value of a long channel (the extremes
// of its leaves, the sum of its time axis) have a third build on 512-bit
// vectors, for processors with AVX-512. It gives the same results as the
// wide build and runs only where that one may, so that the tests that
// switch the wide build off check the 128-bit one.
bool WidestVectorsUsable();

// False keeps those loops to the wide build (so that tests compare them).
void AllowWidestVectors(bool allowed);

// The bytes of a vector in the 128-bit build and in the wide one.
template <bool Wide> constexpr int kVectorBytes = Wide ? 32 : 16;

// The lane indexes of a shuffle of values of `Size` bytes, and the lanes
// a comparison of such values gives.
template <size_t Size> using tLaneIndex =
    std::conditional_t<Size == 1, int8_t, std::conditional_t<Size == 2, int16_t, std::conditional_t<Size == 4, int32_t, int64_t>>>;

} // namespace fw
