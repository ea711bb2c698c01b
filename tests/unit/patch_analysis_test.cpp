// patch_analysis_test.cpp: PatchAnalysis on small landscapes whose metrics are counted by hand,
// and the patch neighbour search against a brute-force search.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "analysis/patch_analysis.h"
#include "analysis/near_patches.h"
#include "values/fault.h"

namespace zarn {
namespace {

using Rows = std::initializer_list<std::initializer_list<double>>;

Matrix Grid(Rows rows) {
    Matrix g(int32_t(rows.size()), int32_t(rows.begin()->size()));
    int32_t r = 1;
    for (const auto& row : rows) {
        int32_t c = 1;
        for (double v : row) g.at(r, c++) = v;
        ++r;
    }
    return g;
}

FragsOptions Options(double cellSize, NeighbourRule rule = NeighbourRule::Queen) {
    FragsOptions o;
    o.cellSize = cellSize;
    o.rule = rule;
    return o;
}

double Cell(const Matrix& t, int32_t row, const char* column) {
    Selection s;
    EXPECT_TRUE(t.FindColumn(column, s)) << column;
    return t.at(row, s.colFrom);
}

struct Analysis {
    PatchAnalysis frag;
    std::unique_ptr<Matrix> land, cls, patch;
    // The interpreter stops on any floating-point fault flag a handler leaves.
    Analysis(const Matrix& g, const FragsOptions& o) {
        std::feclearexcept(FE_ALL_EXCEPT);
        frag.Run(g, o);
        land = frag.LandTable();
        cls = frag.ClassTable();
        patch = frag.PatchTable();
        EXPECT_EQ(std::fetestexcept(kFloatFaults), 0) << FloatFaultText(std::fetestexcept(kFloatFaults));
    }
    double L(const char* c) const { return Cell(*land, 1, c); }
    double C(int32_t row, const char* c) const { return Cell(*cls, row, c); }
    double P(int32_t row, const char* c) const { return Cell(*patch, row, c); }
};

constexpr double kTol = 1e-9;

// Three 2 x 2 blocks of classes 1, 2 and a row of class 3; cells of 10 m.
const Rows kThreeClasses = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 3, 3}};

TEST(Frag, AreaEdgeAndDiversity) {
    Analysis r(Grid(kThreeClasses), Options(10));
    const double ta = 0.12;
    ASSERT_EQ(r.patch->rows(), 3);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(r.P(p, "PID"), p);
        EXPECT_EQ(r.P(p, "TYPE"), p);
        EXPECT_NEAR(r.P(p, "AREA"), 0.04, kTol);
    }
    EXPECT_EQ(r.P(1, "PERIM"), 80);
    EXPECT_EQ(r.P(3, "PERIM"), 100);
    EXPECT_NEAR(r.P(1, "SHAPE"), 1, kTol);
    EXPECT_NEAR(r.P(3, "SHAPE"), 1.25, kTol);
    EXPECT_NEAR(r.P(1, "FRACT"), 1, kTol);  // 2 ln 20 / ln 400
    EXPECT_NEAR(r.P(3, "FRACT"), 2 * std::log(25.0) / std::log(400.0), kTol);

    // Class 1: 4 sides to other classes, 4 on the grid boundary (bweight 0).
    EXPECT_NEAR(r.C(1, "CA"), 0.04, kTol);
    EXPECT_NEAR(r.C(1, "PLAND"), 100.0 / 3, kTol);
    EXPECT_NEAR(r.C(1, "PD"), 1 / ta * 100, 1e-6);
    EXPECT_NEAR(r.C(1, "TE"), 40, kTol);
    EXPECT_NEAR(r.C(1, "ED"), 40 / ta, 1e-6);
    EXPECT_NEAR(r.C(1, "LSI"), 0.25 * (14 + 4) / std::sqrt(12.0), kTol);  // Eb 14, O 4
    EXPECT_EQ(r.C(1, "PSSD"), 0);
    EXPECT_EQ(r.C(1, "PSCV"), 0);
    EXPECT_NEAR(r.C(1, "IJI"), 100, kTol);  // 2 sides to class 2, 2 to class 3
    EXPECT_NEAR(r.C(3, "IJI"), 100, kTol);

    EXPECT_NEAR(r.L("TA"), ta, kTol);
    EXPECT_EQ(r.L("NP"), 3);
    EXPECT_NEAR(r.L("PD"), 3 / (ta / 100), 1e-6);
    EXPECT_NEAR(r.L("TE"), 60, kTol);  // 6 sides between classes
    EXPECT_NEAR(r.L("LSI"), 0.25 * 20 / std::sqrt(12.0), kTol);  // 6 inner + 14 boundary sides
    EXPECT_NEAR(r.L("MSI"), 3.25 / 3, kTol);
    EXPECT_NEAR(r.L("AWMSI"), 3.25 / 3, kTol);
    EXPECT_EQ(r.L("DFLD"), 0);  // equal areas: a flat regression has no dimension
    EXPECT_EQ(r.L("PSSD"), 0);  // exactly, not a rounding residue
    EXPECT_EQ(r.L("PSCV"), 0);
    EXPECT_EQ(r.L("CASD1"), 0);
    EXPECT_NEAR(r.L("SHDI"), std::log(3.0), kTol);
    EXPECT_NEAR(r.L("SIDI"), 2.0 / 3, kTol);
    EXPECT_NEAR(r.L("MSIDI"), std::log(3.0), kTol);
    EXPECT_EQ(r.L("PR"), 3);
    EXPECT_NEAR(r.L("PRD"), 3 / (ta / 100), 1e-6);
    EXPECT_NEAR(r.L("SHEI"), 1, kTol);
    EXPECT_NEAR(r.L("SIEI"), 1, kTol);
    EXPECT_NEAR(r.L("MSIEI"), 1, kTol);
    EXPECT_NEAR(r.L("IJI"), 100, kTol);  // 2 sides for each of the 3 pairs
    // g: like sides counted both ways (8, 8, 6), 2 sides to each other class.
    const double q = 2 * (2. / 9 * std::log(2. / 9) + 2 * (1. / 18) * std::log(1. / 18)) +
                     0.2 * std::log(0.2) + 2 * (1. / 15) * std::log(1. / 15);
    EXPECT_NEAR(r.L("CONTAG"), (1 + q / (2 * std::log(3.0))) * 100, 1e-9);
    // No weights: every contrast metric is 0.
    for (const char* c : {"CWED", "TECI", "MECI", "AWMECI"}) EXPECT_EQ(r.L(c), 0) << c;
    EXPECT_EQ(r.P(1, "EDGECON"), 0);
}

TEST(Frag, BoundaryWeightCountsLandscapeEdges) {
    FragsOptions o = Options(10);
    o.bweight = 1;
    Analysis r(Grid(kThreeClasses), o);
    EXPECT_NEAR(r.C(1, "TE"), 80, kTol);
    EXPECT_NEAR(r.C(3, "TE"), 100, kTol);  // 4 up sides, 6 on the boundary
    EXPECT_NEAR(r.L("TE"), 200, kTol);
}

TEST(Frag, ContrastWeights) {
    FragsOptions o = Options(10);
    o.hasWeight = true;
    // The second row names a pair already named; a class with itself weighs 0.
    o.weights = {{1, 2, 0.5}, {2, 1, 0.9}, {1, 3, 1}, {3, 3, 7}};
    o.bweight = 0.25;
    Analysis r(Grid(kThreeClasses), o);
    EXPECT_NEAR(r.P(1, "EDGECON"), 50, kTol);  // (2*0.5 + 2*1 + 4*0.25) * 10 / 80
    EXPECT_NEAR(r.P(2, "EDGECON"), 25, kTol);  // (2*0.5 + 2*0 + 4*0.25) * 10 / 80
    EXPECT_NEAR(r.P(3, "EDGECON"), 35, kTol);  // (2*1 + 2*0 + 6*0.25) * 10 / 100
    EXPECT_NEAR(r.C(1, "CWED"), 40 / 0.12, 1e-6);
    EXPECT_NEAR(r.C(1, "TECI"), 50, kTol);
    EXPECT_NEAR(r.C(1, "MECI"), 50, kTol);
    EXPECT_NEAR(r.C(1, "AWMECI"), 50, kTol);
    EXPECT_NEAR(r.C(1, "TE"), 50, kTol);  // (4 + 0.25 * 4) * 10
    // Landscape: 1|2 2*0.5, 1|3 2*1, 2|3 0, 14 boundary sides * 0.25 over 20 sides.
    EXPECT_NEAR(r.L("TECI"), 6.5 / 20 * 100, kTol);
    EXPECT_NEAR(r.L("CWED"), 65 / 0.12, 1e-6);
    EXPECT_NEAR(r.L("MECI"), 110.0 / 3, kTol);
    EXPECT_NEAR(r.L("AWMECI"), 110.0 / 3, kTol);
    EXPECT_NEAR(r.L("TE"), 95, kTol);
}

// Two 3 x 3 blocks of class 1 joined by one cell, split by two cells of class 2.
const Rows kDumbbell = {{1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1}};

TEST(Frag, CoreAreasByEdgeDepth) {
    struct Case {
        double edgeDist;  // cells of 10 m
        double core;      // cells of patch 1
        double ncore;
    } cases[] = {{0, 19, 1}, {4, 19, 1}, {10, 4, 2}, {14, 4, 2}, {15, 0, 0}, {20, 0, 0}};
    for (const Case& c : cases) {
        FragsOptions o = Options(10);
        o.edgeDist = c.edgeDist;
        Analysis r(Grid(kDumbbell), o);
        SCOPED_TRACE(c.edgeDist);
        EXPECT_NEAR(r.P(1, "CORE"), c.core * 0.01, kTol);
        EXPECT_EQ(r.P(1, "NCORE"), c.ncore);
        EXPECT_NEAR(r.P(1, "CAI"), c.core / 19 * 100, kTol);
    }
}

TEST(Frag, CoreLayersOfASquare) {
    // A 5 x 5 patch: 16 cells in layer 1, 8 in layer 2, the centre in layer 3.
    Matrix g(5, 5);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j) g.at(i, j) = 1;
    for (double depth : {0.0, 1.0, 2.0, 3.0}) {
        FragsOptions o = Options(1);
        o.edgeDist = depth;
        Analysis r(g, o);
        const double core = depth == 0 ? 25 : depth == 1 ? 9 : depth == 2 ? 1 : 0;
        SCOPED_TRACE(depth);
        EXPECT_NEAR(r.P(1, "CORE"), core * 1e-4, 1e-12);
        EXPECT_EQ(r.P(1, "NCORE"), core > 0 ? 1 : 0);
        EXPECT_NEAR(r.C(1, "TCA"), core * 1e-4, 1e-12);
        if (core == 0) {
            for (const char* c : {"CLAND", "MCA1", "CASD1", "CACV1", "MCA2", "CASD2", "CACV2", "TCAI"})
                EXPECT_EQ(r.C(1, c), 0) << c;
        } else {
            EXPECT_NEAR(r.C(1, "MCA2"), core * 1e-4, 1e-12);
            EXPECT_NEAR(r.C(1, "TCAI"), core / 25 * 100, 1e-9);
        }
    }
}

TEST(Frag, CoreStatisticsOverPatches) {
    // Class 1 of the dumbbell at depth 1: one patch, 4 core cells in 2 groups.
    FragsOptions o = Options(10);
    o.edgeDist = 10;
    Analysis r(Grid(kDumbbell), o);
    EXPECT_NEAR(r.C(1, "TCA"), 0.04, kTol);
    EXPECT_EQ(r.C(1, "NCA"), 2);
    EXPECT_NEAR(r.C(1, "MCA1"), 0.04, kTol);
    EXPECT_NEAR(r.C(1, "MCA2"), 0.02, kTol);
    // Two equal cores of 2 cells: no spread among the disjunct cores.
    EXPECT_EQ(r.C(1, "CASD2"), 0);
    EXPECT_EQ(r.C(1, "CACV2"), 0);
    EXPECT_EQ(r.L("CASD2"), 0);
    EXPECT_NEAR(r.C(1, "MCAI"), 4.0 / 19 * 100, kTol);
    EXPECT_NEAR(r.C(1, "CAD"), 2 / 0.21 * 100, 1e-6);
    EXPECT_EQ(r.C(2, "TCA"), 0);  // two one-cell patches
    EXPECT_NEAR(r.L("TCA"), 0.04, kTol);
    EXPECT_NEAR(r.L("TCAI"), 0.04 / 0.21 * 100, kTol);
}

TEST(Frag, CoreStatisticsOverDisjunctCores) {
    // Class 1 at depth 1: a dumbbell with cores of 2 and 3 cells, and a block
    // with a core of 3; class 2 has no core.
    FragsOptions o = Options(10);
    o.edgeDist = 10;
    Analysis r(Grid({{1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1},
                     {1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1},
                     {1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1}}),
               o);
    ASSERT_EQ(r.P(1, "NCORE"), 2);
    EXPECT_EQ(r.C(1, "NCA"), 3);
    EXPECT_NEAR(r.C(1, "MCA1"), 0.04, kTol);  // patch cores 5 and 3 cells
    EXPECT_NEAR(r.C(1, "CASD1"), 0.01, kTol);
    // Cores of 2, 3 and 3 cells: mean 8/3, population SD sqrt(2)/3.
    const double mca2 = 0.08 / 3, casd2 = 0.01 * std::sqrt(2.0) / 3;
    for (double v : {r.C(1, "MCA2"), r.L("MCA2")}) EXPECT_NEAR(v, mca2, kTol);
    for (double v : {r.C(1, "CASD2"), r.L("CASD2")}) EXPECT_NEAR(v, casd2, kTol);
    for (double v : {r.C(1, "CACV2"), r.L("CACV2")}) EXPECT_NEAR(v, casd2 / mca2 * 100, 1e-9);
}

// Class 1: A one cell at the corner, B a 2 x 2 block, C one cell; class 2 between.
const Rows kNeighbours = {{1, 2, 2, 2, 1, 1, 2},
                          {2, 2, 2, 2, 1, 1, 2},
                          {2, 2, 2, 2, 2, 2, 2},
                          {2, 2, 2, 2, 2, 2, 2},
                          {2, 2, 1, 2, 2, 2, 2}};

TEST(Frag, NearestNeighbourAndProximity) {
    FragsOptions o = Options(10);
    o.proxDist = 30;
    Analysis r(Grid(kNeighbours), o);
    const double ab = 30, ac = 10 * std::sqrt(10.0), bc = 10 * std::sqrt(5.0);  // gaps (0,3) (3,1) (2,1)
    EXPECT_NEAR(r.P(1, "NEAR"), ab, kTol);
    EXPECT_NEAR(r.P(2, "NEAR"), bc, kTol);
    EXPECT_NEAR(r.P(3, "NEAR"), bc, kTol);
    EXPECT_GT(ac, o.proxDist);  // A and C are out of each other's reach
    EXPECT_NEAR(r.P(1, "PROXIM"), 400.0 / (ab * ab), kTol);
    EXPECT_NEAR(r.P(2, "PROXIM"), 100.0 / (ab * ab) + 100.0 / (bc * bc), kTol);
    EXPECT_NEAR(r.P(3, "PROXIM"), 400.0 / (bc * bc), kTol);
    EXPECT_EQ(r.P(4, "NEAR"), 0);  // class 2 has one patch
    EXPECT_NEAR(r.C(1, "PSSD"), std::sqrt(0.0006 / 3), kTol);  // areas 0.01, 0.04, 0.01
    EXPECT_NEAR(r.C(1, "PSCV"), std::sqrt(0.0006 / 3) / 0.02 * 100, 1e-9);
    const double sum = ab + 2 * bc, sum2 = ab * ab + 2 * bc * bc;
    EXPECT_NEAR(r.C(1, "MNN"), sum / 3, kTol);
    EXPECT_NEAR(r.C(1, "NNSD"), std::sqrt((sum2 - sum * sum / 3) / 3), kTol);
    EXPECT_NEAR(r.C(1, "NNCV"), std::sqrt((sum2 - sum * sum / 3) / 3) / (sum / 3) * 100, kTol);
    const double prox = 400.0 / 900 + 100.0 / 900 + 100.0 / 500 + 400.0 / 500;
    EXPECT_NEAR(r.C(1, "MPI"), prox / 3, kTol);
    // The landscape averages NEAR over the patches that have one, MPI over all.
    EXPECT_NEAR(r.L("MNN"), sum / 3, kTol);
    EXPECT_NEAR(r.L("MPI"), prox / 4, kTol);

    // Without proxdist nothing of this is computed.
    Analysis off(Grid(kNeighbours), Options(10));
    for (const char* c : {"NEAR", "PROXIM"}) EXPECT_EQ(off.P(2, c), 0) << c;
    for (const char* c : {"MNN", "NNSD", "NNCV", "MPI"}) EXPECT_EQ(off.L(c), 0) << c;
}

// Three classes of unequal areas, with weights, cores and neighbours: no two
// landscape metrics coincide, so a column reading another field shows.
const Rows kUneven = {{1, 2, 2, 2, 1, 1, 3}, {2, 2, 2, 2, 1, 1, 3}, {2, 2, 2, 2, 2, 2, 3},
                      {2, 2, 1, 2, 2, 2, 2}, {1, 1, 1, 2, 2, 2, 2}, {1, 1, 1, 2, 2, 2, 2},
                      {1, 1, 1, 3, 3, 3, 3}};

TEST(Frag, LandColumnsHoldTheirNamedFields) {
    FragsOptions o = Options(10);
    o.proxDist = 30;
    o.edgeDist = 10;
    o.hasWeight = true;
    o.weights = {{1, 2, 0.4}, {2, 3, 0.8}};
    o.bweight = 0.5;
    Analysis r(Grid(kUneven), o);
    const LandMetrics& l = r.frag.landMetrics();
    const struct {
        const char* column;
        double field;
    } cases[] = {
        {"TA", l.ta},         {"LPI", l.lpi},       {"NP", l.np},         {"PD", l.pd},
        {"MPS", l.mps},       {"PSSD", l.pssd},     {"PSCV", l.pscv},     {"TE", l.te},
        {"ED", l.ed},         {"CWED", l.cwed},     {"TECI", l.teci},     {"MECI", l.meci},
        {"AWMECI", l.awmeci}, {"LSI", l.lsi},       {"MSI", l.msi},       {"AWMSI", l.awmsi},
        {"DFLD", l.dfld},     {"MPFD", l.mpfd},     {"AWMPFD", l.awmpfd}, {"TCA", l.tca},
        {"NCA", l.nca},       {"CAD", l.cad},       {"MCA1", l.mca1},     {"CASD1", l.casd1},
        {"CACV1", l.cacv1},   {"MCA2", l.mca2},     {"CASD2", l.casd2},   {"CACV2", l.cacv2},
        {"TCAI", l.tcai},     {"MCAI", l.mcai},     {"MNN", l.mnn},       {"NNSD", l.nnsd},
        {"NNCV", l.nncv},     {"MPI", l.mpi},       {"SHDI", l.shdi},     {"SIDI", l.sidi},
        {"MSIDI", l.msidi},   {"PR", l.pr},         {"PRD", l.prd},       {"SHEI", l.shei},
        {"SIEI", l.siei},     {"MSIEI", l.msiei},   {"IJI", l.iji},       {"CONTAG", l.contag}};
    ASSERT_EQ(r.land->cols(), int32_t(std::size(cases)));
    for (const auto& c : cases) EXPECT_EQ(r.L(c.column), c.field) << c.column;
}

TEST(Frag, PatchesTouchingAtACorner) {
    FragsOptions o = Options(1, NeighbourRule::Rook);
    o.proxDist = 5;
    Analysis r(Grid({{1, 2}, {2, 1}}), o);
    ASSERT_EQ(r.patch->rows(), 4);  // rook: four one-cell patches
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(r.P(p, "NEAR"), 0);
        EXPECT_EQ(r.P(p, "PROXIM"), 0);
        EXPECT_EQ(r.P(p, "SHAPE"), 1);
        EXPECT_EQ(r.P(p, "FRACT"), 1);
    }
    EXPECT_EQ(r.C(1, "MNN"), 0);
    o.rule = NeighbourRule::Queen;
    Analysis q(Grid({{1, 2}, {2, 1}}), o);
    EXPECT_EQ(q.patch->rows(), 2);
}

TEST(Frag, TouchingPatchesAreNearestNeighboursAtGapZero) {
    // Rook: class 1 in two patches touching at a corner, class 2 in two patches
    // one cell apart, class 3 in one patch without a neighbour.
    FragsOptions o = Options(10, NeighbourRule::Rook);
    o.proxDist = 30;
    Analysis r(Grid({{1, 3, 3, 3, 2}, {3, 1, 3, 3, 3}, {3, 3, 3, 3, 2}}), o);
    ASSERT_EQ(r.patch->rows(), 5);
    for (int p = 1; p <= 2; ++p) EXPECT_EQ(r.P(p, "NEAR"), 0);
    const struct {
        const char* label;
        double mnn, nnsd, nncv, actual[3];
    } cases[] = {
        {"class 1, touching", 0, 0, 0, {r.C(1, "MNN"), r.C(1, "NNSD"), r.C(1, "NNCV")}},
        {"class 2, 10 m apart", 10, 0, 0, {r.C(2, "MNN"), r.C(2, "NNSD"), r.C(2, "NNCV")}},
        {"class 3, one patch", 0, 0, 0, {r.C(3, "MNN"), r.C(3, "NNSD"), r.C(3, "NNCV")}},
        // NEAR 0, 0, 10, 10 over the four patches that have a neighbour.
        {"landscape", 5, 5, 100, {r.L("MNN"), r.L("NNSD"), r.L("NNCV")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(c.actual[0], c.mnn, kTol);
        EXPECT_NEAR(c.actual[1], c.nnsd, kTol);
        EXPECT_NEAR(c.actual[2], c.nncv, kTol);
    }
}

TEST(Frag, PatchNumbersFollowClassesThenRows) {
    FragsOptions o = Options(1, NeighbourRule::Rook);
    o.wantIds = true;
    PatchAnalysis f;
    f.Run(Grid({{2, 1, 2}, {1, 2, 1}}), o);
    const auto id = f.IdTable();
    const double expected[] = {4, 1, 5, 2, 6, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(id->data()[i], expected[i]) << i;

    o.rule = NeighbourRule::Bishop;
    PatchAnalysis b;
    b.Run(Grid({{2, 1, 2}, {1, 2, 1}}), o);
    const auto bid = b.IdTable();
    const double bishop[] = {2, 1, 2, 1, 2, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bid->data()[i], bishop[i]) << i;
}

TEST(Frag, BishopPatches) {
    FragsOptions o = Options(1, NeighbourRule::Bishop);
    o.proxDist = 0;
    o.edgeDist = 1;
    Analysis r(Grid({{1, 1}, {1, 1}}), o);
    ASSERT_EQ(r.patch->rows(), 2);
    // Rook neighbours of the same class are no edge even across patches.
    EXPECT_EQ(r.P(1, "PERIM"), 4);
    EXPECT_NEAR(r.P(1, "SHAPE"), 1 / std::sqrt(2.0), kTol);
    EXPECT_EQ(r.P(1, "NEAR"), 0);
    EXPECT_EQ(r.P(1, "CORE"), 0);

    // The centre of a plus is a patch of its own without any edge side.
    Analysis plus(Grid({{2, 1, 2}, {1, 1, 1}, {2, 1, 2}}), o);
    EXPECT_EQ(plus.P(1, "PID"), 1);
    EXPECT_EQ(plus.P(2, "PERIM"), 0);  // the centre: second patch of class 1
    EXPECT_EQ(plus.P(2, "FRACT"), 1);
    EXPECT_EQ(plus.P(2, "EDGECON"), 0);
    EXPECT_NEAR(plus.P(2, "CORE"), 1e-4, 1e-12);
    EXPECT_EQ(plus.P(2, "NEAR"), 0);
}

// Landscape cells of classes 1 and 2, interior (999) and exterior (-999)
// background, border cells of classes 1, 2 and 3 (3 has no landscape cells).
const Rows kBorders = {{1, 1, 2, -1}, {1, 999, 2, -3}, {-999, -1, -2, -999}};

TEST(Frag, BackgroundAndBorderCells) {
    FragsOptions o = Options(10);
    o.bweight = 1;
    Analysis r(Grid(kBorders), o);
    const double ta = 0.05;
    EXPECT_NEAR(r.L("TA"), ta, kTol);
    EXPECT_EQ(r.P(1, "PERIM"), 80);  // 7 sides to the outside or background, 1 to class 2
    EXPECT_EQ(r.P(2, "PERIM"), 60);  // includes the side to its own border cell
    // Class 1: patch sides 1 + 7 bweight; border cells: 1 side to class 2, 1 to
    // interior background.
    EXPECT_NEAR(r.C(1, "TE"), (2 + 8) * 10, kTol);
    // Class 2: 3 true edges (one to a border cell of class 3), 2 background sides.
    EXPECT_NEAR(r.C(2, "TE"), (3 + 2) * 10, kTol);
    // Eb 13: 9 landscape sides on the boundary or to border and exterior cells,
    // 4 sides of the interior cell.
    EXPECT_NEAR(r.C(1, "LSI"), 0.25 * (13 + 1) / std::sqrt(5.0), kTol);
    // Class 2 touches class 1 once in the landscape and once through a border
    // cell of class 1; its side to class 3 has no adjacency counter.
    EXPECT_EQ(r.C(2, "IJI"), 0);  // two classes only
    // Landscape: 14 sides once each, 10 of them to the outside or background.
    EXPECT_NEAR(r.L("LSI"), 0.25 * 14 / std::sqrt(5.0), kTol);
    EXPECT_NEAR(r.L("TE"), (3 + 10) * 10, kTol);
    const double q = 0.48 * std::log(0.48) + 0.12 * std::log(0.12) +
                     0.4 * 2 / 3 * std::log(0.4 * 2 / 3) + 0.4 / 3 * std::log(0.4 / 3);
    EXPECT_NEAR(r.L("CONTAG"), (1 + q / (2 * std::log(2.0))) * 100, kTol);

    // The contrast of border-cell sides goes to the class of the border cell.
    o.hasWeight = true;
    o.weights = {{1, 2, 0.5}, {2, 3, 2}};
    Analysis w(Grid(kBorders), o);
    // Class 1: patch 0.5 + 7, border cells 0.5 + 1 (interior, bweight); 10 sides.
    EXPECT_NEAR(w.C(1, "TECI"), 9.0 / 10 * 100, kTol);
    // Class 2: 0.5 (class 1) + 0.5 (border of 1) + 2 (border of 3) + 2 background.
    EXPECT_NEAR(w.P(2, "EDGECON"), 5.0 / 6 * 100, kTol);
    // Landscape: 1|2 0.5, 2|border 1 0.5, 2|border 3 2, 10 background sides.
    EXPECT_NEAR(w.L("TECI"), 13.0 / 14 * 100, kTol);
}

TEST(Frag, InterspersionCountsBorderCellsOfKnownClasses) {
    // Class 1 meets class 2 twice and class 3 once through a border cell;
    // the border cell of class 9 (no landscape cells) counts as a true edge only.
    const Rows g = {{1, 2, 3}, {1, 2, -3}, {-9, 2, 3}};
    Analysis r(Grid(g), Options(1, NeighbourRule::Rook));
    // Class 1: e[2] = 2, e[3] = 0 from patches; a side to -9 makes Ec = 3.
    EXPECT_NEAR(r.C(1, "IJI"), -(2.0 / 3 * std::log(2.0 / 3)) / std::log(2.0) * 100, kTol);
    // Class 3: patch sides to class 2 (2) and its border cell -3 against class 2 (1):
    // e[2] = 3, Ec = 3.
    EXPECT_NEAR(r.C(3, "IJI"), 0, kTol);
    // Landscape pairs: {1,2} 2, {2,3} 2 plus {2, border 3} 1; the sides 1|-9 and
    // 2|-9 count in E_L only.
    const double e = 7;
    const double iji = -(2 / e * std::log(2 / e) + 3 / e * std::log(3 / e)) / std::log(3.0) * 100;
    EXPECT_NEAR(r.L("IJI"), iji, kTol);
}

TEST(Frag, BackgroundRegionsAreReclassified) {
    // Only interior background, reaching the grid edge: it becomes exterior, so
    // its sides leave the landscape boundary.
    Analysis r(Grid({{999, 1, 1}, {999, 1, 1}, {999, 1, 1}}), Options(1));
    EXPECT_NEAR(r.L("LSI"), 0.25 * 10 / std::sqrt(6.0), kTol);
    EXPECT_NEAR(r.C(1, "LSI"), 0.25 * 10 / std::sqrt(6.0), kTol);
    // Both kinds present: nothing changes, the interior column stays in the boundary.
    Analysis both(Grid({{999, 1, 1}, {999, 1, 1}, {999, 1, -999}}), Options(1));
    EXPECT_NEAR(both.L("LSI"), 0.25 * 15 / std::sqrt(5.0), kTol);
    // Only exterior background with an enclosed hole: the hole turns interior and
    // stays outside the landscape area.
    Analysis hole(Grid({{-999, -999, -999, -999, -999},
                   {-999, 1, 1, 1, -999},
                   {-999, 1, -999, 1, -999},
                   {-999, 1, 1, 1, -999},
                   {-999, -999, -999, -999, -999}}),
             Options(1));
    EXPECT_NEAR(hole.L("TA"), 8e-4, 1e-12);
    EXPECT_NEAR(hole.L("LSI"), 0.25 * 16 / std::sqrt(8.0), kTol);
}

TEST(Frag, CellCodes) {
    // Fractional values are truncated; -0.5 is class 0. With b = 0 zero cells are exterior.
    Analysis r(Grid({{1.2, 1.9, -0.5}, {2.5, 1.0, 2.99}}), Options(1));
    ASSERT_EQ(r.cls->rows(), 3);
    EXPECT_EQ(r.C(1, "TYPE"), 0);
    EXPECT_EQ(r.C(2, "TYPE"), 1);
    EXPECT_NEAR(r.C(2, "CA"), 3e-4, 1e-12);
    EXPECT_EQ(r.C(2, "NP"), 1);

    FragsOptions o = Options(1);
    o.background = 0;
    Analysis zero(Grid({{0, 1}, {1, 0}}), o);
    EXPECT_NEAR(zero.L("TA"), 2e-4, 1e-12);
    EXPECT_EQ(zero.L("NP"), 1);

    // Border codes of 777 and more are border cells like any other.
    Analysis big(Grid({{800, 800, -800}}), Options(1));
    EXPECT_NEAR(big.L("TA"), 2e-4, 1e-12);
    EXPECT_NEAR(big.C(1, "TE"), 0, kTol);  // only a side to its own border cell
}

TEST(Frag, SingleClassLandscape) {
    Analysis r(Grid({{5, 5, 9999}, {5, 9999, 5}}), Options(1, NeighbourRule::Rook));
    ASSERT_EQ(r.cls->rows(), 2);  // 9999 is a class: only 999 and -999 are background
    Analysis one(Grid({{5, 5, 5}, {5, 999, 5}}), Options(1, NeighbourRule::Rook));
    ASSERT_EQ(one.cls->rows(), 1);
    EXPECT_EQ(one.L("NP"), 1);
    for (const char* c : {"SHEI", "SIEI", "MSIEI", "IJI", "CONTAG", "CWED", "TECI", "SHDI"})
        EXPECT_EQ(one.L(c), 0) << c;
}

TEST(Frag, GridWithoutLandscapeIsAFault) {
    PatchAnalysis f;
    EXPECT_THROW(f.Run(Grid({{999, -999}, {-3, 999}}), Options(1)), Fault);
    PatchAnalysis g;
    EXPECT_THROW(g.Run(Grid({{1e10}}), Options(1)), Fault);
}

// ---------------------------------------------------------------- neighbour search

TEST(FragNear, MatchesBruteForce) {
    std::mt19937 gen(7);
    for (int trial = 0; trial < 20; ++trial) {
        const int32_t patches = 2 + int32_t(gen() % 30), side = 5 + int32_t(gen() % 60);
        std::vector<EdgePoint> points;
        for (int32_t p = 0; p < patches; ++p) {
            const int32_t r0 = int32_t(gen() % side), c0 = int32_t(gen() % side);
            const int n = 1 + int(gen() % 25);
            for (int i = 0; i < n; ++i)
                points.push_back({r0 + int32_t(gen() % 6), c0 + int32_t(gen() % 6), p});
        }
        const int64_t range = int64_t(gen() % 40) - 5;
        std::vector<int64_t> nearSq, expectNear(size_t(patches), kNoNeighbour);
        std::vector<std::vector<int64_t>> expectPair(size_t(patches),
                                                     std::vector<int64_t>(size_t(patches), kNoNeighbour));
        for (const EdgePoint& a : points)
            for (const EdgePoint& b : points) {
                if (a.patch == b.patch) continue;
                const int64_t g = GapSquared(a.row - b.row, a.col - b.col);
                auto& n = expectNear[size_t(a.patch)];
                n = std::min(n, g);
                auto& q = expectPair[size_t(a.patch)][size_t(b.patch)];
                q = std::min(q, g);
            }
        std::vector<std::vector<int64_t>> found(size_t(patches), std::vector<int64_t>(size_t(patches), -1));
        std::vector<EdgePoint> copy = points;
        FindPatchNeighbours(copy, patches, range, nearSq, [&](int32_t s, int32_t o, int64_t g) {
            EXPECT_EQ(found[size_t(s)][size_t(o)], -1) << "reported twice";
            found[size_t(s)][size_t(o)] = g;
        });
        for (int32_t s = 0; s < patches; ++s) {
            EXPECT_EQ(nearSq[size_t(s)], expectNear[size_t(s)]) << trial << " " << s;
            for (int32_t o = 0; o < patches; ++o) {
                const int64_t g = expectPair[size_t(s)][size_t(o)];
                const int64_t want = s != o && range >= 0 && g <= range ? g : -1;
                EXPECT_EQ(found[size_t(s)][size_t(o)], want) << trial << " " << s << " " << o;
            }
        }
    }
}

// NEAR and PROXIM of every patch of random maps against a search over all
// pairs of cells, for ranges the window search covers, ranges left to the tree,
// and a rare class whose nearest patches lie beyond the window; on grids whose
// rows fill a word of cells exactly, spill into the next word or hold one cell.
TEST(FragNear, PatchValuesMatchAllPairsOfCells) {
    std::mt19937 gen(11);
    const struct {
        int32_t rows, cols;
    } shapes[] = {{40, 50}, {30, 64}, {16, 129}, {300, 1}};
    for (const auto [rows, cols] : shapes) {
        for (const NeighbourRule rule : {NeighbourRule::Queen, NeighbourRule::Rook}) {
            for (const int32_t proxDist : {0, 10, 45, 200}) {
                SCOPED_TRACE(testing::Message() << rows << " x " << cols);
                Matrix g(rows, cols);
                for (int64_t i = 0; i < g.count(); ++i) {
                    const uint32_t x = gen() % 100;
                    g.SetByIndex(i, x < 3 ? 3 : 1 + x % 2);
                }
                FragsOptions o = Options(10, rule);
                o.proxDist = proxDist;
                o.wantIds = true;
                Analysis r(g, o);
                const auto ids = r.frag.IdTable();
                const int32_t patches = int32_t(r.frag.patches().size());
                std::vector<int64_t> nearSq(size_t(patches), kNoNeighbour);
                std::vector<std::vector<int64_t>> pairSq(size_t(patches), std::vector<int64_t>(size_t(patches), kNoNeighbour));
                for (int64_t i = 0; i < g.count(); ++i)
                    for (int64_t j = 0; j < g.count(); ++j) {
                        const int32_t p = int32_t(ids->GetByIndex(i)) - 1, q = int32_t(ids->GetByIndex(j)) - 1;
                        if (p == q || g.GetByIndex(i) != g.GetByIndex(j)) continue;
                        const int64_t gap = GapSquared(int32_t(i / cols - j / cols), int32_t(i % cols - j % cols));
                        nearSq[size_t(p)] = std::min(nearSq[size_t(p)], gap);
                        pairSq[size_t(p)][size_t(q)] = std::min(pairSq[size_t(p)][size_t(q)], gap);
                    }
                for (int32_t p = 0; p < patches; ++p) {
                    double proxim = 0;
                    for (int32_t q = 0; q < patches; ++q) {
                        const double d = 10 * std::sqrt(double(pairSq[size_t(p)][size_t(q)]));
                        if (pairSq[size_t(p)][size_t(q)] != kNoNeighbour && d > 0 && d <= proxDist)
                            proxim += r.P(q + 1, "AREA") * 10000 / (d * d);
                    }
                    const double near = nearSq[size_t(p)] == kNoNeighbour ? 0 : 10 * std::sqrt(double(nearSq[size_t(p)]));
                    EXPECT_NEAR(r.P(p + 1, "NEAR"), near, kTol) << proxDist << " patch " << p + 1;
                    EXPECT_NEAR(r.P(p + 1, "PROXIM"), proxim, kTol * (1 + proxim)) << proxDist << " patch " << p + 1;
                }
            }
        }
    }
}

TEST(FragNear, GapBetweenFacingSides) {
    EXPECT_EQ(GapSquared(0, 1), 0);
    EXPECT_EQ(GapSquared(1, 1), 0);
    EXPECT_EQ(GapSquared(0, -2), 1);
    EXPECT_EQ(GapSquared(-3, 4), 4 + 9);
}

}  // namespace
}  // namespace zarn
