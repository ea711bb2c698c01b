// read_bench.cpp: `read` and `write` of delimited text files of a million rows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "library/readwrite.h"

using namespace zarn;

namespace {

constexpr int32_t kRows = 1000000;
constexpr int32_t kCols = 5;

// A million rows of five numbers as `write` produces them, made once.
const std::string& NumericFile() {
    // The lambda runs only on the first call, so the file is written once per process and later
    // benchmarks reuse it.
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() /
                         ("zarn_read_bench_" + std::to_string(getpid()) + ".txt"))
                            .string();
        Matrix m(kRows, kCols);
        // Cell i holds (i % 100003) * 0.37 - 5000: i = 0 gives -5000, i = 1 gives -4999.63, and
        // the values repeat every 100003 cells.
        for (int64_t i = 0; i < m.count(); ++i) m.data()[i] = double(i % 100003) * 0.37 - 5000;
        WriteOptions o;
        o.header = true;
        WriteDelimitedFile(p, m, {1, kRows, 1, kCols}, o);
        // The removal at exit calls NumericFile again, which by then only returns the stored path.
        std::atexit([] { std::remove(NumericFile().c_str()); });
        return p;
    }();
    return path;
}

void BM_ReadNumbers(benchmark::State& state) {
    const std::string& path = NumericFile();
    ReadOptions o;
    o.header = true;
    for (auto _ : state) {
        ReadOutcome r = ReadDelimitedFile(path, o);
        // A pass fails on a message or on any row count other than kRows, even though the file
        // also holds a header line.
        if (r.message || r.matrix->rows() != kRows) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r.matrix.get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
    // A rate counter: the rows read across all passes, divided by the elapsed time.
    state.counters["rows/s"] =
        benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadNumbers)->Unit(benchmark::kMillisecond);

void BM_ReadStrings(benchmark::State& state) {
    // The fields are tried as numbers until the first row's last one fails.
    std::string text;
    // Each line is 20 bytes, so the text is 20,000,000 bytes, parsed from memory with default
    // options.
    for (int32_t r = 0; r < kRows; ++r) text += "12.5 7 -3 0.25 word\n";
    for (auto _ : state) {
        ReadOutcome out = ReadDelimitedText(text, {});
        benchmark::DoNotOptimize(out.matrix.get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ReadStrings)->Unit(benchmark::kMillisecond);

void BM_WriteNumbers(benchmark::State& state) {
    Matrix m(kRows, kCols);
    for (int64_t i = 0; i < m.count(); ++i) m.data()[i] = double(i % 100003) * 0.37 - 5000;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zarn_write_bench_" + std::to_string(getpid()) + ".txt"))
                                 .string();
    // With default options, the same file is overwritten on each pass.
    for (auto _ : state) WriteDelimitedFile(path, m, {1, kRows, 1, kCols}, {});
    // Bytes per pass are taken from the file as the last pass left it.
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
