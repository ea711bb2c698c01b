// plugin_handlers.cpp: the model plug-in function (library).
#include "library/builtins.h"

namespace zarn {

void AddLibraryHandlers(HandlerMap&) {}

}  // namespace zarn
