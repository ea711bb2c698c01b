// tamur_bench.cpp: the Tamur engine over a 1000 x 1000 landscape with four
// species (a herb, a shrub, a tree and a pine, with varying traits, spread
// and seeds) for 100 years: cell-years per second, peak memory, and what the
// landscape holds at the end. A 200 x 200 landscape over 20 years serves for
// quick comparisons. The same runs with a fire regime (a fire in a year of
// three, started where fuel lies, spreading by fuel under wind) show what the
// fires add; a single fire crossing landscapes of growing side shows the cost
// of spread per cell reached.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "engine/landscape.h"

using namespace zarn::tamur;

namespace {

Species BenchSpecies(int i) {
    Species s;
    const char* names[4] = {"grass", "broom", "oak", "pine"};
    s.name = names[i];
    s.lifeForm = uint8_t(i);
    s.shadeTolerance = uint8_t(1 + i % 3);
    s.maxAge = uint16_t(8 + 30 * i);
    s.maxAgeSd = s.maxAge * 0.1;
    s.matureAge = uint16_t(2 + 4 * i);
    s.matureAgeSd = s.matureAge * 0.1;
    s.seedLongevity = uint16_t(2 + i);
    s.seedLongevitySd = 0.5;
    s.radialGrowth = uint16_t(4 - i);
    s.radialGrowthSd = 1;
    s.dispersalK = 2;
    s.fecundity = uint8_t(1 + i % 3);
    s.shortDispersal = 3;
    s.mediumDispersal = 2;
    s.longDispersal = 1;
    s.limit1 = 10;
    s.limit2 = 30 + 20 * i;
    s.windFraction = i == 3 ? 0.5 : 0;
    s.recruiter = uint8_t(i);
    s.resprouter = uint8_t(3 - i);
    s.fuel = uint8_t(3 + 2 * i);
    s.fuelSd = 1;
    s.DeriveAgeThirds();
    return s;
}

std::unique_ptr<Landscape> BenchLandscape(int32_t side) {
    auto l = std::make_unique<Landscape>(side, side, 10, 100, 20, 1, 2);
    for (int i = 0; i < 4; ++i) l->AddSpecies(BenchSpecies(i));
    l->rng.set_state(20261213);
    // A fifth of the cells hold a plant of some species at some age.
    for (int32_t x = 0; x < side; ++x)
        for (int32_t y = 0; y < side; ++y) {
            const int32_t pick = l->rng.Below(20);
            if (pick < 4) l->SetPlant(x, y, pick + 1, 1 + l->rng.Below(l->species(pick + 1).maxAge));
        }
    return l;
}

long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Disturbance FireRegime() {
    Disturbance d;
    d.timeType = TimeType::Random;
    d.probability = 0.33;
    d.first = 0;
    d.spaceType = SpaceType::Fuel;
    d.starts = 5;
    d.propagation = Propagation::Fuel;
    return d;
}

void BM_TamurYears(benchmark::State& state) {
    const auto side = int32_t(state.range(0));
    const auto years = int32_t(state.range(1));
    const bool fires = state.range(2) != 0;
    int64_t cohorts = 0, vegetated = 0, burnt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto l = BenchLandscape(side);
        if (fires) l->AddDisturbance(FireRegime());
        l->nyears = years;
        l->step = 10;
        l->ConfigureOutputs('b');
        state.ResumeTiming();
        burnt = 0;
        l->RunYears(false, [&burnt, &l](int32_t, int32_t, int32_t) {
            burnt += l->burntThisYear;
            return true;
        });
        benchmark::DoNotOptimize(l->summary.cells().data());
        state.PauseTiming();
        l->CountSpecies();
        cohorts = l->counts()[0].cohorts;
        vegetated = l->counts()[0].immature + l->counts()[0].mature;
        state.counters["seed_pool_capacity"] = double(l->poolCapacity());
        state.ResumeTiming();
    }
    const double cellYears = double(side) * side * years;
    state.counters["cell_years_per_s"] =
        benchmark::Counter(cellYears * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_memory_MiB"] = double(PeakMemoryKiB()) / 1024;
    state.counters["cohorts_at_end"] = double(cohorts);
    state.counters["vegetated_at_end"] = double(vegetated);
    state.counters["burnt_share_per_year"] = double(burnt) / (double(side) * side * years);
}

BENCHMARK(BM_TamurYears)
    ->ArgNames({"side", "years", "fires"})
    ->Args({200, 20, 0})
    ->Args({200, 20, 1})
    ->Args({1000, 100, 0})
    ->Args({1000, 100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One fire from the middle of a landscape covered by mature plants, spreading
// to every neighbour: the time per burnt cell stays the same as the side grows
// (up to the caches: a landscape of 1000 x 1000 no longer fits them).
void BM_TamurFireCrossing(benchmark::State& state) {
    const auto side = int32_t(state.range(0));
    int64_t burnt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto l = std::make_unique<Landscape>(side, side, 10, 100, 0, 0, 0);
        Species shrub = BenchSpecies(1);
        shrub.recruiter = 0;  // the spread alone: no seed cohorts left by the fire
        l->AddSpecies(shrub);
        l->rng.set_state(7);
        for (int32_t x = 0; x < side; ++x)
            for (int32_t y = 0; y < side; ++y) l->SetPlant(x, y, 1, 100);
        Disturbance d;
        d.timeType = TimeType::Random;
        d.probability = 1;
        d.first = 0;
        d.spaceType = SpaceType::Systematic;
        d.locations = {{double(side / 2), double(side / 2)}};
        d.propagation = Propagation::Probability;
        d.propagationValue = 1;
        state.ResumeTiming();
        l->DisturbanceYear(d);
        burnt += l->burntThisYear;
    }
    state.counters["burnt_cells_per_s"] = benchmark::Counter(double(burnt), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TamurFireCrossing)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
