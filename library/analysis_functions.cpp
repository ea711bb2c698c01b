// analysis_functions.cpp: the landscape analysis functions (frags, autocor.*, pattern, topo).
#include "library/builtins.h"

namespace zarn {

void AddAnalysisHandlers(HandlerMap& handlers) {
    AddFragsHandler(handlers);
    AddAutocorHandlers(handlers);
    AddPatternHandler(handlers);
    AddTopoHandler(handlers);
}

}  // namespace zarn
