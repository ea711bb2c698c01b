// random.h: the shared random generator: a 32-bit linear congruential generator
// (multiplier 134775813, increment 1) whose state lives in Context::randSeed,
// and the deviates drawn from it.
#pragma once

#include <cstdint>

#include "values/random_stream.h"
#include "interp/random_setup.h"

namespace zarn {

struct Context;

// The low 32 bits of the boot-time clock in nanoseconds: the seed at start-up
// and of set.seed() without a value.
uint32_t ClockSeed();

// Uniform draw in [0, 1).
double RandomUniform(Context& ctx);
// Uniform integer in 0 .. k - 1: the high word of the 64-bit product of the new
// seed and k. A k below 1 advances the generator and gives 0.
int32_t RandomInt(Context& ctx, int32_t k);
// Standard normal deviate by the polar method (second deviate of the pair discarded).
double RandomNormal(Context& ctx);
// Standard exponential deviate, algorithm SA of Ahrens and Dieter.
double RandomExponential(Context& ctx);
// Binomial deviate (BTPE; inversion when n min(p, 1 - p) < 30). Requires
// n >= 0 and 0 <= p <= 1.
int32_t RandomBinomial(Context& ctx, int32_t n, double p);
// Poisson deviate (algorithm PD; table inversion when mu < 10). mu <= 0 gives 0.
// A deviate beyond the 32-bit range (or a mu that is not a number) is a range fault.
int32_t RandomPoisson(Context& ctx, double mu);

}  // namespace zarn
