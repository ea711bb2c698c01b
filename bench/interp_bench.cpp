// Interpreter throughput: simple statements and small internal calls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "interp/console.h"
#include "interp/context.h"
#include "interp/evaluator.h"
#include "library/builtin_function.h"

namespace {

// Runs the lines one after another, over and over, after the setup line.
void RunLines(benchmark::State& state, const char* setup, const std::vector<std::string>& lines) {
    zarn::NullFrontend ui;
    zarn::Context ctx;
    zarn::RegisterBuiltins(ctx);
    ctx.frontend = &ui;
    zarn::Console console(ctx);
    console.ExecuteLine(setup, false);
    size_t next = 0;
    for (auto _ : state) {
        console.ExecuteLine(lines[next], false);
        if (++next == lines.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void RunStatements(benchmark::State& state, const char* setup, const char* statement) {
    RunLines(state, setup, {statement});
}

void BM_Increment(benchmark::State& state) { RunStatements(state, "x <- 0", "x <- x + 1"); }
// The same statement, never the same text twice in a row: each line is parsed anew.
void BM_IncrementFreshText(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 1000; ++i) lines.push_back("x <- x + " + std::to_string(i));
    RunLines(state, "x <- 0", lines);
}
void BM_SmallCall(benchmark::State& state) { RunStatements(state, "x <- 0", "x <- c(1, 2)"); }
void BM_NamedArguments(benchmark::State& state) {
    RunStatements(state, "x <- 0", "x <- seq(to = 10, from = 1)");
}
void BM_UserFunction(benchmark::State& state) {
    RunStatements(state, "f <- function(a) { a * 2 }", "x <- f(3)");
}

}  // namespace

BENCHMARK(BM_Increment);
BENCHMARK(BM_IncrementFreshText);
BENCHMARK(BM_SmallCall);
BENCHMARK(BM_NamedArguments);
BENCHMARK(BM_UserFunction);
