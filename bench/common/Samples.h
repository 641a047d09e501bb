#pragma once

#include <vector>

// What the end-to-end benchmarks print of a case's samples.
namespace BenchSamples {

struct Summary final {
    double median = 0;
    double min = 0;
};

// The median (of the middle two for an even count) and the minimum; samples
// must not be empty.
Summary summarise(std::vector<double> samples);

} // namespace BenchSamples
