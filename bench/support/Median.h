#pragma once

// The median of a benchmark's samples; 0 for none.

#include <vector>

namespace benchmain {

double Median(std::vector<double> samples);
// Median(over) / Median(under), an empty or zero divisor counting as 1e-9.
double MedianRatio(const std::vector<double>& over, const std::vector<double>& under);

} // namespace benchmain
