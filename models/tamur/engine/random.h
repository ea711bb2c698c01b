// random.h: Tamur's random draws on the host's generator state: uniforms,
// integers below a bound and the polar normal deviate. A normal draw with a
// standard deviation of 0 is its mean and consumes nothing.
#pragma once

#include <cmath>
#include <cstdint>

#include "values/random_stream.h"

namespace zarn::tamur {

class Random {
public:
    explicit Random(uint32_t state = 0) : state_(state) {}
    uint32_t state() const { return state_; }
    void set_state(uint32_t s) { state_ = s; }

    // U: uniform in [0, 1).
    double Uniform() { return RandomStream(state_).Uniform(); }
    // Random(k): uniform integer in 0 .. k - 1 (0 when k < 1, one draw used).
    int32_t Below(int32_t k) { return RandomStream(state_).Below(k); }
    // N(mean, sd) by the polar method; sd 0 gives the mean without drawing.
    double Normal(double mean, double sd) {
        if (sd == 0) return mean;
        double u, v, s;
        do {
            u = 2 * Uniform() - 1;
            v = 2 * Uniform() - 1;
            s = u * u + v * v;
        } while (s <= 0 || s > 1);
        return mean + sd * u * std::sqrt(-2 * std::log(s) / s);
    }

private:
    uint32_t state_;
};

// The whole part of a drawn age, age limit or similar 16-bit count, kept in
// 0..65535 (negative and non-finite values give 0, larger ones 65535).
inline uint16_t WholeAge(double v) {
    if (!(v >= 0)) return 0;
    if (v >= 65535) return 65535;
    return uint16_t(v);
}

// One year more of a 16-bit age (an age of 65535 stays).
inline uint16_t Older(uint16_t age) { return age == 65535 ? age : uint16_t(age + 1); }

}  // namespace zarn::tamur
