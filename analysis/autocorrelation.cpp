// autocorrelation.cpp: Autocorrelation: join counts, Moran's I and Geary's C on
// grids and on scattered points, with their permutation tests.
#include "analysis/autocorrelation.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "values/conversions.h"
#include "values/fault.h"

namespace zarn {

namespace {

// A step from a cell to one of its neighbours, in rows (dr) and columns (dc). Every step in
// kHalfOffsets goes down a row, or right along the same row, so each unordered pair is reached
// from only one of its two cells.
struct Offset {
    int32_t dr, dc;
};

// Each unordered neighbour pair once, as join counting visits them. Moran and
// Geary take every ordered pair, i.e. these in both directions: the grid sums
// walk these and double, which is the same sum.
constexpr Offset kHalfOffsets[3][4] = {
    {{1, 0}, {0, 1}},
    {{1, 1}, {1, -1}},
    {{1, 0}, {0, 1}, {1, 1}, {1, -1}},
};
// How many entries of each row of kHalfOffsets are used, indexed by the integer value of
// NeighbourRule: the orthogonal and diagonal rows use two each, and the combined row uses four.
constexpr int kHalfCount[3] = {2, 2, 4};

// Column names of the join count table from column 1 on. Without permutations the table has six
// columns, so only the first six names are set.
const char* const kJcColumns[] = {"ClassA", "ClassB", "njoins", "z_rand", "var_rand",
                                  "expected", "mean_njoins", "sd_njoins", "p_value"};
// Names of the columns that follow the statistic in a "moran" or "geary" table. Without
// permutations only the first four are used.
const char* const kStatColumns[] = {"z_normal", "var_normal", "z_rand", "var_rand",
                                    "p_value", "mean_perm", "sd_perm"};

// Raised where a count must fit in int32_t: shuffles draw below an int32_t bound, and the join
// table and its permutation columns are indexed by int32_t.
[[noreturn]] void RangeFault() { throw Fault("Value out of range for an integer"); }

// Calls f(i, j) for every unordered pair of neighbouring cells (row-major
// indices), row by row so that both rows stay in cache.
template <class F>
void ForEachJoin(int32_t rows, int32_t cols, NeighbourRule rule, F&& f) {
    // The rule's integer value picks the row of both offset tables, so the enum order must match
    // them.
    const int r = int(rule);
    for (int32_t row = 0; row < rows; ++row)
        for (int k = 0; k < kHalfCount[r]; ++k) {
            const Offset o = kHalfOffsets[r][k];
            // A downward step from the last row has no partner. Steps along the row (dr = 0)
            // always pass this test.
            if (row + o.dr >= rows) continue;
            // Columns whose partner stays inside the grid: dc = 1 drops the last column and dc =
            // -1 drops the first. For example, cols = 3 and dc = 1 give c = 0 and 1, the joins
            // (0,1) and (1,2) of that row.
            const int32_t c0 = std::max(0, -o.dc), c1 = cols - std::max(0, o.dc);
            // Row-major start of this row and of the partner row, already shifted by dc, so both
            // indices advance together with c. int64_t keeps row * cols from overflowing.
            const int64_t base = int64_t(row) * cols, other = int64_t(row + o.dr) * cols + o.dc;
            for (int32_t c = c0; c < c1; ++c) f(base + c, other + c);
        }
}

// The shuffle: positions take in turn a value drawn from those not yet taken;
// the drawn slot is filled by the last one still free.
template <class T>
void Shuffle(RandomStream& random, const T* observed, T* work, T* out, int64_t n) {
    // RandomStream::Below takes an int32_t bound, so longer inputs cannot be drawn from.
    if (n > std::numeric_limits<int32_t>::max()) RangeFault();
    std::copy_n(observed, n, work);
    int32_t a = int32_t(n);
    for (int64_t p = 0; p < n; ++p, --a) {
        // Example with work = [p, q, r]: drawing k = 0 gives out[0] = p and work becomes [r, q,
        // r]. Only its first a - 1 = 2 entries remain candidates for the next draw.
        const int32_t k = random.Below(a);
        out[p] = work[k];
        work[k] = work[a - 1];
    }
}

// A and B over every ordered pair (each unordered pair twice): walk(f) calls
// f(i, j) once for every unordered pair of neighbours.
template <class Walk>
void PairSums(Walk&& walk, const double* x, const double* centred, double& a, double& b) {
    // Accumulated over unordered pairs and doubled at the end, because A and B are sums over
    // ordered pairs.
    double sa = 0, sb = 0;
    walk([&](auto i, auto j) {
        sa += centred[i] * centred[j];
        const double d = x[i] - x[j];
        sb += d * d;
    });
    a = 2 * sa;
    b = 2 * sb;
}

// Running sums of a permutation test around its observed value.
struct PermSums {
    // The sum and sum of squares of the permuted statistics give their mean and standard
    // deviation. extreme counts the permutations lying as far out as the observed value.
    double sum = 0, squares = 0;
    int64_t extreme = 0;

    // Extreme: on the observed value's side of the expectation, at least as far out.
    void Add(double value, double observed, double expected) {
        sum += value;
        squares += value * value;
        if (observed < expected ? value <= observed : value >= observed) ++extreme;
    }
    // nsim must be positive; callers write these columns only when nsim > 0.
    double Mean(int32_t nsim) const { return sum / nsim; }
    double Sd(int32_t nsim) const {
        // The shortcut form of the sample variance, clamped at 0 so rounding cannot make it
        // negative. A single permutation has no spread and gives 0.
        return nsim < 2 ? 0 : std::sqrt(std::max(0.0, squares - sum * sum / nsim) / (nsim - 1));
    }
    // The observed arrangement counts as one of the possibilities. For example, 4 extreme results
    // in 99 permutations give (4 + 1) / (99 + 1) = 0.05, and the p-value is never 0.
    double PValue(int32_t nsim) const { return double(extreme + 1) / (double(nsim) + 1); }
};

// Computes n (n - 1) ... (n - k + 1); for example FallingFactorial(5, 3) = 5 * 4 * 3 = 60, and k =
// 0 gives 1. These are the numbers of ordered draws of k distinct cells.
double FallingFactorial(double n, int k) {
    double f = 1;
    for (int i = 0; i < k; ++i) f *= n - i;
    return f;
}

// Raised floating-point faults, or a non-finite statistic, as a fault text.
const char* FaultIn(const MoranGearyStatistics& s) {
    // Flags are tested first, so their specific text wins over the generic invalid-operation text.
    // Callers clear the flags before the evaluation this checks.
    if (int f = std::fetestexcept(kFloatFaults)) return FloatFaultText(f);
    // Returns at the first non-finite field, such as a randomisation variance whose denominator is
    // zero because n is at most 3.
    for (double x : {s.i, s.varNormalI, s.zNormalI, s.varRandI, s.zRandI, s.c, s.varNormalC,
                     s.zNormalC, s.varRandC, s.zRandC})
        if (!std::isfinite(x)) return FloatFaultText(FE_INVALID);
    return nullptr;
}

// Names count columns from first on; names must hold at least count entries.
void NameColumns(Matrix& m, int32_t first, const char* const* names, int32_t count) {
    for (int32_t k = 0; k < count; ++k) m.SetColName(first + k, names[k]);
}

// Mean, Q and kurtosis of values.
struct Moments {
    // mean centres the values, including permuted ones, since a shuffle leaves it unchanged. q and
    // b2 go straight into MoranGearyInput.
    double mean = 0, q = 0, b2 = 0;
};

// Two passes, the mean first, so deviations are taken from the finished mean. With all values
// equal, Q is 0 and b2 is 0/0, which is why callers test AllEqual first.
Moments MomentsOf(const double* x, int64_t n) {
    Moments m;
    double sum = 0;
    for (int64_t k = 0; k < n; ++k) sum += x[k];
    m.mean = sum / double(n);
    double fourth = 0;
    for (int64_t k = 0; k < n; ++k) {
        const double d = x[k] - m.mean, d2 = d * d;
        m.q += d2;
        fourth += d2 * d2;
    }
    m.b2 = double(n) * fourth / (m.q * m.q);
    return m;
}

// Returns true for n of 0 or 1. stride makes the test visit every stride-th value.
bool AllEqual(const double* x, int64_t n, int64_t stride = 1) {
    for (int64_t k = 1; k < n; ++k)
        if (x[k * stride] != x[0]) return false;
    return true;
}

// One row of a "moran" or "geary" table from `first` on: statistic, its moments.
void WriteStatistic(Matrix& t, int32_t row, int32_t first, double value, double zNormal,
                    double varNormal, double zRand, double varRand) {
    // Columns first..first + 4 hold the statistic, then z and variance under normality, then z and
    // variance under randomisation, matching the names set by MakeStatTables.
    t.at(row, first) = value;
    t.at(row, first + 1) = zNormal;
    t.at(row, first + 2) = varNormal;
    t.at(row, first + 3) = zRand;
    t.at(row, first + 4) = varRand;
}

// The three columns after the five of WriteStatistic, in the order p_value, mean_perm, sd_perm of
// kStatColumns.
void WritePermColumns(Matrix& t, int32_t row, int32_t first, const PermSums& s, int32_t nsim) {
    t.at(row, first) = s.PValue(nsim);
    t.at(row, first + 1) = s.Mean(nsim);
    t.at(row, first + 2) = s.Sd(nsim);
}

// The "moran" and "geary" tables: `lead` leading columns (dmin, dmax on points).
void MakeStatTables(int64_t rows, int32_t nsim, bool points, std::unique_ptr<Matrix>& moran,
                    std::unique_ptr<Matrix>& geary) {
    // Example for points with permutations: lead 2 + 5 + 3 = 10 columns, holding dmin, dmax, then
    // i or c at column 3, then the seven kStatColumns. A grid without permutations has 5 columns.
    const int32_t lead = points ? 2 : 0, cols = lead + 5 + (nsim > 0 ? 3 : 0);
    moran = NewMatrix(rows, cols);
    geary = NewMatrix(rows, cols);
    for (Matrix* t : {moran.get(), geary.get()}) {
        if (points) {
            t->SetColName(1, "dmin");
            t->SetColName(2, "dmax");
        }
        t->SetColName(lead + 1, t == moran.get() ? "i" : "c");
        // cols - lead - 1 is 4 without permutations and 7 with them, so a name is set only for a
        // column that exists.
        NameColumns(*t, lead + 2, kStatColumns, cols - lead - 1);
    }
}

}  // namespace

// ---------------------------------------------------------------- moments

double MoranI(const MoranGearyInput& in, double a) { return in.n * a / (in.s0 * in.q); }
// Like MoranI, this divides by s0 * q of the observed data. Example: n = 4, B = 16, s0 = 8 and Q =
// 4 give C = 3 * 16 / (2 * 8 * 4) = 0.75.
double GearyC(const MoranGearyInput& in, double b) { return (in.n - 1) * b / (2 * in.s0 * in.q); }

// Closed form of D1 and D2: cells are grouped as interior, edge or corner, or as inner and end
// cells on a one-row or one-column grid, and each group has one degree per rule.
DegreeSums GridDegreeSums(int64_t rows, int64_t cols, NeighbourRule rule) {
    struct Degrees {
        double interior, edge, corner, lineInner, lineEnd;
    };
    // Degrees per rule, in kHalfOffsets order: orthogonal, diagonal, both. On a single line the
    // diagonal rule gives no neighbours at all.
    static constexpr Degrees kDegrees[3] = {{4, 3, 2, 2, 1}, {4, 2, 1, 0, 0}, {8, 5, 3, 2, 1}};
    const Degrees& d = kDegrees[int(rule)];
    DegreeSums s;
    // An empty grid or a single cell has no neighbours, so both sums stay 0.
    if (rows < 1 || cols < 1 || (rows == 1 && cols == 1)) return s;
    const auto add = [&s](double count, double degree) {
        s.d1 += count * degree;
        s.d2 += count * degree * degree;
    };
    const double r = double(rows), c = double(cols);
    // Example for the orthogonal rule on 1 x 5: three inner cells of degree 2 and two ends of
    // degree 1 give D1 = 8 (twice its 4 joins) and D2 = 14.
    if (rows == 1 || cols == 1) {
        add(std::max(r, c) - 2, d.lineInner);
        add(2, d.lineEnd);
        return s;
    }
    // Example for the orthogonal rule on 3 x 4: 2 interior cells of degree 4, 6 edge cells of
    // degree 3 and 4 corners of degree 2 give D1 = 34, twice the 17 joins, and D2 = 102.
    add((r - 2) * (c - 2), d.interior);
    add(2 * (r - 2) + 2 * (c - 2), d.edge);
    add(4, d.corner);
    return s;
}

MoranGearyStatistics ComputeMoranGeary(const MoranGearyInput& in) {
    const double n = in.n, s0 = in.s0, s1 = in.s1, s2 = in.s2, b2 = in.b2;
    // e is the expectation of I, used in both of its z values; it needs n > 1.
    const double n2 = n * n, s02 = s0 * s0, e = -1 / (n - 1);
    MoranGearyStatistics r;
    r.i = MoranI(in, in.a);
    r.varNormalI = (n2 * s1 - n * s2 + 3 * s02) / (s02 * (n2 - 1)) - e * e;
    r.varRandI = (n * ((n2 - 3 * n + 3) * s1 - n * s2 + 3 * s02) - b2 * ((n2 - n) * s1 - 2 * n * s2 + 6 * s02)) /
                     ((n - 1) * (n - 2) * (n - 3) * s02) -
                 e * e;
    // The square root of a negative variance is NaN, which FaultIn reports as invalid.
    r.zNormalI = (r.i - e) / std::sqrt(r.varNormalI);
    r.zRandI = (r.i - e) / std::sqrt(r.varRandI);

    r.c = GearyC(in, in.b);
    r.varNormalC = ((n - 1) * (2 * s1 + s2) - 4 * s02) / (2 * (n + 1) * s02);
    // Variance of C under randomisation; like varRandI, its denominator is zero for n of 2 or 3.
    r.varRandC = ((n - 1) * s1 * (n2 - 3 * n + 3 - (n - 1) * b2) -
                  0.25 * (n - 1) * s2 * (n2 + 3 * n - 6 - (n2 - n + 2) * b2) +
                  s02 * (n2 - 3 - (n - 1) * (n - 1) * b2)) /
                 (n * (n - 2) * (n - 3) * s02);
    // C's expectation is 1, and z is taken as 1 - C, so a positive z means C lies below 1.
    r.zNormalC = (1 - r.c) / std::sqrt(r.varNormalC);
    r.zRandC = (1 - r.c) / std::sqrt(r.varRandC);
    return r;
}

// ---------------------------------------------------------------- shuffles

std::unique_ptr<Matrix> Autocorrelation::ShuffleGrid(const Matrix& grid) {
    // The copy keeps the grid's shape and only reorders its values, so the mean, Q and kurtosis
    // stay those of the grid.
    auto out = NewMatrix(grid.rows(), grid.cols());
    std::vector<double> work(size_t(grid.count()));
    Shuffle(random_, grid.data(), work.data(), out->data(), grid.count());
    return out;
}

// A full copy, so every column except the third keeps its values.
std::unique_ptr<Matrix> Autocorrelation::ShufflePoints(const Matrix& points) {
    auto out = std::make_unique<Matrix>(points);
    // A table without a third column has nothing to shuffle and is returned unchanged.
    if (points.cols() < 3) return out;
    const int32_t n = points.rows();
    std::vector<double> z(static_cast<size_t>(n)), work(static_cast<size_t>(n)), shuffled(static_cast<size_t>(n));
    // Rows and columns are 1-based, and column 3 is z. It is gathered into a vector so Shuffle can
    // work on contiguous values.
    for (int32_t k = 0; k < n; ++k) z[size_t(k)] = points.at(k + 1, 3);
    Shuffle(random_, z.data(), work.data(), shuffled.data(), n);
    for (int32_t k = 0; k < n; ++k) out->at(k + 1, 3) = shuffled[size_t(k)];
    return out;
}

// Builds e.g. "Perm.:2000, Lag:3" from head "Perm.:", 2000 and lag 3. A zero permutation or lag
// adds nothing, and without a sink the text is dropped.
void Autocorrelation::Progress(const char* head, int32_t permutation, int32_t lag) {
    std::string text = head;
    if (permutation > 0) text += std::to_string(permutation);
    if (lag > 0) text += ", Lag:" + std::to_string(lag);
    if (meter_.sink()) meter_.sink()->Status(text);
}

// ---------------------------------------------------------------- join counts

namespace {

// The pair index of classes a <= b: the upper triangle row by row.
struct PairIndex {
    std::vector<int64_t> rowStart;  // start of row a, less a

    // Row a of the upper triangle holds the m - a pairs (a, a)..(a, m - 1). For m = 3, rowStart is
    // 0, 2, 3, so (1, 2) gets index 2 + 2 = 4 among the six pairs 0..5.
    explicit PairIndex(int32_t m) : rowStart(size_t(m)) {
        for (int64_t a = 0; a < m; ++a) rowStart[size_t(a)] = a * m - a * (a - 1) / 2 - a;
    }
    int64_t operator()(int32_t a, int32_t b) const {
        // Arguments in either order give the same index, so a join (i, j) counts where (j, i)
        // would.
        return a <= b ? rowStart[size_t(a)] + b : rowStart[size_t(b)] + a;
    }
};

// counts is cleared first because the permutation loop reuses one buffer. cls holds each cell's
// class index, from 0 to m - 1.
void CountJoins(const int32_t* cls, int32_t rows, int32_t cols, NeighbourRule rule,
                const PairIndex& index, std::vector<int64_t>& counts) {
    std::fill(counts.begin(), counts.end(), 0);
    ForEachJoin(rows, cols, rule, [&](int64_t i, int64_t j) { ++counts[size_t(index(cls[i], cls[j]))]; });
}

// Example: classes 1 and 3 give "jc_1_3"; %.0f prints the truncated class values without decimals.
std::string JoinColumnName(double a, double b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "jc_%.0f_%.0f", a, b);
    return buf;
}

}  // namespace

// Cells are mapped to class indices, the observed joins are counted and their Cliff and Ord
// moments written, then nsim shuffles of the class indices fill the permutation columns. table is
// set only when the result is Done.
Autocorrelation::JoinResult Autocorrelation::JoinCount(const Matrix& grid, NeighbourRule rule, int32_t nsim, bool show,
                                std::unique_ptr<Matrix>& table, std::unique_ptr<Matrix>& perm) {
    Progress("Join Count.", 0);
    const int64_t n = grid.count();
    const int32_t rows = grid.rows(), cols = grid.cols();

    // Classes: the distinct truncated values in ascending order, with their cells.
    std::vector<double> codes(static_cast<size_t>(n));
    // NaN is rejected here because it has no place in the sort below.
    for (int64_t k = 0; k < n; ++k) {
        const double v = grid.data()[k];
        if (std::isnan(v)) throw Fault(FloatFaultText(FE_INVALID));  // no class, and no order to sort by
        codes[size_t(k)] = std::trunc(v) + 0.0;  // no -0
    }
    std::vector<double> classes = codes;
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    const int32_t m = int32_t(classes.size());
    std::vector<int32_t> cls(static_cast<size_t>(n));
    std::vector<double> sizes(static_cast<size_t>(m), 0);
    for (int64_t k = 0; k < n; ++k) {
        // A binary search for the index of the cell's value among the sorted distinct classes.
        const int32_t c = int32_t(std::lower_bound(classes.begin(), classes.end(), codes[size_t(k)]) - classes.begin());
        cls[size_t(k)] = c;
        sizes[size_t(c)] += 1;
    }
    codes = {};
    // A single-cell class is reported before the single-class case, so a grid of one cell returns
    // SmallClass.
    for (double s : sizes)
        if (s < 2) return JoinResult::SmallClass;
    if (m == 1) return JoinResult::OneClass;

    // One row per class pair, like pairs included: m classes give m (m + 1) / 2 rows, e.g. 6 for 3
    // classes.
    const int64_t pairs = int64_t(m) * (m + 1) / 2;
    if (pairs > std::numeric_limits<int32_t>::max()) RangeFault();
    table = NewMatrix(pairs, nsim > 0 ? 9 : 6);
    NameColumns(*table, 1, kJcColumns, table->cols());
    // One row per permutation and one column per class pair, in pair-index order.
    if (nsim > 0 && show) perm = NewMatrix(nsim, pairs);
    const PairIndex index(m);
    if (perm)
        for (int32_t a = 0; a < m; ++a)
            for (int32_t b = a; b < m; ++b)
                perm->SetColName(int32_t(index(a, b) + 1), JoinColumnName(classes[size_t(a)], classes[size_t(b)]));

    std::vector<int64_t> observed(static_cast<size_t>(pairs));
    // observed[k] is the join count of pair k; their total, joins, is the number of neighbour
    // pairs in the grid.
    CountJoins(cls.data(), rows, cols, rule, index, observed);
    double joins = 0;
    for (int64_t c : observed) joins += double(c);

    // Cliff and Ord's moments of the like (i, i) and unlike (i, j) counts.
    const DegreeSums deg = GridDegreeSums(rows, cols, rule);
    // Binary symmetric weights over the joins: S0 counts each join in both directions, S1 = 2 D1
    // and S2 = 4 D2, the same as for Moran and Geary.
    const double s0 = 2 * joins, s1 = 2 * deg.d1, s2 = 4 * deg.d2, s02 = s0 * s0;
    // The numbers of ordered draws of 2, 3 and 4 distinct cells.
    const double nn = double(n), n2 = FallingFactorial(nn, 2), n3 = FallingFactorial(nn, 3),
                 n4 = FallingFactorial(nn, 4);
    // Cleared so that CheckFloatFaults after the loop sees only flags raised by the moment
    // formulas.
    std::feclearexcept(kFloatFaults);
    std::vector<double> expected(static_cast<size_t>(pairs));
    for (int32_t a = 0; a < m; ++a)
        for (int32_t b = a; b < m; ++b) {
            const double ni = sizes[size_t(a)], nj = sizes[size_t(b)];
            double e, var;
            // Example: a 2 x 2 grid under the orthogonal rule has 4 joins, so S0 = 8. Two classes
            // of 2 cells give a like expectation of 8 * 2 / (2 * 12) = 2/3 each and an unlike
            // expectation of 8 * 4 / 12 = 8/3, which together make the 4 joins.
            if (a == b) {
                const double p2 = FallingFactorial(ni, 2) / n2;
                e = s0 * FallingFactorial(ni, 2) / (2 * n2);
                var = 0.25 * (s1 * p2 + (s2 - 2 * s1) * FallingFactorial(ni, 3) / n3 +
                              (s02 + s1 - s2) * FallingFactorial(ni, 4) / n4 - s02 * p2 * p2);
            } else {
                const double p = ni * nj / n2;
                e = s0 * p;
                var = 0.25 * (2 * s1 * p + (s2 - 2 * s1) * ni * nj * (ni + nj - 2) / n3 +
                              4 * (s02 + s1 - s2) * FallingFactorial(ni, 2) * FallingFactorial(nj, 2) / n4 -
                              4 * s02 * p * p);
            }
            const int64_t k = index(a, b);
            const int32_t row = int32_t(k + 1);
            const double count = double(observed[size_t(k)]);
            expected[size_t(k)] = e;
            table->at(row, 1) = classes[size_t(a)];
            table->at(row, 2) = classes[size_t(b)];
            table->at(row, 3) = count;
            // z under randomisation: the observed count minus its expectation, in standard
            // deviations.
            table->at(row, 4) = (count - e) / std::sqrt(var);
            table->at(row, 5) = var;
            table->at(row, 6) = e;
        }
    CheckFloatFaults();
    if (nsim <= 0) return JoinResult::Done;

    std::vector<PermSums> sums(static_cast<size_t>(pairs));
    std::vector<int32_t> work(static_cast<size_t>(n)), shuffled(static_cast<size_t>(n));
    std::vector<int64_t> counts(static_cast<size_t>(pairs));
    meter_.Step(nullptr, nsim);
    for (int32_t s = 1; s <= nsim; ++s) {
        meter_.At(s - 1);
        // Shuffling class indices keeps every class size, so the expectations of the observed
        // table still apply.
        Shuffle(random_, cls.data(), work.data(), shuffled.data(), n);
        CountJoins(shuffled.data(), rows, cols, rule, index, counts);
        for (int64_t k = 0; k < pairs; ++k) {
            const double c = double(counts[size_t(k)]);
            // Each pair is judged against its own expectation, with the side chosen by its
            // observed count.
            sums[size_t(k)].Add(c, double(observed[size_t(k)]), expected[size_t(k)]);
            if (perm) perm->at(s, int32_t(k + 1)) = c;
        }
        // The status text is updated every 1000 permutations.
        if (s % 1000 == 0) Progress("Join Count. Perm.:", s);
    }
    for (int64_t k = 0; k < pairs; ++k) {
        const PermSums& p = sums[size_t(k)];
        // Columns 7 to 9 are mean_njoins, sd_njoins and p_value.
        table->at(int32_t(k + 1), 7) = p.Mean(nsim);
        table->at(int32_t(k + 1), 8) = p.Sd(nsim);
        table->at(int32_t(k + 1), 9) = p.PValue(nsim);
    }
    return JoinResult::Done;
}

// ---------------------------------------------------------------- Moran and Geary, grids

namespace {

// A and B of the grid, from ForEachJoin's unordered neighbour pairs, doubled by PairSums.
void GridSums(const double* x, const double* centred, int32_t rows, int32_t cols, NeighbourRule rule,
              double& a, double& b) {
    PairSums([&](auto&& f) { ForEachJoin(rows, cols, rule, f); }, x, centred, a, b);
}

}  // namespace

bool Autocorrelation::MoranGearyGrid(const Matrix& grid, NeighbourRule rule, int32_t nsim, bool show,
                                      std::unique_ptr<Matrix>& moran, std::unique_ptr<Matrix>& geary,
                                      std::unique_ptr<Matrix>& perm) {
    Progress("Moran & Geary", 0);
    const int64_t n = grid.count();
    const int32_t rows = grid.rows(), cols = grid.cols();
    const double* x = grid.data();
    // AllEqual also returns true for a grid of 0 or 1 cells.
    if (AllEqual(x, n)) return false;

    // Cleared so that FaultIn sees only flags raised by the moments and statistics below.
    std::feclearexcept(kFloatFaults);
    MoranGearyInput in;
    const Moments mom = MomentsOf(x, n);
    const DegreeSums deg = GridDegreeSums(rows, cols, rule);
    in.n = double(n);
    in.q = mom.q;
    in.b2 = mom.b2;
    // S0 is the number of ordered neighbour pairs, D1. S1 = 2 D1 and S2 = 4 D2 because each
    // symmetrised row sum is twice the cell's degree.
    in.s0 = deg.d1;
    in.s1 = 2 * deg.d1;
    in.s2 = 4 * deg.d2;
    std::vector<double> centred(static_cast<size_t>(n));
    // Deviations from the mean make A; B uses raw values, as a difference needs no centring.
    for (int64_t k = 0; k < n; ++k) centred[size_t(k)] = x[k] - mom.mean;
    GridSums(x, centred.data(), rows, cols, rule, in.a, in.b);
    last_ = ComputeMoranGeary(in);
    // A grid whose rule gives no neighbours has S0 = 0 and ends here with a Fault instead of
    // tables.
    if (const char* fault = FaultIn(last_)) throw Fault(fault);

    MakeStatTables(1, nsim, false, moran, geary);
    WriteStatistic(*moran, 1, 1, last_.i, last_.zNormalI, last_.varNormalI, last_.zRandI, last_.varRandI);
    WriteStatistic(*geary, 1, 1, last_.c, last_.zNormalC, last_.varNormalC, last_.zRandC, last_.varRandC);
    if (nsim <= 0) return true;

    if (show) {
        perm = NewMatrix(nsim, 2);
        perm->SetColName(1, "moran");
        perm->SetColName(2, "geary");
    }
    // Only A and B change: the moments and weights are those of the observed grid.
    const double expectedI = -1 / (in.n - 1);
    PermSums sumI, sumC;
    std::vector<double> work(static_cast<size_t>(n)), px(static_cast<size_t>(n)), pc(static_cast<size_t>(n));
    meter_.Step(nullptr, nsim);
    for (int32_t s = 1; s <= nsim; ++s) {
        meter_.At(s - 1);
        // Shuffle copies x into work each time, so every permutation starts from the observed
        // order.
        Shuffle(random_, x, work.data(), px.data(), n);
        // Centred with the observed mean, which a shuffle does not change.
        for (int64_t k = 0; k < n; ++k) pc[size_t(k)] = px[size_t(k)] - mom.mean;
        double a, b;
        GridSums(px.data(), pc.data(), rows, cols, rule, a, b);
        const double i = MoranI(in, a), c = GearyC(in, b);
        sumI.Add(i, last_.i, expectedI);
        sumC.Add(c, last_.c, 1);
        if (perm) {
            perm->at(s, 1) = i;
            perm->at(s, 2) = c;
        }
        if (s % 1000 == 0) Progress("Moran & Geary. Perm.:", s);
    }
    // The flags of all permuted statistics are checked once, after the last permutation.
    CheckFloatFaults();
    // Column 6 follows the five columns written by WriteStatistic.
    WritePermColumns(*moran, 1, 6, sumI, nsim);
    WritePermColumns(*geary, 1, 6, sumC, nsim);
    return true;
}

// ---------------------------------------------------------------- Moran and Geary, points

namespace {

struct PointPair {
    int32_t i, j;
};

// Physical memory in bytes, as page count times page size; 2^32 bytes when either value is
// unavailable.
uint64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) : (uint64_t(1) << 32);
}

// The pairs of points by distance band. Band k (1..lags) holds the pairs with
// (k - 1) step < d <= k step; the bands share their bounds, so the cumulative
// lag k is bands 1..k. Distances are computed once, the pairs kept band by band
// in (i, j) order; when they would not fit in memory, every walk recomputes them.
class PointBands {
public:
    // Makes two passes over all pairs, the first counting pairs per band and the second filing
    // them; each pass costs O(n^2) distances.
    PointBands(const double* x, const double* y, int32_t n, int32_t lags, double step)
        : x_(x), y_(y), n_(n), lags_(lags), step_(step) {
        // !(step > 0) also catches a NaN step.
        if (!(step > 0) || lags < 1) {
            stored_ = true;  // every band is empty
            // Fills lags + 2 zero starts, so ForEach's read of start_[last + 1] stays in bounds
            // and every range is empty.
            start_.assign(size_t(std::max(lags, 0)) + 2, 0);
            return;
        }
        // Indexed by band 1..lags; entries 0 and lags + 1 stay 0.
        std::vector<int64_t> count(size_t(lags) + 2, 0);
        ForEachBanded([&](int32_t, int32_t, int32_t band) { ++count[size_t(band)]; });
        int64_t total = 0;
        for (int64_t c : count) total += c;
        // The budget is a quarter of physical memory, at most 8 GiB, counted in PointPair entries.
        // Past it, stored_ stays false and start_ and pairs_ stay empty.
        if (uint64_t(total) > std::min<uint64_t>(PhysicalMemory() / 4, uint64_t(8) << 30) / sizeof(PointPair))
            return;  // walk by recomputing
        stored_ = true;
        start_.assign(size_t(lags) + 2, 0);
        // Prefix sums: band k ends where band k + 1 begins. For example, counts 3, 0, 2 give
        // start_[1..4] = 0, 3, 3, 5.
        for (int32_t k = 1; k <= lags; ++k) start_[size_t(k) + 1] = start_[size_t(k)] + count[size_t(k)];
        pairs_.resize(size_t(total));
        // A cursor per band. The second walk visits pairs in the same order as the first, so each
        // band is filled in (i, j) order.
        std::vector<int64_t> next(start_.begin(), start_.end());
        ForEachBanded([&](int32_t i, int32_t j, int32_t band) { pairs_[size_t(next[size_t(band)]++)] = {i, j}; });
    }

    // Calls f(i, j) for every pair of the bands first..last.
    template <class F>
    void ForEach(int32_t first, int32_t last, F&& f) const {
        // Stored bands are contiguous, so bands first..last form one range of pairs_.
        if (stored_) {
            const PointPair* p = pairs_.data();
            for (int64_t k = start_[size_t(first)], end = start_[size_t(last) + 1]; k < end; ++k) f(p[k].i, p[k].j);
            return;
        }
        // Recomputing costs a full O(n^2) walk per call, filtered by band.
        ForEachBanded([&](int32_t i, int32_t j, int32_t band) {
            if (band >= first && band <= last) f(i, j);
        });
    }

private:
    // Calls f(i, j, band) for every pair i < j within some band.
    template <class F>
    void ForEachBanded(F&& f) const {
        const double reach = lags_ * step_;
        for (int32_t i = 0; i < n_; ++i)
            for (int32_t j = i + 1; j < n_; ++j) {
                const double dx = x_[i] - x_[j], dy = y_[i] - y_[j];
                const double d = std::sqrt(dx * dx + dy * dy);
                // Quiet comparisons: a coordinate that is not a number is in no band.
                if (!std::isgreater(d, 0) || !std::islessequal(d, reach)) continue;
                f(i, j, Band(d));
            }
    }
    // The k with (k - 1) step < d <= k step, for 0 < d <= lags step.
    int32_t Band(double d) const {
        // The quotient gives the band directly but may be off by one through rounding; the two
        // loops then correct it against the multiplied-out bounds. With step 2, d = 5 gives band 3
        // and d = 4 gives band 2, since an upper bound belongs to the lower band.
        double guess = std::ceil(d / step_);
        // Clamped into 1..lags before correcting, so the int32_t conversion stays in range.
        int32_t k = guess < 1 ? 1 : guess > lags_ ? lags_ : int32_t(guess);
        while (k > 1 && d <= (k - 1) * step_) --k;
        while (k < lags_ && d > k * step_) ++k;
        return k;
    }

    // Not owned: the coordinate arrays must outlive the bands.
    const double *x_, *y_;
    int32_t n_, lags_;
    double step_;
    // True when pairs_ holds every banded pair, or when every band is empty; false makes ForEach
    // recompute.
    bool stored_ = false;
    std::vector<int64_t> start_;  // band k runs from start_[k] to start_[k + 1]
    std::vector<PointPair> pairs_;
};

// A and B of the pairs of bands first..last.
void BandSums(const PointBands& bands, int32_t first, int32_t last, const double* z, const double* centred,
              double& a, double& b) {
    // The same doubling as on grids: each stored pair stands for both directions.
    PairSums([&](auto&& f) { bands.ForEach(first, last, f); }, z, centred, a, b);
}

}  // namespace

// For each lag, bands first..lag define binary weights: every band from 1 when cumulative,
// otherwise the lag's own band. Each lag gets its own degrees, statistics and nsim shuffles of z.
// Returns false, setting nothing, when every z is equal.
bool Autocorrelation::MoranGearyPoints(const Matrix& points, int32_t lags, double step, bool cumulative,
                                        int32_t nsim, bool show, std::unique_ptr<Matrix>& moran,
                                        std::unique_ptr<Matrix>& geary, std::unique_ptr<Matrix>& perm,
                                        std::unique_ptr<StringMatrix>& warning) {
    Progress("Moran & Geary Ir.", 0);
    const int32_t n = points.rows();
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n)), z(static_cast<size_t>(n)), centred(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        x[size_t(k)] = GetValue(&points, k + 1, 1);
        y[size_t(k)] = GetValue(&points, k + 1, 2);
        z[size_t(k)] = GetValue(&points, k + 1, 3);
    }
    if (AllEqual(z.data(), n)) return false;

    MakeStatTables(lags, nsim, true, moran, geary);
    if (nsim > 0 && show) {
        perm = NewMatrix(nsim, 2 * int64_t(std::max(lags, 1)));
        for (int32_t k = 1; k <= lags; ++k) {
            perm->SetColName(2 * k - 1, "i_lag_" + std::to_string(k));
            perm->SetColName(2 * k, "c_lag_" + std::to_string(k));
        }
    }
    // Built once, then walked per lag: once for degrees, once for the observed sums and once per
    // permutation.
    const PointBands bands(x.data(), y.data(), n, lags, step);

    std::feclearexcept(kFloatFaults);
    const Moments mom = MomentsOf(z.data(), n);
    for (int32_t k = 0; k < n; ++k) centred[size_t(k)] = z[size_t(k)] - mom.mean;
    MoranGearyInput in;
    in.n = n;
    in.q = mom.q;
    in.b2 = mom.b2;
    // A fault in the moments spoils every lag, so it is recorded for the lag loop instead of
    // thrown.
    const bool momentsFault = std::fetestexcept(kFloatFaults) != 0;

    std::vector<int32_t> failed;
    std::vector<double> degree(static_cast<size_t>(n)), work(static_cast<size_t>(n)), pz(static_cast<size_t>(n)), pc(static_cast<size_t>(n));
    for (int32_t lag = 1; lag <= lags; ++lag) {
        // The reported band bounds. With step 10, lag 3 covers 0..30 when cumulative and 20..30
        // otherwise.
        const double upper = lag * step, lower = cumulative ? 0 : (lag - 1) * step;
        const int32_t first = cumulative ? 1 : lag;
        std::fill(degree.begin(), degree.end(), 0);
        int64_t pairCount = 0;
        // Each pair adds 1 to both points' degrees; pairCount counts unordered pairs.
        bands.ForEach(first, lag, [&](int32_t i, int32_t j) {
            ++degree[size_t(i)];
            ++degree[size_t(j)];
            ++pairCount;
        });
        double d1 = 0, d2 = 0;
        for (double d : degree) {
            d1 += d;
            d2 += d * d;
        }
        in.s0 = d1;
        in.s1 = 2 * d1;
        in.s2 = 4 * d2;

        // A lag without pairs has S0 = 0 and so no statistic.
        bool ok = pairCount > 0 && !momentsFault;
        if (ok) {
            std::feclearexcept(kFloatFaults);
            BandSums(bands, first, lag, z.data(), centred.data(), in.a, in.b);
            last_ = ComputeMoranGeary(in);
            ok = FaultIn(last_) == nullptr;
        }
        if (ok) {
            // dmin and dmax take columns 1 and 2, so the statistic starts at column 3 and the
            // permutation columns at 8.
            moran->at(lag, 1) = geary->at(lag, 1) = lower;
            moran->at(lag, 2) = geary->at(lag, 2) = upper;
            WriteStatistic(*moran, lag, 3, last_.i, last_.zNormalI, last_.varNormalI, last_.zRandI, last_.varRandI);
            WriteStatistic(*geary, lag, 3, last_.c, last_.zNormalC, last_.varNormalC, last_.zRandC, last_.varRandC);
        }

        // Every lag draws its own permutations, whether or not its statistics failed.
        bool permOk = true;
        PermSums sumI, sumC;
        const double expectedI = -1 / (in.n - 1);
        meter_.Step(nullptr, nsim);
        for (int32_t s = 1; s <= nsim; ++s) {
            meter_.At(s - 1);
            // The shuffle comes before any skip, so each lag takes nsim shuffles from random_
            // whatever its outcome. The draws of later lags therefore do not depend on which
            // earlier lags failed.
            Shuffle(random_, z.data(), work.data(), pz.data(), n);
            if (s % 1000 == 0) Progress("Perm.:", s, lag);
            if (pairCount == 0 || momentsFault) {
                permOk = false;
                continue;
            }
            for (int32_t k = 0; k < n; ++k) pc[size_t(k)] = pz[size_t(k)] - mom.mean;
            std::feclearexcept(kFloatFaults);
            double a, b;
            BandSums(bands, first, lag, pz.data(), pc.data(), a, b);
            const double i = MoranI(in, a), c = GearyC(in, b);
            // A failing permutation is left out of the sums and its perm cells are not written;
            // the lag is then reported.
            if (std::fetestexcept(kFloatFaults) || !std::isfinite(i) || !std::isfinite(c)) {
                permOk = false;
                continue;
            }
            if (perm) {
                perm->at(s, 2 * lag - 1) = i;
                perm->at(s, 2 * lag) = c;
            }
            sumI.Add(i, last_.i, expectedI);
            sumC.Add(c, last_.c, 1);
        }
        if (ok && nsim > 0) {
            WritePermColumns(*moran, lag, 8, sumI, nsim);
            WritePermColumns(*geary, lag, 8, sumC, nsim);
        }
        // A lag is listed if its statistics failed or if any of its permutations did.
        if (!ok || !permOk) failed.push_back(lag);
    }
    // Faults were reported per lag; none may reach the statement.
    std::feclearexcept(kFloatFaults);

    if (!failed.empty()) {
        // One text row per failed lag, in lag order, e.g. "Error lag 2".
        warning = NewStringMatrix(int64_t(failed.size()), 1);
        for (size_t k = 0; k < failed.size(); ++k)
            warning->SetText(int32_t(k + 1), 1, "Error lag " + std::to_string(failed[k]));
    }
    return true;
}

}  // namespace zarn
