/*
 * Sorts its own copy of the samples once and reads both figures from it.
 */
#include "Samples.h"

#include <algorithm>
#include <cstddef>

namespace BenchSamples {

Summary summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // Samples 1, 2, 4, 9 give (2 + 4) / 2 = 3.
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front()};
}

} // namespace BenchSamples
