// random.h: the shared random generator: a 32-bit linear congruential generator
// (multiplier 134775813, increment 1) whose state lives in Context::randSeed,
// and the deviates drawn from it.
#pragma once

#include <array>
#include <cstdint>

namespace zarn {

struct Context;

// One step of the generator. Inline so that model plug-ins, which keep a
// generator of their own, step it exactly as the host does.
inline uint32_t NextSeed(uint32_t seed) { return seed * 134775813u + 1u; }
// The seed read as an unsigned fraction of 2^32: 0 <= u < 1.
inline double SeedFraction(uint32_t seed) { return seed * 2.3283064365386963e-10; }

// Set-up values that binomial and Poisson draws reuse between calls with the
// same parameters. Each block is valid for the parameter value kept beside it.
struct RandomSetup {
    struct Binomial {
        bool valid = false;
        double prob = 0;  // the p asked for (not min(p, 1 - p))
        int32_t n = 0;
        double p = 0, q = 0, xnp = 0;
        // Inversion (n p < 30).
        double qn = 0, r = 0, g = 0;
        // BTPE regions (n p >= 30).
        int32_t m = 0;
        double fm = 0, xnpq = 0, p1 = 0, xm = 0, xl = 0, xr = 0, c = 0;
        double xll = 0, xlr = 0, p2 = 0, p3 = 0, p4 = 0;
    } binomial;

    // Table of cumulative probabilities for mu < 10.
    struct PoissonTable {
        bool valid = false;
        double mu = 0;
        int32_t m = 0;  // max(1, trunc mu): where searches for large u start
        int32_t length = 0;
        double p0 = 0, p = 0, q = 0;  // last term and cumulative sum built so far
        std::array<double, 35> pp{};
    } poissonTable;

    // Normal-approximation step for mu >= 10.
    struct PoissonNormal {
        bool valid = false;
        double mu = 0, s = 0, d = 0, l = 0;
    } poissonNormal;

    // Quotient and hat steps for mu >= 10.
    struct PoissonQuotient {
        bool valid = false;
        double mu = 0, omega = 0, c0 = 0, c1 = 0, c2 = 0, c3 = 0, c = 0;
    } poissonQuotient;
};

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
