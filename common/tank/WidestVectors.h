#pragma once

// The loops that go through every value of a long channel at an open (the
// extremes of its leaves, the sum of its time axis) have a third build on
// 512-bit vectors, for processors with AVX-512. It gives the same results
// as the wide build, and runs only where that one may, so that the tests
// that switch the wide build off check the 128-bit one.
bool WidestVectorsUsable();

// False keeps those loops to the wide build (so that tests compare them).
void AllowWidestVectors(bool allowed);
