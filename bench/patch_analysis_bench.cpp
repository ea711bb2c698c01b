// patch_analysis_bench.cpp: PatchAnalysis on a 4000 x 4000 landscape of ten classes and many
// patches, with and without the nearest-neighbour and proximity search.
#include <benchmark/benchmark.h>

#include <cstdint>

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
    int64_t patches = 0;
    for (auto _ : state) {
        PatchAnalysis frag;
        frag.Run(grid, o);
        auto land = frag.LandTable();
        auto classes = frag.ClassTable();
        auto table = frag.PatchTable();
        patches = int64_t(frag.patches().size());
        benchmark::DoNotOptimize(land->data());
    }
    state.counters["patches"] = double(patches);
    state.counters["reports"] = double(sink.reports);
}
// proxdist -1: no neighbour search; 100 m: ten cells. Second argument 1: with
// a progress sink.
BENCHMARK(BM_Frags)
    ->ArgsProduct({{-1, 0, 100, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace zarn
