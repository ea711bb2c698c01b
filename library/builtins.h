// builtins.h: the internal library: each unit fills a map of handlers by
// function name, and the registry enters every internal function into the table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
void AddImageHandlers(HandlerMap& handlers);
void AddPlotHandlers(HandlerMap& handlers);
void AddLibraryHandlers(HandlerMap& handlers);

// Registers the internal functions, in their fixed order, into ctx.functions.
void RegisterInternalFunctions(Context& ctx);

// Helpers shared by the handler units.

// Ends a window function where the front end has no display: message 109
// with a text in the current language.
int RefuseWithoutDisplay(Context& ctx);

// A boolean argument as bound ("TRUE" or "FALSE").
bool IsTrue(const Operand& slot);
// Sets the message parameters and gives the message number back: `return Refuse(...)`.
int Refuse(Context& ctx, int message, std::string_view first, std::string_view second = {});

// Truncates toward zero; a value outside the signed 32-bit range is a range fault.
int32_t TruncToInt32(double x);
// A number as message parameters show it: general format with up to 15
// significant digits ("0.5", "3", "1E20", "1E-5").
std::string NumberText(double x);
// New matrices of a computed size: a count below 1 becomes 1, a count beyond 32
// bits is a range fault, a size the memory cannot hold a clean fault (never bad_alloc).
std::unique_ptr<TMatrix> NewMatrix(int64_t rows, int64_t cols);
std::unique_ptr<TMatrixString> NewStringMatrix(int64_t rows, int64_t cols);

}  // namespace zarn
