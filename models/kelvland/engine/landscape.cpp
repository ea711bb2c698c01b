// landscape.cpp: the grid of cells and the wind weights.
#include "landscape.h"

#include <cmath>

namespace zarn::kelvland {

namespace {

// Weights by intensity, from the direction the wind blows toward, clockwise.
constexpr double kWindRows[4][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1.5, 1.25, 1.0, 0.75, 0.5, 0.75, 1.0, 1.25},
    {3.5, 2.3, 1.1, 0.65, 0.2, 0.65, 1.1, 2.3},
    {7.0, 4.35, 1.7, 0.9, 0.1, 0.9, 1.7, 4.35},
};

}  // namespace

Landscape::Landscape(int32_t rows, int32_t cols, int32_t psize)
    : rows_(rows),
      cols_(cols),
      psize_(psize),
      diagonal_(psize * std::sqrt(double(rows) * rows + double(cols) * cols)),
      cells_(size_t(rows) * size_t(cols)) {}

void Landscape::SetWind(int direction, int intensity) {
    wd_ = direction & 7;
    wi_ = intensity < 0 || intensity > 3 ? 0 : intensity;
    for (int i = 0; i < 8; ++i) windWeights_[size_t(i)] = kWindRows[wi_][(i - wd_ + 8) % 8];
}

}  // namespace zarn::kelvland
