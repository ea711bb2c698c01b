// random.h: the shared random generator: a 32-bit linear congruential generator
// (multiplier 134775813, increment 1) whose state lives in Context::randSeed.
#pragma once

#include <cstdint>

namespace zarn {

struct Context;

// Set-up values that binomial and Poisson draws reuse between calls with the
// same parameters.
struct RandomSetup {
};

}  // namespace zarn
