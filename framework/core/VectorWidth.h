#pragma once

// Hot loops (spectra, the statistics of long channels, the dense columns of
// a line plot) come in two builds: one on the 128-bit vectors every x86-64
// processor has, and one on 256-bit vectors for processors with AVX2 and
// FMA, chosen at run time. Both builds give the same results; tests switch
// the wide one off to check that.

namespace fw {

// Whether the wide build may run: the processor has AVX2 and FMA and the
// wide build is allowed.
bool WideVectorsUsable();

// False keeps every hot loop to its 128-bit build (so that tests check both).
void AllowWideVectors(bool allowed);

} // namespace fw
