// autocor_bench.cpp: join counts and Moran and Geary with permutation tests on large grids and point sets.
#include <benchmark/benchmark.h>

#include "analysis/autocorrelation.h"
#include "interp/context.h"
#include "library/random.h"

using namespace zarn;

namespace {

// A smooth field plus noise, so the statistics are not trivial.
std::unique_ptr<Matrix> Field(int32_t rows, int32_t cols, uint32_t seed, double classes = 0) {
    // Rows and columns run from 1. With `classes` set, a value of 3.7 and 5 classes gives int(3.7
    // * 5 / 5) = class 3.
    auto m = std::make_unique<Matrix>(rows, cols);
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= cols; ++c) {
            // Each cell advances the seed, so one starting seed always gives the same field.
            seed = NextSeed(seed);
            const double v = (r + c) / double(rows + cols) * 4 + SeedFraction(seed);
            m->at(r, c) = classes > 0 ? double(int(v * classes / 5)) : v;
        }
    return m;
}

void BM_AutocorMg(benchmark::State& state) {
    const int32_t side = int32_t(state.range(0)), nsim = int32_t(state.range(1));
    // The grid is built once, outside the timed loop, so only the analysis is measured.
    auto grid = Field(side, side, 1);
    Context ctx;
    for (auto _ : state) {
        std::unique_ptr<Matrix> moran, geary, perm;
        // A new Autocorrelation is built each iteration from the context's seed.
        Autocorrelation(ctx.randSeed).MoranGearyGrid(*grid, NeighbourRule::Queen, nsim, true, moran, geary, perm);
        benchmark::DoNotOptimize(moran->data());
    }
}
// A 1000 x 1000 grid, first with no simulations, then with 99.
BENCHMARK(BM_AutocorMg)->Args({1000, 0})->Args({1000, 99})->Unit(benchmark::kMillisecond);

void BM_AutocorJc(benchmark::State& state) {
    const int32_t side = int32_t(state.range(0)), nsim = int32_t(state.range(1));
    // Five classes give whole-number cell values, as join counts need.
    auto grid = Field(side, side, 2, 5);
    Context ctx;
    for (auto _ : state) {
        std::unique_ptr<Matrix> table, perm;
        Autocorrelation(ctx.randSeed).JoinCount(*grid, NeighbourRule::Queen, nsim, true, table, perm);
        benchmark::DoNotOptimize(table->data());
    }
}
BENCHMARK(BM_AutocorJc)->Args({1000, 0})->Args({1000, 99})->Unit(benchmark::kMillisecond);

void BM_AutocorMgxyz(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0)), nsim = int32_t(state.range(1));
    const bool cumulative = state.range(2) != 0;
    Matrix points(n, 3);
    uint32_t seed = 9;
    // Columns 1 and 2 are coordinates from 0 to 100 times the seed fraction.
    for (int32_t k = 1; k <= n; ++k) {
        for (int32_t c = 1; c <= 2; ++c) {
            seed = NextSeed(seed);
            points.at(k, c) = 100 * SeedFraction(seed);
        }
        seed = NextSeed(seed);
        // The value follows the x coordinate plus noise, so the points carry a spatial trend.
        points.at(k, 3) = points.at(k, 1) / 10 + SeedFraction(seed);
    }
    Context ctx;
    for (auto _ : state) {
        std::unique_ptr<Matrix> moran, geary, perm;
        std::unique_ptr<StringMatrix> warning;
        Autocorrelation(ctx.randSeed).MoranGearyPoints(points, 10, 10, cumulative, nsim, true, moran, geary, perm, warning);
        benchmark::DoNotOptimize(moran->data());
    }
}
// The third argument 1 sets `cumulative`.
BENCHMARK(BM_AutocorMgxyz)->Args({2000, 0, 0})->Args({2000, 99, 0})->Args({2000, 99, 1})->Unit(benchmark::kMillisecond);

}  // namespace
