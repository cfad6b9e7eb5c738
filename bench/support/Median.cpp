/*
 * Reduces benchmark samples to their median, sorting its own copy so that the caller's order
 * survives.
 */
#include "bench/support/Median.h"

#include <algorithm>

namespace benchmain {

double Median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

double MedianRatio(const std::vector<double>& over, const std::vector<double>& under)
{
    return Median(over) / std::max(Median(under), 1e-9);
}

} // namespace benchmain
