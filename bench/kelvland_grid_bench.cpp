// kelvland_grid_bench.cpp: one refresh of the KelvLand grid window over a
// 1000 x 1000 landscape of five species after 20 years: the view codes of
// the cells a 1280 x 960 image shows at the least cell size and their
// painting (what a refresh does), and for comparison the codes of the whole
// landscape (top view, a species view, a stratum view).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "common/grid_layout.h"
#include "engine/grid_view.h"
#include "../tests/kelvland/five_trees.h"

using namespace zarn::kelvland;

namespace {

const Model& Grown() {
    static const std::unique_ptr<Model> model = [] {
        auto m = std::make_unique<Model>(1000, 1000, 10);
        for (int i = 0; i < 5; ++i) m->list.species.push_back(FiveTreesSpecies(i));
        m->list.ResetStatistics();
        m->rng.set_state(20261214);
        for (int32_t r = 0; r < 1000; ++r)
            for (int32_t c = 0; c < 1000; ++c)
                if (const int32_t pick = m->rng.Below(25); pick < 5) m->PlacePlants(r, c, pick, 2, 0, 12);
        m->nYears = 20;
        m->Play(false, nullptr, nullptr);
        return m;
    }();
    return *model;
}

void BM_ViewCodes(benchmark::State& state) {
    const Model& m = Grown();
    const GridViewChoice views[3] = {{ViewKind::Top, 0}, {ViewKind::Species, 2}, {ViewKind::Stratum, 2}};
    std::vector<uint8_t> codes;
    for (auto _ : state) {
        ComputeViewCodes(m, views[state.range(0)], codes);
        benchmark::DoNotOptimize(codes.data());
    }
    state.counters["cells"] = double(codes.size());
}
BENCHMARK(BM_ViewCodes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What a refresh computes: the codes of the cells a 1280 x 960 image shows
// (231 x 177 of the 1000 x 1000), top view.
void BM_ViewportCodes(benchmark::State& state) {
    const Model& m = Grown();
    const auto layout = zarn::modelwin::LayOutGrid(1280, 960, zarn::modelwin::WholeLandscape(1000, 1000), 1000, 1000);
    const GridViewChoice top{ViewKind::Top, 0};
    std::vector<uint8_t> codes;
    for (auto _ : state) {
        ComputeViewCodes(m, top, codes,
                         {layout.view.firstRow - 1, layout.view.lastRow - 1, layout.view.firstCol - 1, layout.view.lastCol - 1},
                         ViewScale(m, top));
        benchmark::DoNotOptimize(codes.data());
    }
}
BENCHMARK(BM_ViewportCodes)->Unit(benchmark::kMillisecond);

// The window paints only the viewport: here 231 x 177 cells of 5 pixels.
void BM_PaintViewport(benchmark::State& state) {
    const Model& m = Grown();
    std::vector<uint8_t> codes;
    ComputeViewCodes(m, {ViewKind::Top, 0}, codes);
    const zarn::modelwin::Palette palette = ViewPalette(m, ViewKind::Top);
    const auto layout = zarn::modelwin::LayOutGrid(1280, 960, zarn::modelwin::WholeLandscape(1000, 1000), 1000, 1000);
    QImage image(1280, 960, QImage::Format_RGB32);
    int64_t cells = 0;
    for (auto _ : state) {
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        for (int32_t r = layout.view.firstRow; r <= layout.view.lastRow; ++r)
            for (int32_t c = layout.view.firstCol; c <= layout.view.lastCol; ++c) {
                const uint8_t code = codes[size_t(r - 1) * 1000 + size_t(c - 1)];
                const auto& rgb = palette[code];
                const int x = layout.CellX(c), y = layout.CellY(r);
                if (code == kCodeStatic || IsPropaguleCode(code)) {
                    p.fillRect(x, y, layout.cellWidth + 1, layout.cellHeight + 1, Qt::white);
                    p.setBrush(QColor(rgb.r, rgb.g, rgb.b));
                    p.drawEllipse(x, y, layout.cellWidth, layout.cellHeight);
                } else {
                    p.fillRect(x, y, layout.cellWidth + 1, layout.cellHeight + 1, QColor(rgb.r, rgb.g, rgb.b));
                }
            }
        cells = int64_t(layout.view.visibleRows()) * layout.view.visibleCols();
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_PaintViewport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
