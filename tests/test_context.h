// test_context.h: an interpreter's context with the built-in functions
// registered, as the programs make it.
#pragma once

#include "interp/context.h"
#include "library/builtins.h"

namespace zarn {

struct TestContext : Context {
    TestContext() { RegisterBuiltins(*this); }
};

}  // namespace zarn
