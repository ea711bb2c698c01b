// random_setup.h: what the binomial and Poisson deviates of the shared random
// generator keep between draws; each interpreter owns one.
#pragma once

#include <array>
#include <cstdint>

namespace zarn {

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

}  // namespace zarn
