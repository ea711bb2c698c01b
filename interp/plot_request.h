// plot_request.h: what `plot` and `plot.y` hand to the front end: the series
// that replace whatever the plot window showed.
#pragma once

#include <string>
#include <vector>

namespace zarn {

struct PlotSeries {
    std::string title;      // Latin-1
    bool hasTitle = true;   // false: the chart's default title
    std::vector<double> x;  // empty: x is the point's position 1, 2, 3, ...
    std::vector<double> y;
};

struct PlotRequest {
    std::vector<PlotSeries> series;
    bool points = false;  // point series instead of lines
};

}  // namespace zarn
