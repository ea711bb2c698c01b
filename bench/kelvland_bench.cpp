// kelvland_bench.cpp: the KelvLand engine over a 500 x 500 landscape with five
// species that disperse seeds and grow sideways, for 100 years: cell-years
// per second, peak memory, and what the landscape holds at the end. A
// 200 x 200 landscape over 20 years serves for quick comparisons. The third
// argument, when not 0, adds a fuel-driven fire every that many years that
// may reach the whole landscape; two of the species resprout after it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "engine/model.h"
#include "../tests/kelvland/five_trees.h"

using namespace zarn::kelvland;

namespace {

// Five fires a year from random points, free to spread over every cell.
Disturbance Fire(int32_t period) {
    Disturbance d;
    d.time = TimeType::Systematic;
    d.first = d.nextYear = period;
    d.meanInterval = period;
    d.space = SpaceType::Random;
    d.pointsMean = 5;
    d.propagation = PropagationType::Fuel;
    d.value = 100;
    return d;
}

std::unique_ptr<Model> Landscape(int32_t side, int32_t firePeriod = 0) {
    auto m = std::make_unique<Model>(side, side, 10);
    m->land.SetWind(2, 2);
    for (int i = 0; i < 5; ++i) m->list.species.push_back(FiveTreesSpecies(i));
    if (firePeriod > 0) {
        for (int i : {1, 3}) {
            Response resprout;
            resprout.propkill = 2;
            resprout.ranges = {AgeRange{kNoLimit, 1, 2, 1}};
            m->list.species[size_t(i)].responses[0] = resprout;
        }
        m->disturbances.Add("fire", Fire(firePeriod));
        m->DeriveResponses();
    }
    m->list.ResetStatistics();
    m->rng.set_state(20261213);
    // Each species starts in scattered patches: a fifth of the cells hold plants of some species.
    for (int32_t r = 0; r < side; ++r)
        for (int32_t c = 0; c < side; ++c) {
            const int32_t pick = m->rng.Below(25);
            if (pick < 5) m->PlacePlants(r, c, pick, 2, 0, 12);
        }
    return m;
}

long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_KelvLandYears(benchmark::State& state) {
    const auto side = int32_t(state.range(0));
    const auto years = int32_t(state.range(1));
    const auto firePeriod = int32_t(state.range(2));
    int64_t groups = 0, records = 0, burnt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = Landscape(side, firePeriod);
        model->nYears = years;
        model->step = 10;
        model->SelectStatistics({true, true, false});
        state.ResumeTiming();
        model->Play(false, nullptr, nullptr);
        benchmark::DoNotOptimize(model->statisticsRows().data());
        state.PauseTiming();
        groups = records = burnt = 0;
        for (const Cell& cell : model->land.cells()) {
            burnt += cell.timesDisturbed;
            groups += int64_t(cell.groups.size());
            for (const Group& g : cell.groups) records += int64_t(g.cohorts.size());
        }
        state.ResumeTiming();
    }
    const double cellYears = double(side) * side * years;
    state.counters["cell_years_per_s"] =
        benchmark::Counter(cellYears * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_memory_MiB"] = double(PeakMemoryKiB()) / 1024;
    state.counters["groups_at_end"] = double(groups);
    state.counters["cohort_records_at_end"] = double(records);
    if (firePeriod > 0) state.counters["cells_burnt"] = double(burnt);
}

BENCHMARK(BM_KelvLandYears)
    ->Args({200, 20, 0})
    ->Args({500, 10, 0})
    ->Args({500, 100, 0})
    ->Args({200, 20, 5})
    ->Args({500, 100, 5})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
