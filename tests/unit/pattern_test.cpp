// pattern_test.cpp: the pattern generators: which cells they write, the draws
// they make, and the parameters they refuse.
#include "library/pattern_function.h"
#include "tests/test_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/context.h"
#include "library/random.h"

namespace zarn {
namespace {

// A generator's run as the pattern editor sees it: 0, or the message of its refusal.
int Generate(Context& ctx, PatternMethod method, const PatternJob& job) {
    // RunPattern signals a refused parameter by throwing Refusal. Report turns it into the nonzero
    // code the tests compare (120, 125, 126 or 127) and, as RefusedParameters checks, fills
    // ctx.params, so 0 always means the generator ran to the end.
    try {
        RunPattern(ctx, method, job);
        return 0;
    } catch (const Refusal& refusal) {
        return refusal.Report(ctx);
    }
}

// The size comes from the row count and the first row's length, so rows must hold at least one
// row. Cells are addressed from 1, so rows[0][0] lands at at(1, 1).
Matrix Grid(const std::vector<std::vector<double>>& rows) {
    Matrix m(int32_t(rows.size()), int32_t(rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) m.at(int32_t(r + 1), int32_t(c + 1)) = rows[r][c];
    return m;
}

// The fields run rowFrom, rowTo, colFrom, colTo: the block {2, 4, 2, 5} below covers rows 2 to 4
// and columns 2 to 5.
Selection Whole(const MatrixBase& m) { return {1, m.rows(), 1, m.cols()}; }

// The job covers the whole target. A parameter selection is set only when par is given, and
// parNumber keeps its default, so tests that need it set it afterwards.
PatternJob Job(MatrixBase& target, double value, const Matrix* par = nullptr, bool over = true) {
    PatternJob job;
    job.target = &target;
    job.sel = Whole(target);
    job.number = value;
    job.over = over;
    job.par = par;
    if (par) job.parSel = Whole(*par);
    return job;
}

// The cells of m as rows of 0/1 marks of `value`.
std::vector<std::string> Marks(const Matrix& m, double value) {
    std::vector<std::string> rows;
    for (int32_t r = 1; r <= m.rows(); ++r) {
        std::string line;
        for (int32_t c = 1; c <= m.cols(); ++c) line += m.at(r, c) == value ? '1' : '.';
        rows.push_back(line);
    }
    return rows;
}

// Gives the seed the context should hold after exactly `draws` calls of NextSeed, so a test can
// count a generator's draws.
uint32_t Advance(uint32_t seed, int draws) {
    for (int i = 0; i < draws; ++i) seed = NextSeed(seed);
    return seed;
}

// Short stretches each par cell over a block: on 4 x 6 the 2 x 2 diagonal gives blocks of 2 rows
// by 3 columns. The stencil's nonzero cells (1,1), (1,3) and (2,2) land at (2,3), (2,5) and (3,4)
// of the block starting at row 2, column 3. Its 9 rows fall outside the block and leave no mark.
// Coord truncates (4.9, 1.2) to (4, 1) and drops (99, 1) and (0, 2).
TEST(Pattern, DeterministicGeneratorsWriteTheirCells) {
    const Matrix diagonal = Grid({{1, 0}, {0, 1}});
    const Matrix stencil = Grid({{1, 0, 2}, {0, 3, 0}, {9, 9, 9}, {9, 9, 9}});
    const Matrix pairs = Grid({{2, 3}, {4.9, 1.2}, {99, 1}, {0, 2}});
    const Matrix strips = Grid({{3, 1, 1}});
    struct Case {
        const char* name;
        PatternMethod method;
        const Matrix* par;
        Selection sel;  // rowFrom 0: the whole matrix
        std::vector<std::string> expected;
    } const cases[] = {
        {"short", PatternMethod::Short, &diagonal, {},
         {"111...", "111...", "...111", "...111"}},
        {"short on a block", PatternMethod::Short, &diagonal, {2, 4, 2, 5},
         {"......", ".11...", ".11...", "...11."}},
        {"stencil from the block's first cell", PatternMethod::Matrix, &stencil, {2, 3, 3, 6},
         {"......", "..1.1.", "...1..", "......"}},
        {"coord truncates and skips pairs outside", PatternMethod::Coord, &pairs, {},
         {"......", "..1...", "......", "1....."}},
        {"hier splits 6 columns into 3 strips", PatternMethod::Hier, &strips, {1, 1, 1, 6},
         {"111111", "......", "......", "......"}},
    };
    for (const Case& k : cases) {
        TestContext ctx;
        Matrix m(4, 6);
        PatternJob job = Job(m, 1, k.par);
        // A default Selection has rowFrom 0, which marks the cases that keep Job's whole-matrix
        // selection.
        if (k.sel.rowFrom) job.sel = k.sel;
        EXPECT_EQ(Generate(ctx, k.method, job), 0) << k.name;
        EXPECT_EQ(Marks(m, 1), k.expected) << k.name;
    }
}

TEST(Pattern, HierStripsRoundTheirEnds) {
    // Ten columns in three strips: 1-3, 4-7 and 8-10, each kept by its own draw.
    const Matrix par = Grid({{3, 1, 0.5}});
    // Each strip starts at first[strip], and 11 closes the last one. A kept strip takes the value
    // 5, while a dropped strip stays 0.
    const int32_t first[] = {1, 4, 8, 11};
    for (uint32_t start : {1u, 7u, 12u, 400u}) {
        TestContext ctx;
        ctx.randSeed = start;
        Matrix m(1, 10);
        ASSERT_EQ(Generate(ctx, PatternMethod::Hier, Job(m, 5, &par)), 0);
        uint32_t seed = start;
        for (int strip = 0; strip < 3; ++strip) {
            seed = NextSeed(seed);
            // Hier keeps a strip when the fraction is at most P, so a fraction equal to 0.5 counts
            // as kept.
            const double expected = SeedFraction(seed) <= 0.5 ? 5 : 0;
            for (int32_t c = first[strip]; c < first[strip + 1]; ++c)
                EXPECT_EQ(m.at(1, c), expected) << start << ": column " << c;
        }
        // Exactly three draws, one per strip and none per cell.
        EXPECT_EQ(ctx.randSeed, seed);
    }
}

TEST(Pattern, HierDrawsDepthFirst) {
    // (2, 2, 1) then (5, 5, 0.5) on 100 x 100: a draw per 50 x 50 block, each
    // followed at once by the 25 draws of its 10 x 10 sub-blocks.
    TestContext ctx;
    ctx.randSeed = 12345;
    Matrix m(100, 100);
    const Matrix par = Grid({{2, 2, 1}, {5, 5, 0.5}});
    ASSERT_EQ(Generate(ctx, PatternMethod::Hier, Job(m, 1, &par)), 0);

    uint32_t seed = 12345;
    int written = 0;
    // Columns of blocks form the outer loop, so the blocks are visited down each column before
    // moving right. This matches the order of the generator's draws.
    for (int bc = 0; bc < 2; ++bc)
        for (int br = 0; br < 2; ++br) {
            // Its P is 1, so the fraction never exceeds it. The draw is still taken and advances
            // the seed before the sub-blocks.
            seed = NextSeed(seed);  // the 50 x 50 block, always kept
            for (int sc = 0; sc < 5; ++sc)
                for (int sr = 0; sr < 5; ++sr) {
                    seed = NextSeed(seed);
                    const bool kept = SeedFraction(seed) <= 0.5;
                    written += kept;
                    // For example, br = 1 and sr = 2 give r0 = 50 + 20 + 1 = 71.
                    const int32_t r0 = br * 50 + sr * 10 + 1, c0 = bc * 50 + sc * 10 + 1;
                    for (int32_t r = r0; r < r0 + 10; ++r)
                        for (int32_t c = c0; c < c0 + 10; ++c)
                            ASSERT_EQ(m.at(r, c), kept ? 1.0 : 0.0) << r << "," << c;
                }
        }
    EXPECT_EQ(ctx.randSeed, seed);
    // These bounds on 100 sub-blocks with P = 0.5 only check that the draws are not all kept or
    // all dropped.
    EXPECT_GT(written, 30);
    EXPECT_LT(written, 70);
}

TEST(Pattern, RandomGeneratorsDrawOnlyForWritableCells) {
    // Two of six cells are taken; without overwriting they neither change nor draw.
    const Matrix start = Grid({{0, 7, 0}, {0, 0, 7}});
    struct Case {
        const char* name;
        PatternMethod method;
        double p;
        bool over;
        int draws;
    } const cases[] = {
        {"rand p 0, over", PatternMethod::Rand, 0, true, 6},
        {"rand p 0, free cells only", PatternMethod::Rand, 0, false, 4},
        {"rand p 1, free cells only", PatternMethod::Rand, 1, false, 4},
        {"gradient, over", PatternMethod::Gradient, 1, true, 6},
        {"gradient, free cells only", PatternMethod::Gradient, 1, false, 4},
    };
    for (const Case& k : cases) {
        TestContext ctx;
        ctx.randSeed = 99;
        // The 7s at (1,2) and (2,3) are the taken cells. With over false, only the other four get
        // a draw.
        Matrix m = start;
        PatternJob job = Job(m, 3, nullptr, k.over);
        job.parNumber = k.p;
        ASSERT_EQ(Generate(ctx, k.method, job), 0) << k.name;
        EXPECT_EQ(ctx.randSeed, Advance(99, k.draws)) << k.name;
        if (!k.over) {
            EXPECT_EQ(m.at(1, 2), 7.0) << k.name;
            EXPECT_EQ(m.at(2, 3), 7.0) << k.name;
        }
        if (k.method == PatternMethod::Rand && k.p == 1) {
            // With p = 1 every free cell takes 3, while both taken cells keep 7.
            EXPECT_EQ(Marks(m, 3), (std::vector<std::string>{"1.1", "11."})) << k.name;
        }
        if (k.method == PatternMethod::Rand && k.p == 0) {
            // With p = 0 the first cell, which is free, stays 0.
            EXPECT_EQ(m.data()[0], 0.0) << k.name;
        }
    }

    TestContext ctx;
    // Every cell is nonzero, so with over false no cell is free. No draw is made, and the seed
    // keeps the context's starting value, which the assertion expects to be 0.
    Matrix full = Grid({{1, 2}, {3, 4}});
    PatternJob job = Job(full, 9, nullptr, false);
    job.parNumber = 0.5;
    ASSERT_EQ(Generate(ctx, PatternMethod::Rand, job), 0);
    EXPECT_EQ(ctx.randSeed, 0u);
}

TEST(Pattern, RandAndGradientFollowTheGeneratorSequence) {
    TestContext ctx;
    ctx.randSeed = 2024;
    Matrix m(7, 5);
    PatternJob job = Job(m, 1);
    job.parNumber = 0.4;
    ASSERT_EQ(Generate(ctx, PatternMethod::Rand, job), 0);
    uint32_t seed = 2024;
    for (int k = 0; k < 35; ++k) {
        seed = NextSeed(seed);
        // Rand writes when the fraction is strictly below p, unlike Hier's at-most test. It draws
        // once per cell, 35 in all for 7 x 5.
        EXPECT_EQ(m.data()[k], SeedFraction(seed) < 0.4 ? 1.0 : 0.0) << k;
    }

    // Gradient: p(k, j) = ((c - a/2 + k a/R) + (d - b/2 + j b/C)) / 2.
    const Matrix slopes = Grid({{0.8, -0.6, 0.4, 0.7}});
    Matrix g(7, 5);
    // The same ctx is reused, so Gradient continues from the seed Rand left, and the loop below
    // continues with the same `seed`.
    ASSERT_EQ(Generate(ctx, PatternMethod::Gradient, Job(g, 1, &slopes)), 0);
    for (int k = 0; k < 7; ++k)
        for (int j = 0; j < 5; ++j) {
            seed = NextSeed(seed);
            // With (a, b, c, d) = (0.8, -0.6, 0.4, 0.7) and R = 7, C = 5, the cell k = 0, j = 0
            // gets p = (0 + 1) / 2 = 0.5. The draws go row by row.
            const double p = ((0.4 - 0.4 + k * 0.8 / 7) + (0.7 + 0.3 - j * 0.6 / 5)) / 2;
            EXPECT_EQ(g.at(k + 1, j + 1), SeedFraction(seed) < p ? 1.0 : 0.0) << k << "," << j;
        }
}

TEST(Pattern, GradientOfCertainProbabilityWritesEverything) {
    TestContext ctx;
    Matrix m(3, 4);
    // a = b = 0 and c = d = 1 give p = (1 + 1) / 2 = 1 for every cell, so all 12 cells take 2.
    const Matrix par = Grid({{0, 0, 1, 1}});
    ASSERT_EQ(Generate(ctx, PatternMethod::Gradient, Job(m, 2, &par)), 0);
    EXPECT_EQ(Marks(m, 2), (std::vector<std::string>{"1111", "1111", "1111"}));
}

TEST(Pattern, CoordTakesAThirdColumnAsTheValue) {
    TestContext ctx;
    Matrix m = Grid({{0, 0}, {0, 8}});
    // The third column replaces the job's value 1 for its own cell.
    const Matrix par = Grid({{1, 2, 5}, {2, 2, 6}});
    ASSERT_EQ(Generate(ctx, PatternMethod::Coord, Job(m, 1, &par, false)), 0);
    EXPECT_EQ(m.at(1, 2), 5.0);
    EXPECT_EQ(m.at(2, 2), 8.0);  // taken, not overwritten
}

TEST(Pattern, StringTargets) {
    TestContext ctx;
    StringMatrix s(4, 4);
    // A preset, non-empty string counts as taken, so with over false "x" survives.
    s.at(1, 1) = ShortName("x");
    const Matrix diagonal = Grid({{1, 0}, {0, 1}});
    PatternJob job = Job(s, 0, &diagonal, false);
    job.text = "ab";
    ASSERT_EQ(Generate(ctx, PatternMethod::Short, job), 0);
    EXPECT_EQ(s.at(1, 1).str(), "x");
    // (1,2) and (4,4) lie in the diagonal's nonzero 2 x 2 blocks. (1,3) lies in a zero block and
    // stays empty.
    EXPECT_EQ(s.at(1, 2).str(), "ab");
    EXPECT_EQ(s.at(4, 4).str(), "ab");
    EXPECT_EQ(s.at(1, 3).str(), "");

    // Coordinates round halves to even.
    const Matrix pairs = Grid({{2.5, 3.5}});
    // Here 2.5 rounds to 2 and 3.5 to 4, so "c" lands at (2,4). Two columns are used because three
    // are refused on text.
    job.par = &pairs;
    job.parSel = Whole(pairs);
    job.text = "c";
    ASSERT_EQ(Generate(ctx, PatternMethod::Coord, job), 0);
    EXPECT_EQ(s.at(2, 4).str(), "c");
}

TEST(Pattern, RefusedParameters) {
    // Its second row starts with 0, the case named F = 0. In badP the third value 1.5 is above 1.
    const Matrix bad = Grid({{2, 2, 1}, {0, 2, 1}});
    const Matrix badP = Grid({{2, 2, 1.5}});
    const Matrix threeCols = Grid({{1, 1, 1}});
    const Matrix fourCols = Grid({{1, 1, 1, 1}});
    struct Case {
        const char* name;
        PatternMethod method;
        bool text;
        const Matrix* par;
        double parNumber;
        int code;
    } const cases[] = {
        {"rand p above 1", PatternMethod::Rand, false, nullptr, 1.5, 120},
        {"rand p below 0 on text", PatternMethod::Rand, true, nullptr, -0.1, 125},
        {"hier without par", PatternMethod::Hier, false, nullptr, 1, 127},
        {"hier with F = 0", PatternMethod::Hier, false, &bad, 1, 127},
        {"hier with P above 1", PatternMethod::Hier, false, &badP, 1, 127},
        {"coord without par", PatternMethod::Coord, false, nullptr, 1, 126},
        {"coord with four columns", PatternMethod::Coord, false, &fourCols, 1, 126},
        {"coord on text with three columns", PatternMethod::Coord, true, &threeCols, 1, 126},
        {"matrix without par", PatternMethod::Matrix, false, nullptr, 1, 126},
        {"short without par", PatternMethod::Short, false, nullptr, 1, 120},
    };
    for (const Case& k : cases) {
        TestContext ctx;
        Matrix num(3, 3);
        StringMatrix str(3, 3);
        // The cast gives both branches the common type MatrixBase&. Only num is checked for
        // untouched cells, so for the text cases only the seed check applies.
        PatternJob job = Job(k.text ? static_cast<MatrixBase&>(str) : num, 1, k.par);
        job.parNumber = k.parNumber;
        EXPECT_EQ(Generate(ctx, k.method, job), k.code) << k.name;
        // Every refusal comes before any draw, so the seed keeps its starting value.
        EXPECT_EQ(ctx.randSeed, 0u) << k.name;
        for (int i = 0; i < 9; ++i) EXPECT_EQ(num.data()[i], 0.0) << k.name;
    }
    TestContext ctx;
    Matrix m(2, 2);
    PatternJob job = Job(m, 1);
    job.parNumber = 2;
    ASSERT_EQ(Generate(ctx, PatternMethod::Rand, job), 120);
    // The first string reports the refused value and the second the accepted range.
    EXPECT_EQ(ctx.params.first, " par, valor: 2");
    EXPECT_EQ(ctx.params.second, "0< par <= 1");
    job.par = nullptr;
    ASSERT_EQ(Generate(ctx, PatternMethod::Short, job), 120);
    // With no par the first string is "null" and the second names the missing parameter.
    EXPECT_EQ(ctx.params.first, "null");
    EXPECT_EQ(ctx.params.second, "par");
}

}  // namespace
}  // namespace zarn
