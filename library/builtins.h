// builtins.h: what the handler units of the library share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "library/arguments.h"
#include "library/builtin_function.h"
#include "values/conversions.h"

namespace zarn {

struct Context;

// While a unit still has handlers of the former shape (a result code, the
// message parameters in ctx.params): the adapter to a Handler.
using LegacyHandler = std::function<int(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& kind)>;
Handler Legacy(LegacyHandler handler);

// Helpers shared by the handler units.

// Ends a window function where the front end has no display: message 109
// with a text in the current language.
int RefuseWithoutDisplay(Context& ctx);
[[noreturn]] void RefuseNoDisplay(const Context& ctx);

// A boolean argument as bound ("TRUE" or "FALSE").
bool IsTrue(const Operand& slot);
// Sets the message parameters and gives the message number back: `return Refuse(...)`.
int Refuse(Context& ctx, int message, std::string_view first, std::string_view second = {});

}  // namespace zarn
