// patch_analysis.cpp: PatchAnalysis: classifies the grid, labels and measures the patches, and
// sums them into the class and landscape metrics of `frags`.
#include "analysis/patch_analysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "analysis/near_patches.h"
#include "values/conversions.h"
#include "values/fault.h"

namespace zarn {

namespace {

// Cell codes outside the landscape.
constexpr int32_t kExterior = -1;
constexpr int32_t kInterior = -2;
constexpr int32_t kOutside = std::numeric_limits<int32_t>::min();  // beyond the grid
constexpr int32_t BorderCode(int32_t ext) { return -3 - ext; }
constexpr int32_t BorderClass(int32_t code) { return -3 - code; }
constexpr bool IsBackground(int32_t code) { return code == kExterior || code == kInterior; }

// Cell flags.
constexpr uint8_t kEdge = 1;
constexpr uint8_t kCore = 2;
constexpr uint8_t kSeen = 4;
constexpr uint8_t kSearched = 8;  // takes part in the neighbour search

// Half the side of the window of the neighbour search without a range, and the
// most it may be before the tree is the cheaper way.
constexpr int32_t kNearWindow = 3;
constexpr int32_t kMaxWindow = 7;
// The wider window, for patches of up to kWideCells cells taking part.
constexpr int32_t kWideWindow = 16;
constexpr int32_t kWideCells = 16;
// A row of a window fits the bits of a 64-bit word.
static_assert(2 * kWideWindow + 1 <= 64 && 2 * (kMaxWindow + 1) + 1 <= 64);

// Rook sides in the order up, right, down, left.
constexpr int32_t kSideRow[4] = {-1, 0, 1, 0};
constexpr int32_t kSideCol[4] = {0, 1, 0, -1};

// Class codes below this are indexed directly; larger ones by search.
constexpr int32_t kSmallCodes = 1 << 16;
// Up to this many classes the pair tables are dense.
constexpr int32_t kDensePairs = 512;

const char* const kRangeFault = "Value out of range for an integer";

// A table column: its printed name and the field of the row that holds it.
template <class Row>
struct Column {
    const char* name;
    double Row::*field;
};

// The columns of the three tables in their printed order; these lists are the
// only place the names and the order live.
constexpr Column<PatchMetrics> kPatchColumns[] = {
    {"PID", &PatchMetrics::pid},       {"TYPE", &PatchMetrics::type},
    {"AREA", &PatchMetrics::area},     {"PERIM", &PatchMetrics::perim},
    {"EDGECON", &PatchMetrics::edgecon}, {"SHAPE", &PatchMetrics::shape},
    {"FRACT", &PatchMetrics::fract},   {"CORE", &PatchMetrics::core},
    {"NCORE", &PatchMetrics::ncore},   {"CAI", &PatchMetrics::cai},
    {"NEAR", &PatchMetrics::near},     {"PROXIM", &PatchMetrics::proxim}};
constexpr Column<ClassMetrics> kClassColumns[] = {
    {"TYPE", &ClassMetrics::type},     {"CA", &ClassMetrics::ca},
    {"PLAND", &ClassMetrics::pland},   {"LPI", &ClassMetrics::lpi},
    {"NP", &ClassMetrics::np},         {"PD", &ClassMetrics::pd},
    {"MPS", &ClassMetrics::mps},       {"PSSD", &ClassMetrics::pssd},
    {"PSCV", &ClassMetrics::pscv},     {"TE", &ClassMetrics::te},
    {"ED", &ClassMetrics::ed},         {"CWED", &ClassMetrics::cwed},
    {"TECI", &ClassMetrics::teci},     {"MECI", &ClassMetrics::meci},
    {"AWMECI", &ClassMetrics::awmeci}, {"LSI", &ClassMetrics::lsi},
    {"MSI", &ClassMetrics::msi},       {"AWMSI", &ClassMetrics::awmsi},
    {"DFLD", &ClassMetrics::dfld},     {"MPFD", &ClassMetrics::mpfd},
    {"AWMPFD", &ClassMetrics::awmpfd}, {"CLAND", &ClassMetrics::cland},
    {"TCA", &ClassMetrics::tca},       {"NCA", &ClassMetrics::nca},
    {"CAD", &ClassMetrics::cad},       {"MCA1", &ClassMetrics::mca1},
    {"CASD1", &ClassMetrics::casd1},   {"CACV1", &ClassMetrics::cacv1},
    {"MCA2", &ClassMetrics::mca2},     {"CASD2", &ClassMetrics::casd2},
    {"CACV2", &ClassMetrics::cacv2},   {"TCAI", &ClassMetrics::tcai},
    {"MCAI", &ClassMetrics::mcai},     {"MNN", &ClassMetrics::mnn},
    {"NNSD", &ClassMetrics::nnsd},     {"NNCV", &ClassMetrics::nncv},
    {"MPI", &ClassMetrics::mpi},       {"IJI", &ClassMetrics::iji}};
constexpr Column<LandMetrics> kLandColumns[] = {
    {"TA", &LandMetrics::ta},         {"LPI", &LandMetrics::lpi},
    {"NP", &LandMetrics::np},         {"PD", &LandMetrics::pd},
    {"MPS", &LandMetrics::mps},       {"PSSD", &LandMetrics::pssd},
    {"PSCV", &LandMetrics::pscv},     {"TE", &LandMetrics::te},
    {"ED", &LandMetrics::ed},         {"CWED", &LandMetrics::cwed},
    {"TECI", &LandMetrics::teci},     {"MECI", &LandMetrics::meci},
    {"AWMECI", &LandMetrics::awmeci}, {"LSI", &LandMetrics::lsi},
    {"MSI", &LandMetrics::msi},       {"AWMSI", &LandMetrics::awmsi},
    {"DFLD", &LandMetrics::dfld},     {"MPFD", &LandMetrics::mpfd},
    {"AWMPFD", &LandMetrics::awmpfd}, {"TCA", &LandMetrics::tca},
    {"NCA", &LandMetrics::nca},       {"CAD", &LandMetrics::cad},
    {"MCA1", &LandMetrics::mca1},     {"CASD1", &LandMetrics::casd1},
    {"CACV1", &LandMetrics::cacv1},   {"MCA2", &LandMetrics::mca2},
    {"CASD2", &LandMetrics::casd2},   {"CACV2", &LandMetrics::cacv2},
    {"TCAI", &LandMetrics::tcai},     {"MCAI", &LandMetrics::mcai},
    {"MNN", &LandMetrics::mnn},       {"NNSD", &LandMetrics::nnsd},
    {"NNCV", &LandMetrics::nncv},     {"MPI", &LandMetrics::mpi},
    {"SHDI", &LandMetrics::shdi},     {"SIDI", &LandMetrics::sidi},
    {"MSIDI", &LandMetrics::msidi},   {"PR", &LandMetrics::pr},
    {"PRD", &LandMetrics::prd},       {"SHEI", &LandMetrics::shei},
    {"SIEI", &LandMetrics::siei},     {"MSIEI", &LandMetrics::msiei},
    {"IJI", &LandMetrics::iji},       {"CONTAG", &LandMetrics::contag}};

constexpr bool SameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Every field of the row once, under a name of its own: a field left out would
// silently vanish from the table, a name used twice could not be looked up.
template <class Row, size_t N>
constexpr bool EachFieldOnce(const Column<Row> (&columns)[N]) {
    if (N * sizeof(double) != sizeof(Row)) return false;
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (columns[i].field == columns[j].field || SameName(columns[i].name, columns[j].name))
                return false;
    return true;
}
static_assert(EachFieldOnce(kPatchColumns));
static_assert(EachFieldOnce(kClassColumns));
static_assert(EachFieldOnce(kLandColumns));

int32_t TruncCell(double x) {
    const double t = std::trunc(x);
    if (!(t >= std::numeric_limits<int32_t>::min() && t <= std::numeric_limits<int32_t>::max()))
        throw Fault(kRangeFault);
    return int32_t(t);
}

double RootOrZero(double radicand) { return radicand > 0 ? std::sqrt(radicand) : 0; }

// p ln p of a share, the term of the diversity and interspersion sums.
double PlnP(double p) { return p * std::log(p); }

template <class Row, size_t N>
std::unique_ptr<Matrix> NamedTable(int64_t rows, const Column<Row> (&columns)[N]) {
    auto t = rows > 0 ? NewUnsetMatrix(rows, int64_t(N)) : NewMatrix(rows, int64_t(N));  // PutRow fills each row
    for (size_t c = 0; c < N; ++c) t->SetColName(int32_t(c) + 1, columns[c].name);
    return t;
}

// Writes row into the next N cells from out and returns the cell after them.
template <class Row, size_t N>
double* PutRow(const Row& row, const Column<Row> (&columns)[N], double* out) {
    for (const Column<Row>& c : columns) *out++ = row.*c.field;
    return out;
}

// The position of code among the sorted codes[from, to), or -1.
int32_t FindCode(const std::vector<int64_t>& codes, size_t from, size_t to, int64_t code) {
    const auto begin = codes.begin() + std::ptrdiff_t(from), end = codes.begin() + std::ptrdiff_t(to);
    const auto it = std::lower_bound(begin, end, code);
    return it != end && *it == code ? int32_t(it - codes.begin()) : -1;
}

// The patch measures derived from its counts.
struct Measures {
    double area, perim, contrastLength, shape, fract, core, cai;
};

// Consecutive patches and their values kept apart (null when not kept).
struct PatchRun {
    const Patch* patches;
    const int32_t* coreCells;
    const int32_t* coreGroups;
    const int32_t* backgroundSides;
    const double* contrast;
    const double* proxim;
    const PatchValues* kept;  // NEAR, from patch first on
    int32_t first;
    double cellSize;
    int32_t count;
    int32_t CoreCells(int32_t i) const { return coreCells ? coreCells[i] : patches[i].cells; }
    int32_t CoreGroups(int32_t i) const { return coreGroups ? coreGroups[i] : 1; }
    int32_t BackgroundSides(int32_t i) const { return backgroundSides ? backgroundSides[i] : 0; }
    double Contrast(int32_t i) const { return contrast ? contrast[i] : 0; }
    double Near(int32_t i) const { return kept->Near(size_t(first + i), cellSize); }
    double Proxim(int32_t i) const { return proxim ? proxim[i] : 0; }
};

// The logarithms the metrics take of areas and perimeters, by cell or side
// count: most patches are small, so most counts repeat. Each entry is the very
// expression it stands for, computed when first asked for (so it raises the
// same floating-point flags); large counts are computed every time.
class LogTable {
public:
    explicit LogTable(const FragsOptions& o) : a_(o.cellSize * o.cellSize / 10000), cs_(o.cellSize) {
        for (auto* t : {&areaM2_, &quarterPerim_, &area_, &perim_}) t->fill(std::numeric_limits<double>::quiet_NaN());
    }
    // ln(AREA in m2) of n cells, ln(PERIM / 4) of n sides, ln AREA, ln PERIM.
    double AreaM2(int32_t n) const { return Get(areaM2_, n, [&] { return std::log(n * a_ * 10000); }); }
    double QuarterPerim(int32_t n) const { return Get(quarterPerim_, n, [&] { return std::log(n * cs_ / 4); }); }
    double Area(int32_t n) const { return Get(area_, n, [&] { return std::log(n * a_); }); }
    double Perim(int32_t n) const { return Get(perim_, n, [&] { return std::log(n * cs_); }); }

private:
    static constexpr int32_t kSize = 4096;
    using Table = std::array<double, kSize>;
    template <class Compute>
    static double Get(Table& t, int32_t n, Compute compute) {
        if (n < 0 || n >= kSize) return compute();
        double& v = t[size_t(n)];
        if (v != v) v = compute();  // a quiet comparison: NaN marks an entry not yet computed
        return v;
    }
    double a_, cs_;
    mutable Table areaM2_, quarterPerim_, area_, perim_;
};

}  // namespace

// ---------------------------------------------------------------- helper tables

// Contrast weights by extended class index, symmetric; the first row naming a
// pair wins and a class with itself weighs 0.
class PatchAnalysis::WeightTable {
public:
    WeightTable(const std::vector<ContrastWeight>& rows, const std::vector<int64_t>& codes,
                 size_t landClasses)
        : size_(int32_t(codes.size())), dense_(size_ <= kDensePairs) {
        if (dense_) table_.assign(size_t(size_) * size_t(size_), 0.0);
        std::vector<uint8_t> seen(dense_ ? table_.size() : 0, 0);
        for (const ContrastWeight& w : rows) {
            const int32_t a = Index(w.a, codes, landClasses), b = Index(w.b, codes, landClasses);
            if (a < 0 || b < 0 || a == b) continue;
            if (dense_) {
                const size_t ab = size_t(a) * size_t(size_) + size_t(b);
                const size_t ba = size_t(b) * size_t(size_) + size_t(a);
                if (seen[ab]) continue;
                seen[ab] = seen[ba] = 1;
                table_[ab] = table_[ba] = w.weight;
            } else {
                sparse_.emplace(Key(a, b), w.weight);
            }
        }
    }
    double Get(int32_t a, int32_t b) const {
        if (dense_) return table_[size_t(a) * size_t(size_) + size_t(b)];
        const auto it = sparse_.find(Key(a, b));
        return it == sparse_.end() ? 0.0 : it->second;
    }

private:
    static uint64_t Key(int32_t a, int32_t b) {
        if (a > b) std::swap(a, b);
        return uint64_t(uint32_t(a)) << 32 | uint32_t(b);
    }
    static int32_t Index(double code, const std::vector<int64_t>& codes, size_t landClasses) {
        if (!(std::fabs(code) < 9e18) || code != std::trunc(code)) return -1;
        const int64_t c = int64_t(code);
        const int32_t i = FindCode(codes, 0, landClasses, c);
        return i >= 0 ? i : FindCode(codes, landClasses, codes.size(), c);
    }
    int32_t size_;
    bool dense_;
    std::vector<double> table_;
    std::unordered_map<uint64_t, double> sparse_;
};

// Counts of sides by an ordered pair of class indices.
class PatchAnalysis::PairCounts {
public:
    explicit PairCounts(int32_t classes) : size_(classes), dense_(classes <= kDensePairs) {
        if (dense_) counts_.assign(size_t(classes) * size_t(classes), 0);
    }
    void Add(int32_t i, int32_t k) {
        if (dense_)
            ++counts_[size_t(i) * size_t(size_) + size_t(k)];
        else
            ++sparse_[uint64_t(uint32_t(i)) << 32 | uint32_t(k)];
    }
    // f(i, k, count) for every pair with a count.
    template <class F>
    void ForEach(F&& f) const {
        if (dense_) {
            for (int32_t i = 0; i < size_; ++i)
                for (int32_t k = 0; k < size_; ++k)
                    if (int64_t n = counts_[size_t(i) * size_t(size_) + size_t(k)]) f(i, k, n);
            return;
        }
        for (const auto& [key, n] : sparse_) f(int32_t(key >> 32), int32_t(key & 0xffffffffu), n);
    }

private:
    int32_t size_;
    bool dense_;
    std::vector<int64_t> counts_;
    std::unordered_map<uint64_t, int64_t> sparse_;
};

// The cells of one class that take part in the neighbour search, a bit each,
// the grid's rows one after the other in whole bytes with at least kWideWindow
// empty cells between them, before the first and after the last, then an empty
// row: a window's row of the class's cells is one unaligned read with no test
// for the grid's sides, the same shift for all its rows.
class PatchAnalysis::ClassCells {
public:
    static constexpr int32_t kMargin = kWideWindow;
    ClassCells(int32_t rows, int32_t cols)
        : rows_(rows), rowBytes_((int64_t(cols) + kMargin + 7) / 8),
          bytes_(size_t((int64_t(rows) + 1) * rowBytes_ + kMargin + 16), 0) {}
    void Set(int32_t r, int32_t c) { bytes_[Byte(r, c)] |= uint8_t(1u << Shift(c)); }
    void Clear(int32_t r, int32_t c) { bytes_[Byte(r, c)] &= uint8_t(~(1u << Shift(c))); }
    // The bits of cells c, c + 1, ... of rows r, r + 1, ..., count of them, cell c
    // the lowest of each: at least 56, of the empty margin where they lie beyond
    // the grid. c from -kMargin on; mask[k] keeps the cells of row r + k wanted,
    // which go to bit k * stride on of what is returned.
    uint64_t Rows(int32_t r, int32_t c, int32_t count, const uint64_t* mask, int32_t stride) const {
        const int shift = Shift(c);
        uint64_t bits = 0;
        if (r >= 0 && r + count <= rows_) {
            const uint8_t* at = bytes_.data() + Byte(r, c);
            for (int32_t k = 0; k < count; ++k, at += rowBytes_) bits |= (Load(at) >> shift & mask[k]) << (k * stride);
        } else {
            for (int32_t k = 0; k < count; ++k) {
                const int32_t row = uint32_t(r + k) < uint32_t(rows_) ? r + k : rows_;
                bits |= (Load(bytes_.data() + Byte(row, c)) >> shift & mask[k]) << (k * stride);
            }
        }
        return bits;
    }

private:
    static_assert(std::endian::native == std::endian::little, "bits are read as little-endian words");
    static uint64_t Load(const uint8_t* at) {
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    size_t Byte(int32_t r, int32_t c) const { return size_t(int64_t(r) * rowBytes_ + (kMargin + c) / 8); }
    static int Shift(int32_t c) { return (kMargin + c) % 8; }

    int32_t rows_;
    int64_t rowBytes_;
    std::vector<uint8_t> bytes_;
};

// The window of the neighbour search around a cell: side rows each way, reach[d]
// columns each side at d rows off. The search takes its hits several rows to a
// 64-bit word, each row at a stride of the widest; for every bit of such a word
// the tables give the cell's offset in the grid from the word's first cell, and
// (from the row of the word's first row in the window on) its squared gap to
// the centre, and the same gap only within range (else kFar).
struct PatchAnalysis::SearchWindow {
    static constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
    SearchWindow(int32_t side, int64_t limit, int64_t rangeSq, int32_t cols)
        : side(side), stride(2 * side + 1), rowsPerWord(64 / stride) {
        // Columns each side at each row distance: a cell further off is out of
        // range and further than the window's bound on the nearest.
        for (int32_t d = -side; d <= side; ++d) {
            int32_t w = side;
            while (w > 0 && GapSquared(d, w) > limit) --w;
            // The row's cells in reach, read from side columns to the left.
            rowMask.push_back(((uint64_t(1) << (2 * w + 1)) - 1) << (side - w));
        }
        for (int32_t b = 0; b < 64; ++b) offset[size_t(b)] = int64_t(b / stride) * cols + b % stride;
        for (int32_t i = 0; i < stride * stride + 64; ++i) {
            const int64_t g = GapSquared(i / stride - side, i % stride - side);
            gap.push_back(int32_t(g));
            rangedGap.push_back(g <= rangeSq ? int32_t(g) : kFar);
        }
    }
    int32_t side, stride, rowsPerWord;
    std::vector<uint64_t> rowMask;  // by row from the top of the window
    std::array<int64_t, 64> offset;
    std::vector<int32_t> gap, rangedGap;
};

PatchAnalysis::PatchAnalysis() = default;
PatchAnalysis::~PatchAnalysis() = default;

// ---------------------------------------------------------------- the run

void PatchAnalysis::Run(const Matrix& grid, const FragsOptions& options) {
    opt_ = options;
    progress_ = ProgressMeter(opt_.progress);
    Classify(grid);
    // Every area-based metric divides by the landscape area.
    if (landCells_ == 0) throw Fault(FloatFaultText(FE_INVALID));
    const int32_t m = int32_t(classes_.size());
    weights_ = std::make_unique<WeightTable>(opt_.hasWeight ? opt_.weights : std::vector<ContrastWeight>{},
                                              extCodes_, classes_.size());
    classAdjacency_ = std::make_unique<PairCounts>(m);
    landAdjacency_ = std::make_unique<PairCounts>(m);
    likeAdjacency_ = std::make_unique<PairCounts>(m);
    ReclassifyBackground();
    LabelPatches();
    MeasurePatches();
    MeasureCores();
    if (borderPresent_) AddBorderCells();
    CountLandscape();
    // The neighbour search reads patch numbers and edge flags alone.
    decltype(cell_)().swap(cell_);
    MeasureNeighbours();
    progress_.Step("frags: tables", 0);
    ComputeClassMetrics();
    ComputeLandMetrics();
    if (!opt_.wantIds) decltype(label_)().swap(label_);
    decltype(cell_)().swap(cell_);
    std::vector<uint8_t>().swap(flags_);
    std::vector<int32_t>().swap(stack_);
}

// With M = floor((2^64 - 1) / d) + 1, the high word of M n is n / d for every
// 32-bit n and d >= 2 (Lemire, Kaser and Kurz 2019); one column needs no split.
inline int32_t PatchAnalysis::RowOf(int32_t i) const {
    return cols_ == 1 ? i : int32_t((static_cast<unsigned __int128>(rowMagic_) * uint32_t(i)) >> 64);
}

inline int32_t PatchAnalysis::Across(int32_t r, int32_t c, int side) const {
    const int32_t nr = r + kSideRow[side], nc = c + kSideCol[side];
    if (nr < 0 || nr >= rows_ || nc < 0 || nc >= cols_) return kOutside;
    return cell_[size_t(nr) * size_t(cols_) + size_t(nc)];
}

template <class Join, class Visit>
void PatchAnalysis::Fill(int32_t start, Join&& join, Visit&& visit) {
    // Rook offsets first, then bishop: (column, row) (0,-1) (1,0) (0,1) (-1,0) (1,-1) (1,1) (-1,1) (-1,-1).
    static constexpr int32_t kCol[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr int32_t kRow[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int first = opt_.rule == NeighbourRule::Bishop ? 4 : 0;
    const int last = opt_.rule == NeighbourRule::Rook ? 4 : 8;
    stack_.clear();
    visit(start);
    stack_.push_back(start);
    while (!stack_.empty()) {
        const int32_t i = stack_.back();
        stack_.pop_back();
        const int32_t r = i / cols_, c = i % cols_;
        for (int k = first; k < last; ++k) {
            const int32_t nr = r + kRow[k], nc = c + kCol[k];
            if (nr < 0 || nr >= rows_ || nc < 0 || nc >= cols_) continue;
            const int32_t j = nr * cols_ + nc;
            if (!join(j)) continue;
            visit(j);
            stack_.push_back(j);
        }
    }
}

// Truncates and classifies every cell, and finds the classes. Landscape codes
// get indices 0..m-1 in ascending order; codes met only in border cells follow.
void PatchAnalysis::Classify(const Matrix& grid) {
    const int64_t cells = grid.count();
    // Border codes count down from -3 and must stay clear of kOutside.
    if (cells > std::numeric_limits<int32_t>::max() - 4) throw Fault(kRangeFault);
    rows_ = grid.rows();
    cols_ = grid.cols();
    rowMagic_ = cols_ > 1 ? ~uint64_t(0) / uint64_t(cols_) + 1 : 0;
    cell_.resize(size_t(cells));
    const int64_t b = opt_.background, nb = -b;
    std::vector<uint8_t> smallLand(kSmallCodes, 0), smallBorder(kSmallCodes, 0);
    std::vector<int64_t> largeLand, largeBorder;
    const double* x = grid.data();
    progress_.Step("frags: classes", cells);
    for (int64_t i = 0; i < cells; ++i) {
        progress_.At(i);
        const int32_t v = TruncCell(x[i]);
        cell_[size_t(i)] = v;
        if (v == nb || v == b) continue;
        if (v >= 0) {
            ++landCells_;
            if (v < kSmallCodes) smallLand[size_t(v)] = 1; else largeLand.push_back(v);
        } else {
            borderPresent_ = true;
            const int64_t c = -int64_t(v);
            if (c < kSmallCodes) smallBorder[size_t(c)] = 1; else largeBorder.push_back(c);
        }
    }
    const auto sortUnique = [](std::vector<int64_t>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    sortUnique(largeLand);
    sortUnique(largeBorder);

    std::vector<int32_t> smallIndex(kSmallCodes, -1);  // land codes, then border-only codes
    for (int32_t c = 0; c < kSmallCodes; ++c)
        if (smallLand[size_t(c)]) {
            smallIndex[size_t(c)] = int32_t(extCodes_.size());
            extCodes_.push_back(c);
        }
    extCodes_.insert(extCodes_.end(), largeLand.begin(), largeLand.end());
    const size_t m = extCodes_.size();
    std::vector<int32_t> smallBorderIndex(kSmallCodes, -1);
    for (int32_t c = 1; c < kSmallCodes; ++c)
        if (smallBorder[size_t(c)]) {
            smallBorderIndex[size_t(c)] = smallLand[size_t(c)] ? smallIndex[size_t(c)] : int32_t(extCodes_.size());
            if (!smallLand[size_t(c)]) extCodes_.push_back(c);
        }
    for (int64_t c : largeBorder)
        if (FindCode(extCodes_, 0, m, c) < 0) extCodes_.push_back(c);

    classes_.resize(m);
    for (size_t k = 0; k < m; ++k) classes_[k].code = int32_t(extCodes_[k]);

    for (int64_t i = 0; i < cells; ++i) {
        int32_t& v = cell_[size_t(i)];
        if (v == nb) {
            v = kExterior;
        } else if (v == b) {
            v = kInterior;
        } else if (v >= 0) {
            v = v < kSmallCodes ? smallIndex[size_t(v)] : FindCode(extCodes_, 0, m, v);
        } else {
            const int64_t c = -int64_t(v);
            int32_t ext = c < kSmallCodes ? smallBorderIndex[size_t(c)] : FindCode(extCodes_, 0, m, c);
            if (ext < 0) ext = FindCode(extCodes_, m, extCodes_.size(), c);
            v = BorderCode(ext);
        }
    }
}

// With one kind of background only, each background region takes the kind its
// surroundings imply.
void PatchAnalysis::ReclassifyBackground() {
    bool exterior = false, interior = false;
    for (int32_t v : cell_) {
        exterior |= v == kExterior;
        interior |= v == kInterior;
    }
    if (exterior == interior) return;

    label_.assign(cell_.size(), 0);
    std::vector<int32_t> verdict;
    // Rook-adjacent background cells share a region under the rook and queen
    // rules and never under the bishop rule.
    const bool adjacentApart = opt_.rule == NeighbourRule::Bishop;
    for (int32_t i = 0; i < int32_t(cell_.size()); ++i) {
        if (!IsBackground(cell_[size_t(i)]) || label_[size_t(i)]) continue;
        const int32_t region = int32_t(verdict.size()) + 1;
        bool edge = false, land = false, negative = false;
        Fill(
            i, [&](int32_t j) { return IsBackground(cell_[size_t(j)]) && !label_[size_t(j)]; },
            [&](int32_t j) {
                label_[size_t(j)] = region;
                const int32_t r = j / cols_, c = j % cols_;
                for (int s = 0; s < 4; ++s) {
                    const int32_t u = Across(r, c, s);
                    if (u == kOutside)
                        edge = true;
                    else if (u >= 0)
                        land = true;
                    else if (!IsBackground(u) || adjacentApart)
                        negative = true;
                }
            });
        int32_t kind = cell_[size_t(i)];
        if (edge)
            kind = kExterior;
        else if (land && !negative)
            kind = kInterior;
        else if (negative && !land)
            kind = kExterior;
        verdict.push_back(kind);
    }
    for (size_t i = 0; i < cell_.size(); ++i)
        if (IsBackground(cell_[i])) cell_[i] = verdict[size_t(label_[i]) - 1];
}

// Patches are found in one raster scan and then numbered class by class, each
// class's patches in the order of their first cell. The scan gives each cell the
// label of a neighbour met before it in raster order, or a new one, and joins
// the labels of such neighbours; a patch's least label is the one its first cell
// took, so labels in ascending order meet the patches in the order of their first cells.
void PatchAnalysis::LabelPatches() {
    label_.resize(cell_.size());
    std::vector<int32_t> parent(1, 0), classOf(1, 0);  // by label; label 0 is no patch
    // At most a label per landscape cell: reserved once, never copied on growth
    // (pages not reached are never touched).
    parent.reserve(size_t(landCells_) + 1);
    classOf.reserve(size_t(landCells_) + 1);
    const auto root = [&](int32_t l) {
        while (parent[size_t(l)] != l) l = parent[size_t(l)] = parent[size_t(parent[size_t(l)])];
        return l;
    };
    // Earlier neighbours: left, up-left, up, up-right.
    const bool rook = opt_.rule != NeighbourRule::Bishop, bishop = opt_.rule != NeighbourRule::Rook;
    progress_.Step("frags: patches", rows_);
    for (int32_t r = 0; r < rows_; ++r) {
        progress_.At(r);
        const size_t row = size_t(r) * size_t(cols_);
        for (int32_t c = 0; c < cols_; ++c) {
            const size_t i = row + size_t(c);
            const int32_t k = cell_[i];
            int32_t l = 0;
            if (k >= 0) {
                const auto meet = [&](size_t j) {
                    if (cell_[j] != k) return;
                    const int32_t m = label_[j];
                    if (!l) {
                        l = m;
                        return;
                    }
                    const int32_t a = root(l), b = root(m);
                    if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
                };
                if (rook && c > 0) meet(i - 1);
                if (r > 0) {
                    const size_t up = i - size_t(cols_);
                    if (bishop && c > 0) meet(up - 1);
                    if (rook) meet(up);
                    if (bishop && c + 1 < cols_) meet(up + 1);
                }
                if (!l) {
                    if (parent.size() > size_t(std::numeric_limits<int32_t>::max())) throw Fault(kRangeFault);
                    l = int32_t(parent.size());
                    parent.push_back(l);
                    classOf.push_back(k);
                }
            }
            label_[i] = l;
        }
    }
    // A parent is never above its child: in ascending order every label gets its root.
    for (size_t l = 1; l < parent.size(); ++l) parent[l] = parent[size_t(parent[l])];
    for (size_t l = 1; l < parent.size(); ++l)
        if (parent[l] == int32_t(l)) ++classes_[size_t(classOf[l])].patchCount;
    int32_t next = 0;
    for (PatchClass& cl : classes_) {
        cl.firstPatch = next;
        next += cl.patchCount;
    }
    // The patch number of each root, over its class, kept where its class was.
    std::vector<int32_t>& number = classOf;
    {
        std::vector<int32_t> slot(classes_.size());
        for (size_t k = 0; k < classes_.size(); ++k) slot[k] = classes_[k].firstPatch;
        for (size_t l = 1; l < parent.size(); ++l)
            if (parent[l] == int32_t(l)) number[l] = ++slot[size_t(classOf[l])];
    }
    for (int32_t& l : label_)
        if (l) l = number[size_t(parent[size_t(l)])];
    std::vector<int32_t>().swap(parent);
    std::vector<int32_t>().swap(classOf);
    patches_.resize(size_t(next));
}

// Size and edge sides of every patch, and the side counts of its class.
void PatchAnalysis::MeasurePatches() {
    flags_.assign(cell_.size(), 0);
    const int32_t m = int32_t(classes_.size());
    // Without weights every contrast is 0 and none is kept.
    const bool weighted = opt_.hasWeight;
    if (weighted) {
        kept_.contrast.assign(patches_.size(), 0.0);
        kept_.backgroundSides.assign(patches_.size(), 0);
    }
    progress_.Step("frags: patch measures", rows_);
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < cols_; ++c) {
            progress_.At(r);
            const size_t i = size_t(r) * size_t(cols_) + size_t(c);
            const int32_t k = cell_[i];
            if (k < 0) continue;
            const size_t patch = size_t(label_[i]) - 1;
            Patch& p = patches_[patch];
            PatchClass& cl = classes_[size_t(k)];
            ++p.cells;
            int32_t sides = 0;
            for (int s = 0; s < 4; ++s) {
                const int32_t u = Across(r, c, s);
                if (u == k) continue;
                ++sides;
                if (u == kOutside || IsBackground(u)) {
                    ++cl.backgroundSides;
                    if (weighted) ++kept_.backgroundSides[patch];
                } else if (u >= 0) {
                    ++cl.unitEdges;
                    ++cl.trueEdges;
                    ++cl.otherSides;
                    classAdjacency_->Add(k, u);
                    if (weighted) kept_.contrast[patch] += weights_->Get(k, u);
                } else if (const int32_t x = BorderClass(u); x != k) {
                    ++cl.unitEdges;
                    ++cl.trueEdges;
                    if (x < m) classAdjacency_->Add(k, x);
                    if (weighted) kept_.contrast[patch] += weights_->Get(k, x);
                }
            }
            if (sides) {
                p.edgeSides += sides;
                flags_[i] |= kEdge;
                cl.sides += sides;
            }
        }
}

// Core cells lie deeper than the edge depth; the layer of a cell is its
// city-block distance to the nearest cell outside its class, which within a
// rook or queen patch is the count of rook steps to an edge cell plus one.
void PatchAnalysis::MeasureCores() {
    const double depth = std::trunc(opt_.edgeDist / opt_.cellSize + 0.5);
    if (!(depth >= 1)) {
        // Each patch is one core of all its cells: nothing kept per patch.
        for (PatchClass& cl : classes_)
            for (int32_t i = cl.firstPatch; i < cl.firstPatch + cl.patchCount; ++i)
                cl.coreGroupSquares += int64_t(patches_[size_t(i)].cells) * patches_[size_t(i)].cells;
        return;
    }
    const size_t cells = cell_.size();
    kept_.coreCells.assign(patches_.size(), 0);
    kept_.coreGroups.assign(patches_.size(), 0);
    if (opt_.rule == NeighbourRule::Bishop) {
        // Rook neighbours of one class never share a bishop patch: the layers
        // stop at the edge cells and every other cell is core.
        for (size_t i = 0; i < cells; ++i)
            if (cell_[i] >= 0 && !(flags_[i] & kEdge)) flags_[i] |= kCore;
    } else {
        // No layer exceeds half the shorter side of the grid, well below this cap.
        const uint16_t core = uint16_t(std::min(depth, 65534.0)) + 1;
        std::vector<uint16_t> layer(cells, 0);
        const auto in = [&](size_t j, int32_t k) { return cell_[j] == k ? layer[j] : uint16_t(0); };
        for (int32_t r = 0; r < rows_; ++r)
            for (int32_t c = 0; c < cols_; ++c) {
                const size_t i = size_t(r) * size_t(cols_) + size_t(c);
                const int32_t k = cell_[i];
                if (k < 0) continue;
                const uint16_t up = r > 0 ? in(i - size_t(cols_), k) : 0;
                const uint16_t left = c > 0 ? in(i - 1, k) : 0;
                layer[i] = std::min<uint16_t>(std::min(up, left) + 1, core);
            }
        for (int32_t r = rows_ - 1; r >= 0; --r)
            for (int32_t c = cols_ - 1; c >= 0; --c) {
                const size_t i = size_t(r) * size_t(cols_) + size_t(c);
                const int32_t k = cell_[i];
                if (k < 0) continue;
                const uint16_t down = r + 1 < rows_ ? in(i + size_t(cols_), k) : 0;
                const uint16_t right = c + 1 < cols_ ? in(i + 1, k) : 0;
                layer[i] = std::min<uint16_t>(layer[i], std::min(down, right) + 1);
                if (layer[i] >= core) flags_[i] |= kCore;
            }
    }
    progress_.Step("frags: core areas", int64_t(cells));
    for (int32_t i = 0; i < int32_t(cells); ++i) {
        progress_.At(i);
        if (!(flags_[size_t(i)] & kCore)) continue;
        const size_t patch = size_t(label_[size_t(i)]) - 1;
        ++kept_.coreCells[patch];
        if (flags_[size_t(i)] & kSeen) continue;
        ++kept_.coreGroups[patch];
        const int32_t k = cell_[size_t(i)];
        int64_t groupCells = 0;
        Fill(
            i,
            [&](int32_t j) {
                return cell_[size_t(j)] == k && (flags_[size_t(j)] & (kCore | kSeen)) == kCore;
            },
            [&](int32_t j) {
                flags_[size_t(j)] |= kSeen;
                ++groupCells;
            });
        classes_[size_t(k)].coreGroupSquares += groupCells * groupCells;
    }
}

// NEAR and PROXIM, class by class. A patch without edge cells (possible under
// the bishop rule) takes part with all its cells. When the range is short, each
// patch looks through a window of cells around its own: that finds every patch
// in range, and the nearest one when it lies closer than anything outside the
// window can; the few patches left take the search over a tree of the cells.
void PatchAnalysis::MeasureNeighbours() {
    if (opt_.proxDist < 0) return;
    // Cells taking part, grouped by patch (so by class), each patch's in raster
    // order: from[p + 1] counts patch p's, then (summed) ends them, then (the
    // cells placed back to front) starts them. A patch's run in the list ends
    // where the patch number changes, so the counts go before the search.
    std::vector<int32_t> from(patches_.size() + 2, 0);
    const size_t cells = label_.size();
    for (size_t i = 0; i < cells; ++i) {
        if (label_[i] <= 0 || !((flags_[i] & kEdge) || patches_[size_t(label_[i]) - 1].edgeSides == 0)) continue;
        flags_[i] |= kSearched;
        ++from[size_t(label_[i])];
    }
    for (PatchClass& cl : classes_)
        for (int32_t p = cl.firstPatch; p < cl.firstPatch + cl.patchCount; ++p) cl.edgeCellCount += from[size_t(p) + 1];
    for (size_t p = 1; p < from.size(); ++p) from[p] += from[p - 1];
    std::vector<int32_t, CellAllocator<int32_t>> byPatch(static_cast<size_t>(from[patches_.size()]));  // all written
    for (size_t i = cells; i-- > 0;)
        if (flags_[i] & kSearched) byPatch[size_t(--from[size_t(label_[i])])] = int32_t(i);
    std::vector<int32_t>().swap(from);
    // The flags are done with: the windows read the cells taking part as bits.
    std::vector<uint8_t>().swap(flags_);
    kept_.nearGap.assign(patches_.size(), PatchValues::kNoGap);
    kept_.proxim.assign(patches_.size(), 0.0);

    const double cs = opt_.cellSize, reach = opt_.proxDist / cs;
    int64_t rangeSq = -1;  // a gap of 0 adds nothing to PROXIM
    if (opt_.proxDist > 0) rangeSq = reach * reach >= 4e18 ? int64_t(4e18) : int64_t(reach * reach) + 1;
    // The window reaches one cell past the range: a cell outside it is further off.
    int32_t window = kNearWindow;
    if (rangeSq >= 0) {
        int64_t root = rangeSq < (int64_t(1) << 40) ? int64_t(std::sqrt(double(rangeSq))) : kMaxWindow;
        while (root * root > rangeSq) --root;
        while ((root + 1) * (root + 1) <= rangeSq) ++root;
        window = int32_t(std::min<int64_t>(std::max<int64_t>(root + 1, kNearWindow), kMaxWindow + 1));
    }
    const bool windowed = window <= kMaxWindow;
    // A patch of few cells whose nearest lies beyond the window looks again through a wider one.
    const SearchWindow near(window, std::max<int64_t>(rangeSq, int64_t(window) * window),
                            rangeSq, cols_);
    const SearchWindow wide(kWideWindow, int64_t(kWideWindow) * kWideWindow, -1, cols_);
    // The cells of the class searched, as bits, set and cleared class by class.
    std::unique_ptr<ClassCells> searched;
    if (windowed) searched = std::make_unique<ClassCells>(rows_, cols_);

    // The distances of the gaps within a short range, each the very expression
    // the search would compute: pairs of patches repeat them millions of times.
    std::vector<double> distance;
    if (rangeSq >= 0 && rangeSq < 4096)
        for (int64_t g = 0; g <= rangeSq; ++g) distance.push_back(cs * std::sqrt(double(g)));
    std::vector<EdgePoint> points;
    std::vector<int64_t> nearSq, treeNearSq;
    std::vector<int32_t> gapTo, touched, unsettled;
    progress_.Step("frags: nearest neighbours", int64_t(patches_.size()));
    const int32_t* classCells = byPatch.data();
    for (size_t k = 0; k < classes_.size(); ++k) {
        const PatchClass& cl = classes_[k];
        const int32_t* const classEnd = classCells + cl.edgeCellCount;
        const int32_t* const classBegin = std::exchange(classCells, classEnd);
        if (cl.patchCount < 2) continue;
        const Patch* first = &patches_[size_t(cl.firstPatch)];
        double* proxim = &kept_.proxim[size_t(cl.firstPatch)];
        const auto inRange = [&](int32_t self, int32_t other, int64_t gapSq) {
            const double d = gapSq < int64_t(distance.size()) ? distance[size_t(gapSq)] : cs * std::sqrt(double(gapSq));
            if (!(d > 0 && d <= opt_.proxDist)) return;
            const double area = first[other].cells * (cs * cs / 10000);
            proxim[self] += area * 10000 / (d * d);
        };
        unsettled.clear();
        if (windowed) {
            nearSq.assign(size_t(cl.patchCount), kNoNeighbour);
            gapTo.assign(size_t(cl.patchCount), SearchWindow::kFar);
            touched.resize(size_t(cl.patchCount));
            for (const int32_t* i = classBegin; i != classEnd; ++i) searched->Set(RowOf(*i), *i - RowOf(*i) * cols_);
            const int32_t* ownEnd = classBegin;
            for (int32_t p = 0; p < cl.patchCount; ++p) {
                progress_.At(cl.firstPatch + p);
                const int32_t* const ownBegin = ownEnd;
                while (ownEnd != classEnd && label_[size_t(*ownEnd)] == cl.firstPatch + p + 1) ++ownEnd;
                const std::span<const int32_t> own(ownBegin, ownEnd);
                // The windows meet other patches only.
                for (const int32_t i : own) searched->Clear(RowOf(i), i - RowOf(i) * cols_);
                int32_t touchedCount = 0;
                int64_t best = WindowSearch(cl.firstPatch, near, own, *searched, gapTo, touched, touchedCount);
                for (int32_t t = 0; t < touchedCount; ++t) {
                    const int32_t q = touched[size_t(t)];
                    inRange(p, q, gapTo[size_t(q)]);
                    gapTo[size_t(q)] = SearchWindow::kFar;
                }
                int64_t settled = int64_t(window) * window;
                if (best > settled && own.size() <= size_t(kWideCells)) {
                    best = WindowSearch(cl.firstPatch, wide, own, *searched, gapTo, touched, touchedCount);
                    settled = int64_t(kWideWindow) * kWideWindow;
                }
                for (const int32_t i : own) searched->Set(RowOf(i), i - RowOf(i) * cols_);
                if (best <= settled)
                    nearSq[size_t(p)] = best;
                else
                    unsettled.push_back(p);
            }
            for (const int32_t* i = classBegin; i != classEnd; ++i) searched->Clear(RowOf(*i), *i - RowOf(*i) * cols_);
        }
        if (!windowed || !unsettled.empty()) {
            points.clear();
            for (const int32_t* i = classBegin; i != classEnd; ++i)
                points.push_back({RowOf(*i), *i - RowOf(*i) * cols_, label_[size_t(*i)] - cl.firstPatch - 1});
            if (windowed) {
                // Only the nearest patch is still open: every one in range was found.
                FindPatchNeighbours(points, cl.patchCount, -1, treeNearSq, [](int32_t, int32_t, int64_t) {},
                                    unsettled, &progress_, cl.firstPatch);
                for (int32_t p : unsettled) nearSq[size_t(p)] = treeNearSq[size_t(p)];
            } else {
                FindPatchNeighbours(points, cl.patchCount, rangeSq, nearSq, inRange, {}, &progress_, cl.firstPatch);
            }
        }
        for (int32_t p = 0; p < cl.patchCount; ++p) {
            const int64_t gap = nearSq[size_t(p)];
            if (gap == kNoNeighbour) continue;
            const int32_t patch = cl.firstPatch + p;
            if (gap < int64_t(PatchValues::kWideGap)) {
                kept_.nearGap[size_t(patch)] = uint32_t(gap);
            } else {
                kept_.nearGap[size_t(patch)] = PatchValues::kWideGap;
                kept_.wideNearGap[patch] = gap;
            }
        }
    }
}

int64_t PatchAnalysis::WindowSearch(int32_t firstPatch, const SearchWindow& window, std::span<const int32_t> own,
                                    const ClassCells& classCells, std::vector<int32_t>& gapTo,
                                    std::vector<int32_t>& touched, int32_t& touchedCount) const {
    constexpr int32_t kFar = SearchWindow::kFar;
    // Gaps lie below 2^30, so bit 30 tells kFar from a gap.
    static_assert((kFar >> 30 & 1) && 2 * int64_t(kWideWindow) * kWideWindow < (int64_t(1) << 30));
    int32_t best = kFar;
    const int32_t side = window.side, stride = window.stride;
    // Patches of the class that take part have labels firstPatch + 1 on.
    const uint32_t base = uint32_t(firstPatch + 1);
    int32_t* const list = touched.data();
    int32_t listed = 0;
    for (const int32_t i : own) {
        const int32_t r = RowOf(i), c = i - r * cols_;
        // The rows of a window go several to a word, so that the hits of several
        // rows are taken in one loop: how many a row has is at random, and a loop
        // per row would guess its end wrong most times.
        for (int32_t top = -side; top <= side; top += window.rowsPerWord) {
            uint64_t hits = classCells.Rows(r + top, c - side, std::min(window.rowsPerWord, side - top + 1),
                                            &window.rowMask[size_t(top + side)], stride);
            // In the order of rows, then columns, as the cells lie in the grid;
            // without a branch on the hit, as whether it is near or new is at random.
            const int64_t first = int64_t(r + top) * cols_ + c - side;
            const size_t row = size_t(top + side) * size_t(stride);
            const int32_t* const gap = window.gap.data() + row;
            const int32_t* const rangedGap = window.rangedGap.data() + row;
            for (; hits; hits &= hits - 1) {
                const int b = std::countr_zero(hits);
                const uint32_t q = uint32_t(label_[size_t(first + window.offset[size_t(b)])]) - base;
                best = std::min(best, gap[b]);
                const int32_t was = gapTo[q];
                gapTo[q] = std::min(was, rangedGap[b]);
                list[listed] = int32_t(q);
                listed += (was & ~rangedGap[b]) >> 30 & 1;  // first met within range
            }
        }
    }
    touchedCount = listed;
    return best == kFar ? kNoNeighbour : best;
}

// Border cells extend their class beyond the landscape: their sides against
// other classes and interior background count for it.
void PatchAnalysis::AddBorderCells() {
    const int32_t m = int32_t(classes_.size());
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < cols_; ++c) {
            const int32_t v = cell_[size_t(r) * size_t(cols_) + size_t(c)];
            if (v >= 0 || IsBackground(v)) continue;
            const int32_t k = BorderClass(v);
            if (k >= m) continue;
            PatchClass& cl = classes_[size_t(k)];
            for (int s = 0; s < 4; ++s) {
                const int32_t u = Across(r, c, s);
                if (u >= 0 && u != k) {
                    ++cl.sides;
                    ++cl.unitEdges;
                    ++cl.trueEdges;
                    classAdjacency_->Add(k, u);
                    cl.borderContrast += weights_->Get(k, u);
                } else if (u == kInterior) {
                    ++cl.sides;
                    if (opt_.bweight > 0) ++cl.borderBackground;
                }
            }
        }
}

// The landscape's side counts: each side between distinct codes once, seen
// from the first of its cells in row order; the like adjacencies of CONTAG;
// and Eb, the sides that bound the landscape with its interior background.
void PatchAnalysis::CountLandscape() {
    const int32_t m = int32_t(classes_.size());
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < cols_; ++c) {
            const int32_t v = cell_[size_t(r) * size_t(cols_) + size_t(c)];
            if (v < 0 && v != kInterior) continue;
            for (int s = 0; s < 4; ++s) {
                const int32_t u = Across(r, c, s);
                if (v >= 0 ? (u < 0 && u != kInterior) : u != kInterior) ++boundary_;
                if (v >= 0 && u >= 0) likeAdjacency_->Add(v, u);
                if (u == v || ((s == 0 || s == 3) && (u >= 0 || u == kInterior)))
                    continue;  // the same code, or a side already counted
                ++landSides_;
                if (v == kInterior || u == kOutside || IsBackground(u)) {
                    ++landBackground_;
                    continue;
                }
                const int32_t x = u >= 0 ? u : BorderClass(u);
                if (x == v) continue;  // a border cell of its own class
                ++landUnitEdges_;
                ++landTrueEdges_;
                landContrast_ += weights_->Get(v, x);
                if (x < m) landAdjacency_->Add(std::min(v, x), std::max(v, x));
            }
        }
}

// ---------------------------------------------------------------- metrics

namespace {

Measures Measure(const PatchRun& run, int32_t i, const FragsOptions& o, const LogTable& logs) {
    const Patch& p = run.patches[i];
    const double cs = o.cellSize, a = cs * cs / 10000;
    Measures m{};
    m.area = p.cells * a;
    m.perim = p.edgeSides * cs;
    m.shape = 0.25 * p.edgeSides / std::sqrt(double(p.cells));
    // One cell with four edge sides is the reference shape; where the formula
    // has no value (no perimeter, or a log area of 0) the patch counts as simple.
    const double logArea = logs.AreaM2(p.cells);
    if ((p.cells == 1 && p.edgeSides == 4) || m.perim <= 0 || logArea == 0)
        m.fract = 1;
    else
        m.fract = 2 * logs.QuarterPerim(p.edgeSides) / logArea;
    if (o.hasWeight) m.contrastLength = (run.Contrast(i) + o.bweight * run.BackgroundSides(i)) * cs;
    m.core = run.CoreCells(i) * a;
    m.cai = double(run.CoreCells(i)) / p.cells * 100;
    return m;
}

// Sums over a run of patches shared by the class and landscape metrics. The
// spreads are summed about the means, so equal values give exactly 0.
struct PatchSums {
    int32_t count = 0;
    double area = 0, largest = 0, areaSpread = 0;
    double contrast = 0, econ = 0, areaEcon = 0;  // sum L, sum L/PERIM, sum AREA*L/PERIM
    double shape = 0, areaShape = 0, fract = 0, areaFract = 0;
    double core = 0, coreSpread = 0, coreGroups = 0, coreShare = 0;
    int64_t coreCells = 0;
    // NEAR over the patches that have a neighbour, touching ones (NEAR 0) included.
    double near = 0, nearCount = 0, nearSpread = 0, proxim = 0;
};

PatchSums SumPatches(const PatchRun& run, const FragsOptions& o, const LogTable& logs) {
    const Patch* p = run.patches;
    const int32_t count = run.count;
    PatchSums s;
    s.count = count;
    for (int32_t i = 0; i < count; ++i) {
        const Measures m = Measure(run, i, o, logs);
        s.area += m.area;
        s.largest = std::max(s.largest, m.area);
        const double econ = m.perim > 0 ? m.contrastLength / m.perim : 0;
        s.contrast += m.contrastLength;
        s.econ += econ;
        s.areaEcon += m.area * econ;
        s.shape += m.shape;
        s.areaShape += m.shape * m.area;
        s.fract += m.fract;
        s.areaFract += m.fract * m.area;
        s.core += m.core;
        s.coreGroups += run.CoreGroups(i);
        s.coreCells += run.CoreCells(i);
        s.coreShare += m.core / m.area;
        if (const double near = run.Near(i); near >= 0) {
            s.near += near;
            ++s.nearCount;
        }
        s.proxim += run.Proxim(i);
    }
    const double a = o.cellSize * o.cellSize / 10000;
    const double meanArea = s.area / count, meanCore = s.core / count;
    const double meanNear = s.nearCount > 0 ? s.near / s.nearCount : 0;
    for (int32_t i = 0; i < count; ++i) {
        const double da = p[i].cells * a - meanArea, dc = run.CoreCells(i) * a - meanCore;
        s.areaSpread += da * da;
        s.coreSpread += dc * dc;
        if (const double near = run.Near(i); near >= 0) s.nearSpread += (near - meanNear) * (near - meanNear);
    }
    return s;
}

// MCA1, CASD1, CACV1 over the patches; MCA2, CASD2, CACV2 over the disjunct
// core areas (all 0 without core area). The spread of the cores is counted
// exactly in cells, NCA^2 times the variance, so equal cores give exactly 0.
void CoreStatistics(const PatchSums& s, int64_t coreGroupSquares, double cellArea, double* out) {
    std::fill(out, out + 6, 0.0);
    if (s.core <= 0) return;
    const double np = s.count, nca = s.coreGroups;
    out[0] = s.core / np;
    out[1] = RootOrZero(s.coreSpread / np);
    out[2] = out[1] / out[0] * 100;
    out[3] = s.core / nca;
    const __int128 spread = __int128(coreGroupSquares) * int64_t(nca) - __int128(s.coreCells) * s.coreCells;
    out[4] = RootOrZero(double(spread)) / nca * cellArea;
    out[5] = out[4] / out[3] * 100;
}

// MNN, NNSD, NNCV over the patches that have a neighbour (all 0 without any),
// the same at class and landscape level.
void NearStatistics(const PatchSums& s, double* out) {
    std::fill(out, out + 3, 0.0);
    if (s.nearCount == 0) return;
    out[0] = s.near / s.nearCount;
    out[1] = RootOrZero(s.nearSpread / s.nearCount);
    out[2] = out[0] > 0 ? out[1] / out[0] * 100 : 0;
}

// The fractal dimension from the regression of ln AREA on ln PERIM: 2 / slope.
// Centred sums keep the slope exact for many patches; patches without a
// perimeter, and a flat regression, have no slope to give.
double Dfld(const PatchRun& run, const FragsOptions& o, const LogTable& logs) {
    // PERIM > 0 exactly when a patch has edge sides (the cell size is positive).
    const auto measured = [&](const Patch& p) { return p.edgeSides * o.cellSize > 0; };
    double sx = 0, sy = 0, n = 0;
    for (int32_t i = 0; i < run.count; ++i) {
        const Patch& p = run.patches[i];
        if (!measured(p)) continue;
        sx += logs.Area(p.cells);
        sy += logs.Perim(p.edgeSides);
        ++n;
    }
    if (n < 2) return 0;
    const double mx = sx / n, my = sy / n;
    double sxy = 0, syy = 0;
    for (int32_t i = 0; i < run.count; ++i) {
        const Patch& p = run.patches[i];
        if (!measured(p)) continue;
        const double dx = logs.Area(p.cells) - mx, dy = logs.Perim(p.edgeSides) - my;
        sxy += dx * dy;
        syy += dy * dy;
    }
    const double p = std::fabs(n * sxy), q = std::fabs(n * syy);
    if (std::fabs(p - q) < 9e-08 || p == 0 || q == 0) return 0;
    return 2 / (p / q);
}

// Patches first .. first + count - 1 with their values kept apart.
PatchRun RunOf(const std::vector<Patch>& patches, const PatchValues& kept, double cellSize, int32_t first,
               int32_t count) {
    const auto from = [first](const auto& v) { return v.empty() ? nullptr : v.data() + first; };
    return {patches.data() + first, from(kept.coreCells), from(kept.coreGroups), from(kept.backgroundSides),
            from(kept.contrast),    from(kept.proxim),    &kept,                 first,
            cellSize,               count};
}

}  // namespace

void PatchAnalysis::ComputeClassMetrics() {
    const LogTable logs(opt_);
    const double cs = opt_.cellSize, ta = landCells_ * (cs * cs / 10000), bw = opt_.bweight;
    const int32_t m = int32_t(classes_.size());
    std::vector<double> iji(classes_.size(), 0.0);
    if (m > 2) {
        classAdjacency_->ForEach([&](int32_t k, int32_t, int64_t n) {
            iji[size_t(k)] -= PlnP(double(n) / double(classes_[size_t(k)].trueEdges));
        });
        for (double& v : iji) v = v / std::log(m - 1.0) * 100;
    }
    for (size_t k = 0; k < classes_.size(); ++k) {
        PatchClass& cl = classes_[k];
        const PatchRun run = RunOf(patches_, kept_, opt_.cellSize, cl.firstPatch, cl.patchCount);
        const PatchSums s = SumPatches(run, opt_, logs);
        const double np = cl.patchCount, ca = s.area, mps = ca / np;
        const double pssd = RootOrZero(s.areaSpread / np);
        const double pscv = pssd > 0 && mps > 0 ? pssd / mps * 100 : 0;
        const double te = (double(cl.unitEdges) + bw * double(cl.backgroundSides + cl.borderBackground)) * cs;
        double contrast = 0, teci = 0, meci = 0, awmeci = 0;
        if (opt_.hasWeight) {
            contrast = s.contrast + (cl.borderContrast + bw * double(cl.borderBackground)) * cs;
            teci = contrast / (double(cl.sides) * cs) * 100;
            meci = s.econ / np * 100;
            awmeci = s.areaEcon / ca * 100;
        }
        const double lsi = 0.25 * double(boundary_ + cl.otherSides) / std::sqrt(double(landCells_));
        const double tca = s.core, nca = s.coreGroups;
        double core[6];
        CoreStatistics(s, cl.coreGroupSquares, cs * cs / 10000, core);
        double near[3];
        NearStatistics(s, near);
        cl.metrics = {.type = double(cl.code),
                      .ca = ca,
                      .pland = ca / ta * 100,
                      .lpi = s.largest / ta * 100,
                      .np = np,
                      .pd = np / ta * 100,
                      .mps = mps,
                      .pssd = pssd,
                      .pscv = pscv,
                      .te = te,
                      .ed = te / ta,
                      .cwed = contrast / ta,
                      .teci = teci,
                      .meci = meci,
                      .awmeci = awmeci,
                      .lsi = lsi,
                      .msi = s.shape / np,
                      .awmsi = s.areaShape / ca,
                      .dfld = Dfld(run, opt_, logs),
                      .mpfd = s.fract / np,
                      .awmpfd = s.areaFract / ca,
                      .cland = tca > 0 ? tca / ta * 100 : 0,
                      .tca = tca,
                      .nca = nca,
                      .cad = nca >= 1 ? nca / ta * 100 : 0,
                      .mca1 = core[0],
                      .casd1 = core[1],
                      .cacv1 = core[2],
                      .mca2 = core[3],
                      .casd2 = core[4],
                      .cacv2 = core[5],
                      .tcai = tca > 0 ? tca / ca * 100 : 0,
                      .mcai = s.coreShare / np * 100,
                      .mnn = near[0],
                      .nnsd = near[1],
                      .nncv = near[2],
                      .mpi = s.proxim / np,
                      .iji = iji[k]};
    }
}

void PatchAnalysis::ComputeLandMetrics() {
    const double cs = opt_.cellSize, ta = landCells_ * (cs * cs / 10000), bw = opt_.bweight;
    const int32_t m = int32_t(classes_.size());
    const LogTable logs(opt_);
    const PatchRun run = RunOf(patches_, kept_, opt_.cellSize, 0, int32_t(patches_.size()));
    const PatchSums s = SumPatches(run, opt_, logs);
    const double np = double(patches_.size()), mps = ta / np;
    const double pssd = RootOrZero(s.areaSpread / np);
    const double te = (double(landUnitEdges_) + bw * double(landBackground_)) * cs;
    const double contrast = opt_.hasWeight ? landContrast_ + bw * double(landBackground_) : 0;
    int64_t coreGroupSquares = 0;
    for (const PatchClass& cl : classes_) coreGroupSquares += cl.coreGroupSquares;
    double core[6];
    CoreStatistics(s, coreGroupSquares, cs * cs / 10000, core);
    double near[3];
    NearStatistics(s, near);

    double shdi = 0, squares = 0;
    for (const PatchClass& cl : classes_) {
        const double p = cl.metrics.ca / ta;
        shdi -= PlnP(p);
        squares += p * p;
    }
    const double sidi = 1 - squares, msidi = -std::log(squares);
    double shei = 0, siei = 0, msiei = 0;
    if (m > 1) {
        shei = shdi / std::log(double(m));
        siei = sidi / (1 - 1.0 / m);
        msiei = msidi / std::log(double(m));
    }

    double iji = 0;
    if (m > 2) {
        landAdjacency_->ForEach([&](int32_t, int32_t, int64_t n) {
            iji -= PlnP(double(n) / double(landTrueEdges_));
        });
        iji = iji / std::log(m * (m - 1.0) / 2) * 100;
    }
    double contag = 0;
    if (m > 1) {
        std::vector<double> total(classes_.size(), 0.0);
        likeAdjacency_->ForEach([&](int32_t i, int32_t, int64_t n) { total[size_t(i)] += double(n); });
        double sum = 0;
        likeAdjacency_->ForEach([&](int32_t i, int32_t, int64_t n) {
            sum += PlnP(classes_[size_t(i)].metrics.ca / ta * double(n) / total[size_t(i)]);
        });
        contag = (1 + sum / (2 * std::log(double(m)))) * 100;
    }

    land_ = {.ta = ta,
             .lpi = s.largest / ta * 100,
             .np = np,
             .pd = np / (ta / 100),
             .mps = mps,
             .pssd = pssd,
             .pscv = pssd > 0 ? pssd / mps * 100 : 0,
             .te = te,
             .ed = te / ta,
             .cwed = contrast * cs / ta,
             .teci = contrast / double(landSides_) * 100,
             .meci = s.econ / np * 100,
             .awmeci = s.areaEcon / ta * 100,
             .lsi = 0.25 * double(landSides_) / std::sqrt(double(landCells_)),
             .msi = s.shape / np,
             .awmsi = s.areaShape / ta,
             .dfld = Dfld(run, opt_, logs),
             .mpfd = s.fract / np,
             .awmpfd = s.areaFract / ta,
             .tca = s.core,
             .nca = s.coreGroups,
             .cad = s.coreGroups / (ta / 100),
             .mca1 = core[0],
             .casd1 = core[1],
             .cacv1 = core[2],
             .mca2 = core[3],
             .casd2 = core[4],
             .cacv2 = core[5],
             .tcai = s.core / ta * 100,
             .mcai = s.coreShare / np * 100,
             .mnn = near[0],
             .nnsd = near[1],
             .nncv = near[2],
             .mpi = s.proxim / np,
             .shdi = shdi,
             .sidi = sidi,
             .msidi = msidi,
             .pr = double(m),
             .prd = m / (ta / 100),
             .shei = shei,
             .siei = siei,
             .msiei = msiei,
             .iji = iji,
             .contag = contag};
}

// ---------------------------------------------------------------- tables

namespace {

// Row i (0-based) of the "Patch" table: patch index of the run, a class of the code.
PatchMetrics PatchRow(const PatchRun& run, int32_t index, size_t i, int32_t code, const FragsOptions& o,
                      const LogTable& logs) {
    const Measures m = Measure(run, index, o, logs);
    return {.pid = double(i + 1),
            .type = double(code),
            .area = m.area,
            .perim = m.perim,
            .edgecon = m.perim > 0 ? m.contrastLength / m.perim * 100 : 0,
            .shape = m.shape,
            .fract = m.fract,
            .core = m.core,
            .ncore = double(run.CoreGroups(index)),
            .cai = m.cai,
            .near = std::max(run.Near(index), 0.0),
            .proxim = run.Proxim(index)};
}

}  // namespace

std::unique_ptr<Matrix> PatchAnalysis::LandTable() const {
    auto t = NamedTable(1, kLandColumns);
    PutRow(land_, kLandColumns, t->data());
    return t;
}

std::unique_ptr<Matrix> PatchAnalysis::ClassTable() const {
    auto t = NamedTable(int64_t(classes_.size()), kClassColumns);
    double* row = t->data();
    for (const PatchClass& cl : classes_) row = PutRow(cl.metrics, kClassColumns, row);
    return t;
}

std::unique_ptr<Matrix> PatchAnalysis::PatchTable() const {
    auto t = NamedTable(int64_t(patches_.size()), kPatchColumns);
    double* row = t->data();
    const LogTable logs(opt_);
    for (const PatchClass& cl : classes_) {
        const PatchRun run = RunOf(patches_, kept_, opt_.cellSize, cl.firstPatch, cl.patchCount);
        for (int32_t p = 0; p < cl.patchCount; ++p)
            row = PutRow(PatchRow(run, p, size_t(cl.firstPatch + p), cl.code, opt_, logs), kPatchColumns, row);
    }
    return t;
}

std::unique_ptr<Matrix> PatchAnalysis::IdTable() const {
    auto t = NewUnsetMatrix(rows_, cols_);
    double* out = t->data();
    for (size_t i = 0; i < label_.size(); ++i) out[i] = label_[i];
    return t;
}

}  // namespace zarn
