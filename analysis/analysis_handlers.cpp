// analysis_handlers.cpp: the landscape analysis functions (frags, autocor.*, pattern, topo).
#include "analysis/topo.h"
#include "library/builtins.h"

namespace zarn {

void AddAnalysisHandlers(HandlerMap& handlers) {
    AddTopoHandler(handlers);
}

}  // namespace zarn
