// core.cpp: the core vector and matrix functions (c, t, rep, seq, matrix, ...).
#include "library/builtins.h"

namespace zarn {

void AddCoreHandlers(HandlerMap&) {}

}  // namespace zarn
