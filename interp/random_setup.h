// random_setup.h: what the binomial and Poisson deviates of the shared random
// generator keep between draws; each interpreter owns one.
#pragma once

#include <array>
#include <cstdint>

#include "values/binomial_deviate.h"

namespace zarn {

// Set-up values that binomial and Poisson draws reuse between calls with the
// same parameters. Each block is valid for the parameter value kept beside it.
struct RandomSetup {
    using Binomial = BinomialSetup;
    Binomial binomial;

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
