// form_plot.h: TFormPlot, the chart window of plot and plot.y.
#pragma once

namespace zarn {

struct PlotRequest;
class TForm2;

// Opens the plot window in the frame (or reuses the open one) and replaces its series.
bool ShowPlotWindow(TForm2& frame, const PlotRequest& request);

}  // namespace zarn
