// stats.h: running sums behind the summary statistics, and the "%f" form of
// numbers in labels and messages.
#pragma once

#include <cstdint>
#include <string>

namespace zarn {

// Count, sum and sum of squares of a stream of cells, with their extremes.
struct RunningSums {
    double n = 0, sum = 0, squares = 0, max = 0, min = 0;

    // Adds count contiguous cells in order; the first cell ever added starts
    // max and min.
    void Add(const double* cells, int64_t count);
    double Mean() const { return sum / n; }
    double Sd() const { return SampleSd(n, sum, squares); }

    // sqrt(max(0, Q - S^2/n) / (n - 1)); 0 below two values.
    static double SampleSd(double n, double s, double q);
};

// "%f": six decimals with a point, whatever the locale.
std::string FormatFixed(double x);

}  // namespace zarn
