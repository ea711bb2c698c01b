// autocorrelation.h: Autocorrelation, global spatial autocorrelation of grids
// and scattered points: join counts, Moran's I and Geary's C with their moments
// under normality and randomisation, and permutation tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/neighbour_rule.h"
#include "analysis/progress.h"
#include "values/random_stream.h"
#include "values/matrix.h"

namespace zarn {

// Sums of the neighbour counts d_i over the cells of a grid (D1 = sum d_i,
// D2 = sum d_i^2), in closed form.
struct DegreeSums {
    double d1 = 0, d2 = 0;
};
DegreeSums GridDegreeSums(int64_t rows, int64_t cols, NeighbourRule rule);

// What Moran's I and Geary's C are computed from (binary symmetric weights).
struct MoranGearyInput {
    double n = 0;
    double s0 = 0, s1 = 0, s2 = 0;  // weight sums
    double q = 0;                    // sum of (x - mean)^2
    double b2 = 0;                   // kurtosis n sum (x - mean)^4 / Q^2
    double a = 0;                    // sum over ordered neighbour pairs of (x_i - mean)(x_j - mean)
    double b = 0;                    // sum over ordered neighbour pairs of (x_i - x_j)^2
};

// The statistic record of one evaluation.
struct MoranGearyStatistics {
    double i = 0, varNormalI = 0, zNormalI = 0, varRandI = 0, zRandI = 0;
    double c = 0, varNormalC = 0, zNormalC = 0, varRandC = 0, zRandC = 0;
};

// Cliff and Ord's moments. Degenerate input gives infinities or NaN (and raises
// the floating-point flags); the callers decide what a fault means.
MoranGearyStatistics ComputeMoranGeary(const MoranGearyInput& in);
// The statistics alone, for permuted sums a (of A) and b (of B).
double MoranI(const MoranGearyInput& in, double a);
double GearyC(const MoranGearyInput& in, double b);

class Autocorrelation {
public:
    // Draws continue the generator whose state is `seed`. The progress sink
    // gets a status text such as "Perm.:2000, Lag:3" every 1000 permutations,
    // and the share of the permutations done; it may stop the work (WorkStopped).
    explicit Autocorrelation(uint32_t& seed, ProgressSink* progress = nullptr)
        : random_(seed), meter_(progress) {}

    // Whether join counts could be computed: not with a single class, nor with a class of one cell.
    enum class JoinResult { Done, OneClass, SmallClass };

    // Join counts of the truncated cells of the whole grid: the "jc" table and,
    // with show and nsim > 0, the "permsummary" table. Faults raise Fault.
    JoinResult JoinCount(const Matrix& grid, NeighbourRule rule, int32_t nsim, bool show,
                  std::unique_ptr<Matrix>& table, std::unique_ptr<Matrix>& perm);

    // Moran and Geary on the whole grid; false when all cells are equal. perm is
    // set with show and nsim > 0. Faults raise Fault.
    bool MoranGearyGrid(const Matrix& grid, NeighbourRule rule, int32_t nsim, bool show,
                        std::unique_ptr<Matrix>& moran, std::unique_ptr<Matrix>& geary,
                        std::unique_ptr<Matrix>& perm);

    // Moran and Geary on the rows (x, y, z) of `points` for distance bands
    // k = 1..lags of width step; false when all z are equal. A lag whose
    // statistics fail keeps a zero row and is listed in warning (null when none
    // failed).
    bool MoranGearyPoints(const Matrix& points, int32_t lags, double step, bool cumulative,
                          int32_t nsim, bool show, std::unique_ptr<Matrix>& moran,
                          std::unique_ptr<Matrix>& geary, std::unique_ptr<Matrix>& perm,
                          std::unique_ptr<StringMatrix>& warning);

    // A fresh uniform shuffle of the cells (row-major), or of column 3 of a point table.
    std::unique_ptr<Matrix> ShuffleGrid(const Matrix& grid);
    std::unique_ptr<Matrix> ShufflePoints(const Matrix& points);

    // The record of the last evaluation (the last lag for points).
    const MoranGearyStatistics& last() const { return last_; }

private:
    void Progress(const char* head, int32_t permutation, int32_t lag = 0);

    RandomStream random_;
    ProgressMeter meter_;
    MoranGearyStatistics last_;
};

}  // namespace zarn
