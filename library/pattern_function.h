// pattern_function.h: the pattern generators as the `pattern` function and
// the image window's pattern editor run them.
#pragma once

#include "analysis/pattern.h"
#include "interp/builtin_call.h"

namespace zarn {

struct Context;

// Runs a generator on ctx's random generator; a refusal is thrown (Refusal).
void RunPattern(Context& ctx, PatternMethod method, const PatternJob& job);

}  // namespace zarn
