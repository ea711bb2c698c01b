// topo.cpp: Cressman's weighted average of scattered heights.
#include "analysis/topo.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <vector>

#include "values/conversions.h"
#include "values/fault.h"

namespace zarn {

namespace {

struct Observation {
    double x, y, z, r2;
};

// First and last index (1-based, within 1..extent) of the cells whose
// coordinate c may lie within `radius` of `centre`. The exact distance test
// decides; the range only spares the cells surely out of reach, so it is
// widened by one cell against rounding. Non-finite input keeps the whole extent.
void Reach(double centre, double radius, int32_t extent, int32_t& first, int32_t& last) {
    first = 1;
    last = extent;
    if (!std::isfinite(centre) || !std::isfinite(radius)) return;
    const double lo = std::ceil(centre - radius) - 1, hi = std::floor(centre + radius) + 1;
    if (lo > 1) first = lo > extent ? extent + 1 : int32_t(lo);
    if (hi < extent) last = hi < 0 ? 0 : int32_t(hi);
}

}  // namespace

std::unique_ptr<Matrix> CressmanInterpolation(const Matrix& obs, const Selection& sel,
                                               int32_t nr, int32_t nc) {
    auto grid = NewMatrix(nr, nc);
    if (nr < 1 || nc < 1) return grid;

    const int32_t width = sel.colTo - sel.colFrom + 1;
    const auto cell = [&](int32_t row, int32_t k) {
        return k <= width ? GetValue(&obs, row, sel.colFrom + k - 1) : 0.0;
    };
    std::vector<Observation> points;
    points.reserve(size_t(sel.rowTo - sel.rowFrom + 1));
    for (int32_t row = sel.rowFrom; row <= sel.rowTo; ++row) {
        const double r = cell(row, 4);
        points.push_back({cell(row, 1), cell(row, 2), cell(row, 3), r * r});
    }

    // Observations in the outer loop, cells in the inner: each cell still sums
    // its weights in table order, but an observation visits only its reach.
    std::feclearexcept(kFloatFaults);
    std::vector<double> weights(size_t(nr) * size_t(nc), 0.0);
    double* values = grid->data();
    for (const Observation& p : points) {
        const double radius = std::sqrt(p.r2);
        int32_t i0, i1, j0, j1;
        Reach(p.y, radius, nr, i0, i1);
        Reach(p.x, radius, nc, j0, j1);
        for (int32_t i = i0; i <= i1; ++i) {
            const double dy = i - p.y;
            const size_t rowStart = size_t(i - 1) * size_t(nc);
            for (int32_t j = j0; j <= j1; ++j) {
                const double dx = j - p.x;
                const double d2 = dx * dx + dy * dy;
                if (!(d2 <= p.r2)) continue;
                const double w = (p.r2 - d2) / (p.r2 + d2);
                weights[rowStart + size_t(j - 1)] += w;
                values[rowStart + size_t(j - 1)] += w * p.z;
            }
        }
    }
    for (size_t k = 0; k < weights.size(); ++k)
        if (weights[k] != 0) values[k] /= weights[k];
    CheckFloatFaults();
    return grid;
}

}  // namespace zarn
