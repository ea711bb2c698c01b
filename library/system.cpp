// system.cpp: the workspace, console and operating-system functions.
#include "library/builtins.h"

namespace zarn {

void AddSystemHandlers(HandlerMap&) {}

}  // namespace zarn
