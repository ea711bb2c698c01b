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

// Ends a window function where the front end has no display: message 109
// with a text in the current language.
[[noreturn]] void RefuseNoDisplay(const Context& ctx);

}  // namespace zarn
