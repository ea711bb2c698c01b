// stats.cpp: the statistics and math functions (sum, mean, sd, table, round, ...).
#include "library/builtins.h"

namespace zarn {

void AddStatsHandlers(HandlerMap&) {}

}  // namespace zarn
