// analysis_handlers.cpp: the landscape analysis functions (frags, autocor.*, pattern, topo).
#include "analysis/autocorrelation.h"
#include "analysis/frag.h"
#include "analysis/pattern.h"
#include "analysis/topo.h"
#include "library/builtins.h"

namespace zarn {

void AddAnalysisHandlers(HandlerMap& handlers) {
    AddFragsHandler(handlers);
    AddAutocorHandlers(handlers);
    AddPatternHandler(handlers);
    AddTopoHandler(handlers);
}

}  // namespace zarn
