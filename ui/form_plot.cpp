// form_plot.cpp: placeholder until the plot window lands.
#include "ui/form_plot.h"

namespace zarn {

bool ShowPlotWindow(TForm2&, const PlotRequest&) { return false; }

}  // namespace zarn
