// topo.h: Cressman interpolation of scattered observations onto a regular grid.
#pragma once

#include <cstdint>
#include <memory>

#include "values/matrix.h"

namespace zarn {

// Builds an nr x nc grid from the observation rows of `sel` in `obs`: columns
// x (grid column), y (grid row), z (value) and R (radius of influence, in cells);
// columns beyond the block read as 0. A cell within reach of some observations
// gets their Cressman-weighted mean, any other cell 0. A count below 1 yields one
// row (column) of zeros. A 0/0 weight (R = 0 on a cell) is a fault (Fault).
std::unique_ptr<Matrix> CressmanInterpolation(const Matrix& obs, const Selection& sel,
                                               int32_t nr, int32_t nc);

}  // namespace zarn
