// binomial_deviate.h: the binomial deviate of the shared random generator
// (BTPE of Kachitvichyanukul and Schmeiser; inversion below n p = 30), over
// any source of uniform draws in [0, 1) and a set-up kept between draws with
// the same parameters (BinomialSetup). The
// interpreter and the model engines draw the same sequence from the same
// generator state.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace zarn {

// Set-up values a binomial draw reuses while n and p stay the same.
struct BinomialSetup {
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
};

namespace binomial_detail {

template <class Setup>
void BinomialSetUp(Setup& b, int32_t n, double prob) {
    b.valid = true;
    b.prob = prob;
    b.n = n;
    b.p = std::min(prob, 1 - prob);
    b.q = 1 - b.p;
    b.xnp = n * b.p;
    if (b.xnp < 30) {
        b.qn = std::pow(b.q, double(n));
        b.r = b.p / b.q;
        b.g = b.r * (n + 1.0);
        return;
    }
    double ffm = b.xnp + b.p;
    b.m = int32_t(ffm);
    b.fm = b.m;
    b.xnpq = b.xnp * b.q;
    b.p1 = std::trunc(2.195 * std::sqrt(b.xnpq) - 4.6 * b.q) + 0.5;
    b.xm = b.fm + 0.5;
    b.xl = b.xm - b.p1;
    b.xr = b.xm + b.p1;
    b.c = 0.134 + 20.5 / (15.3 + b.fm);
    double al = (ffm - b.xl) / (ffm - b.xl * b.p);
    b.xll = al * (1 + 0.5 * al);
    al = (b.xr - ffm) / (b.xr * b.q);
    b.xlr = al * (1 + 0.5 * al);
    b.p2 = b.p1 * (1 + b.c + b.c);
    b.p3 = b.p2 + b.c / b.xll;
    b.p4 = b.p3 + b.c / b.xlr;
}

template <class Setup, class Uniform>
int64_t BinomialInversion(const Setup& b, Uniform& uniform) {
    for (;;) {
        int64_t ix = 0;
        double f = b.qn;
        double u = uniform();
        while (u >= f && ix <= 110) {
            u -= f;
            ++ix;
            f *= b.g / double(ix) - b.r;
        }
        if (u < f) return ix;  // else more than 110 steps failed: start again
    }
}

// Stirling-series correction term of the final test.
inline double StirlingTail(double y) {
    double y2 = y * y;
    return (13860.0 - (462.0 - (132.0 - (99.0 - 140.0 / y2) / y2) / y2) / y2) / y / 166320.0;
}

// Accept/reject test of x with the scaled ordinate v, by explicit evaluation of
// f(x)/f(m) near the mode or far in the tails, else by squeeze and Stirling.
template <class Setup>
bool BinomialAccept(const Setup& b, int32_t n, int64_t ix, double v) {
    int64_t k = std::llabs(ix - b.m);
    if (k <= 20 || k >= b.xnpq / 2 - 1) {
        double f = 1, r = b.p / b.q, g = (n + 1.0) * r;
        for (int64_t i = b.m + 1; i <= ix; ++i) f *= g / double(i) - r;
        for (int64_t i = ix + 1; i <= b.m; ++i) f /= g / double(i) - r;
        return v <= f;
    }
    double kk = double(k);
    double amaxp = kk / b.xnpq * ((kk * (kk / 3.0 + 0.625) + 0.1666666666666) / b.xnpq + 0.5);
    double ynorm = -(kk * kk / (2.0 * b.xnpq));
    double alv = std::log(v);
    if (alv < ynorm - amaxp) return true;
    if (alv > ynorm + amaxp) return false;
    double x1 = double(ix) + 1, f1 = b.fm + 1, z = n + 1.0 - b.fm, w = double(n - ix) + 1;
    double bound = b.xm * std::log(f1 / x1) + (double(n - b.m) + 0.5) * std::log(z / w) +
                   double(ix - b.m) * std::log(w * b.p / (x1 * b.q)) + StirlingTail(f1) +
                   StirlingTail(z) + StirlingTail(x1) + StirlingTail(w);
    return alv <= bound;
}

template <class Setup, class Uniform>
int64_t BinomialBtpe(const Setup& b, int32_t n, Uniform& uniform) {
    for (;;) {
        double u = uniform() * b.p4;
        double v = uniform();
        if (u <= b.p1) return int64_t(b.xm - b.p1 * v + u);  // triangle
        int64_t ix;
        if (u <= b.p2) {  // parallelogram
            double x = b.xl + (u - b.p1) / b.c;
            v = v * b.c + 1 - std::fabs(b.xm - x) / b.p1;
            if (v > 1 || v <= 0) continue;
            ix = int64_t(x);
        } else if (v == 0) {
            continue;  // the tails of a zero ordinate lie infinitely far out
        } else if (u <= b.p3) {  // left exponential tail
            double x = std::trunc(b.xl + std::log(v) / b.xll);
            if (x < 0) continue;
            ix = int64_t(x);
            v = v * (u - b.p2) * b.xll;
        } else {  // right exponential tail
            double x = std::trunc(b.xr - std::log(v) / b.xlr);
            if (x > n) continue;
            ix = int64_t(x);
            v = v * (u - b.p3) * b.xlr;
        }
        if (BinomialAccept(b, n, ix, v)) return ix;
    }
}

}  // namespace binomial_detail

// A binomial deviate of n trials with probability p; n <= 0 or p <= 0 give 0,
// p >= 1 gives n. `uniform` returns the generator's next draw in [0, 1).
template <class Setup, class Uniform>
int32_t BinomialDeviate(Setup& b, int32_t n, double p, Uniform uniform) {
    using namespace binomial_detail;
    if (n <= 0 || p <= 0) return 0;
    if (p >= 1) return n;
    if (!b.valid || b.prob != p || b.n != n) BinomialSetUp(b, n, p);
    int64_t ix = b.xnp < 30 ? BinomialInversion(b, uniform) : BinomialBtpe(b, n, uniform);
    return int32_t(p > 0.5 ? n - ix : ix);
}

}  // namespace zarn
