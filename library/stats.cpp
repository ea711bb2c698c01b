// stats.cpp: the statistics and math functions: summaries over all arguments,
// row, column and cell-wise summaries, element-wise functions and `table`.
#include "library/stats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <vector>

#include "interp/context.h"
#include "library/builtins.h"
#include "library/frequency_tree.h"
#include "library/work_progress.h"

namespace zarn {

// --- number form ------------------------------------------------------------

std::string FormatFixed(double x) {
    char buf[400];  // the widest double in fixed notation is about 320 characters
    // Precision 6 in fixed form gives "%f" output without the locale, e.g. 1.5 becomes "1.500000";
    // the result runs from buf to r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

// --- running sums -----------------------------------------------------------

double RunningSums::SampleSd(double n, double s, double q) {
    // One value, or none, has no sample deviation, so 0 comes back rather than a division by n - 1
    // = 0.
    if (n < 2) return 0;
    // The max with 0 keeps rounding from giving a slightly negative variance; e.g. 1, 2, 3 give n
    // 3, s 6, q 14, so (14 - 12) / 2 = 1 and sd 1.
    return std::sqrt(std::max(0.0, q - s * s / n) / (n - 1));
}

void RunningSums::Add(const double* x, int64_t count) {
    // An empty run is skipped entirely, so it can never start max and min.
    if (count <= 0) return;
    // Until the first cell arrives max and min stay 0; the first cell ever replaces both before
    // the loop compares.
    if (n == 0) max = min = x[0];
    // The totals build up in locals and are stored back once after the loop.
    double s = sum, q = squares, hi = max, lo = min;
    for (int64_t i = 0; i < count; ++i) {
        double v = x[i];
        s += v;
        q += v * v;
        if (v > hi) hi = v;
        if (v < lo) lo = v;
    }
    sum = s;
    squares = q;
    max = hi;
    min = lo;
    n += double(count);
}

// --- selected blocks --------------------------------------------------------

// The selection of a matrix argument, kept inside the matrix.
static Selection ClampedSelection(const Operand& slot, const MatrixBase& m) {
    // Clamping to 1..rows and 1..cols can leave an end before its start when the selection lies
    // outside the matrix; BlockOf turns that into an empty extent.
    Selection s = slot.ResolvedSelection();
    s.rowFrom = std::max(s.rowFrom, 1);
    s.colFrom = std::max(s.colFrom, 1);
    s.rowTo = std::min(s.rowTo, m.rows());
    s.colTo = std::min(s.colTo, m.cols());
    return s;
}

// The selected block of a numeric argument: `rows` runs of `cols` contiguous
// cells, `stride` apart. A plain number is a block of one cell.
struct Block {
    // first points at the top-left selected cell; m stays null for a plain number, and colFrom is
    // kept so column names can be copied.
    const double* first = nullptr;
    int32_t rows = 0, cols = 0;
    size_t stride = 0;
    const Matrix* m = nullptr;
    int32_t colFrom = 1;

    // r counts from 0 within the block, not from the matrix's first row.
    const double* row(int32_t r) const { return first + size_t(r) * stride; }
};

static Block BlockOf(const Operand& slot) {
    Block b;
    const Matrix* m = AsMatrix(slot.object);
    // Anything that is not a numeric Matrix is read as the operand's number, so the block points
    // into the Operand and lives only as long as it does.
    if (!m) {
        b.first = &slot.number;
        b.rows = b.cols = 1;
        return b;
    }
    Selection s = ClampedSelection(slot, *m);
    b.m = m;
    b.colFrom = s.colFrom;
    // An inverted range becomes 0; e.g. rows 5..9 of a 3-row matrix clamp to 5..3, so rows =
    // max(0, -1) = 0.
    b.rows = std::max(0, s.rowTo - s.rowFrom + 1);
    b.cols = std::max(0, s.colTo - s.colFrom + 1);
    b.stride = size_t(m->cols());
    b.first = m->data();
    // The 1-based selection start becomes a 0-based offset; e.g. rowFrom 2, colFrom 3 in a
    // 4-column matrix gives 1 * 4 + 2 = 6.
    if (b.rows && b.cols) b.first += size_t(s.rowFrom - 1) * b.stride + size_t(s.colFrom - 1);
    return b;
}

static std::vector<Block> BlocksOf(std::span<const Operand> slots) {
    std::vector<Block> blocks;
    blocks.reserve(slots.size());
    for (const Operand& slot : slots) blocks.push_back(BlockOf(slot));
    return blocks;
}

static void CopyNames(Matrix& out, const Block& b) {
    // Names are copied only from a real matrix with selected columns, into result columns starting
    // at 1.
    if (b.m && b.cols > 0) CopyColNames(&out, 1, b.m, b.colFrom, b.colFrom + b.cols - 1);
}

static void Give(BuiltinCall& call, std::unique_ptr<Matrix> m) { call.Return(std::move(m), Kind::Matrix); }

// Messages of this unit that have no name in the shared table.
constexpr int kMsgRowsDiffer = 105;
constexpr int kMsgColumnsDiffer = 106;
constexpr int kMsgTextInterval = 129;
constexpr int kMsgNegativeInterval = 130;

// --- sum, mean, sd, max, min, summary ----------------------------------------

static RunningSums SumAll(std::span<const Operand> slots) {
    // Every selected cell of every argument goes into one accumulator, row by row; empty blocks
    // add nothing.
    RunningSums acc;
    for (const Operand& slot : slots) {
        Block b = BlockOf(slot);
        for (int32_t r = 0; r < b.rows; ++r) acc.Add(b.row(r), b.cols);
    }
    return acc;
}

static Handler OverAll(double (*pick)(const RunningSums&)) {
    // pick chooses which statistic of the shared sums goes into the 1 x 1 result.
    return [pick](BuiltinCall& call) {
        auto m = NewMatrix(1, 1);
        m->at(1, 1) = pick(SumAll(call.Repeated()));
        Give(call, std::move(m));
    };
}

static void Summary(BuiltinCall& call) {
    RunningSums acc = SumAll(call.Repeated());
    // The order of values matches names below; n is the count of cells taken.
    const double values[6] = {acc.sum, acc.Mean(), acc.Sd(), acc.max, acc.min, acc.n};
    static const char* const names[6] = {"sum", "mean", "sd", "max", "min", "n"};
    auto m = NewMatrix(1, 6);
    for (int32_t c = 1; c <= 6; ++c) {
        m->at(1, c) = values[c - 1];
        m->SetColName(c, names[c - 1]);
    }
    Give(call, std::move(m));
}

// --- row, column and cell-wise summaries --------------------------------------

enum class Reduce { Sum, Mean, Sd };

static double Reduced(Reduce how, double n, double s, double q) {
    switch (how) {
    case Reduce::Sum: return s;
    case Reduce::Mean: return s / n;
    case Reduce::Sd: return RunningSums::SampleSd(n, s, q);
    }
    // Reached only by a value outside the three listed choices.
    return s;
}

// True when every block shares the first one's rows (or columns).
static bool SameExtent(const std::vector<Block>& blocks, int32_t Block::*extent) {
    // The extent is a pointer to a Block member, so one check serves rows and cols alike; every
    // block is compared with the first.
    for (const Block& b : blocks)
        if (b.*extent != blocks[0].*extent) return false;
    return true;
}

static Handler ByRow(Reduce how) {
    return [how](BuiltinCall& call) {
        std::vector<Block> blocks = BlocksOf(call.Repeated());
        // Blocks may differ in columns but must agree on rows, since each result row gathers the
        // same row from every block.
        if (!SameExtent(blocks, &Block::rows)) Refuse(kMsgRowsDiffer);
        int32_t rows = blocks[0].rows;
        const size_t count = static_cast<size_t>(rows);
        // Each row keeps its own count, sum and squares across all blocks; e.g. 2 x 3 and 2 x 4
        // blocks give n = 7 per row.
        std::vector<double> n(count), s(count), q(count);
        for (const Block& b : blocks)
            for (int32_t r = 0; r < rows; ++r) {
                const double* x = b.row(r);
                double sum = s[size_t(r)];
                for (int32_t j = 0; j < b.cols; ++j) sum += x[j];
                s[size_t(r)] = sum;
                // Squares are gathered only for Sd; Sum and Mean never read q.
                if (how == Reduce::Sd) {
                    double squares = q[size_t(r)];
                    for (int32_t j = 0; j < b.cols; ++j) squares += x[j] * x[j];
                    q[size_t(r)] = squares;
                }
                n[size_t(r)] += b.cols;
            }
        auto m = NewMatrix(rows, 1);
        for (int32_t r = 0; r < rows; ++r)
            m->at(r + 1, 1) = Reduced(how, n[size_t(r)], s[size_t(r)], q[size_t(r)]);
        Give(call, std::move(m));
    };
}

static Handler ByColumn(Reduce how) {
    return [how](BuiltinCall& call) {
        std::vector<Block> blocks = BlocksOf(call.Repeated());
        // Blocks are stacked vertically here, so they must agree on columns but may differ in
        // rows.
        if (!SameExtent(blocks, &Block::cols)) Refuse(kMsgColumnsDiffer);
        int32_t cols = blocks[0].cols;
        const size_t count = static_cast<size_t>(cols);
        std::vector<double> s(count), q(count);
        // One count serves every column, since each block adds the same rows to all of them; e.g.
        // 3 x 2 and 5 x 2 blocks give n = 8.
        double n = 0;
        for (const Block& b : blocks) {
            for (int32_t r = 0; r < b.rows; ++r) {
                const double* x = b.row(r);
                for (int32_t j = 0; j < cols; ++j) s[size_t(j)] += x[j];
                if (how == Reduce::Sd)
                    for (int32_t j = 0; j < cols; ++j) q[size_t(j)] += x[j] * x[j];
            }
            n += b.rows;
        }
        auto m = NewMatrix(1, cols);
        for (int32_t j = 0; j < cols; ++j) m->at(1, j + 1) = Reduced(how, n, s[size_t(j)], q[size_t(j)]);
        // Column names come from the first block only.
        CopyNames(*m, blocks[0]);
        Give(call, std::move(m));
    };
}

static Handler ByCell(Reduce how) {
    return [how](BuiltinCall& call) {
        std::vector<Block> blocks = BlocksOf(call.Repeated());
        // Cell-wise reduction pairs cell (r, c) of every block, so all blocks must match in both
        // rows and columns.
        if (!SameExtent(blocks, &Block::rows) || !SameExtent(blocks, &Block::cols))
            Refuse(kMsgSameDimension);
        int32_t rows = blocks[0].rows, cols = blocks[0].cols;
        auto m = NewMatrix(rows, cols);
        double* s = m->data();  // the sums build up in the result
        // Squares are kept only for Sd; for Mean the vector stays empty and is never read, because
        // the ternary below never evaluates SampleSd then.
        std::vector<double> q(how == Reduce::Sd ? size_t(m->count()) : 0);
        for (const Block& b : blocks)
            for (int32_t r = 0; r < rows; ++r) {
                const double* x = b.row(r);
                double* sr = s + size_t(r) * size_t(cols);
                for (int32_t j = 0; j < cols; ++j) sr[j] += x[j];
                if (how == Reduce::Sd) {
                    double* qr = q.data() + size_t(r) * size_t(cols);
                    for (int32_t j = 0; j < cols; ++j) qr[j] += x[j] * x[j];
                }
            }
        // Each cell holds one value per block, so n is the block count; e.g. cells 1, 2 and 3 from
        // three matrices give mean 2 and sd 1.
        double n = double(blocks.size());
        for (size_t i = 0; i < size_t(rows) * size_t(cols); ++i)
            s[i] = how == Reduce::Mean ? s[i] / n : RunningSums::SampleSd(n, s[i], q[i]);
        Give(call, std::move(m));
    };
}

// --- element-wise functions ---------------------------------------------------

template <typename F>
static std::unique_ptr<Matrix> MapBlock(const Block& b, F f) {
    // The result has the block's shape and is filled row after row, so y advances contiguously
    // while x follows the source stride.
    auto out = NewUnsetMatrix(b.rows, b.cols);
    double* y = out->data();
    for (int32_t r = 0; r < b.rows; ++r) {
        const double* x = b.row(r);
        for (int32_t j = 0; j < b.cols; ++j) *y++ = f(x[j]);
    }
    CopyNames(*out, b);
    return out;
}

// The first selected value, row by row, that breaks the rule.
template <typename Ok>
static const double* FirstRefused(const Block& b, Ok ok) {
    // The whole block is checked before any result is built, so a refused value leaves no partial
    // matrix; null means every value passed.
    for (int32_t r = 0; r < b.rows; ++r) {
        const double* x = b.row(r);
        for (int32_t j = 0; j < b.cols; ++j)
            if (!ok(x[j])) return x + j;
    }
    return nullptr;
}

[[noreturn]] static void RefuseValue(double value, std::string_view rule) {
    Refuse(kMsgValueRefused, NumberText(value), rule);
}

static void Round(BuiltinCall& call) {
    // A zero or negative d leaves f at 1, rounding to whole numbers.
    int32_t digits = TruncToInt32(call.Number("d"));
    double f = 1;
    // Beyond about 308 digits the factor overflows; the flag stops the statement.
    for (int32_t i = 0; i < digits && !std::isinf(f); ++i) f *= 10;
    // Halves go away from zero: with d = 1, 1.25 becomes 12.5 + 0.5 = 13, so 1.3, and -1.25 gives
    // -1.3.
    auto rounded = [f](double v) {
        double x = v * f;
        // + 0.0: a whole part of zero has no sign ("0", never "-0").
        return (std::trunc(x > 0 ? x + 0.5 : x - 0.5) + 0.0) / f;
    };
    Give(call, MapBlock(BlockOf(call.Arg("x")), rounded));
}

static void Absolute(BuiltinCall& call) {
    Give(call, MapBlock(BlockOf(call.Arg("x")), [](double v) { return std::fabs(v); }));
}

static void Exponential(BuiltinCall& call) {
    // The argument of exp is named "d", not "x" as in round and abs.
    Give(call, MapBlock(BlockOf(call.Arg("d")), [](double v) { return std::exp(v); }));
}

static void SquareRoot(BuiltinCall& call) {
    Block b = BlockOf(call.Arg("d"));
    // A NaN fails v >= 0 and is refused; -0.0 passes and gives -0.0.
    if (const double* bad = FirstRefused(b, [](double v) { return v >= 0; })) RefuseValue(*bad, "d >= 0");
    Give(call, MapBlock(b, [](double v) { return std::sqrt(v); }));
}

static void Logarithm(BuiltinCall& call) {
    double base = call.Number("base");
    // Written as !(base > 1) so a NaN base is refused too; the table's default base is e.
    if (!(base > 1)) RefuseValue(base, "base > 1");
    Block b = BlockOf(call.Arg("d"));
    if (const double* bad = FirstRefused(b, [](double v) { return v > 0; })) RefuseValue(*bad, "d > 0");
    // Change of base: with base 10 and v = 100, ln 100 / ln 10 = 2.
    double lnBase = std::log(base);
    Give(call, MapBlock(b, [lnBase](double v) { return std::log(v) / lnBase; }));
}

// --- table --------------------------------------------------------------------

static void FrequencyTable(BuiltinCall& call) {
    const Operand& var = call.Arg("var");
    double range = call.Number("range"), origin = call.Number("min");
    // Text matrices are counted by their strings and numeric arguments by value intervals; each
    // path returns the tree's table.
    if (const StringMatrix* text = AsMatrixString(var.object)) {
        // A range of 0, the default, is accepted for text; only a positive range is refused.
        if (range > 0) Refuse(kMsgTextInterval);
        FrequencyTree tree(-1);
        Selection sel = ClampedSelection(var, *text);
        // Cells are visited through 1-based at() over the clamped selection, row by row.
        for (int32_t r = sel.rowFrom; r <= sel.rowTo; ++r)
            for (int32_t c = sel.colFrom; c <= sel.colTo; ++c) tree.Insert(text->at(r, c).view());
        Give(call, tree.WriteTable());
        return;
    }
    // The negated test refuses NaN as well as negative ranges.
    if (!(range >= 0)) Refuse(kMsgNegativeInterval);
    FrequencyTree tree(range, origin);
    Block b = BlockOf(var);
    FrontendProgress progress(call.ctx.ui());
    ProgressMeter meter(&progress);
    // The meter's total is the number of selected cells and At gets the running cell index; e.g.
    // in a 3 x 4 block, row 1 column 2 is cell 6 of 12.
    meter.Step("table", int64_t(b.rows) * b.cols);
    for (int32_t r = 0; r < b.rows; ++r) {
        const double* x = b.row(r);
        for (int32_t j = 0; j < b.cols; ++j) {
            meter.At(int64_t(r) * b.cols + j);
            tree.Insert(x[j]);
        }
    }
    Give(call, tree.WriteTable());
}

BuiltinTable StatsFunctions() {
    // Every name declared here must also appear in kStartupOrder, or RegisterBuiltins stops
    // start-up; Rep marks a parameter that takes any number of arguments.
    return {
        {"table", Kind::Matrix, "Table of frequency distribution.",
         {Req("var", kAnyMatrix), Def("range", kNumber, 0), Def("min", kNumber, 0)},
         FrequencyTable},
        {"rowmeans", Kind::Matrix, "Average of the values of the rows of the matrices.",
         {Rep("m", kNumMatrix)},
         ByRow(Reduce::Mean)},
        {"colmeans", Kind::Matrix, "Average of the values of the columns of the matrices.",
         {Rep("m", kNumMatrix)},
         ByColumn(Reduce::Mean)},
        {"rowsums", Kind::Matrix, "Suma los valores de las filas de las matrices.",
         {Rep("m", kNumMatrix)},
         ByRow(Reduce::Sum)},
        {"colsums", Kind::Matrix, "Suma los valores de las columnas de las matrices.",
         {Rep("m", kNumMatrix)},
         ByColumn(Reduce::Sum)},
        {"mean", Kind::Matrix, "Mean of values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)},
         OverAll([](const RunningSums& a) { return a.Mean(); })},
        {"matrixmean", Kind::Matrix, "Average of the values of the matrix.",
         {Rep("m", kNumMatrix)},
         ByCell(Reduce::Mean)},
        {"sd", Kind::Matrix, "Standard deviation of the introduced values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)},
         OverAll([](const RunningSums& a) { return a.Sd(); })},
        {"sum", Kind::Matrix, "Sum all values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)},
         OverAll([](const RunningSums& a) { return a.sum; })},
        {"max", Kind::Matrix, "Returns the greater of numeric values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)},
         OverAll([](const RunningSums& a) { return a.max; })},
        {"min", Kind::Matrix, "Returns the smaller value of a numeric object (vector, matrix,...)",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)},
         OverAll([](const RunningSums& a) { return a.min; })},
        {"summary", Kind::Matrix, "Sum, mean, standard deviation, maximum, minimum and count of the values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)},
         Summary},
        {"rowsd", Kind::Matrix, "Standard deviation of the values of the rows of the matrices.",
         {Rep("m", kNumMatrix)},
         ByRow(Reduce::Sd)},
        {"colsd", Kind::Matrix, "Compute standard deviation of numeric objects by colunms.",
         {Rep("m", kNumMatrix)},
         ByColumn(Reduce::Sd)},
        {"matrixsd", Kind::Matrix, "Standard deviation of the values of the matrices.",
         {Rep("m", kNumMatrix)},
         ByCell(Reduce::Sd)},
        {"round", Kind::Matrix, "Round the values.",
         {Req("x", kNumber | kNumMatrix | kScalar), Def("d", kNumber, 0)},
         Round},
        {"abs", Kind::Matrix, "Valor absoluto los valores de una matriz.",
         {Req("x", kNumber | kNumMatrix | kScalar)},
         Absolute},
        {"exp", Kind::Matrix, "Returns the exponential of n.",
         {Req("d", kNumber | kNumMatrix | kScalar)},
         Exponential},
        {"log", Kind::Matrix, "Calculates logarith of base 10.",
         {Req("d", kNumber | kNumMatrix | kScalar), Def("base", kNumber, std::numbers::e)},
         Logarithm},
        {"sqrt", Kind::Matrix, "Returns the square root of n.",
         {Req("d", kNumber | kNumMatrix | kScalar)},
         SquareRoot},
    };
}

}  // namespace zarn
