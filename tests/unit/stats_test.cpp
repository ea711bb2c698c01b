// stats_test.cpp: the summary, row, column and cell-wise statistics, the
// element-wise functions, `table` and the frequency tree behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "handler_call.h"
#include "library/frequency_tree.h"
#include "library/stats.h"
#include "tests/test_context.h"
#include "values/fault.h"

using namespace zarn;
using namespace zarn::test;

namespace {

// 3 x 3 holding 1 .. 9 row by row, columns named a, b, c.
std::unique_ptr<Matrix> Nine() { return Mat(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {"a", "b", "c"}); }

// --- sum, mean, sd, max, min, summary ------------------------------------------

TEST(Summaries, OverAllSelectedCellsOfAllArguments) {
    // Each case builds its arguments through a function so every run gets fresh slots; a selection
    // reads {first row, last row, first column, last column}, so {2, 3, 1, 2} on Nine picks 4, 5,
    // 7 and 8, and scalars count as cells alongside matrices.
    struct Case {
        const char* function;
        std::function<Slots()> args;
        double expected;
    } cases[] = {
        {"sd", [] { return Nums({5}); }, 0},
        {"mean", [] { Slots s; s.push_back(Num(1)); s.push_back(Arg(Row({2, 3}))); return s; }, 2},
        {"sum", [] { Slots s; s.push_back(Arg(Nine(), {2, 3, 1, 2})); return s; }, 4 + 5 + 7 + 8},
        {"max", [] { Slots s; s.push_back(Arg(Row({-5, -3, -4}))); return s; }, -3},
        {"min", [] { Slots s; s.push_back(Arg(Row({5, 3, 4}))); s.push_back(Num(7)); return s; }, 3},
        {"max", [] { Slots s; s.push_back(Arg(Nine(), {1, 2, 3, 3})); return s; }, 6},
    };
    for (const Case& c : cases) {
        TestContext ctx;
        CallResult r = CallSlots(ctx, c.function, c.args());
        ASSERT_EQ(r.code, 0) << c.function;
        EXPECT_EQ(r.cells(), std::vector<double>{c.expected}) << c.function;
    }
    TestContext ctx;
    // sd divides by n - 1: 1..4 has mean 2.5 and squared deviations 2.25 + 0.25 + 0.25 + 2.25 = 5,
    // and sqrt(5 / 3) = 1.29099.
    EXPECT_DOUBLE_EQ(Call(ctx, "sd", Arg(Row({1, 2, 3, 4}))).cells()[0], 1.2909944487358056);
}

TEST(Summaries, SummaryGivesAllSixNamed) {
    TestContext ctx;
    // The selected 4, 5, 7, 8 and the scalar 10 make five values, giving sum 34, mean 6.8, max 10
    // and min 4, in the fixed order sum, mean, sd, max, min, n.
    CallResult r = Call(ctx, "summary", Arg(Nine(), {2, 3, 1, 2}), Num(10));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"sum", "mean", "sd", "max", "min", "n"}));
    std::vector<double> v = r.cells();
    EXPECT_EQ(v[0], 34);
    EXPECT_DOUBLE_EQ(v[1], 6.8);
    // A sum of squares of 254 minus 34 * 34 / 5 = 231.2 leaves 22.8, and dividing by n - 1 = 4
    // gives 5.7, so sd is about 2.387.
    EXPECT_DOUBLE_EQ(v[2], std::sqrt((16 + 25 + 49 + 64 + 100 - 34.0 * 34 / 5) / 4));
    EXPECT_EQ(v[3], 10);
    EXPECT_EQ(v[4], 4);
    EXPECT_EQ(v[5], 5);
}

TEST(Summaries, RoundingResidueNeverMakesSdNaN) {
    TestContext ctx;
    // Equal values whose S^2/n rounds above Q.
    std::vector<double> same(7, 0.7);
    // Equality and not a near match, because a negative residue passed to sqrt would give NaN,
    // which equals nothing.
    double sd = Call(ctx, "sd", Arg(Row(same))).cells()[0];
    EXPECT_EQ(sd, 0);
}

// --- row, column and cell-wise -----------------------------------------------------

TEST(SeveralMatrices, RowsCollectEveryArgumentsRow) {
    // a 2 x 2 and b 2 x 3: five values per row.
    TestContext ctx;
    // Fresh matrices are built for each call, and row sums take both arguments: row one is 1 + 2 +
    // 5 + 6 + 7 = 21 and row two is 3 + 4 + 8 + 9 + 10 = 34.
    auto run = [&](const char* f) {
        return Call(ctx, f, Arg(Mat(2, 2, {1, 2, 3, 4})), Arg(Mat(2, 3, {5, 6, 7, 8, 9, 10}))).cells();
    };
    EXPECT_EQ(run("rowsums"), (std::vector<double>{21, 34}));
    EXPECT_EQ(run("rowmeans"), (std::vector<double>{21 / 5.0, 34 / 5.0}));
    std::vector<double> sd = run("rowsd");
    EXPECT_DOUBLE_EQ(sd[0], std::sqrt((1 + 4 + 25 + 36 + 49 - 21.0 * 21 / 5) / 4));
    // Rows 1-2 and columns 2-3 of Nine give one sum per selected row as a 2 x 1 matrix: 2 + 3 = 5
    // and 5 + 6 = 11.
    CallResult r = Call(ctx, "rowsums", Arg(Nine(), {1, 2, 2, 3}));
    EXPECT_EQ(r.matrix().rows(), 2);
    EXPECT_EQ(r.matrix().cols(), 1);
    EXPECT_EQ(r.cells(), (std::vector<double>{5, 11}));
}

TEST(SeveralMatrices, ColumnsCollectEveryArgumentsColumnAndKeepTheFirstsNames) {
    TestContext ctx;
    // Columns 2-3 of Nine are b and c, with sums 15 and 18; the 1 x 2 matrix adds 100 and 200 by
    // position, and the result takes its names from the first argument.
    CallResult r = Call(ctx, "colsums", Arg(Nine(), {1, 3, 2, 3}), Arg(Mat(1, 2, {100, 200})));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.cells(), (std::vector<double>{2 + 5 + 8 + 100, 3 + 6 + 9 + 200}));
    EXPECT_EQ(r.names(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Call(ctx, "colmeans", Arg(Nine())).cells(), (std::vector<double>{4, 5, 6}));
    // Each column of Nine, for example 1, 4, 7, has mean 4 and squared deviations 9 + 0 + 9 = 18,
    // so sd is sqrt(18 / 2) = 3.
    EXPECT_EQ(Call(ctx, "colsd", Arg(Nine())).cells(), (std::vector<double>{3, 3, 3}));
}

TEST(SeveralMatrices, CellWiseOverArguments) {
    TestContext ctx;
    CallResult mean = Call(ctx, "matrixmean", Arg(Mat(2, 2, {1, 2, 3, 4})), Arg(Mat(2, 2, {3, 4, 5, 10})));
    EXPECT_EQ(mean.cells(), (std::vector<double>{2, 3, 4, 7}));
    CallResult sd = Call(ctx, "matrixsd", Arg(Mat(2, 2, {1, 2, 3, 4})), Arg(Mat(2, 2, {3, 4, 5, 10})));
    // Cell one holds 1 and 3, each 1 from their mean, giving sqrt(2 / 1); cell four holds 4 and
    // 10, each 3 from their mean, giving sqrt(18 / 1).
    EXPECT_DOUBLE_EQ(sd.cells()[0], std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(sd.cells()[3], std::sqrt(18.0));
    EXPECT_EQ(Call(ctx, "matrixsd", Arg(Nine(), {2, 3, 2, 3})).cells(), std::vector<double>(4, 0));
}

// Row functions report 105, column functions 106 and cell-wise functions 103 when the shapes they
// need disagree.
TEST(SeveralMatrices, ShapeMismatchMessages) {
    struct Case {
        const char* function;
        int code;
    } cases[] = {{"rowsums", 105}, {"rowmeans", 105}, {"rowsd", 105}, {"colsums", 106},
                 {"colmeans", 106}, {"colsd", 106}, {"matrixmean", 103}, {"matrixsd", 103}};
    for (const Case& c : cases) {
        TestContext ctx;
        // 2 x 3 against 3 x 2: rows and columns both differ.
        EXPECT_EQ(Call(ctx, c.function, Arg(Mat(2, 3, {})), Arg(Mat(3, 2, {}))).code, c.code) << c.function;
    }
    TestContext ctx;
    // Only the dimension each family relies on must agree, rows for row functions and columns for
    // column functions; matrixmean compares the selection's own shape, so rows 1-2 and columns 1-3
    // of Nine match a 2 x 3.
    EXPECT_EQ(Call(ctx, "rowsums", Arg(Mat(2, 3, {})), Arg(Mat(2, 5, {}))).code, 0);
    EXPECT_EQ(Call(ctx, "colsums", Arg(Mat(2, 3, {})), Arg(Mat(4, 3, {}))).code, 0);
    EXPECT_EQ(Call(ctx, "matrixmean", Arg(Mat(2, 3, {})), Arg(Nine(), {1, 2, 1, 3})).code, 0);
    EXPECT_EQ(Call(ctx, "matrixmean", Arg(Mat(2, 3, {})), Arg(Mat(2, 2, {}))).code, 103);
}

// --- element-wise --------------------------------------------------------------

TEST(ElementWise, RoundHalvesAwayFromZero) {
    // Each case gives value, digits and result: halves go away from zero on both signs, a digit
    // count of 2.9 acts as 2, and -1 digits gives the same 123 that 0 digits would.
    struct Case {
        double v, d, expected;
    } cases[] = {
        {2.5, 0, 3},     {-2.5, 0, -3},      {1.2345, 2, 1.23}, {123.4, -1, 123}, {-0.5, 0, -1},
        {0.49, 0, 0},    {1.25, 1, 1.3},     {1.2345, 2.9, 1.23}, {-1.0625, 3, -1.063},
    };
    for (const Case& c : cases) {
        TestContext ctx;
        CallResult r = Call(ctx, "round", Arg(Row({c.v})), Num(c.d));
        ASSERT_EQ(r.code, 0);
        EXPECT_DOUBLE_EQ(r.cells()[0], c.expected) << "round(" << c.v << ", " << c.d << ")";
    }
    TestContext ctx;
    EXPECT_FALSE(std::signbit(Call(ctx, "round", Arg(Row({0})), Num(0)).cells()[0]));  // no "-0"
    // A digit count of 1e10 is refused by a Fault thrown out of the call rather than by a result
    // code.
    EXPECT_THROW(Call(ctx, "round", Arg(Row({1})), Num(1e10)), Fault);
}

TEST(ElementWise, ResultHasTheSelectionsShapeAndNames) {
    TestContext ctx;
    // Rows 1-2 and columns 2-3 of the 2 x 3 pick 2, -3, -5 and 6; abs keeps the 2 x 2 shape and
    // the selected column names y and z.
    CallResult r = Call(ctx, "abs", Arg(Mat(2, 3, {-1, 2, -3, 4, -5, 6}, {"x", "y", "z"}), {1, 2, 2, 3}));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.matrix().rows(), 2);
    EXPECT_EQ(r.matrix().cols(), 2);
    EXPECT_EQ(r.cells(), (std::vector<double>{2, 3, 5, 6}));
    EXPECT_EQ(r.names(), (std::vector<std::string>{"y", "z"}));
    EXPECT_DOUBLE_EQ(Call(ctx, "exp", Arg(Row({1}))).cells()[0], std::exp(1.0));
    EXPECT_EQ(Call(ctx, "sqrt", Arg(Row({16, 0}))).cells(), (std::vector<double>{4, 0}));
    // The second argument of log is the base, so log of 100 in base 10 is 2.
    EXPECT_DOUBLE_EQ(Call(ctx, "log", Arg(Row({100})), Num(10)).cells()[0], 2);
    EXPECT_DOUBLE_EQ(Call(ctx, "log", Arg(Row({std::exp(2.0)})), Num(std::exp(1.0))).cells()[0], 2);
}

TEST(ElementWise, ExpOverflowRaisesTheFlagTheEvaluatorStopsOn) {
    TestContext ctx;
    // Flags are cleared first so that one raised earlier cannot pass the check, and cleared again
    // so later tests start clean; exp(1000) exceeds the largest double.
    std::feclearexcept(FE_ALL_EXCEPT);
    Call(ctx, "exp", Arg(Row({1000})));
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(ElementWise, RefusedValuesNameTheFirstInRowOrder) {
    // Each case gives the selection, the log base, and the value and rule the refusal must quote;
    // the 2 x 2 matrix holds 4, -1 in row one and -9, 16 in row two.
    struct Case {
        const char* function;
        Selection sel;
        double base;
        const char* value;
        const char* rule;
    } cases[] = {
        // Row by row the first bad value is -1; column by column it would be -9.
        {"sqrt", {}, 0, "-1", "d >= 0"},
        {"sqrt", {2, 2, 0, 0}, 0, "-9", "d >= 0"},
        {"log", {}, 10, "-1", "d > 0"},
        {"log", {1, 1, 1, 1}, 1, "1", "base > 1"},  // the base is checked first
        {"log", {}, 0.5, "0.5", "base > 1"},
    };
    for (const Case& c : cases) {
        TestContext ctx;
        Slots args;
        args.push_back(Arg(Mat(2, 2, {4, -1, -9, 16}), c.sel));
        if (std::string(c.function) == "log") args.push_back(Num(c.base));
        CallResult r = CallSlots(ctx, c.function, std::move(args));
        // Code 120 carries the refused value and the rule as its two parameters, and no result
        // object is left.
        EXPECT_EQ(r.code, 120) << c.function;
        EXPECT_EQ(r.params.first, c.value) << c.function;
        EXPECT_EQ(r.params.second, c.rule) << c.function;
        EXPECT_EQ(r.object, nullptr);
    }
    TestContext ctx;
    CallResult zero = Call(ctx, "log", Arg(Row({0})), Num(std::exp(1.0)));
    EXPECT_EQ(zero.code, 120);
    EXPECT_EQ(zero.params.first, "0");
}

// --- table ------------------------------------------------------------------------

std::unique_ptr<StringMatrix> Texts(const std::vector<std::string>& cells) {
    // A one-row string matrix, filled through 1-based column indices.
    auto m = std::make_unique<StringMatrix>(1, int32_t(cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) m->SetText(1, int32_t(i + 1), cells[i]);
    return m;
}

TEST(Table, ColumnsAreTheBinsInOrder) {
    // Range 0 makes one bin per distinct value, labelled with six decimals; a positive range makes
    // half-open bins [lower, lower + range[ on a grid through the origin, so with range 2 and
    // origin 1, 0.5 lands in [-1, 1[, -2.5 in [-3, -1[ and 7 in [7, 9[.
    struct Case {
        std::vector<double> cells;
        double range, origin;
        std::vector<std::string> names;
        std::vector<double> counts;
    } cases[] = {
        {{1, 1, 3}, 0, 0, {"1.000000", "3.000000"}, {2, 1}},
        {{3, -0.5, 3, 2.25}, 0, 0, {"-0.500000", "2.250000", "3.000000"}, {1, 1, 2}},
        {{0.5, 1.5, 1.7}, 1, 0, {"[0.000000, 1.000000[", "[1.000000, 2.000000["}, {1, 2}},
        {{1}, 1, 0, {"[1.000000, 2.000000["}, {1}},
        {{-1}, 1, 0, {"[-1.000000, 0.000000["}, {1}},
        {{0.5, -2.5, 7}, 2, 1, {"[-3.000000, -1.000000[", "[-1.000000, 1.000000[", "[7.000000, 9.000000["},
         {1, 1, 1}},
        {{150000}, 100000, 0, {"[100000.000000, 200000.00"}, {1}},  // cut to 25 characters
    };
    for (const Case& c : cases) {
        TestContext ctx;
        CallResult r = Call(ctx, "table", Arg(Row(c.cells)), Num(c.range), Num(c.origin));
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.names(), c.names);
        EXPECT_EQ(r.cells(), c.counts);
    }
}

TEST(Table, NaNHasOneBinOfItsOwnAndEqualValuesStayTogether) {
    const double nan = std::nan(""), inf = INFINITY;
    // NaN and -NaN share one bin labelled nan that sorts after every number, while -inf and inf
    // sort first and last.
    struct Case {
        std::vector<double> cells;
        double range;
        std::vector<std::string> names;
        std::vector<double> counts;
    } cases[] = {
        {{nan, 1, 2, 1, nan, 2, 1, -nan}, 0, {"1.000000", "2.000000", "nan"}, {3, 2, 3}},
        {{2, nan, 1, 3, 2, 1, 3, 2, nan}, 0, {"1.000000", "2.000000", "3.000000", "nan"}, {2, 3, 2, 2}},
        {{0.5, nan, 1.5, 0.7, nan}, 1, {"[0.000000, 1.000000[", "[1.000000, 2.000000[", "nan"}, {2, 1, 2}},
        // Infinities are bins of their own; they do not move the grid.
        {{inf, 0.5, -inf, inf, 1.5, -inf}, 1,
         {"-inf", "[0.000000, 1.000000[", "[1.000000, 2.000000[", "inf"}, {2, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        TestContext ctx;
        CallResult r = Call(ctx, "table", Arg(Row(c.cells)), Num(c.range), Num(0));
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.names(), c.names);
        EXPECT_EQ(r.cells(), c.counts);
    }
    // Many values after a NaN still find their bins.
    FrequencyTree tree(0);
    tree.Insert(nan);
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 200; ++i) tree.Insert(double((i * 37) % 200));
    EXPECT_EQ(tree.size(), 201);
}

TEST(Table, StringsSelectionsAndMessages) {
    TestContext ctx;
    CallResult r = Call(ctx, "table", Arg(Texts({"b", "a", "b"})), Num(0), Num(0));
    EXPECT_EQ(r.names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.cells(), (std::vector<double>{1, 2}));
    // On text a range of -1 is accepted and 0.5 is refused with 129; on numbers a range of -0.5 is
    // refused with 130.
    EXPECT_EQ(Call(ctx, "table", Arg(Texts({"x"})), Num(-1), Num(0)).code, 0);
    EXPECT_EQ(Call(ctx, "table", Arg(Texts({"x"})), Num(0.5), Num(0)).code, 129);
    EXPECT_EQ(Call(ctx, "table", Arg(Row({1})), Num(-0.5), Num(0)).code, 130);
    // Rows 2-3 of column 3 select 6 and 9, one bin each.
    CallResult block = Call(ctx, "table", Arg(Nine(), {2, 3, 3, 3}), Num(0), Num(0));
    EXPECT_EQ(block.names(), (std::vector<std::string>{"6.000000", "9.000000"}));
}

// --- the frequency tree ----------------------------------------------------------

std::vector<std::string> Labels(const FrequencyTree& tree) {
    std::vector<std::string> out;
    for (const FrequencyTree::Bin* b : tree.Bins()) out.push_back(tree.Label(*b));
    return out;
}

TEST(FrequencyTree, TextBinsInByteOrder) {
    // A range of -1 makes a text tree whose bins order by raw bytes, so capitals come before lower
    // case and a byte above 127 after all ASCII; the repeated b counts 2 in the fifth bin.
    FrequencyTree tree(-1);
    EXPECT_EQ(tree.mode(), FrequencyTree::Mode::Text);
    for (const char* s : {"b", "\xE9t\xE9", "B", "a", "ab", "A", "b"}) tree.Insert(s);
    EXPECT_EQ(Labels(tree), (std::vector<std::string>{"A", "B", "a", "ab", "b", "\xE9t\xE9"}));
    EXPECT_EQ(tree.Bins()[4]->count, 2);
    // A text tree refuses numbers, and after Number a number has no ordinal.
    EXPECT_FALSE(tree.Insert(3.0));  // numbers do not go into a text tree
    int32_t ordinal;
    tree.Number();
    EXPECT_FALSE(tree.FindOrdinal(3.0, ordinal));
}

TEST(FrequencyTree, ValueBinsNumberedInAscendingOrder) {
    // 997 is prime, so (i * 389) % 997 visits each of 0 .. 996 once per round; Insert returns true
    // only when it makes a new bin, which happens on every call of the first round.
    FrequencyTree tree(0);
    EXPECT_EQ(tree.mode(), FrequencyTree::Mode::Value);
    // 0 .. 996 in a scrambled order, each value three times.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 997; ++i) EXPECT_EQ(tree.Insert(double((i * 389) % 997)), round == 0);
    EXPECT_FALSE(tree.Insert(std::string_view("x")));
    // Number gives ordinals 0, 1, ... in ascending value order; in value mode FindOrdinal matches
    // only values that have a bin, so 500 is found and 500.5 is not.
    tree.Number();
    std::vector<const FrequencyTree::Bin*> bins = tree.Bins();
    ASSERT_EQ(bins.size(), 997u);
    for (size_t i = 0; i < bins.size(); ++i) {
        EXPECT_EQ(bins[i]->lower, double(i));
        EXPECT_EQ(bins[i]->count, 3);
        EXPECT_EQ(bins[i]->ordinal, int32_t(i));
    }
    int32_t ordinal = -1;
    EXPECT_TRUE(tree.FindOrdinal(500, ordinal));
    EXPECT_EQ(ordinal, 500);
    EXPECT_FALSE(tree.FindOrdinal(500.5, ordinal));
}

TEST(FrequencyTree, IntervalOriginMovesDownOnTheSameGrid) {
    // With range 2 and origin 0, inserting -3, -1 and -4 moves the origin down by whole ranges to
    // -4, keeping the bins on multiples of 2; -4 and -3 share [-4, -2[, and 4 and 5 share [4, 6[.
    FrequencyTree tree(2, 0);
    EXPECT_EQ(tree.mode(), FrequencyTree::Mode::Interval);
    for (double v : {5.0, -3.0, -1.0, 6.0, 4.0, -4.0, 0.0})
        tree.Insert(v);
    EXPECT_EQ(tree.origin(), -4);
    std::vector<const FrequencyTree::Bin*> bins = tree.Bins();
    std::vector<std::pair<double, double>> bounds;
    std::vector<int64_t> counts;
    for (const FrequencyTree::Bin* b : bins) {
        bounds.emplace_back(b->lower, b->upper);
        counts.push_back(b->count);
    }
    EXPECT_EQ(bounds, (std::vector<std::pair<double, double>>{{-4, -2}, {-2, 0}, {0, 2}, {4, 6}, {6, 8}}));
    EXPECT_EQ(counts, (std::vector<int64_t>{2, 1, 1, 2, 1}));
    // Ordinals count only the bins that exist, so [4, 6[ is 3 though it is the fifth interval from
    // the origin; 3 falls in the empty [2, 4[ and 8 lies above the last bin, so neither is found.
    tree.Number();
    struct Probe {
        double v;
        bool found;
        int32_t ordinal;
    } probes[] = {{-4, true, 0}, {-0.001, true, 1}, {5.999, true, 3}, {6, true, 4}, {3, false, 0}, {8, false, 0}};
    for (const Probe& p : probes) {
        int32_t ordinal = -1;
        EXPECT_EQ(tree.FindOrdinal(p.v, ordinal), p.found) << p.v;
        if (p.found) {
            EXPECT_EQ(ordinal, p.ordinal) << p.v;
        }
    }
}

TEST(FrequencyTree, SortedInsertionsStayBalanced) {
    // Ascending and descending keys are the worst case for a search tree that never rebalances,
    // which would reach a height of 100000.
    for (int direction : {1, -1}) {
        FrequencyTree tree(0);
        for (int i = 0; i < 100000; ++i) tree.Insert(double(direction * i));
        EXPECT_LE(tree.height(), 25);  // 1.44 log2(100002)
        std::vector<const FrequencyTree::Bin*> bins = tree.Bins();
        EXPECT_TRUE(std::is_sorted(bins.begin(), bins.end(),
                                   [](const auto* a, const auto* b) { return a->lower < b->lower; }));
    }
}

TEST(FrequencyTree, WrittenTable) {
    // With range 0.5 and origin 0, 0.1 and 0.2 fall in [0, 0.5[ and 0.7 in [0.5, 1[, giving a
    // one-row table of counts 2 and 1 with the bin labels as column names, read through 1-based
    // indices.
    FrequencyTree tree(0.5, 0);
    for (double v : {0.1, 0.7, 0.2}) tree.Insert(v);
    std::unique_ptr<Matrix> table = tree.WriteTable();
    ASSERT_EQ(table->cols(), 2);
    EXPECT_EQ(table->GetColName(1), "[0.000000, 0.500000[");
    EXPECT_EQ(table->at(1, 1), 2);
    EXPECT_EQ(table->at(1, 2), 1);
}

}  // namespace
