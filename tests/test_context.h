// test_context.h: an interpreter's context with the built-in functions
// registered, as the programs make it.
#pragma once

#include "interp/context.h"
#include "library/builtin_function.h"

namespace zarn {

struct TestContext : Context {
    TestContext() { RegisterBuiltins(*this); }
};

}  // namespace zarn
