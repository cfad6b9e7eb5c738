#pragma once

// The median of a benchmark's samples; 0 for none.

#include <vector>

namespace benchmain {

double Median(std::vector<double> samples);

} // namespace benchmain
