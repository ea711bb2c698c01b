// random_test.cpp: the shared generator, its deviates, their set-up caches and
// the functions set.seed, runif, rnorm, norm, rbinom, rpois and rexp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "handler_call.h"
#include "library/random.h"
#include "tests/test_context.h"
#include "values/fault.h"

using namespace zarn;
using namespace zarn::test;

namespace {

// --- the generator ------------------------------------------------------------

TEST(RandomGenerator, SequenceAfterSetSeed) {
    // set.seed(1) stores 1. Each uniform draw takes one step: 1 becomes 134775813·1 + 1 =
    // 134775814, and the draw is that seed divided by 2^32, 0.0313799…
    TestContext ctx;
    ASSERT_EQ(Call(ctx, "set.seed", Num(1)).code, 0);
    EXPECT_EQ(ctx.randSeed, 1u);
    EXPECT_EQ(RandomUniform(ctx), 0.031379939522594213);
    EXPECT_EQ(ctx.randSeed, 134775814u);
    EXPECT_EQ(RandomUniform(ctx), 0.8610484672244638);
    EXPECT_EQ(RandomUniform(ctx), 0.20258096512407064);
}

// Seed 1 steps to 134775814. Times 10, that is 1347758140, whose high word is 0. Non-positive k
// returns 0 but still takes its step.
TEST(RandomGenerator, IntegerDrawIsTheHighWordOfSeedTimesK) {
    TestContext ctx;
    ctx.randSeed = 1;
    EXPECT_EQ(RandomInt(ctx, 10), 0);
    EXPECT_EQ(RandomInt(ctx, 10), 8);
    EXPECT_EQ(RandomInt(ctx, 1000), 202);
    EXPECT_EQ(RandomInt(ctx, 2147483647), 586093958);
    EXPECT_EQ(RandomInt(ctx, 1), 0);
    uint32_t before = ctx.randSeed;
    EXPECT_EQ(RandomInt(ctx, 0), 0);
    EXPECT_EQ(RandomInt(ctx, -5), 0);
    EXPECT_EQ(ctx.randSeed, NextSeed(NextSeed(before)));  // still one step per draw
}

// Halves round to even (2.5→2, 3.5→4). Negative values wrap to their 32-bit two's-complement form
// (-1→0xFFFFFFFF). Values that round outside the 32-bit signed range, and NaN, throw a Fault
// instead of returning a code.
TEST(RandomGenerator, SetSeedRoundsHalvesToEvenAndChecksTheRange) {
    struct Case {
        double value;
        uint32_t seed;
    } cases[] = {
        {2.5, 2u},          {3.5, 4u},          {-2.5, 0xFFFFFFFEu}, {2.4, 2u},
        {-1, 0xFFFFFFFFu},  {2147483647, 0x7FFFFFFFu},           {-2147483648.0, 0x80000000u},
        {-2147483648.5, 0x80000000u},  // the even neighbour is still in range
    };
    for (const Case& c : cases) {
        TestContext ctx;
        EXPECT_EQ(Call(ctx, "set.seed", Num(c.value)).code, 0) << c.value;
        EXPECT_EQ(ctx.randSeed, c.seed) << c.value;
    }
    for (double bad : {2147483647.5, -2147483649.0, 1e10, std::nan("")}) {
        TestContext ctx;
        EXPECT_THROW(Call(ctx, "set.seed", Num(bad)), Fault) << bad;
    }
}

// Without a value, the seed comes from the clock. The call returns nothing and no object; the seed
// itself cannot be predicted, so it is not checked.
TEST(RandomGenerator, SetSeedWithoutValueTakesTheClock) {
    TestContext ctx;
    CallResult r = Call(ctx, "set.seed", Absent());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.kind, Kind::Nothing);
    EXPECT_EQ(r.object, nullptr);
}

// The seed whose next step is 0 gives a uniform draw of exactly 0.
uint32_t SeedBeforeZero() {
    // 134775813 is odd, so it is its own inverse modulo 8. Each Newton step doubles the correct
    // low bits (3, 6, 12, 24, 48), so five steps cover all 32. Negating the inverse gives a seed s
    // with 134775813·s + 1 ≡ 0.
    uint32_t inverse = 134775813u;  // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - 134775813u * inverse;
    return 0u - inverse;
}

// The next step lands on 0, so the uniform draw is exactly 0, and a log of it would be infinite.
// The test requires a finite, non-negative exponential.
TEST(RandomGenerator, ZeroUniformDrawDoesNotStallTheExponential) {
    TestContext ctx;
    ctx.randSeed = SeedBeforeZero();
    EXPECT_EQ(NextSeed(ctx.randSeed), 0u);
    double e = RandomExponential(ctx);
    EXPECT_TRUE(std::isfinite(e));
    EXPECT_GE(e, 0);
}

// --- distributions ------------------------------------------------------------

// Pearson's statistic of observed counts against expected probabilities, tail
// cells merged until each expects at least 5; fails far beyond chance.
void ExpectFits(const std::vector<double>& observed, const std::vector<double>& probability,
                double draws, const char* what) {
    // Counts and expectations build up across cells until the expectation reaches 5; the last cell
    // is taken whatever it holds. The bound lies six standard deviations above the chi-square mean
    // df, whose variance is 2df: at df 24 it is 24 + 6·√48 ≈ 65.6.
    double chi = 0, obs = 0, expect = 0;
    int cells = 0;
    for (size_t i = 0; i < observed.size(); ++i) {
        obs += observed[i];
        expect += probability[i] * draws;
        if (expect < 5 && i + 1 < observed.size()) continue;
        // The floor keeps a final tail cell that expects nothing from dividing by zero.
        chi += (obs - expect) * (obs - expect) / std::max(expect, 1e-9);
        ++cells;
        obs = expect = 0;
    }
    double df = cells - 1;
    EXPECT_LT(chi, df + 6 * std::sqrt(2 * df)) << what << ": chi-square " << chi << " on " << df;
}

// Log-gamma keeps n! finite for n = 1000, and log1p stays accurate when p is as small as 0.01.
std::vector<double> BinomialPmf(int n, double p) {
    std::vector<double> pmf(size_t(n) + 1);
    for (int k = 0; k <= n; ++k)
        pmf[size_t(k)] = std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                                  k * std::log(p) + (n - k) * std::log1p(-p));
    return pmf;
}

// Probabilities of 0..last only. Draws above last are counted in the last cell, whose share of the
// tail is small at last = 3·mu + 30.
std::vector<double> PoissonPmf(double mu, int last) {
    std::vector<double> pmf(size_t(last) + 1);
    for (int k = 0; k <= last; ++k) pmf[size_t(k)] = std::exp(k * std::log(mu) - mu - std::lgamma(k + 1.0));
    return pmf;
}

TEST(RandomDistributions, BinomialMatchesItsProbabilities) {
    // Inversion, BTPE near the mode, BTPE with squeeze and Stirling, and mirrored p.
    struct Case {
        int n;
        double p;
    } cases[] = {{20, 0.4}, {7, 0.01}, {100, 0.3}, {100, 0.7}, {1000, 0.5}, {60, 0.55}};
    for (const Case& c : cases) {
        TestContext ctx;
        // A fixed seed makes each case draw the same numbers on every run.
        ctx.randSeed = 20240601;
        const int draws = 100000;
        std::vector<double> counts(size_t(c.n) + 1);
        for (int i = 0; i < draws; ++i) {
            int32_t x = RandomBinomial(ctx, c.n, c.p);
            ASSERT_GE(x, 0);
            ASSERT_LE(x, c.n);
            ++counts[size_t(x)];
        }
        ExpectFits(counts, BinomialPmf(c.n, c.p), draws, "binomial");
    }
}

TEST(RandomDistributions, PoissonMatchesItsProbabilities) {
    // Table inversion below 10, then the normal, quotient and hat steps.
    for (double mu : {0.3, 4.0, 9.5, 10.0, 15.0, 60.0}) {
        TestContext ctx;
        ctx.randSeed = 777;
        // For mu 60, last is 210.
        const int draws = 100000, last = int(mu * 3 + 30);
        std::vector<double> counts(size_t(last) + 1);
        for (int i = 0; i < draws; ++i) {
            int32_t x = RandomPoisson(ctx, mu);
            ASSERT_GE(x, 0);
            ++counts[size_t(std::min(x, last))];
        }
        ExpectFits(counts, PoissonPmf(mu, last), draws, "Poisson");
    }
}

// Counts of draws in the cells between consecutive edges (and the two tails).
std::vector<double> Histogram(const std::function<double()>& draw, const std::vector<double>& edges,
                              int draws) {
    // upper_bound finds the first edge above x. A value below every edge counts in cell 0, one at
    // or past the last edge counts in the final cell, and a value equal to an edge counts in the
    // cell above it.
    std::vector<double> counts(edges.size() + 1);
    for (int i = 0; i < draws; ++i) {
        double x = draw();
        size_t cell = size_t(std::upper_bound(edges.begin(), edges.end(), x) - edges.begin());
        ++counts[cell];
    }
    return counts;
}

// Probabilities of the same cells under a distribution function.
std::vector<double> CellProbabilities(const std::function<double(double)>& cdf, const std::vector<double>& edges) {
    // Each cell gets the distribution's rise over its span, and the top cell gets whatever is left
    // above the last edge.
    std::vector<double> p;
    double below = 0;
    for (double e : edges) {
        p.push_back(cdf(e) - below);
        below = cdf(e);
    }
    p.push_back(1 - below);
    return p;
}

TEST(RandomDistributions, NormalAndExponentialMatchTheirLaws) {
    std::vector<double> edges;
    // The 0.001 slack keeps 3 among the edges despite rounding in the sums: 25 edges and 26 cells.
    for (double x = -3; x <= 3.001; x += 0.25) edges.push_back(x);
    TestContext ctx;
    ctx.randSeed = 99;
    const int draws = 100000;
    ExpectFits(Histogram([&] { return RandomNormal(ctx); }, edges, draws),
               CellProbabilities([](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }, edges), draws,
               "normal");
    edges.clear();
    // Edges 0.1, 0.3, … 7.9; expm1 keeps 1 − e^(−x) accurate near 0.
    for (double x = 0.1; x <= 8; x += 0.2) edges.push_back(x);
    ExpectFits(Histogram([&] { return RandomExponential(ctx); }, edges, draws),
               CellProbabilities([](double x) { return x <= 0 ? 0 : -std::expm1(-x); }, edges), draws,
               "exponential");
}

// First draws after seed 12345 and the seed they leave: the seed pins how many
// uniforms each method consumes. Worked out apart from this code.
TEST(RandomDistributions, DrawSequencesArePinned) {
    // The same start and the same final seed mean the same number of generator steps. Binomial
    // inversion and the Poisson table both end at 340655249, so over these eight draws they used
    // equally many uniforms.
    struct Case {
        const char* what;
        std::function<double(Context&)> draw;
        std::vector<double> values;
        uint32_t seedAfter;
    } cases[] = {
        {"binomial inversion", [](Context& c) { return RandomBinomial(c, 20, 0.4); },
         {7, 7, 5, 8, 9, 7, 8, 5}, 340655249u},
        {"binomial BTPE", [](Context& c) { return RandomBinomial(c, 1000, 0.5); },
         {509, 486, 518, 518, 472, 541, 486, 510}, 1833291241u},
        {"binomial BTPE squeeze", [](Context& c) { return RandomBinomial(c, 100000, 0.3); },
         {30070, 29859, 30157, 30159, 29723, 29852, 30079, 30063}, 223020403u},
        {"binomial mirrored", [](Context& c) { return RandomBinomial(c, 100, 0.7); },
         {76, 72, 74, 75, 71, 77, 67, 66}, 1872036929u},
        {"Poisson table", [](Context& c) { return RandomPoisson(c, 4); }, {3, 3, 1, 4, 5, 3, 4, 1}, 340655249u},
        {"Poisson PD", [](Context& c) { return RandomPoisson(c, 10.5); },
         {7, 13, 16, 9, 12, 11, 9, 9}, 774019398u},
        {"Poisson PD large", [](Context& c) { return RandomPoisson(c, 1000); },
         {974, 1026, 938, 978, 992, 1008, 1055, 973}, 1643801564u},
    };
    for (const Case& c : cases) {
        TestContext ctx;
        ctx.randSeed = 12345;
        for (double expected : c.values) EXPECT_EQ(c.draw(ctx), expected) << c.what;
        EXPECT_EQ(ctx.randSeed, c.seedAfter) << c.what;
    }
    // The exponential and normal draws are compared within gtest's four-ULP tolerance. The seed is
    // checked only after the exponentials.
    TestContext ctx;
    ctx.randSeed = 12345;
    for (double expected : {1.2345493100163463, 0.8505648569715144, 2.355202147611118, 0.10722014540806413})
        EXPECT_DOUBLE_EQ(RandomExponential(ctx), expected);
    EXPECT_EQ(ctx.randSeed, 2377737157u);
    ctx.randSeed = 12345;
    for (double expected : {-0.8195246095166311, -0.8074645314803998, 1.2104242434008643, -0.11394551718216449})
        EXPECT_DOUBLE_EQ(RandomNormal(ctx), expected);
}

// --- set-up reuse --------------------------------------------------------------

// The draws after `warm-up` calls with other parameters must be those of a fresh
// generator at the same seed: a set-up left from other parameters would show.
TEST(RandomSetUp, CachedSetUpNeverLeaksIntoOtherParameters) {
    struct Case {
        const char* what;
        std::function<void(Context&)> warmUp;
        std::function<int32_t(Context&)> draw;
    } cases[] = {
        {"binomial after other p", [](Context& c) { RandomBinomial(c, 100, 0.7); },
         [](Context& c) { return RandomBinomial(c, 100, 0.3); }},
        {"binomial after other n", [](Context& c) { RandomBinomial(c, 200, 0.3); },
         [](Context& c) { return RandomBinomial(c, 100, 0.3); }},
        {"binomial inversion after BTPE", [](Context& c) { RandomBinomial(c, 1000, 0.2); },
         [](Context& c) { return RandomBinomial(c, 50, 0.2); }},
        {"Poisson table after another table", [](Context& c) { RandomPoisson(c, 7.5); },
         [](Context& c) { return RandomPoisson(c, 5); }},
        {"Poisson table after mu >= 10 after the same table",
         [](Context& c) {
             // This builds the table for 9.9, moves to the method used for 15, and then returns to
             // 9.9, whose table must not be stale.
             for (int i = 0; i < 50; ++i) RandomPoisson(c, 9.9);
             for (int i = 0; i < 50; ++i) RandomPoisson(c, 15);
         },
         [](Context& c) { return RandomPoisson(c, 9.9); }},
        {"Poisson normal step after another", [](Context& c) { RandomPoisson(c, 12); },
         [](Context& c) { return RandomPoisson(c, 30); }},
    };
    for (const Case& c : cases) {
        // Both contexts start from the same seed and differ only in the set-up the warm context
        // cached during its warm-up.
        Context warm, fresh;
        for (int i = 0; i < 20; ++i) c.warmUp(warm);
        // Copying the seed after the warm-up puts the fresh context at the same point of the
        // sequence.
        fresh.randSeed = warm.randSeed;
        for (int i = 0; i < 200; ++i) ASSERT_EQ(c.draw(warm), c.draw(fresh)) << c.what << ", draw " << i;
    }
}

TEST(RandomSetUp, CreatedOnFirstUseAndKeptAcrossCalls) {
    TestContext ctx;
    // No set-up exists until the first binomial or Poisson draw needs one.
    EXPECT_EQ(ctx.randomSetup, nullptr);
    ctx.randSeed = 5;
    CallResult once = Call(ctx, "rbinom", Num(10), Num(100), Num(0.3));
    ASSERT_NE(ctx.randomSetup, nullptr);
    const RandomSetup* setup = ctx.randomSetup.get();
    // The cached set-up records the size it was built for.
    EXPECT_TRUE(setup->binomial.valid);
    EXPECT_EQ(setup->binomial.n, 100);

    // Ten draws in one call are the same as five and five in two calls.
    TestContext split;
    split.randSeed = 5;
    std::vector<double> halves = Call(split, "rbinom", Num(5), Num(100), Num(0.3)).cells();
    std::vector<double> second = Call(split, "rbinom", Num(5), Num(100), Num(0.3)).cells();
    halves.insert(halves.end(), second.begin(), second.end());
    EXPECT_EQ(once.cells(), halves);
    // The pointer is unchanged, so the same set-up object is kept for later calls rather than
    // replaced.
    EXPECT_EQ(ctx.randomSetup.get(), setup);
}

// --- the functions -------------------------------------------------------------

TEST(RandomFunctions, CountsBelowOneGiveOneZeroAndDrawNothing) {
    struct Case {
        const char* function;
        std::vector<double> rest;
    } cases[] = {{"runif", {0, 1}}, {"rnorm", {0, 1}}, {"rbinom", {10, 0.5}}, {"rpois", {4}}, {"rexp", {1}}};
    for (const Case& c : cases)
        for (double n : {0.0, 0.9, -3.0}) {
            TestContext ctx;
            ctx.randSeed = 42;
            std::vector<double> values = {n};
            values.insert(values.end(), c.rest.begin(), c.rest.end());
            // Nums passes the count first, followed by each function's remaining arguments in
            // order.
            CallResult r = CallSlots(ctx, c.function, Nums(values));
            ASSERT_EQ(r.code, 0) << c.function;
            EXPECT_EQ(r.cells(), std::vector<double>{0}) << c.function << " n = " << n;
            EXPECT_EQ(ctx.randSeed, 42u) << c.function;
        }
}

TEST(RandomFunctions, ValuesAndShapes) {
    TestContext ctx;
    ctx.randSeed = 1;
    CallResult u = Call(ctx, "runif", Num(3.9), Num(2), Num(4));
    ASSERT_EQ(u.code, 0);
    EXPECT_EQ(u.kind, Kind::Matrix);
    ASSERT_EQ(u.matrix().rows(), 1);
    ASSERT_EQ(u.matrix().cols(), 3);  // n truncated
    // runif(n, min, max): the first cell is min + (max − min)·u, with u the first uniform after
    // seed 1.
    EXPECT_DOUBLE_EQ(u.cells()[0], 2 + 2 * 0.031379939522594213);

    ctx.randSeed = 1;
    std::vector<double> n = Call(ctx, "rnorm", Num(2), Num(10), Num(2)).cells();
    ctx.randSeed = 1;
    double z = RandomNormal(ctx);
    // rnorm(n, mean, sd) scales a standard normal draw: 2·z + 10.
    EXPECT_DOUBLE_EQ(n[0], 2 * z + 10);
    ctx.randSeed = 1;
    // norm(mean, sd) gives one cell, equal to the first rnorm draw at the same seed.
    EXPECT_EQ(Call(ctx, "norm", Num(10), Num(2)).cells(), std::vector<double>{n[0]});

    ctx.randSeed = 1;
    std::vector<double> e = Call(ctx, "rexp", Num(3), Num(-2)).cells();
    // A negative ratio gives values at or below 0.
    for (double x : e) EXPECT_LE(x, 0);
}

TEST(RandomFunctions, BinomialEdges) {
    TestContext ctx;
    ctx.randSeed = 3;
    EXPECT_EQ(Call(ctx, "rbinom", Num(5), Num(10), Num(0)).cells(), std::vector<double>(5, 0));
    EXPECT_EQ(Call(ctx, "rbinom", Num(5), Num(10), Num(1)).cells(), std::vector<double>(5, 10));
    EXPECT_EQ(Call(ctx, "rbinom", Num(5), Num(0.4), Num(0.5)).cells(), std::vector<double>(5, 0));
    // p = 0, p = 1 and a size below one trial give fixed results without drawing, so the seed is
    // still 3.
    EXPECT_EQ(ctx.randSeed, 3u);
    // size 2.5 makes three trials, 2.4 two.
    for (auto [size, top] : {std::pair{2.5, 3.0}, std::pair{2.4, 2.0}}) {
        std::vector<double> x = Call(ctx, "rbinom", Num(2000), Num(size), Num(0.5)).cells();
        EXPECT_EQ(*std::max_element(x.begin(), x.end()), top) << size;
    }
}

TEST(RandomFunctions, PoissonEdges) {
    TestContext ctx;
    ctx.randSeed = 3;
    // A mean of 0 or below gives zeros and draws nothing.
    EXPECT_EQ(Call(ctx, "rpois", Num(4), Num(0)).cells(), std::vector<double>(4, 0));
    EXPECT_EQ(Call(ctx, "rpois", Num(4), Num(-2)).cells(), std::vector<double>(4, 0));
    EXPECT_EQ(ctx.randSeed, 3u);
    // NaN and means too large for 32-bit deviates throw a Fault instead of returning a code.
    EXPECT_THROW(Call(ctx, "rpois", Num(1), Num(1e12)), Fault);  // deviates beyond 32 bits
    EXPECT_THROW(Call(ctx, "rpois", Num(1), Num(std::nan(""))), Fault);
}

TEST(RandomFunctions, RefusedArguments) {
    struct Case {
        const char* function;
        std::vector<double> args;
        const char* first;
        const char* second;
    } cases[] = {
        {"runif", {3, 2, 2}, "min= 2.000000, max= 2.000000", "min < max"},
        {"runif", {3, 5, 1.5}, "min= 5.000000, max= 1.500000", "min < max"},
        {"rbinom", {1, -1, 0.5}, "-1", "size > 0"},
        {"rbinom", {1, -0.5, 2}, "-0.5", "size > 0"},  // size is tested first
        {"rbinom", {1, 10, 1.5}, "1.5", "0 <= prop <= 1"},
        {"rbinom", {1, 10, -0.25}, "-0.25", "0 <= prop <= 1"},
        {"rexp", {3, 0}, "0", "0 <> ratio"},
    };
    for (const Case& c : cases) {
        TestContext ctx;
        CallResult r = CallSlots(ctx, c.function, Nums(c.args));
        // Each refusal returns 120 with the offending value in params.first and the rule in
        // params.second. runif prints both bounds with six decimals.
        EXPECT_EQ(r.code, 120) << c.function;
        EXPECT_EQ(r.params.first, c.first) << c.function;
        EXPECT_EQ(r.params.second, c.second) << c.function;
    }
}

TEST(RandomFunctions, CountsBeyond32BitsAreRangeFaults) {
    TestContext ctx;
    // Counts and sizes beyond the 32-bit range throw a Fault rather than returning 120.
    EXPECT_THROW(Call(ctx, "runif", Num(1e10), Num(0), Num(1)), Fault);
    EXPECT_THROW(Call(ctx, "rnorm", Num(-1e10), Num(0), Num(1)), Fault);
    EXPECT_THROW(Call(ctx, "rbinom", Num(1), Num(3e9), Num(0.5)), Fault);
}

}  // namespace
