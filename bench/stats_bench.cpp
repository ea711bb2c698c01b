// stats_bench.cpp: statistics over a 2000 x 2000 grid, table building, and
// a million draws of each random function.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interp/builtin_call.h"
#include "interp/context.h"
#include "interp/function_table.h"
#include "library/builtin_function.h"
#include "library/frequency_tree.h"
#include "library/random.h"

using namespace zarn;

namespace {

constexpr int32_t kSide = 2000;

// A grid of smoothly varying values with a few distinct classes.
std::unique_ptr<Matrix> Grid(int32_t classes) {
    auto m = std::make_unique<Matrix>(kSide, kSide);
    // Cell i holds (i * 7 + i / kSide) % classes; with 97 classes, i = 2001 gives (14007 + 1) % 97
    // = 40.
    for (int64_t i = 0; i < m->count(); ++i) m->data()[i] = double((i * 7 + i / kSide) % classes);
    return m;
}

// The operand points at the matrix without owning it and is marked as coming from a variable.
Operand Whole(Matrix* m) {
    Operand o;
    o.kind = Kind::Matrix;
    o.object = m;
    o.origin = Origin::Variable;
    return o;
}

Operand Number(double x) {
    Operand o;
    o.kind = Kind::Real;
    o.number = x;
    return o;
}

// Runs a registered function the way the evaluator does, once per iteration.
void RunFunction(benchmark::State& state, const char* name, const std::function<Slots()>& args,
                 int64_t cellsPerCall) {
    Context ctx;
    RegisterBuiltins(ctx);
    // A fixed seed makes the random functions draw the same values on every run.
    ctx.randSeed = 1;
    // The name must be one that RegisterBuiltins added, because the lookup result is dereferenced.
    const FunctionEntry& entry = *ctx.functions->Lookup(name);
    for (auto _ : state) {
        // Slots are rebuilt on each pass because RunHandler takes them by reference, and a handler
        // can change them through Arg and slots().
        Slots slots = args();
        std::unique_ptr<Value> result;
        Kind kind = Kind::Matrix;
        // Keeping the returned message number observable stops the call from being dropped.
        benchmark::DoNotOptimize(RunHandler(ctx, entry, slots, result, kind));
        benchmark::DoNotOptimize(result.get());
    }
    // Items are cells per call times passes: 4,000,000 per pass for the grid functions and
    // 1,000,000 for the draws.
    state.SetItemsProcessed(state.iterations() * cellsPerCall);
}

Matrix* SharedGrid() {
    // The grid is built on first use, inside the first timed pass of the first grid benchmark, and
    // then shared by every grid benchmark.
    static std::unique_ptr<Matrix> grid = Grid(97);
    return grid.get();
}

// The grid followed by numbers, as arguments.
std::function<Slots()> GridWith(std::vector<double> numbers) {
    // The numbers are captured by copy, so the lambda outlives the vector that was passed in.
    return [numbers] {
        Slots s;
        s.push_back(Whole(SharedGrid()));
        for (double x : numbers) s.push_back(Number(x));
        return s;
    };
}

void GridFunction(benchmark::State& state, const char* name, std::vector<double> numbers) {
    // Each call covers all kSide * kSide = 4,000,000 cells.
    RunFunction(state, name, GridWith(std::move(numbers)), int64_t(kSide) * kSide);
}

void BM_Mean(benchmark::State& state) { GridFunction(state, "mean", {}); }
BENCHMARK(BM_Mean)->Unit(benchmark::kMillisecond);

void BM_Sd(benchmark::State& state) { GridFunction(state, "sd", {}); }
BENCHMARK(BM_Sd)->Unit(benchmark::kMillisecond);

void BM_Summary(benchmark::State& state) { GridFunction(state, "summary", {}); }
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond);

void BM_ColSd(benchmark::State& state) { GridFunction(state, "colsd", {}); }
BENCHMARK(BM_ColSd)->Unit(benchmark::kMillisecond);

void BM_RowMeans(benchmark::State& state) { GridFunction(state, "rowmeans", {}); }
BENCHMARK(BM_RowMeans)->Unit(benchmark::kMillisecond);

void BM_Round(benchmark::State& state) { GridFunction(state, "round", {2}); }
BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond);

// table() of the grid: value classes, or intervals of width 10.
void BM_TableValues(benchmark::State& state) { GridFunction(state, "table", {0, 0}); }
BENCHMARK(BM_TableValues)->Unit(benchmark::kMillisecond);

void BM_TableIntervals(benchmark::State& state) { GridFunction(state, "table", {10, 0}); }
BENCHMARK(BM_TableIntervals)->Unit(benchmark::kMillisecond);

// A tree of many bins: a million distinct values in scrambled order.
void BM_TreeManyBins(benchmark::State& state) {
    for (auto _ : state) {
        // A new tree is made on each pass, so every pass inserts into an empty tree.
        FrequencyTree tree(0);
        // 1000003 is prime and 7919 is not a multiple of it, so i * 7919 % 1000003 is one-to-one
        // for i below 1000003, giving a million distinct values out of order.
        for (int64_t i = 0; i < 1000000; ++i) tree.Insert(double((i * 7919) % 1000003));
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_TreeManyBins)->Unit(benchmark::kMillisecond);

// A million draws per call.
std::function<Slots()> Draws(std::vector<double> rest) {
    return [rest] {
        Slots s;
        // The first argument is the count of draws, 1e6; the remaining numbers follow it.
        s.push_back(Number(1e6));
        for (double x : rest) s.push_back(Number(x));
        return s;
    };
}

void BM_Runif(benchmark::State& state) { RunFunction(state, "runif", Draws({0, 1}), 1000000); }
BENCHMARK(BM_Runif)->Unit(benchmark::kMillisecond);

void BM_Rnorm(benchmark::State& state) { RunFunction(state, "rnorm", Draws({0, 1}), 1000000); }
BENCHMARK(BM_Rnorm)->Unit(benchmark::kMillisecond);

void BM_Rexp(benchmark::State& state) { RunFunction(state, "rexp", Draws({1}), 1000000); }
BENCHMARK(BM_Rexp)->Unit(benchmark::kMillisecond);

// The two rbinom runs differ only in size, 100 against 20 at probability 0.3, for means of 30 and
// 6.
void BM_RbinomBtpe(benchmark::State& state) { RunFunction(state, "rbinom", Draws({100, 0.3}), 1000000); }
BENCHMARK(BM_RbinomBtpe)->Unit(benchmark::kMillisecond);

void BM_RbinomInversion(benchmark::State& state) { RunFunction(state, "rbinom", Draws({20, 0.3}), 1000000); }
BENCHMARK(BM_RbinomInversion)->Unit(benchmark::kMillisecond);

// The two rpois runs differ only in the mean, 4 against 40.
void BM_RpoisTable(benchmark::State& state) { RunFunction(state, "rpois", Draws({4}), 1000000); }
BENCHMARK(BM_RpoisTable)->Unit(benchmark::kMillisecond);

void BM_RpoisPd(benchmark::State& state) { RunFunction(state, "rpois", Draws({40}), 1000000); }
BENCHMARK(BM_RpoisPd)->Unit(benchmark::kMillisecond);

}  // namespace
