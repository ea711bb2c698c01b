// binomial.h: the binomial deviate of the shared generator, drawn on the
// model's generator state exactly as the interpreter's rbinom draws it.
#pragma once

#include <cstdint>

#include "values/binomial_deviate.h"
#include "engine/random.h"

namespace zarn::tamur {

inline int32_t BinomialDeviate(Random& rng, int32_t n, double p) {
    BinomialSetup setup;
    return zarn::BinomialDeviate(setup, n, p, [&rng] { return rng.Uniform(); });
}

}  // namespace zarn::tamur
