// patch_analysis_bench.cpp: PatchAnalysis on a 4000 x 4000 landscape of ten classes and many
// patches, with and without the nearest-neighbour and proximity search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/patch_analysis.h"

namespace zarn {
namespace {

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Blocks of about 8 x 8 cells of random classes with ragged borders: some
// blocks merge, the jitter cuts off small fragments. A few cells of interior
// background and of border cells along the left column.
const Matrix& Landscape() {
    static const Matrix grid = [] {
        constexpr int32_t n = 4000, block = 8;
        Matrix g(n, n);
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c) {
                const uint32_t h = Hash(uint32_t(r) * 40009u + uint32_t(c));
                const int32_t br = (r + int32_t(h % 7) - 3 + block) / block;
                const int32_t bc = (c + int32_t(h / 7 % 7) - 3 + block) / block;
                double v = 1 + Hash(uint32_t(br) * 7919u + uint32_t(bc)) % 10;
                if (h % 997 == 0) v = 999;
                if (c == 0) v = -v;
                g.at(r + 1, c + 1) = v;
            }
        return g;
    }();
    return grid;
}

// Takes every report and never stops the work: what reporting costs.
class AcceptingSink : public ProgressSink {
public:
    void Status(const std::string&) override {}
    bool Report(double) override { return ++reports > 0; }
    int64_t reports = 0;
};

// Runs the analysis and makes the land and class tables, and the patch table when asked.
void RunFrags(benchmark::State& state, const Matrix& grid, const FragsOptions& o, bool patchTable) {
    int64_t patches = 0;
    for (auto _ : state) {
        PatchAnalysis frag;
        frag.Run(grid, o);
        auto land = frag.LandTable();
        auto classes = frag.ClassTable();
        if (patchTable) benchmark::DoNotOptimize(frag.PatchTable()->data());
        patches = int64_t(frag.patches().size());
        benchmark::DoNotOptimize(land->data());
    }
    state.counters["patches"] = double(patches);
}

void BM_Frags(benchmark::State& state) {
    const Matrix& grid = Landscape();
    FragsOptions o;
    o.cellSize = 10;
    o.edgeDist = 20;
    o.proxDist = int32_t(state.range(0));
    o.bweight = 0.5;
    o.hasWeight = true;
    AcceptingSink sink;
    if (state.range(1)) o.progress = &sink;
    for (int a = 1; a <= 10; ++a)
        for (int b = a + 1; b <= 10; ++b) o.weights.push_back({double(a), double(b), (a + b) % 3 / 2.0});
    RunFrags(state, grid, o, true);
    state.counters["reports"] = double(sink.reports);
}
// proxdist -1: no neighbour search; 100 m: ten cells. Second argument 1: with
// a progress sink.
BENCHMARK(BM_Frags)
    ->ArgsProduct({{-1, 0, 100, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A 4000 x 4000 map of ten classes drawn cell by cell, as `round(runif(n, 0.5, 10.5))`
// gives: millions of small patches, the hardest case per cell.
const Matrix& RandomMap() {
    static const Matrix grid = [] {
        constexpr int32_t n = 4000;
        Matrix g(n, n);
        double* x = g.data();
        for (uint32_t i = 0; i < uint32_t(n) * n; ++i) x[i] = 1 + Hash(i * 2654435761u + 12345u) % 10;
        return g;
    }();
    return grid;
}

// The yardstick for frags on large maps: 8-neighbour patch labelling done once
// per class, as an image library's connected-component labelling is used: two
// raster passes with union-find over a mask of the class.
int64_t LabelEachClass(const Matrix& grid) {
    const int32_t rows = grid.rows(), cols = grid.cols();
    const size_t n = size_t(rows) * size_t(cols);
    std::vector<int32_t> label(n), parent;
    const auto find = [&](int32_t a) {
        while (parent[size_t(a)] != a) a = parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
        return a;
    };
    const auto join = [&](int32_t a, int32_t b) {
        a = find(a);
        b = find(b);
        if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
    };
    int64_t patches = 0;
    for (int cls = 1; cls <= 10; ++cls) {
        parent.assign(1, 0);
        const double* x = grid.data();
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                const size_t i = size_t(r) * size_t(cols) + size_t(c);
                if (x[i] != cls) {
                    label[i] = 0;
                    continue;
                }
                int32_t l = 0;
                const auto meet = [&](size_t j) {
                    if (!label[j]) return;
                    if (!l) l = label[j]; else join(l, label[j]);
                };
                if (c > 0) meet(i - 1);
                if (r > 0) {
                    if (c > 0) meet(i - size_t(cols) - 1);
                    meet(i - size_t(cols));
                    if (c + 1 < cols) meet(i - size_t(cols) + 1);
                }
                if (!l) {
                    l = int32_t(parent.size());
                    parent.push_back(l);
                }
                label[i] = l;
            }
        for (size_t i = 1; i < parent.size(); ++i) patches += find(int32_t(i)) == int32_t(i);
        for (size_t i = 0; i < n; ++i)
            if (label[i]) label[i] = find(label[i]);
    }
    return patches;
}

void BM_LabelEachClass(benchmark::State& state) {
    const Matrix& grid = RandomMap();
    int64_t patches = 0;
    for (auto _ : state) patches = LabelEachClass(grid);
    state.counters["patches"] = double(patches);
}
BENCHMARK(BM_LabelEachClass)->Unit(benchmark::kMillisecond)->Iterations(1);

// frags(g, 30) and frags(g, 30, proxdist = 100) on the random map: to be read
// beside BM_LabelEachClass (the goals are 2 and 4 times its time).
void BM_FragsRandomMap(benchmark::State& state) {
    const Matrix& grid = RandomMap();
    FragsOptions o;
    o.cellSize = 30;
    o.proxDist = int32_t(state.range(0));
    RunFrags(state, grid, o, false);
}
BENCHMARK(BM_FragsRandomMap)->Arg(-1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zarn
