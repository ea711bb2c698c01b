// topo_test.cpp: Cressman interpolation against a direct evaluation of the weights.
#include "analysis/topo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "values/fault.h"

namespace zarn {
namespace {

Matrix Table(const std::vector<std::vector<double>>& rows) {
    Matrix m(int32_t(rows.size()), int32_t(rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) m.at(int32_t(r + 1), int32_t(c + 1)) = rows[r][c];
    return m;
}

Selection Whole(const Matrix& m) { return {1, m.rows(), 1, m.cols()}; }

// Every cell against every observation, as the definition reads.
double Reference(const Matrix& obs, int32_t i, int32_t j) {
    double w = 0, z = 0;
    for (int32_t k = 1; k <= obs.rows(); ++k) {
        const double r2 = obs.at(k, 4) * obs.at(k, 4);
        const double dx = j - obs.at(k, 1), dy = i - obs.at(k, 2), d2 = dx * dx + dy * dy;
        if (d2 > r2) continue;
        w += (r2 - d2) / (r2 + d2);
        z += (r2 - d2) / (r2 + d2) * obs.at(k, 3);
    }
    return w != 0 ? z / w : 0;
}

TEST(Topo, SingleObservationReachesOnlyInsideItsRadius) {
    const Matrix obs = Table({{2, 3, 10, 1}});
    auto g = CressmanInterpolation(obs, Whole(obs), 5, 5);
    for (int32_t i = 1; i <= 5; ++i)
        for (int32_t j = 1; j <= 5; ++j)
            EXPECT_EQ(g->at(i, j), i == 3 && j == 2 ? 10.0 : 0.0) << i << "," << j;
}

TEST(Topo, EquidistantObservationsGiveTheirMean) {
    const Matrix obs = Table({{1, 1, 4, 3}, {5, 1, 10, 3}});
    auto g = CressmanInterpolation(obs, Whole(obs), 1, 5);
    EXPECT_DOUBLE_EQ(g->at(1, 3), 7.0);
}

TEST(Topo, AgreesWithTheDirectSumOnScatteredObservations) {
    // Off-centre positions, radii reaching over the border, a negative radius
    // and observations outside the grid.
    const Matrix obs = Table({{1.5, 2.25, 10, 2.5},
                               {7.2, 6.1, -3, 4},
                               {4, 4, 100, 1},
                               {-2, 9, 5, -6},
                               {12, 0.5, 7, 3.3},
                               {5.5, 5.5, 1, 20}});
    auto g = CressmanInterpolation(obs, Whole(obs), 9, 11);
    for (int32_t i = 1; i <= 9; ++i)
        for (int32_t j = 1; j <= 11; ++j) EXPECT_DOUBLE_EQ(g->at(i, j), Reference(obs, i, j));
}

TEST(Topo, ReadsTheSelectedRowsAndColumns) {
    // Column 1 and row 1 lie outside the block; a fifth column is never read.
    const Matrix obs = Table({{0, 9, 9, 9, 9, 0}, {0, 2, 3, 10, 1, 99}, {0, 4, 4, 5, 2, 99}});
    auto g = CressmanInterpolation(obs, {2, 3, 2, 5}, 5, 5);
    const Matrix direct = Table({{2, 3, 10, 1}, {4, 4, 5, 2}});
    for (int32_t i = 1; i <= 5; ++i)
        for (int32_t j = 1; j <= 5; ++j) EXPECT_DOUBLE_EQ(g->at(i, j), Reference(direct, i, j));
}

TEST(Topo, MissingColumnsReadAsZero) {
    // Without a radius column every R is 0: no cell is reached off the observation,
    // and the one on it is 0/0.
    const Matrix obs = Table({{2.5, 3, 10}});
    auto g = CressmanInterpolation(obs, Whole(obs), 4, 4);
    for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(g->data()[k], 0.0);
    const Matrix onCell = Table({{2, 3, 10}});
    EXPECT_THROW(CressmanInterpolation(onCell, Whole(onCell), 4, 4), Fault);
}

TEST(Topo, CountsBelowOneGiveOneLineOfZeros) {
    const Matrix obs = Table({{1, 1, 10, 5}});
    auto g = CressmanInterpolation(obs, Whole(obs), 0, 3);
    ASSERT_EQ(g->rows(), 1);
    ASSERT_EQ(g->cols(), 3);
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(g->at(1, j), 0.0);
}

}  // namespace
}  // namespace zarn
