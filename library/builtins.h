// builtins.h: the internal library: each unit fills a map of handlers by
// function name, and the registry enters every internal function into the table.
#pragma once

#include <string>
#include <unordered_map>

#include "library/functions.h"

namespace zarn {

struct Context;

using HandlerMap = std::unordered_map<std::string, Handler>;

void AddCoreHandlers(HandlerMap& handlers);
void AddStatsHandlers(HandlerMap& handlers);
void AddRandomHandlers(HandlerMap& handlers);
void AddSystemHandlers(HandlerMap& handlers);
void AddLanguageHandlers(HandlerMap& handlers);
void AddAnalysisHandlers(HandlerMap& handlers);
void AddWindowHandlers(HandlerMap& handlers);
void AddLibraryHandlers(HandlerMap& handlers);

// Registers the internal functions, in their fixed order, into ctx.functions.
void RegisterInternalFunctions(Context& ctx);

}  // namespace zarn
