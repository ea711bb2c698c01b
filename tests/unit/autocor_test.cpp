// autocor_test.cpp: Autocorrelation against brute-force references: explicit
// weight matrices for the weight sums and statistics, and every permutation of
// small grids for the moments under randomisation.
#include "analysis/autocorrelation.h"
#include "tests/test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "interp/context.h"
#include "library/random.h"
#include "library/work_progress.h"
#include "values/fault.h"

namespace zarn {
namespace {

// Every grid test runs once per rule in this list.
constexpr NeighbourRule kRules[] = {NeighbourRule::Rook, NeighbourRule::Bishop, NeighbourRule::Queen};

// The cells are copied into data() in the given order. GridWeights numbers cell i as row i / cols
// and column i % cols, so both must use the same order.
Matrix Grid(int32_t rows, int32_t cols, const std::vector<double>& cells) {
    Matrix m(rows, cols);
    std::copy(cells.begin(), cells.end(), m.data());
    return m;
}

bool Neighbours(NeighbourRule rule, int dr, int dc) {
    // Only the eight surrounding cells qualify, and the cell itself is excluded. For dr = 1, dc =
    // -1, ar + ac = 2: a neighbour under Bishop and Queen, but not Rook. For dr = 0, dc = 1 the
    // sum is 1: Rook and Queen only.
    const int ar = std::abs(dr), ac = std::abs(dc);
    if (ar > 1 || ac > 1 || ar + ac == 0) return false;
    if (rule == NeighbourRule::Rook) return ar + ac == 1;
    if (rule == NeighbourRule::Bishop) return ar + ac == 2;
    return true;
}

// The full n x n binary weight matrix of a grid.
std::vector<std::vector<double>> GridWeights(int32_t rows, int32_t cols, NeighbourRule rule) {
    const int n = rows * cols;
    // The result is symmetric with a zero diagonal, because Neighbours depends only on the
    // absolute offsets and rejects a zero offset.
    std::vector<std::vector<double>> w(n, std::vector<double>(n, 0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) w[i][j] = Neighbours(rule, j / cols - i / cols, j % cols - i % cols);
    return w;
}

// Moran's I and Geary's C with their moments, from a weight matrix as the
// general formulas define them (S1 and S2 from the weights, not the degrees).
MoranGearyStatistics Reference(const std::vector<std::vector<double>>& w, const std::vector<double>& x) {
    const size_t n = x.size();
    const double N = double(n);
    double mean = 0;
    // The mean, m2 and m4 all divide by N (population moments). b2 is the kurtosis that the
    // randomisation variances need.
    for (double v : x) mean += v / N;
    double m2 = 0, m4 = 0;
    for (double v : x) {
        m2 += (v - mean) * (v - mean) / N;
        m4 += std::pow(v - mean, 4) / N;
    }
    const double b2 = m4 / (m2 * m2);
    // s0 is the total weight, s1 is half the sum of squared symmetrised weights, and s2 sums the
    // squared row-plus-column totals. a accumulates the weighted cross-products for I, and b the
    // weighted squared differences for C.
    double s0 = 0, s1 = 0, s2 = 0, a = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
        double row = 0, col = 0;
        for (size_t j = 0; j < n; ++j) {
            s0 += w[i][j];
            s1 += 0.5 * (w[i][j] + w[j][i]) * (w[i][j] + w[j][i]);
            row += w[i][j];
            col += w[j][i];
            a += w[i][j] * (x[i] - mean) * (x[j] - mean);
            b += w[i][j] * (x[i] - x[j]) * (x[i] - x[j]);
        }
        s2 += (row + col) * (row + col);
    }
    MoranGearyStatistics r;
    // e is the expected value of I, -1/(N - 1). For 20 cells it is -1/19, the value the
    // permutation summary test below passes as the expected value.
    const double e = -1 / (N - 1);
    r.i = a / s0 / m2;
    r.varNormalI = (N * N * s1 - N * s2 + 3 * s0 * s0) / (s0 * s0 * (N * N - 1)) - e * e;
    r.varRandI = (N * ((N * N - 3 * N + 3) * s1 - N * s2 + 3 * s0 * s0) -
                  b2 * ((N * N - N) * s1 - 2 * N * s2 + 6 * s0 * s0)) /
                     ((N - 1) * (N - 2) * (N - 3) * s0 * s0) -
                 e * e;
    r.zNormalI = (r.i - e) / std::sqrt(r.varNormalI);
    r.zRandI = (r.i - e) / std::sqrt(r.varRandI);
    r.c = (N - 1) * b / (2 * s0 * N * m2);
    r.varNormalC = ((2 * s1 + s2) * (N - 1) - 4 * s0 * s0) / (2 * (N + 1) * s0 * s0);
    r.varRandC = ((N - 1) * s1 * (N * N - 3 * N + 3 - (N - 1) * b2) -
                  0.25 * (N - 1) * s2 * (N * N + 3 * N - 6 - (N * N - N + 2) * b2) +
                  s0 * s0 * (N * N - 3 - (N - 1) * (N - 1) * b2)) /
                 (N * (N - 2) * (N - 3) * s0 * s0);
    // C has expected value 1, so its z scores measure the distance from 1 rather than from e.
    r.zNormalC = (1 - r.c) / std::sqrt(r.varNormalC);
    r.zRandC = (1 - r.c) / std::sqrt(r.varRandC);
    return r;
}

// Mean and variance of f over every permutation of x: the exact moments under randomisation.
template <class F>
void PermutationMoments(std::vector<double> x, F f, double& mean, double& var) {
    // Sorting first lets next_permutation visit every distinct arrangement before it returns
    // false. Repeated values make each arrangement appear once rather than several times. Every
    // arrangement stands for the same number of raw permutations, so the mean and the variance
    // (which divides by the count) are unchanged.
    std::sort(x.begin(), x.end());
    double n = 0, sum = 0, squares = 0;
    do {
        const double v = f(x);
        n += 1;
        sum += v;
        squares += v * v;
    } while (std::next_permutation(x.begin(), x.end()));
    mean = sum / n;
    var = squares / n - mean * mean;
}

void ExpectNear(double actual, double expected, const char* what) {
    // The tolerance is absolute (1e-9) when |expected| is below 1 and relative above it, so large
    // variances are not held to an absolute bound.
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectRecord(const double* row, const MoranGearyStatistics& r, bool moran) {
    ExpectNear(row[0], moran ? r.i : r.c, "statistic");
    ExpectNear(row[1], moran ? r.zNormalI : r.zNormalC, "z_normal");
    ExpectNear(row[2], moran ? r.varNormalI : r.varNormalC, "var_normal");
    ExpectNear(row[3], moran ? r.zRandI : r.zRandC, "z_rand");
    ExpectNear(row[4], moran ? r.varRandI : r.varRandC, "var_rand");
}

TEST(GridDegreeSums, MatchCountedNeighbours) {
    for (NeighbourRule rule : kRules)
        for (int32_t rows = 1; rows <= 6; ++rows)
            for (int32_t cols = 1; cols <= 7; ++cols) {
                // d1 is the sum of all degrees and d2 the sum of squared degrees, counted from the
                // full weight matrix for every size from 1x1 up to 6x7.
                double d1 = 0, d2 = 0;
                for (const auto& row : GridWeights(rows, cols, rule)) {
                    const double d = std::accumulate(row.begin(), row.end(), 0.0);
                    d1 += d;
                    d2 += d * d;
                }
                const DegreeSums s = GridDegreeSums(rows, cols, rule);
                EXPECT_EQ(s.d1, d1) << int(rule) << " " << rows << "x" << cols;
                EXPECT_EQ(s.d2, d2) << int(rule) << " " << rows << "x" << cols;
            }
}

TEST(JoinCount, AgreesWithCountsAndExactRandomisationMoments) {
    struct Case {
        int32_t rows, cols;
        std::vector<double> cells;
    } const cases[] = {
        {2, 3, {1, 1, 2, 2, 1, 2}},
        {2, 4, {0, 5, 5, 0, 0.7, 5.2, 9, 9}},  // truncated: 0 5 5 0 0 5 9 9
        {3, 3, {-1, 2, 2, -1.5, 3, 2, 3, -1, 3}},
        {1, 8, {4, 4, 1, 1, 4, 1, 7, 7}},
        {8, 1, {4, 4, 1, 1, 4, 1, 7, 7}},
    };
    for (const Case& k : cases)
        for (NeighbourRule rule : kRules) {
            // A single row or column has no diagonal neighbours, so Bishop produces no joins and
            // the case is skipped.
            if (rule == NeighbourRule::Bishop && (k.rows == 1 || k.cols == 1)) continue;  // no joins at all
            const Matrix grid = Grid(k.rows, k.cols, k.cells);
            TestContext ctx;
            std::unique_ptr<Matrix> table, perm;
            // With zero permutations and no permutation output requested, perm must stay empty.
            ASSERT_EQ(Autocorrelation(ctx.randSeed).JoinCount(grid, rule, 0, false, table, perm), Autocorrelation::JoinResult::Done);
            ASSERT_FALSE(perm);
            ASSERT_EQ(table->cols(), 6);
            EXPECT_EQ(table->GetColName(1), "ClassA");
            EXPECT_EQ(table->GetColName(6), "expected");

            std::vector<double> codes;
            // Cells are classed by truncation toward zero: 5.2 becomes 5, 0.7 becomes 0, and -1.5
            // becomes -1.
            for (double v : k.cells) codes.push_back(std::trunc(v));
            std::vector<double> classes = codes;
            std::sort(classes.begin(), classes.end());
            // classes holds the distinct truncated codes in ascending order, which is the order
            // the table rows follow.
            classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
            const auto w = GridWeights(k.rows, k.cols, rule);
            // Each unordered neighbour pair is counted once (j > i). For a == b, both cells must
            // hold a.
            const auto joins = [&](const std::vector<double>& x, double a, double b) {
                double count = 0;
                for (size_t i = 0; i < x.size(); ++i)
                    for (size_t j = i + 1; j < x.size(); ++j)
                        if (w[i][j] && ((x[i] == a && x[j] == b) || (x[i] == b && x[j] == a))) ++count;
                return count;
            };
            // Rows run over pairs with a <= b in ascending order. Three classes give (1,1), (1,2),
            // (1,3), (2,2), (2,3), (3,3): six rows, with row advanced in the inner loop header.
            int32_t row = 1;
            for (size_t a = 0; a < classes.size(); ++a)
                for (size_t b = a; b < classes.size(); ++b, ++row) {
                    SCOPED_TRACE(testing::Message() << k.rows << "x" << k.cols << " rule " << int(rule)
                                                    << " pair " << classes[a] << "," << classes[b]);
                    double mean, var;
                    // The expected count and variance come from every arrangement of the codes on
                    // the grid, so they are exact moments under randomisation.
                    PermutationMoments(codes, [&](const std::vector<double>& x) { return joins(x, classes[a], classes[b]); },
                                       mean, var);
                    const double count = joins(codes, classes[a], classes[b]);
                    EXPECT_EQ(table->at(row, 1), classes[a]);
                    EXPECT_EQ(table->at(row, 2), classes[b]);
                    EXPECT_EQ(table->at(row, 3), count);
                    ExpectNear(table->at(row, 6), mean, "expected");
                    ExpectNear(table->at(row, 5), var, "var_rand");
                    ExpectNear(table->at(row, 4), (count - mean) / std::sqrt(var), "z_rand");
                }
            // The final row index minus one equals the number of class pairs, so the table has no
            // extra rows.
            EXPECT_EQ(row - 1, table->rows());
        }
}

TEST(JoinCount, RefusesSmallAndSingleClasses) {
    TestContext ctx;
    std::unique_ptr<Matrix> table, perm;
    Autocorrelation ac(ctx.randSeed);
    // 3.9 truncates to 3, so all four cells form one class.
    EXPECT_EQ(ac.JoinCount(Grid(2, 2, {3, 3, 3, 3.9}), NeighbourRule::Queen, 0, false, table, perm),
              Autocorrelation::JoinResult::OneClass);
    // Class 3 holds a single cell here. The 1x1 grid, with one cell, also gets SmallClass rather
    // than OneClass.
    EXPECT_EQ(ac.JoinCount(Grid(2, 3, {1, 1, 2, 2, 2, 3}), NeighbourRule::Queen, 0, false, table, perm),
              Autocorrelation::JoinResult::SmallClass);
    EXPECT_EQ(ac.JoinCount(Grid(1, 1, {3}), NeighbourRule::Queen, 0, false, table, perm),
              Autocorrelation::JoinResult::SmallClass);
    // Every 2 + 2 split of a queen 2 x 2 grid has the same counts: zero variance.
    EXPECT_THROW(ac.JoinCount(Grid(2, 2, {1, 1, 2, 2}), NeighbourRule::Queen, 0, false, table, perm), Fault);
}

TEST(MoranGearyGrid, AgreesWithWeightMatrixAndExactRandomisation) {
    struct Case {
        int32_t rows, cols;
        std::vector<double> cells;
    } const cases[] = {
        {2, 3, {1, 4, 2, 8, 5, 7}},
        {3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 10}},
        {2, 4, {0.5, -2, 3, 3, 7, 1, 0, 2.25}},
        {1, 7, {3, 1, 4, 1, 5, 9, 2}},
        {4, 5, {5, 3, 8, 1, 9, 2, 7, 7, 0, 4, 6, 6, 1, 3, 2, 8, 5, 9, 4, 0}},
    };
    for (const Case& k : cases)
        for (NeighbourRule rule : kRules) {
            if (rule == NeighbourRule::Bishop && (k.rows == 1 || k.cols == 1)) continue;
            SCOPED_TRACE(testing::Message() << k.rows << "x" << k.cols << " rule " << int(rule));
            TestContext ctx;
            std::unique_ptr<Matrix> moran, geary, perm;
            Autocorrelation ac(ctx.randSeed);
            // No permutations are run, so only the analytic moments are compared.
            ASSERT_TRUE(ac.MoranGearyGrid(Grid(k.rows, k.cols, k.cells), rule, 0, false, moran, geary, perm));
            const auto w = GridWeights(k.rows, k.cols, rule);
            const MoranGearyStatistics ref = Reference(w, k.cells);
            // Each table has one row, so data() runs along its five statistic columns in
            // ExpectRecord's order.
            ExpectRecord(moran->data(), ref, true);
            ExpectRecord(geary->data(), ref, false);
            EXPECT_EQ(moran->cols(), 5);
            EXPECT_EQ(geary->GetColName(1), "c");
            // Enumeration grows as n!. At most 8 cells means at most 40320 arrangements, and
            // larger cases skip this part.
            if (k.cells.size() > 8) continue;

            // Under randomisation the moments are those over all permutations.
            const auto stat = [&](bool moranStat) {
                // moranStat is captured by value, so each returned function keeps its own choice.
                // w and the reference are shared by reference.
                return [&, moranStat](const std::vector<double>& x) {
                    const MoranGearyStatistics r = Reference(w, x);
                    return moranStat ? r.i : r.c;
                };
            };
            double mean, var;
            PermutationMoments(k.cells, stat(true), mean, var);
            ExpectNear(mean, -1.0 / (double(k.cells.size()) - 1), "E[I]");
            // Column 5 is var_rand, compared with the variance over all arrangements.
            ExpectNear(moran->at(1, 5), var, "var_rand[I]");
            PermutationMoments(k.cells, stat(false), mean, var);
            ExpectNear(mean, 1, "E[C]");
            ExpectNear(geary->at(1, 5), var, "var_rand[C]");
        }
}

TEST(MoranGearyGrid, EqualCellsAndDegenerateGrids) {
    TestContext ctx;
    Autocorrelation ac(ctx.randSeed);
    std::unique_ptr<Matrix> moran, geary, perm;
    // With all cells equal, m2 is zero and no statistic exists, so the call fails. The seed
    // staying 0 shows that no shuffle ran, even though 9 permutations were asked for.
    EXPECT_FALSE(ac.MoranGearyGrid(Grid(2, 2, {4, 4, 4, 4}), NeighbourRule::Queen, 9, true, moran, geary, perm));
    EXPECT_EQ(ctx.randSeed, 0u);
    // Fewer than four cells: the randomisation variance divides by zero.
    EXPECT_THROW(ac.MoranGearyGrid(Grid(1, 3, {1, 2, 4}), NeighbourRule::Rook, 0, false, moran, geary, perm), Fault);
}

// The shuffle as defined: an index list, position p takes list[k] for a uniform
// k below the count of indices left, and the last index fills its place.
std::vector<double> ReferenceShuffle(uint32_t& seed, const std::vector<double>& x) {
    std::vector<size_t> list(x.size());
    std::iota(list.begin(), list.end(), 0);
    std::vector<double> out(x.size());
    // a is the number of indices not yet taken. It falls by one per position, so the draw range
    // shrinks from x.size() down to 1.
    size_t a = x.size();
    for (size_t p = 0; p < x.size(); ++p, --a) {
        seed = NextSeed(seed);
        // Multiplying the 32-bit seed by a and keeping the top 32 bits maps it into [0, a). For
        // example, seed 2^31 with a = 12 gives k = 6.
        const size_t k = size_t((uint64_t(seed) * a) >> 32);
        out[p] = x[list[k]];
        // Moving the last live index into slot k removes the chosen index while keeping the rest
        // in the first a - 1 slots.
        list[k] = list[a - 1];
    }
    return out;
}

TEST(Shuffle, FollowsTheIndexListAlgorithm) {
    TestContext ctx;
    ctx.randSeed = 77;
    Autocorrelation ac(ctx.randSeed);
    const std::vector<double> cells = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Matrix grid = Grid(3, 4, cells);
    uint32_t seed = 77;
    // seed carries over between rounds, just as ShuffleGrid advances ctx.randSeed, so each round
    // is a new shuffle continuing the same sequence.
    for (int round = 0; round < 3; ++round) {  // fresh shuffles of the same grid
        auto shuffled = ac.ShuffleGrid(grid);
        const std::vector<double> expected = ReferenceShuffle(seed, cells);
        EXPECT_EQ(std::vector<double>(shuffled->data(), shuffled->data() + 12), expected);
    }
    Matrix points = Grid(4, 3, {1, 2, 10, 3, 4, 20, 5, 6, 30, 7, 8, 40});
    // Only column 3 is shuffled. The coordinates in columns 1 and 2 stay in place, and the draws
    // continue from the grid shuffles above.
    auto moved = ac.ShufflePoints(points);
    const std::vector<double> z = ReferenceShuffle(seed, {10, 20, 30, 40});
    for (int32_t r = 1; r <= 4; ++r) {
        EXPECT_EQ(moved->at(r, 1), points.at(r, 1));
        EXPECT_EQ(moved->at(r, 2), points.at(r, 2));
        EXPECT_EQ(moved->at(r, 3), z[size_t(r - 1)]);
    }
    // After three grid shuffles of 12 draws and one point shuffle of 4, the context seed must
    // match the reference seed.
    EXPECT_EQ(ctx.randSeed, seed);
}

// Permutation columns recomputed from the stored permutations: p-value, mean
// and standard deviation in the table's columns pCol, meanCol, meanCol + 1.
void ExpectPermSummary(const Matrix& table, int32_t row, int32_t pCol, int32_t meanCol, const Matrix& perm,
                       int32_t col, double observed, double expected) {
    const int32_t nsim = perm.rows();
    double sum = 0, squares = 0, extreme = 0;
    for (int32_t s = 1; s <= nsim; ++s) {
        const double v = perm.at(s, col);
        sum += v;
        squares += v * v;
        // Extreme values are counted in the tail on the observed side of the expected value: v <=
        // observed below it, v >= observed otherwise.
        extreme += observed < expected ? v <= observed : v >= observed;
    }
    const double mean = sum / nsim;
    double sd = 0;
    for (int32_t s = 1; s <= nsim; ++s) sd += (perm.at(s, col) - mean) * (perm.at(s, col) - mean);
    // The standard deviation divides by nsim - 1 (sample form).
    sd = std::sqrt(sd / (nsim - 1));
    // The p-value adds one to both counts. For example, 9 extreme results out of 200 give 10/201.
    ExpectNear(table.at(row, pCol), (extreme + 1) / (nsim + 1), "p_value");
    ExpectNear(table.at(row, meanCol), mean, "mean");
    ExpectNear(table.at(row, meanCol + 1), sd, "sd");
}

TEST(MoranGearyGrid, PermutationTestIsReproducibleAndSummarised) {
    const Matrix grid = Grid(4, 5, {5, 3, 8, 1, 9, 2, 7, 7, 0, 4, 6, 6, 1, 3, 2, 8, 5, 9, 4, 0});
    std::unique_ptr<Matrix> moran, geary, perm, moran2, geary2, perm2;
    TestContext ctx;
    ctx.randSeed = 5;
    ASSERT_TRUE(Autocorrelation(ctx.randSeed).MoranGearyGrid(grid, NeighbourRule::Queen, 200, true, moran, geary, perm));
    // Requesting permutations adds p_value, mean and sd_perm as columns 6 to 8 after the five
    // statistic columns.
    ASSERT_EQ(moran->cols(), 8);
    EXPECT_EQ(moran->GetColName(6), "p_value");
    EXPECT_EQ(moran->GetColName(8), "sd_perm");
    ASSERT_EQ(perm->rows(), 200);
    EXPECT_EQ(perm->GetColName(1), "moran");
    ExpectPermSummary(*moran, 1, 6, 7, *perm, 1, moran->at(1, 1), -1.0 / 19);
    ExpectPermSummary(*geary, 1, 6, 7, *perm, 2, geary->at(1, 1), 1);

    // Each permutation: the reference shuffle of the observed cells, then I and C.
    uint32_t seed = 5;
    const std::vector<double> cells(grid.data(), grid.data() + 20);
    const auto w = GridWeights(4, 5, NeighbourRule::Queen);
    for (int32_t s = 1; s <= 200; ++s) {
        // Permutation s uses the s-th consecutive shuffle from seed 5, so each one continues the
        // sequence of the previous one.
        const MoranGearyStatistics r = Reference(w, ReferenceShuffle(seed, cells));
        ExpectNear(perm->at(s, 1), r.i, "permuted I");
        ExpectNear(perm->at(s, 2), r.c, "permuted C");
    }
    EXPECT_EQ(ctx.randSeed, seed);

    // A second run from the same seed without keeping permutations must reproduce all eight
    // summary columns and return no perm table.
    Context again;
    again.randSeed = 5;
    ASSERT_TRUE(Autocorrelation(again.randSeed).MoranGearyGrid(grid, NeighbourRule::Queen, 200, false, moran2, geary2, perm2));
    EXPECT_FALSE(perm2);
    for (int32_t c = 1; c <= 8; ++c) EXPECT_EQ(moran2->at(1, c), moran->at(1, c));
}

TEST(JoinCount, PermutationTestCountsEveryPair) {
    const Matrix grid = Grid(3, 4, {1, 1, 2, 2, 1, 3, 3, 2, 1, 3, 2, 3});
    TestContext ctx;
    ctx.randSeed = 11;
    std::unique_ptr<Matrix> table, perm;
    ASSERT_EQ(Autocorrelation(ctx.randSeed).JoinCount(grid, NeighbourRule::Rook, 150, true, table, perm), Autocorrelation::JoinResult::Done);
    ASSERT_EQ(table->cols(), 9);
    ASSERT_EQ(perm->rows(), 150);
    ASSERT_EQ(perm->cols(), 6);
    // Permutation columns are named after the class pairs in table row order, so column k matches
    // table row k.
    const char* names[] = {"jc_1_1", "jc_1_2", "jc_1_3", "jc_2_2", "jc_2_3", "jc_3_3"};
    for (int32_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(perm->GetColName(k), names[k - 1]);
        // For join counts, the p-value is column 9 and the mean and sd are columns 7 and 8. The
        // expected value is taken from column 6.
        ExpectPermSummary(*table, k, 9, 7, *perm, k, table->at(k, 3), table->at(k, 6));
    }
    // Every permutation's counts add up to the number of joins.
    for (int32_t s = 1; s <= 150; ++s) {
        double total = 0;
        for (int32_t k = 1; k <= 6; ++k) total += perm->at(s, k);
        EXPECT_EQ(total, 17);  // 3 x 3 + 2 x 4
    }
    // Each permutation is a fresh shuffle of the observed classes.
    uint32_t seed = 11;
    const std::vector<double> cells(grid.data(), grid.data() + 12);
    const auto w = GridWeights(3, 4, NeighbourRule::Rook);
    for (int32_t s = 1; s <= 150; ++s) {
        const std::vector<double> x = ReferenceShuffle(seed, cells);
        // Only the (1,1) pair is recounted here; the total check above covers the other columns
        // together.
        double like11 = 0;
        for (size_t i = 0; i < 12; ++i)
            for (size_t j = i + 1; j < 12; ++j) like11 += w[i][j] && x[i] == 1 && x[j] == 1;
        EXPECT_EQ(perm->at(s, 1), like11) << s;
    }
}

// Points: the weight matrix of a band from every pair's distance.
std::vector<std::vector<double>> BandWeights(const std::vector<double>& x, const std::vector<double>& y,
                                             double lower, double upper) {
    const size_t n = x.size();
    std::vector<std::vector<double>> w(n, std::vector<double>(n, 0));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            const double d = std::sqrt((x[i] - x[j]) * (x[i] - x[j]) + (y[i] - y[j]) * (y[i] - y[j]));
            // The band is (lower, upper]: a distance equal to lower is excluded and one equal to
            // upper is included. A point is never its own neighbour, and a duplicate position
            // (distance 0) never joins, because lower is at least 0.
            w[i][j] = i != j && lower < d && d <= upper;
        }
    return w;
}

TEST(MoranGearyPoints, AgreesWithBandWeightMatrices) {
    // Scattered points with repeated distances (a lattice part), a duplicate position and
    // bands that hold no pair.
    std::vector<double> x, y, z;
    uint32_t seed = 3;
    const auto uniform = [&seed] {
        seed = NextSeed(seed);
        return SeedFraction(seed);
    };
    for (int k = 0; k < 40; ++k) {
        // The first 12 points form a 4 by 3 lattice with unit spacing, which gives many equal
        // distances (1, the square root of 2, 2). The remaining points fall inside an 8 by 8
        // square.
        x.push_back(k < 12 ? k % 4 : 8 * uniform());
        y.push_back(k < 12 ? k / 4 : 8 * uniform());
        z.push_back(std::floor(10 * uniform()) + (k % 3));
    }
    // The extra point repeats point 20's position exactly.
    x.push_back(x[20]);
    y.push_back(y[20]);
    z.push_back(4);
    const int32_t n = int32_t(x.size());
    Matrix points(n, 3);
    for (int32_t k = 0; k < n; ++k) {
        points.at(k + 1, 1) = x[size_t(k)];
        points.at(k + 1, 2) = y[size_t(k)];
        points.at(k + 1, 3) = z[size_t(k)];
    }
    struct Case {
        int32_t lags;
        double step;
        bool cumulative;
    } const cases[] = {{6, 1, false}, {6, 1, true}, {4, 0.5, false}, {3, 2.5, true}, {2, 20, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.lags << " lags of " << k.step << (k.cumulative ? " cumulative" : ""));
        TestContext ctx;
        std::unique_ptr<Matrix> moran, geary, perm;
        std::unique_ptr<StringMatrix> warning;
        ASSERT_TRUE(Autocorrelation(ctx.randSeed).MoranGearyPoints(points, k.lags, k.step, k.cumulative, 0, false, moran,
                                                           geary, perm, warning));
        ASSERT_EQ(moran->rows(), k.lags);
        // Seven columns: lower and upper bounds, then the five statistic columns.
        ASSERT_EQ(moran->cols(), 7);
        std::vector<std::string> failed;
        for (int32_t lag = 1; lag <= k.lags; ++lag) {
            // Lag 3 with step 0.5 is (1, 1.5], or (0, 1.5] when cumulative.
            const double upper = lag * k.step, lower = k.cumulative ? 0 : (lag - 1) * k.step;
            const auto w = BandWeights(x, y, lower, upper);
            double s0 = 0;
            for (const auto& row : w) s0 += std::accumulate(row.begin(), row.end(), 0.0);
            // An empty band must leave its row all zero and add "Error lag N" to the warnings in
            // lag order.
            if (s0 == 0) {
                failed.push_back("Error lag " + std::to_string(lag));
                for (int32_t c = 1; c <= 7; ++c) EXPECT_EQ(moran->at(lag, c), 0);
                continue;
            }
            EXPECT_EQ(moran->at(lag, 1), lower);
            EXPECT_EQ(geary->at(lag, 2), upper);
            const MoranGearyStatistics ref = Reference(w, z);
            ExpectRecord(&moran->at(lag, 3), ref, true);
            ExpectRecord(&geary->at(lag, 3), ref, false);
        }
        std::vector<std::string> reported;
        // warning may be null when no lag failed, which leaves reported empty.
        for (int32_t r = 1; warning && r <= warning->rows(); ++r) reported.push_back(warning->at(r, 1).str());
        EXPECT_EQ(reported, failed);
    }
}

TEST(MoranGearyPoints, PermutationsRunLagAfterLag) {
    // The seven points lie within a 3 by 2 lattice, so no distance exceeds the square root of 5
    // (about 2.24). Two points share (0, 0).
    Matrix points = Grid(7, 3, {0, 0, 1, 1, 0, 3, 2, 0, 2, 0, 1, 5, 1, 1, 4, 2, 1, 6, 0, 0, 9});
    TestContext ctx;
    ctx.randSeed = 21;
    std::unique_ptr<Matrix> moran, geary, perm;
    std::unique_ptr<StringMatrix> warning;
    ASSERT_TRUE(Autocorrelation(ctx.randSeed).MoranGearyPoints(points, 4, 1, false, 50, true, moran, geary, perm, warning));
    ASSERT_EQ(perm->rows(), 50);
    ASSERT_EQ(perm->cols(), 8);
    EXPECT_EQ(perm->GetColName(1), "i_lag_1");
    EXPECT_EQ(perm->GetColName(6), "c_lag_3");
    EXPECT_EQ(perm->GetColName(8), "c_lag_4");
    ASSERT_TRUE(warning);  // lag 4 (3, 4] holds no pair
    EXPECT_EQ(warning->rows(), 1);
    EXPECT_EQ(warning->at(1, 1).str(), "Error lag 4");

    uint32_t seed = 21;
    std::vector<double> x, y, z;
    for (int32_t r = 1; r <= 7; ++r) {
        x.push_back(points.at(r, 1));
        y.push_back(points.at(r, 2));
        z.push_back(points.at(r, 3));
    }
    // Shuffles are drawn lag by lag: all 50 for lag 1, then all 50 for lag 2, and so on.
    for (int32_t lag = 1; lag <= 4; ++lag) {
        const auto w = BandWeights(x, y, lag - 1, lag);
        for (int32_t s = 1; s <= 50; ++s) {
            const std::vector<double> shuffled = ReferenceShuffle(seed, z);
            // The empty lag still uses its 50 shuffles, so the final seed includes them.
            if (lag == 4) continue;  // shuffled, but nothing to compute
            const MoranGearyStatistics r = Reference(w, shuffled);
            ExpectNear(perm->at(s, 2 * lag - 1), r.i, "permuted I");
            ExpectNear(perm->at(s, 2 * lag), r.c, "permuted C");
        }
        if (lag < 4) {
            // Point tables place p_value, mean and sd in columns 8 to 10, after the bounds and the
            // five statistics. E[I] for 7 points is -1/6.
            ExpectPermSummary(*moran, lag, 8, 9, *perm, 2 * lag - 1, moran->at(lag, 3), -1.0 / 6);
            ExpectPermSummary(*geary, lag, 8, 9, *perm, 2 * lag, geary->at(lag, 3), 1);
        }
    }
    EXPECT_EQ(ctx.randSeed, seed);
    // The empty lag's row stays zero across all ten columns.
    for (int32_t c = 1; c <= 10; ++c) EXPECT_EQ(moran->at(4, c), 0);
}

TEST(MoranGearyPoints, EqualValuesAndDegenerateBands) {
    TestContext ctx;
    Autocorrelation ac(ctx.randSeed);
    std::unique_ptr<Matrix> moran, geary, perm;
    std::unique_ptr<StringMatrix> warning;
    // All values are 2, so the variance is zero and the call fails.
    EXPECT_FALSE(ac.MoranGearyPoints(Grid(3, 3, {0, 0, 2, 1, 1, 2, 5, 5, 2}), 1, 10, false, 0, false, moran, geary,
                                     perm, warning));
    // Three points: the randomisation variance divides by n - 3; the fault stays in its lag.
    ASSERT_TRUE(ac.MoranGearyPoints(Grid(3, 3, {0, 0, 1, 1, 0, 2, 2, 0, 4}), 2, 1, false, 0, false, moran, geary,
                                    perm, warning));
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->rows(), 2);
    EXPECT_EQ(std::fetestexcept(kFloatFaults), 0);
    // A step that is not positive leaves every band empty.
    warning.reset();
    // With a step of -1, the band limits are -1 and -2, and no distance can be at most a negative
    // upper bound.
    ASSERT_TRUE(ac.MoranGearyPoints(Grid(4, 3, {0, 0, 1, 1, 0, 2, 2, 0, 4, 3, 0, 1}), 2, -1, false, 0, false, moran,
                                    geary, perm, warning));
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->rows(), 2);
}

}  // namespace
}  // namespace zarn

namespace zarn {
namespace {

class StatusRecorder : public Frontend {
public:
    void PrintLine(const std::string&, TextColour) override {}
    void SetStatus(int panel, const std::string& text) override {
        // Only panel index 2, the third status panel, is recorded.
        if (panel == 2) texts.push_back(text);
    }
    std::vector<std::string> texts;
};

TEST(Autocorrelation, ShowsProgressInTheThirdPanel) {
    TestContext ctx;
    StatusRecorder ui;
    ctx.frontend = &ui;
    FrontendProgress progress(ui);
    // The progress reporter forwards status text from the Autocorrelation to the recorder.
    Autocorrelation ac(ctx.randSeed, &progress);
    std::unique_ptr<Matrix> a, b, c;
    std::unique_ptr<StringMatrix> warning;
    const Matrix grid = Grid(2, 3, {1, 1, 2, 2, 1, 2});
    ASSERT_EQ(ac.JoinCount(grid, NeighbourRule::Rook, 2000, false, a, b), Autocorrelation::JoinResult::Done);
    ASSERT_TRUE(ac.MoranGearyGrid(grid, NeighbourRule::Rook, 1500, false, a, b, c));
    ASSERT_TRUE(ac.MoranGearyPoints(Grid(4, 3, {0, 0, 1, 1, 0, 2, 2, 0, 4, 3, 0, 1}), 2, 1, false, 1000, false, a,
                                    b, c, warning));
    // Progress appears only at multiples of 1000 permutations: 2000 permutations give two updates,
    // 1500 give one, and the points run reports once per lag.
    EXPECT_EQ(ui.texts, (std::vector<std::string>{"Join Count.", "Join Count. Perm.:1000", "Join Count. Perm.:2000",
                                                  "Moran & Geary", "Moran & Geary. Perm.:1000",
                                                  "Moran & Geary Ir.", "Perm.:1000, Lag:1", "Perm.:1000, Lag:2"}));
}

}  // namespace
}  // namespace zarn
