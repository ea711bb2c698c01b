// analysis_handlers.cpp: the landscape analysis functions (frags, autocor.*, pattern, topo).
#include "library/builtins.h"

namespace zarn {

void AddAnalysisHandlers(HandlerMap&) {}

}  // namespace zarn
