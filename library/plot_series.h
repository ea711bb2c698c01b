// plot_series.h: the series that `plot` and `plot.y` draw, worked out from
// their matrices without any window, so that the rules are testable anywhere.
#pragma once

#include <vector>

#include "interp/plot_request.h"
#include "values/matrix.h"

namespace zarn {

// A numeric matrix argument with its selection resolved to 1-based bounds.
struct MatrixBlock {
    const Matrix* m = nullptr;  // null: the argument was left out
    Selection s;
};

// The series of plot(x, y). With y they pair x, read as a vector, with the
// selected row of y or with each selected column; without y the first
// selected column of x is the x of every other selected column. False, with
// `out` empty, when x's length does not match y.
bool SeriesOfPlot(const MatrixBlock& x, const MatrixBlock& y, std::vector<PlotSeries>& out);

// The series of plot.y(m): every selected column over the selected rows,
// against the row position; unnamed columns keep the chart's default title.
std::vector<PlotSeries> SeriesOfPlotY(const MatrixBlock& m);

}  // namespace zarn
