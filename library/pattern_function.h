// pattern_function.h: the pattern generators as the `pattern` function and
// the image window's pattern editor run them.
#pragma once

#include "analysis/pattern.h"

namespace zarn {

struct Context;

// Runs a generator on ctx's random generator: 0, or the message number of its
// refusal with ctx.params set.
int RunPattern(Context& ctx, PatternMethod method, const PatternJob& job);

}  // namespace zarn
