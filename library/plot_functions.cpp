// plot_functions.cpp: placeholder until the plot window's functions land.
#include "library/builtins.h"

namespace zarn {

void AddPlotHandlers(HandlerMap&) {}

}  // namespace zarn
