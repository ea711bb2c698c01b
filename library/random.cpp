// random.cpp: the shared random generator, its deviates (polar normal, SA
// exponential, BTPE binomial, PD Poisson) and the functions that draw from it.
#include "library/random.h"

#include <time.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "values/binomial_deviate.h"
#include "interp/context.h"
#include "library/builtins.h"
#include "library/stats.h"
#include "values/fault.h"

namespace zarn {

// Nanoseconds since boot, cut to their low 32 bits. When CLOCK_BOOTTIME is unavailable, monotonic
// milliseconds are used instead.
uint32_t ClockSeed() {
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) == 0)
        return uint32_t(uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec));
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(uint64_t(t.tv_sec) * 1000u + uint64_t(t.tv_nsec) / 1000000u);
}

// Created on a context's first binomial or Poisson draw; it holds their cached set-up values per
// context.
static RandomSetup& Setup(Context& ctx) {
    if (!ctx.randomSetup) ctx.randomSetup = std::make_unique<RandomSetup>();
    return *ctx.randomSetup;
}

// Both draws come from a RandomStream over ctx.randSeed, the value that set.seed writes.
double RandomUniform(Context& ctx) { return RandomStream(ctx.randSeed).Uniform(); }

int32_t RandomInt(Context& ctx, int32_t k) { return RandomStream(ctx.randSeed).Below(k); }

// Polar method. The Poisson normal step accepts every s below 1 instead of
// 0 < s <= 1; s = 0 cannot occur there, as two successive draws are never both 0.5.
static double PolarDeviate(Context& ctx, bool poissonStep) {
    // a and b are uniform on [-1, 1). Points outside the unit circle are drawn again. Only the
    // deviate built from a is returned, so each call uses at least two uniforms.
    for (;;) {
        double a = 2 * RandomUniform(ctx) - 1;
        double b = 2 * RandomUniform(ctx) - 1;
        double s = a * a + b * b;
        if (poissonStep ? s < 1 : s > 0 && s <= 1) return a * std::sqrt(-2 * std::log(s) / s);
    }
}

double RandomNormal(Context& ctx) { return PolarDeviate(ctx, false); }

// q_k = sum of (ln 2)^i / i! for i = 1 .. k; the last is 1 exactly so that the
// search for the minimum always ends.
static const std::array<double, 16> kSaQ = [] {
    // Filled once. q1 = ln 2 ≈ 0.6931 and q2 = q1 + (ln 2)^2 / 2 ≈ 0.9334; the computed sixteenth
    // value is then replaced by 1.
    std::array<double, 16> q{};
    double term = 1, sum = 0;
    for (int k = 1; k <= 16; ++k) {
        term *= 0.69314718055994530942 / k;
        sum += term;
        q[size_t(k - 1)] = sum;
    }
    q[15] = 1;
    return q;
}();

double RandomExponential(Context& ctx) {
    double u = RandomUniform(ctx);
    // A draw of exactly 0 has no leading one bit to find: the doubling would never end.
    while (u == 0) u = RandomUniform(ctx);
    // Each doubling that leaves u below 1 adds ln 2 to a. For u = 0.3: 0.6 adds ln 2, 1.2 stops,
    // so u = 0.2 ≤ q1 and the result is 0.8931. Above q1, the minimum of further uniforms is drawn
    // until u ≤ q_i, then scaled by ln 2.
    double a = 0;
    for (u += u; u < 1; u += u) a += kSaQ[0];
    u -= 1;
    if (u <= kSaQ[0]) return a + u;
    double umin = RandomUniform(ctx);
    size_t i = 0;
    do {
        double ustar = RandomUniform(ctx);
        if (ustar < umin) umin = ustar;
        ++i;
    } while (u > kSaQ[i]);
    return a + umin * kSaQ[0];
}

// --- binomial: BTPE, inversion below n p = 30 (values/binomial_deviate.h) ---

int32_t RandomBinomial(Context& ctx, int32_t n, double p) {
    // The binomial set-up is cached in the context and takes its uniforms from the context's
    // stream.
    return BinomialDeviate(Setup(ctx).binomial, n, p, [&ctx] { return RandomUniform(ctx); });
}

// --- Poisson: PD (Ahrens and Dieter 1982), table inversion below mu = 10 ---

static int32_t PoissonByTable(Context& ctx, RandomSetup::PoissonTable& t, double mu) {
    // The table is rebuilt only when mu changes. pp[k-1] holds P(X ≤ k) for k up to `length`, at
    // most 35, and p0 = e^-mu is P(0). For mu = 1 and u = 0.5: u > p0 = 0.3679; k = 1 gives q =
    // 0.7358 ≥ u, so length becomes 1 and 1 is returned.
    if (!t.valid || t.mu != mu) {
        t.valid = true;
        t.mu = mu;
        t.m = std::max(1, int32_t(mu));
        t.length = 0;
        t.p0 = t.p = t.q = std::exp(-mu);
    }
    for (;;) {
        double u = RandomUniform(ctx);
        if (u <= t.p0) return 0;
        if (t.length > 0) {
            int32_t j = u > 0.458 ? std::min(t.length, t.m) : 1;
            for (int32_t k = j; k <= t.length; ++k)
                if (u <= t.pp[size_t(k - 1)]) return k;
            // With the table full and u above every entry, a new u is drawn.
            if (t.length == 35) continue;
        }
        for (int32_t k = t.length + 1; k <= 35; ++k) {
            t.p = t.p * mu / k;
            t.q += t.p;
            t.pp[size_t(k - 1)] = t.q;
            if (u <= t.q) {
                t.length = k;
                return k;
            }
        }
        // No k up to 35 reached u: the table is marked full and the loop draws again.
        t.length = 35;
    }
}

// px, py, fx, fy of step F of PD for the candidate k.
struct PoissonTerms {
    double px, py, fx, fy;
};

// k is never negative here. Step N passes only g ≥ 0, and in step E t > -0.6744 with mu ≥ 10 keeps
// mu + s t positive. So kFact is indexed within 0..9 when k < 10.
static PoissonTerms PoissonF(const RandomSetup::PoissonQuotient& c, double mu, double s, int32_t k) {
    static constexpr double kFact[10] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880};
    static constexpr double a0 = -0.5, a1 = 0.3333333, a2 = -0.2500068, a3 = 0.2000118,
                            a4 = -0.1661269, a5 = 0.1421878, a6 = -0.1384794, a7 = 0.1250060;
    PoissonTerms t;
    double fk = k, difmuk = mu - fk;
    // Below 10, py times exp(px) is the Poisson probability mu^k e^-mu / k!. Above, px comes from
    // the polynomial in v when |v| ≤ 0.25 and from the logarithm otherwise.
    if (k < 10) {
        t.px = -mu;
        t.py = std::pow(mu, double(k)) / kFact[k];
    } else {
        double del = 8.333333e-2 / fk;
        del -= 4.8 * del * del * del;
        double v = difmuk / fk;
        if (std::fabs(v) <= 0.25)
            t.px = fk * v * v * (((((((a7 * v + a6) * v + a5) * v + a4) * v + a3) * v + a2) * v + a1) * v + a0) - del;
        else
            t.px = fk * std::log(1 + v) - difmuk - del;
        t.py = 0.3989423 / std::sqrt(fk);
    }
    double x = (0.5 - difmuk) / s, xx = x * x;
    t.fx = -0.5 * xx;
    t.fy = c.omega * (((c.c3 * xx + c.c2) * xx + c.c1) * xx + c.c0);
    return t;
}

static const RandomSetup::PoissonQuotient& QuotientSetUp(RandomSetup::PoissonQuotient& c, double mu,
                                                         double s) {
    // Computed only once step Q is reached, that is after the quick acceptances fail, and reused
    // by steps E and H for the same mu.
    if (c.valid && c.mu == mu) return c;
    c.valid = true;
    c.mu = mu;
    c.omega = 0.3989422804 / s;
    double b1 = 0.04166666666666666667 / mu;
    double b2 = 0.3 * b1 * b1;
    c.c3 = 0.1428571 * b1 * b2;
    c.c2 = b2 - 15 * c.c3;
    c.c1 = b1 - 6 * b2 + 45 * c.c3;
    c.c0 = 1 - b1 + 3 * b2 - 15 * c.c3;
    c.c = 0.1069 / mu;
    return c;
}

static int32_t PoissonByNormal(Context& ctx, RandomSetup& setup, double mu) {
    RandomSetup::PoissonNormal& n = setup.poissonNormal;
    // s = sqrt(mu), d = 6 mu^2 and the bound l are cached per mu.
    if (!n.valid || n.mu != mu) {
        n.valid = true;
        n.mu = mu;
        n.s = std::sqrt(mu);
        n.d = 6 * mu * mu;
        n.l = std::floor(mu - 1.1484);
    }
    // Step N: normal sample; steps I and S: immediate and squeeze acceptance.
    double g = mu + n.s * PolarDeviate(ctx, true);
    int32_t k = 0;
    double u = 0;
    // A negative g skips steps I, S and Q and goes straight to E. The u drawn here is reused by
    // step Q.
    if (g >= 0) {
        k = TruncToInt32(g);
        if (k >= n.l) return k;
        double difmuk = mu - k;
        u = RandomUniform(ctx);
        if (n.d * u >= difmuk * difmuk * difmuk) return k;
    }
    // Step Q: quotient acceptance.
    const RandomSetup::PoissonQuotient& c = QuotientSetUp(setup.poissonQuotient, mu, n.s);
    if (g >= 0) {
        PoissonTerms f = PoissonF(c, mu, n.s, k);
        // fy - u fy is fy (1 - u).
        if (f.fy - u * f.fy <= f.py * std::exp(f.px - f.fx)) return k;
    }
    // Steps E and H: double-exponential hat, E repeated on rejection.
    for (;;) {
        double e = RandomExponential(ctx);
        u = RandomUniform(ctx);
        // u is mapped onto [-1, 1); its sign picks the side of the hat, so t = 1.8 - e or 1.8 + e.
        u += u - 1;
        double t = 1.8 + (u < 0 ? -e : e);
        if (t <= -0.6744) continue;
        k = TruncToInt32(mu + n.s * t);
        PoissonTerms f = PoissonF(c, mu, n.s, k);
        if (c.c * std::fabs(u) > f.py * std::exp(f.px + e) - f.fy * std::exp(f.fx + e)) continue;
        return k;
    }
}

int32_t RandomPoisson(Context& ctx, double mu) {
    // mu ≤ 0 returns 0 without drawing. Below 10 the table is used, otherwise the normal method.
    if (mu <= 0) return 0;
    RandomSetup& setup = Setup(ctx);
    if (mu < 10) return PoissonByTable(ctx, setup.poissonTable, mu);
    return PoissonByNormal(ctx, setup, mu);
}

// --- handlers ----------------------------------------------------------------

// Fills a 1 x n row with n draws in column order; n below 1 gives a single 0
// and draws nothing.
template <typename Draw>
static void DrawRow(BuiltinCall& call, int32_t n, Draw draw) {
    auto row = n > 0 ? NewUnsetMatrix(1, n) : NewMatrix(1, 1);
    double* cell = row->data();
    for (int32_t i = 0; i < n; ++i) cell[i] = draw();
    call.Return(std::move(row), Kind::Matrix);
}

// No value is returned. The number is rounded, checked against the int32 range (NaN fails too),
// then reinterpreted: -1 becomes 4294967295 and 2.5 becomes 2.
static void SetSeed(BuiltinCall& call) {
    Context& ctx = call.ctx;
    call.SetResultKind(Kind::Nothing);
    const Operand& seed = call.Arg("seed");
    if (!seed.IsNumber()) {  // left to its null default
        ctx.randSeed = ClockSeed();
        return;
    }
    double r = std::nearbyint(seed.number);  // halves to even in the default rounding mode
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Fault("Value out of range for an integer");
    ctx.randSeed = uint32_t(int32_t(r));
}

static void UniformSample(BuiltinCall& call) {
    Context& ctx = call.ctx;
    int32_t n = TruncToInt32(call.Number("n"));
    double lo = call.Number("min"), hi = call.Number("max");
    // The negated test also refuses NaN. Each value is lo + U (hi - lo).
    if (!(hi > lo))
        Refuse(kMsgValueRefused, "min= " + FormatFixed(lo) + ", max= " + FormatFixed(hi), "min < max");
    DrawRow(call, n, [&] { return lo + RandomUniform(ctx) * (hi - lo); });
}

static void NormalSample(BuiltinCall& call) {
    Context& ctx = call.ctx;
    int32_t n = TruncToInt32(call.Number("n"));
    double mean = call.Number("mean"), sd = call.Number("sd");
    DrawRow(call, n, [&] { return sd * RandomNormal(ctx) + mean; });
}

static void NormalDraw(BuiltinCall& call) {
    Context& ctx = call.ctx;
    double mean = call.Number("mean"), sd = call.Number("sd");
    DrawRow(call, 1, [&] { return sd * RandomNormal(ctx) + mean; });
}

static void BinomialSample(BuiltinCall& call) {
    Context& ctx = call.ctx;
    int32_t n = TruncToInt32(call.Number("n"));
    double size = call.Number("size"), prob = call.Number("prob");
    // A size of 0 passes this test. NaN fails the prob test. The trial count rounds halves up: 2.5
    // gives 3.
    if (size < 0) Refuse(kMsgValueRefused, NumberText(size), "size > 0");
    if (!(prob >= 0 && prob <= 1)) Refuse(kMsgValueRefused, NumberText(prob), "0 <= prop <= 1");
    int32_t trials = TruncToInt32(std::floor(size + 0.5));
    DrawRow(call, n, [&] { return double(RandomBinomial(ctx, trials, prob)); });
}

static void PoissonSample(BuiltinCall& call) {
    Context& ctx = call.ctx;
    int32_t n = TruncToInt32(call.Number("n"));
    double mu = call.Number("lambda");
    DrawRow(call, n, [&] { return double(RandomPoisson(ctx, mu)); });
}

static void ExponentialSample(BuiltinCall& call) {
    Context& ctx = call.ctx;
    int32_t n = TruncToInt32(call.Number("n"));
    double ratio = call.Number("ratio");
    // Only 0 is refused; the exponential draw is divided by the ratio.
    if (ratio == 0) Refuse(kMsgValueRefused, NumberText(ratio), "0 <> ratio");
    DrawRow(call, n, [&] { return RandomExponential(ctx) / ratio; });
}

// Each entry gives the function's name, result kind, help text, parameters and handler.
BuiltinTable RandomFunctions() {
    return {
        {"norm", Kind::Matrix, "Random generation of a number with Normal distribution.",
         {Req("mean", kNumber), Def("sd", kNumber, 1)},
         NormalDraw},
        {"rnorm", Kind::Matrix, "Random generation of numbers with Normal distribution.",
         {Req("n", kNumber), Req("mean", kNumber), Def("sd", kNumber, 1)},
         NormalSample},
        {"rbinom", Kind::Matrix, "Random generation numbers with distribution binomial.",
         {Req("n", kNumber), Req("size", kNumber), Def("prob", kNumber, 0.5)},
         BinomialSample},
        {"rpois", Kind::Matrix, "Random generation of numbers with Poison distribution.",
         {Req("n", kNumber), Req("lambda", kNumber)},
         PoissonSample},
        {"rexp", Kind::Matrix, "Random generation numbers with Exponential distribution.",
         {Req("n", kNumber), Def("ratio", kNumber, 1)},
         ExponentialSample},
        {"runif", Kind::Matrix, "Random generation numbers with distribution uniform.",
         {Req("n", kNumber), Def("min", kNumber, 0), Def("max", kNumber, 1)},
         UniformSample},
        {"set.seed", Kind::Nothing, "Inicialize number generator's seed.",
         {Null("seed", kNumber)},
         SetSeed},
    };
}

}  // namespace zarn
