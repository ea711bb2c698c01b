// windows.cpp: the window-opening functions (image, pattern.edit, plot, plot.y).
#include "library/builtins.h"

namespace zarn {

void AddWindowHandlers(HandlerMap&) {}

}  // namespace zarn
