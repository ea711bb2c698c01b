// random.cpp: the random generator and the functions that draw from it.
#include "library/builtins.h"

namespace zarn {

void AddRandomHandlers(HandlerMap&) {}

}  // namespace zarn
