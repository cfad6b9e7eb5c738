#pragma once

// The floor of a line drawn into pixel columns: each column's lowest and
// highest value over a plain array in memory, in eight lanes the compiler
// turns into vector registers (256 bits wide where the processor has
// AVX2). The columns are given by where each ends in the array, so that a
// caller over an X of its own finds them by a search in X and a caller over
// a time axis by a division.

#include <cstddef>
#include <span>
#include <vector>

namespace benchmain {

// low[c] and high[c] of ys[ends[c - 1], ends[c]) (from 0 for the first
// column); a column without values keeps its low above its high.
void ScanColumnExtremes(std::span<const float> ys, std::span<const size_t> ends, std::vector<float>& low,
                        std::vector<float>& high);

// Whether the processor runs the floors' loops built for AVX2.
bool Avx2Usable();

} // namespace benchmain
