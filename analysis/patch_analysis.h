// patch_analysis.h: PatchAnalysis, the landscape pattern engine behind `frags`: the patches of a
// categorical grid, their measures, and the class and landscape summaries.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "analysis/neighbour_rule.h"
#include "analysis/progress.h"
#include "values/matrix.h"

namespace zarn {

// One row of a contrast weight matrix: classes a and b, their weight.
struct ContrastWeight {
    double a = 0, b = 0, weight = 0;
};

struct FragsOptions {
    double cellSize = 1;       // metres
    int32_t background = 999;  // b: b interior, -b exterior background
    NeighbourRule rule = NeighbourRule::Queen;
    double edgeDist = 0;       // metres of edge depth for core areas
    bool hasWeight = false;    // without weights every contrast metric is 0
    std::vector<ContrastWeight> weights;
    double bweight = 0;        // edge weight of the landscape boundary and background
    int32_t proxDist = -1;     // below 0: no nearest neighbour or proximity
    bool wantIds = false;      // keep the patch number of every cell
    ProgressSink* progress = nullptr;  // told how far the work is; may stop it
};

// A patch: counts gathered over its cells; the metrics derive from them. Its
// core counts, background sides, contrast, NEAR and PROXIM are kept apart (see
// PatchAnalysis), and only when they cannot be told from these two: landscapes
// run to millions of patches. A patch's class is the one whose run of patch
// numbers holds it; it has edge cells when it has edge sides.
struct Patch {
    int32_t cells = 0;       // n
    int32_t edgeSides = 0;   // E
};

// The rows of the "Patch", "Class" and "Land" tables, a field per column.
struct PatchMetrics {
    double pid = 0, type = 0, area = 0, perim = 0, edgecon = 0, shape = 0, fract = 0, core = 0,
           ncore = 0, cai = 0, near = 0, proxim = 0;
};

struct ClassMetrics {
    double type = 0, ca = 0, pland = 0, lpi = 0, np = 0, pd = 0, mps = 0, pssd = 0, pscv = 0,
           te = 0, ed = 0, cwed = 0, teci = 0, meci = 0, awmeci = 0, lsi = 0, msi = 0, awmsi = 0,
           dfld = 0, mpfd = 0, awmpfd = 0, cland = 0, tca = 0, nca = 0, cad = 0, mca1 = 0,
           casd1 = 0, cacv1 = 0, mca2 = 0, casd2 = 0, cacv2 = 0, tcai = 0, mcai = 0, mnn = 0,
           nnsd = 0, nncv = 0, mpi = 0, iji = 0;
};

struct LandMetrics {
    double ta = 0, lpi = 0, np = 0, pd = 0, mps = 0, pssd = 0, pscv = 0, te = 0, ed = 0, cwed = 0,
           teci = 0, meci = 0, awmeci = 0, lsi = 0, msi = 0, awmsi = 0, dfld = 0, mpfd = 0,
           awmpfd = 0, tca = 0, nca = 0, cad = 0, mca1 = 0, casd1 = 0, cacv1 = 0, mca2 = 0,
           casd2 = 0, cacv2 = 0, tcai = 0, mcai = 0, mnn = 0, nnsd = 0, nncv = 0, mpi = 0,
           shdi = 0, sidi = 0, msidi = 0, pr = 0, prd = 0, shei = 0, siei = 0, msiei = 0, iji = 0,
           contag = 0;
};

// A class: its patches (a contiguous run of patch numbers) and the side counts
// that are not sums of patch values.
struct PatchClass {
    int32_t code = 0;
    int32_t firstPatch = 0;  // 0-based index into the patches
    int32_t patchCount = 0;
    int64_t sides = 0;        // S
    int64_t unitEdges = 0;    // sides adding 1 to T
    int64_t trueEdges = 0;    // Ec
    int64_t otherSides = 0;   // O
    int64_t backgroundSides = 0;   // its patches' edge sides on the grid boundary or against background
    int64_t borderBackground = 0;  // border-cell sides to interior background (when bweight > 0)
    double borderContrast = 0;     // weights of border-cell sides to other classes
    int64_t edgeCellCount = 0;     // cells taking part in the neighbour search
    // Sum of the squared cell counts of its disjunct cores; kept per class, not
    // per patch, as landscapes run to millions of patches.
    int64_t coreGroupSquares = 0;
    ClassMetrics metrics;
};

// Values of each patch kept apart from its record, each only when it is needed
// (else empty).
struct PatchValues {
    std::vector<int32_t> coreCells, coreGroups;  // with an edge depth
    std::vector<int32_t> backgroundSides;  // with weights: edge sides on the grid boundary or against background
    std::vector<double> contrast;          // with weights
    std::vector<double> proxim;            // with the neighbour search
    // With the neighbour search: the least squared gap in cells to another patch
    // of the class, kNoGap without one; kWideGap marks a gap beyond 32 bits, kept
    // in wideNearGap (only on grids thousands of cells wide).
    static constexpr uint32_t kNoGap = UINT32_MAX, kWideGap = UINT32_MAX - 1;
    std::vector<uint32_t> nearGap;
    std::unordered_map<int32_t, int64_t> wideNearGap;

    // NEAR of patch i in metres, or -1 without a neighbour (or a search).
    double Near(size_t i, double cellSize) const {
        if (nearGap.empty() || nearGap[i] == kNoGap) return -1;
        const int64_t gap = nearGap[i] == kWideGap ? wideNearGap.at(int32_t(i)) : int64_t(nearGap[i]);
        return cellSize * std::sqrt(double(gap));
    }
};

// Built, run once on a grid, read, destroyed.
class PatchAnalysis {
public:
    PatchAnalysis();
    ~PatchAnalysis();

    // Analyses the whole grid. A grid without landscape cells, a cell value
    // beyond 32 bits or a grid of more than 2^31 - 1 cells is a fault (Fault).
    void Run(const Matrix& grid, const FragsOptions& options);

    std::unique_ptr<Matrix> LandTable() const;
    std::unique_ptr<Matrix> ClassTable() const;
    std::unique_ptr<Matrix> PatchTable() const;
    std::unique_ptr<Matrix> IdTable() const;  // only after a run with wantIds

    const std::vector<Patch>& patches() const { return patches_; }
    // Core cells and disjunct cores (NCORE) of patch i (0-based): without an
    // edge depth, all its cells in one core.
    int32_t CoreCells(size_t i) const { return kept_.coreCells.empty() ? patches_[i].cells : kept_.coreCells[i]; }
    int32_t CoreGroups(size_t i) const { return kept_.coreGroups.empty() ? 1 : kept_.coreGroups[i]; }
    // NEAR in metres of patch i (0-based), or -1 when the search found no other
    // patch of its class (or did not run); NEAR itself may be 0.
    double Near(size_t i) const { return kept_.Near(i, opt_.cellSize); }
    double Proxim(size_t i) const { return kept_.proxim.empty() ? 0 : kept_.proxim[i]; }
    // Sum of the weights of the patch's sides against other classes.
    double ClassContrast(size_t i) const { return kept_.contrast.empty() ? 0 : kept_.contrast[i]; }
    const std::vector<PatchClass>& classes() const { return classes_; }
    const LandMetrics& landMetrics() const { return land_; }

private:
    class WeightTable;
    class ClassCells;
    class PairCounts;

    void Classify(const Matrix& grid);
    void ReclassifyBackground();
    void LabelPatches();
    void MeasurePatches();
    void MeasureCores();
    void MeasureNeighbours();
    struct SearchWindow;
    // Looks through the window around each of own, the cells of a patch of the
    // class whose patches start at firstPatch, for the class's cells in
    // classCells (the patch's own left out): returns the least squared gap to
    // any, and keeps in gapTo (by patch within the class) the least to each
    // patch within the window's range, the patches first met so listed in
    // touched from touched[0] (touchedCount of them; touched holds as many as
    // the class has patches).
    int64_t WindowSearch(int32_t firstPatch, const SearchWindow& window, std::span<const int32_t> own,
                         const ClassCells& classCells, std::vector<int32_t>& gapTo, std::vector<int32_t>& touched,
                         int32_t& touchedCount) const;
    void AddBorderCells();
    void CountLandscape();
    void ComputeClassMetrics();
    void ComputeLandMetrics();
    // The code across rook side 0..3 (up, right, down, left) of a cell, or a
    // code of its own beyond the grid.
    int32_t Across(int32_t r, int32_t c, int side) const;
    // The row of cell index i, by a multiply and a shift instead of a division.
    int32_t RowOf(int32_t i) const;
    // Visits start and every cell reachable from it under the connectivity rule
    // through cells for which join(cell) holds; visit must make join false.
    template <class Join, class Visit>
    void Fill(int32_t start, Join&& join, Visit&& visit);

    FragsOptions opt_;
    ProgressMeter progress_;
    int32_t rows_ = 0, cols_ = 0;
    uint64_t rowMagic_ = 0;  // splits a cell index into row and column (see RowOf)
    int64_t landCells_ = 0;  // N
    bool borderPresent_ = false;
    int64_t boundary_ = 0;   // Eb
    // Per cell: a class index (>= 0) for landscape, kExterior or kInterior for
    // background, BorderCode(x) for a border cell of extended class x.
    // Per-cell arrays are written whole before they are read, so not cleared first.
    std::vector<int32_t, CellAllocator<int32_t>> cell_;
    std::vector<int32_t, CellAllocator<int32_t>> label_;  // patch number (1-based), 0 outside patches
    std::vector<uint8_t> flags_;
    std::vector<int32_t> stack_;
    // Landscape class codes ascending, then the codes met only in border cells.
    std::vector<int64_t> extCodes_;
    std::vector<Patch> patches_;
    PatchValues kept_;
    std::vector<PatchClass> classes_;
    std::unique_ptr<WeightTable> weights_;
    std::unique_ptr<PairCounts> classAdjacency_;  // e[k] of each class, ordered (class, k)
    std::unique_ptr<PairCounts> landAdjacency_;   // e_ik, unordered
    std::unique_ptr<PairCounts> likeAdjacency_;   // g_ik for CONTAG, ordered
    int64_t landSides_ = 0, landTrueEdges_ = 0, landUnitEdges_ = 0, landBackground_ = 0;
    double landContrast_ = 0;
    LandMetrics land_;
};

}  // namespace zarn
