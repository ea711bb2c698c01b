// pattern_topo_bench.cpp: pattern generators and Cressman interpolation on large grids.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "analysis/topo.h"
#include "interp/context.h"
#include "library/pattern_function.h"
#include "library/random.h"

using namespace zarn;

namespace {

// Each pass fills the whole 2000 x 2000 matrix in place, so items processed is 4,000,000 cells per
// iteration.
void BM_PatternRand(benchmark::State& state) {
    Context ctx;
    Matrix m(2000, 2000);
    PatternJob job;
    job.target = &m;
    // Selections are 1-based and inclusive at both ends: rows 1 to 2000 and columns 1 to 2000
    // cover every cell.
    job.sel = {1, 2000, 1, 2000};
    job.number = 1;
    job.parNumber = 0.3;
    for (auto _ : state) {
        RunPattern(ctx, PatternMethod::Rand, job);
        benchmark::DoNotOptimize(m.data());
    }
    state.SetItemsProcessed(state.iterations() * m.count());
}
BENCHMARK(BM_PatternRand)->Unit(benchmark::kMillisecond);

void BM_PatternHier(benchmark::State& state) {
    Context ctx;
    Matrix m(2000, 2000);
    // The nine values fill the 3 x 3 parameter matrix in storage order, and parSel names all of
    // it.
    const double levels[] = {4, 4, 0.8, 5, 5, 0.6, 10, 10, 0.5};
    Matrix par(3, 3);
    std::copy(levels, levels + 9, par.data());
    PatternJob job;
    job.target = &m;
    job.sel = {1, 2000, 1, 2000};
    job.number = 1;
    job.par = &par;
    job.parSel = {1, 3, 1, 3};
    for (auto _ : state) {
        RunPattern(ctx, PatternMethod::Hier, job);
        benchmark::DoNotOptimize(m.data());
    }
}
BENCHMARK(BM_PatternHier)->Unit(benchmark::kMillisecond);

void BM_Topo(benchmark::State& state) {
    const int32_t side = 1000, count = int32_t(state.range(0));
    Matrix obs(count, 4);
    uint32_t seed = 4;
    // The seed chain starts at 4, so each run draws the same observations: columns 1 to 3 get side
    // times a seed fraction, and column 4 is 40.
    for (int32_t k = 1; k <= count; ++k) {
        for (int32_t c = 1; c <= 3; ++c) {
            seed = NextSeed(seed);
            obs.at(k, c) = side * SeedFraction(seed);
        }
        obs.at(k, 4) = 40;
    }
    for (auto _ : state) {
        // Interpolates all count rows onto a fresh side x side grid on each pass.
        auto g = CressmanInterpolation(obs, {1, count, 1, 4}, side, side);
        benchmark::DoNotOptimize(g->data());
    }
}
BENCHMARK(BM_Topo)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
