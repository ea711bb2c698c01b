// Interpreter throughput: simple statements and small internal calls.
#include <benchmark/benchmark.h>

#include "interp/console.h"
#include "interp/context.h"
#include "interp/evaluator.h"
#include "library/builtin_function.h"

namespace {

void RunStatements(benchmark::State& state, const char* setup, const char* statement) {
    zarn::NullFrontend ui;
    zarn::Context ctx;
    zarn::RegisterBuiltins(ctx);
    ctx.frontend = &ui;
    zarn::Console console(ctx);
    console.ExecuteLine(setup, false);
    for (auto _ : state) console.ExecuteLine(statement, false);
    state.SetItemsProcessed(state.iterations());
}

void BM_Increment(benchmark::State& state) { RunStatements(state, "x <- 0", "x <- x + 1"); }
void BM_SmallCall(benchmark::State& state) { RunStatements(state, "x <- 0", "x <- c(1, 2)"); }
void BM_NamedArguments(benchmark::State& state) {
    RunStatements(state, "x <- 0", "x <- seq(to = 10, from = 1)");
}
void BM_UserFunction(benchmark::State& state) {
    RunStatements(state, "f <- function(a) { a * 2 }", "x <- f(3)");
}

}  // namespace

BENCHMARK(BM_Increment);
BENCHMARK(BM_SmallCall);
BENCHMARK(BM_NamedArguments);
BENCHMARK(BM_UserFunction);
