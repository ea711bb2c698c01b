// values_bench.cpp: element-wise arithmetic and the stream form of large matrices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "values/arith.h"
#include "values/matrix.h"

using namespace zarn;

namespace {

// An n x n matrix whose cells cycle through 0 to classes - 1 in storage order.
std::unique_ptr<Matrix> Filled(int32_t n, int32_t classes) {
    auto m = std::make_unique<Matrix>(n, n);
    for (int64_t i = 0; i < m->count(); ++i) m->data()[i] = double(i % classes);
    return m;
}

void BM_AddNumber(benchmark::State& state) {
    auto m = Filled(2000, 97);
    for (auto _ : state) {
        std::unique_ptr<Matrix> r;
        // The right operand has no matrix and the number 1, so 1 is added to each of the 4,000,000
        // cells; r receives a new matrix on each pass.
        Arithmetic(ArithOp::Add, {m.get(), 0, {}}, {nullptr, 1, {}}, r);
        benchmark::DoNotOptimize(r->data());
    }
    // Bytes count one input of 8-byte doubles, 32,000,000 per pass.
    state.SetBytesProcessed(state.iterations() * m->count() * int64_t(sizeof(double)));
}
BENCHMARK(BM_AddNumber)->Unit(benchmark::kMillisecond);

void BM_MultiplyMatrices(benchmark::State& state) {
    auto m = Filled(2000, 97);
    for (auto _ : state) {
        std::unique_ptr<Matrix> r;
        // With the same matrix on both sides, each cell is multiplied by itself.
        Arithmetic(ArithOp::Multiply, {m.get(), 0, {}}, {m.get(), 0, {}}, r);
        benchmark::DoNotOptimize(r->data());
    }
    state.SetBytesProcessed(state.iterations() * m->count() * int64_t(sizeof(double)));
}
BENCHMARK(BM_MultiplyMatrices)->Unit(benchmark::kMillisecond);

// A landscape grid of class codes: stored at one byte a cell.
const std::string kGridFile = "/tmp/zarn_values_bench.bin";

void BM_WriteGrid(benchmark::State& state) {
    // 16,000,000 cells of classes 0 to 11; bytes processed counts one byte per cell.
    auto m = Filled(4000, 12);
    for (auto _ : state) {
        FileStream f(kGridFile, FileStream::Write);
        m->WriteToStream(f);
        // A failed close skips the benchmark.
        if (!f.close()) state.SkipWithError("cannot write the grid");
    }
    state.SetBytesProcessed(state.iterations() * m->count());
}
BENCHMARK(BM_WriteGrid)->Unit(benchmark::kMillisecond);

void BM_ReadGrid(benchmark::State& state) {
    auto m = Filled(4000, 12);
    {
        FileStream f(kGridFile, FileStream::Write);
        m->WriteToStream(f);
        if (!f.close()) state.SkipWithError("cannot write the grid");
    }
    for (auto _ : state) {
        FileStream f(kGridFile, FileStream::Read);
        auto back = Matrix::CreateFromStream(f);
        benchmark::DoNotOptimize(back->data());
    }
    state.SetBytesProcessed(state.iterations() * m->count());
    // The file is removed only after the last pass.
    std::remove(kGridFile.c_str());
}
BENCHMARK(BM_ReadGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
