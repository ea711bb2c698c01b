// builtins.h: the internal library: each unit fills a map of handlers by
// function name, and the registry enters every internal function into the table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "library/arguments.h"
#include "values/conversions.h"

namespace zarn {

struct Context;

using HandlerMap = std::unordered_map<std::string, Handler>;

void AddCoreHandlers(HandlerMap& handlers);
void AddStatsHandlers(HandlerMap& handlers);
void AddRandomHandlers(HandlerMap& handlers);
void AddSystemHandlers(HandlerMap& handlers);
void AddLanguageHandlers(HandlerMap& handlers);
void AddAnalysisHandlers(HandlerMap& handlers);
void AddFragsHandler(HandlerMap& handlers);
void AddAutocorHandlers(HandlerMap& handlers);
void AddPatternHandler(HandlerMap& handlers);
void AddTopoHandler(HandlerMap& handlers);
void AddWindowHandlers(HandlerMap& handlers);
void AddImageHandlers(HandlerMap& handlers);
void AddPlotHandlers(HandlerMap& handlers);
void AddLibraryHandlers(HandlerMap& handlers);

// Registers the internal functions, in their fixed order, into ctx.functions.
void RegisterBuiltins(Context& ctx);

// Helpers shared by the handler units.

// Ends a window function where the front end has no display: message 109
// with a text in the current language.
int RefuseWithoutDisplay(Context& ctx);

// A boolean argument as bound ("TRUE" or "FALSE").
bool IsTrue(const Operand& slot);
// Sets the message parameters and gives the message number back: `return Refuse(...)`.
int Refuse(Context& ctx, int message, std::string_view first, std::string_view second = {});

}  // namespace zarn
