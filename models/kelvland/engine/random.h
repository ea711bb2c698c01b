// random.h: the model's random numbers: the host's 32-bit linear congruential
// generator, whose state the model borrows for the length of one call, and the
// polar normal draw every stochastic trait of the model goes through.
#pragma once

#include <cmath>
#include <cstdint>

namespace zarn::kelvland {

class Random {
public:
    explicit Random(uint32_t state = 0) : state_(state) {}
    uint32_t state() const { return state_; }
    void set_state(uint32_t s) { state_ = s; }

    // A uniform number in [0, 1).
    double Uniform() { return Step() * (1.0 / 4294967296.0); }
    // A uniform integer in [0, n); 0 when n <= 0.
    int32_t Below(int64_t n) {
        const uint64_t s = Step();
        return n <= 0 ? 0 : int32_t((s * uint64_t(n)) >> 32);
    }
    // Polar method. The uniforms are consumed even with sd 0, so that a
    // zero deviation does not shift the rest of the sequence.
    double Normal(double mean, double sd) {
        double u, v, s;
        do {
            u = 2 * Uniform() - 1;
            v = 2 * Uniform() - 1;
            s = u * u + v * v;
        } while (s <= 0 || s > 1);
        if (sd == 0) return mean;
        return mean + sd * u * std::sqrt(-2 * std::log(s) / s);
    }

private:
    uint32_t Step() {
        state_ = state_ * 134775813u + 1u;
        return state_;
    }
    uint32_t state_;
};

// Truncation toward zero into an integer range, without the invalid-operation
// fault a plain conversion raises for values outside it (NaN gives lo).
inline int64_t TruncClamp(double x, int64_t lo, int64_t hi) {
    if (!(x >= double(lo))) return lo;
    if (x >= double(hi)) return hi;
    return int64_t(x);  // the conversion truncates
}

}  // namespace zarn::kelvland
