// random_stream.h: the shared random generator, a 32-bit linear congruential
// generator (multiplier 134775813, increment 1), as the engines draw from it.
#pragma once

#include <cstdint>

namespace zarn {

// One step of the generator. Inline so that model plug-ins, which keep a
// generator of their own, step it exactly as the host does.
inline uint32_t NextSeed(uint32_t seed) { return seed * 134775813u + 1u; }
// The seed read as an unsigned fraction of 2^32: 0 <= u < 1.
inline double SeedFraction(uint32_t seed) { return seed * 2.3283064365386963e-10; }

// Draws from a generator state the caller owns (the interpreter's shared seed),
// so that an engine's draws continue the user's sequence.
class RandomStream {
public:
    explicit RandomStream(uint32_t& seed) : seed_(seed) {}

    // Uniform draw in [0, 1).
    double Uniform() {
        seed_ = NextSeed(seed_);
        return SeedFraction(seed_);
    }
    // Uniform integer in 0 .. k - 1: the high word of the 64-bit product of the
    // new seed and k. A k below 1 advances the generator and gives 0.
    int32_t Below(int32_t k) {
        seed_ = NextSeed(seed_);
        if (k < 1) return 0;
        return int32_t((uint64_t(seed_) * uint32_t(k)) >> 32);
    }

private:
    uint32_t& seed_;
};

}  // namespace zarn
