// image_bench.cpp: the image viewer's work on a 1000 x 1000 matrix: its
// statistics and bins, and painting every cell into the picture buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "library/image_view.h"

using namespace zarn;

namespace {

constexpr int32_t kSide = 1000;

// Uniform values: a million distinct ones, the worst case for the bins.
Matrix Uniform() {
    Matrix m(kSide, kSide);
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (int64_t i = 0; i < m.count(); ++i) m.data()[i] = u(gen);
    return m;
}

Matrix Classes(int classes) {
    Matrix m(kSide, kSide);
    for (int64_t i = 0; i < m.count(); ++i) m.data()[i] = double((i * 7 + i / kSide) % classes);
    return m;
}

void BM_StatsUniform(benchmark::State& state) {
    const Matrix m = Uniform();
    for (auto _ : state) benchmark::DoNotOptimize(ComputeStats(m, 0, 0).max);
}
BENCHMARK(BM_StatsUniform)->Unit(benchmark::kMillisecond);

// The bins the scale "all" and painting find on demand.
void BM_BinsUniform(benchmark::State& state) {
    const Matrix m = Uniform();
    for (auto _ : state) {
        ImageStats s = ComputeStats(m, 0, 0);
        BuildBins(s, m);
        benchmark::DoNotOptimize(s.binLower.size());
    }
}
BENCHMARK(BM_BinsUniform)->Unit(benchmark::kMillisecond);

// One pixel per cell: every cell of the matrix is painted.
void Paint(benchmark::State& state, const Matrix& m, int scale) {
    ImageStats stats = ComputeStats(m, 0, 0);
    if (scale == kScaleAll) BuildBins(stats, m);
    const Palette palette = BuildPalette(scale, false);
    const int width = kSide + kMarginLeft + kMarginRight, height = kSide + kMarginTop + kMarginBottom;
    const ImageLayout layout = LayOut(width, height, 1, 1, WholeMatrix(m));
    std::vector<Rgb> pixels(size_t(width) * size_t(height));
    PixelBuffer buffer{pixels.data(), width, height, width};
    for (auto _ : state) {
        PaintCells(buffer, layout, m, stats, palette, scale);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * m.count());
}

void BM_PaintGray(benchmark::State& state) { Paint(state, Uniform(), kScaleGray); }
BENCHMARK(BM_PaintGray)->Unit(benchmark::kMillisecond);

void BM_PaintAllUniform(benchmark::State& state) { Paint(state, Uniform(), kScaleAll); }
BENCHMARK(BM_PaintAllUniform)->Unit(benchmark::kMillisecond);

void BM_PaintAllClasses(benchmark::State& state) { Paint(state, Classes(12), kScaleAll); }
BENCHMARK(BM_PaintAllClasses)->Unit(benchmark::kMillisecond);

}  // namespace
