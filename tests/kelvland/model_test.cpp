// model_test.cpp: the yearly steps of the engine on small landscapes.
#include <gtest/gtest.h>

#include <cfenv>
#include <memory>

#include "engine/model.h"

namespace zarn::kelvland {
namespace {

// A species that lives 20 years, matures at 5, and neither seeds nor spreads.
Species Plain() {
    Species sp;
    sp.name = "plain";
    sp.matureage = {5, 0};
    sp.agemax = {20, 0};
    sp.activeLife = {3, 0};
    sp.germ = {0, 0, 0};
    for (auto& stage : sp.survival) stage = {1, 1, 1};
    sp.l1 = 10;
    sp.l2 = 100;
    sp.l3 = 100;
    sp.kdisp = {2, 0};
    sp.fecund = {0, 0};
    // The stratum limits are derived from the strata and matureage, so the tests below call this
    // again after changing either of them.
    sp.ComputeStratumAgeLimits();
    return sp;
}

// The species list is moved in before ResetStatistics, so the reset sees the final list. The fixed
// default seed makes every random draw in a test repeat from run to run.
std::unique_ptr<Model> MakeModel(int32_t rows, int32_t cols, int32_t psize, std::vector<Species> species,
                                 uint32_t seed = 12345) {
    auto model = std::make_unique<Model>(rows, cols, psize);
    model->list.species = std::move(species);
    model->list.ResetStatistics();
    model->rng.set_state(seed);
    return model;
}

// Number of cells whose group of the species received seeds.
int CellsWithSeeds(Model& m, int species) {
    int n = 0;
    // A group shows seedInput 2 after seeds land in the year. PoolsAndRecruitment sets it back to
    // 0, so this count only means something between Spread and the pools.
    for (Cell& c : m.land.cells())
        if (const Group* g = c.FindGroup(species); g && g->seedInput == 2) ++n;
    return n;
}

// Each case sets the immature and mature strata and the maturation age, then checks the derived
// limits and the strata for ages 0, 5, 10 and 11. For example, with strata 1 to 3 and matureage
// 10, the limits {0, 5, 10, kNoLimit} put ages up to 5 in stratum 1, ages 6 to 10 in stratum 2 and
// older ages in 3. So ages 0, 5, 10 and 11 map to 1, 1, 2 and 3.
TEST(Species, StratumAgeLimits) {
    struct Case {
        uint8_t immature, mature;
        double matureage;
        std::array<int32_t, kStrata> limits;
        std::array<int, 4> strataOfAges0_5_10_11;
    };
    const Case cases[] = {
        {1, 1, 10, {0, 10, 0, 0, 0}, {1, 1, 1, 1}},
        {1, 3, 10, {0, 5, 10, kNoLimit, 0}, {1, 1, 2, 3}},
        {0, 4, 3, {0, 0, 0, 0, kNoLimit}, {0, 4, 4, 4}},  // 3 div 4 = 0: every age above 0 is at the top
        {2, 4, 11, {0, 0, 5, 10, kNoLimit}, {2, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Species sp = Plain();
        sp.immatureStratum = c.immature;
        sp.matureStratum = c.mature;
        sp.matureage.mean = c.matureage;
        sp.ComputeStratumAgeLimits();
        EXPECT_EQ(sp.stratumAgeLimit, c.limits) << int(c.immature) << "-" << int(c.mature);
        const int ages[4] = {0, 5, 10, 11};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(sp.StratumOfAge(ages[i]), c.strataOfAges0_5_10_11[size_t(i)]);
    }
}

TEST(Wind, WeightsFollowDirectionAndIntensity) {
    Landscape land(3, 3, 10);
    // Before SetWind, all eight direction weights are 1.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(land.windWeight(i), 1.0);
    land.SetWind(0, 3);  // toward the north, high
    EXPECT_EQ(land.windWeight(0), 7.0);
    // Index 4 is opposite index 0, and index 6 is opposite index 2. High wind gives 7 forward, 0.1
    // backward and 1.7 a quarter turn away. Low wind gives 1.5, 0.5, and 1.25 at the index
    // between.
    EXPECT_EQ(land.windWeight(4), 0.1);
    EXPECT_EQ(land.windWeight(2), 1.7);
    land.SetWind(2, 1);  // toward the east, low
    EXPECT_EQ(land.windWeight(2), 1.5);
    EXPECT_EQ(land.windWeight(6), 0.5);
    EXPECT_EQ(land.windWeight(1), 1.25);
}

TEST(Light, LevelsFromTheAbundanceAbove) {
    Species tall = Plain();
    tall.immatureStratum = tall.matureStratum = 3;
    // With matureage 0 and both strata at 3, every age counts fully in stratum 3.
    tall.matureage.mean = 0;
    tall.ComputeStratumAgeLimits();
    auto m = MakeModel(1, 1, 10, {tall});
    Cell& cell = m->land.cell(0, 0);
    // With no plants, every stratum has high light.
    EXPECT_EQ(m->ResourceLevels(cell), (StratumLevels{kHigh, kHigh, kHigh, kHigh, kHigh})) << "an empty cell";
    Group& g = m->GroupOf(cell, 0);
    g.maturationAge = 0;
    struct Case {
        int32_t perAge;  // seven ages of plants in stratum 3
        Resource below;
    };
    // The pairs bracket the two thresholds on the total above. 857142 x 7 = 5,999,994 keeps the
    // strata below high, while 857143 x 7 = 6,000,001 makes them medium. 1285714 x 7 = 8,999,998
    // stays medium, while 1285715 x 7 = 9,000,005 gives low.
    for (const Case& c : {Case{857142, kHigh}, Case{857143, kMedium}, Case{1285714, kMedium}, Case{1285715, kLow}}) {
        g.cohorts = {{0, 6, c.perAge}};
        const StratumLevels levels = m->ResourceLevels(cell);
        EXPECT_EQ(levels[4], kHigh);
        EXPECT_EQ(levels[3], kHigh) << "nothing above stratum 3";
        EXPECT_EQ(levels[2], c.below) << c.perAge * 7;
        EXPECT_EQ(levels[0], c.below);
    }
}

TEST(Light, ImmaturesCountByTheSizeFactor) {
    Species sp = Plain();
    sp.immatureStratum = sp.matureStratum = 2;
    sp.size = 2;  // factor 0.5
    auto m = MakeModel(1, 1, 10, {sp});
    Group& g = m->GroupOf(m->land.cell(0, 0), 0);
    g.maturationAge = 5;
    g.cohorts = {{3, 6, 3}};  // ages 3, 4 immature (3 x 2 x 0.5 = 3), 5, 6 mature (6)
    std::array<int64_t, kStrata> strata{};
    m->AddAbundance(g, strata);
    EXPECT_EQ(strata, (std::array<int64_t, kStrata>{0, 0, 9, 0, 0}));

    Species climber = Plain();
    climber.immatureStratum = 1;
    climber.matureStratum = 3;
    climber.matureage.mean = 10;
    climber.size = 1;  // 0.1 at stratum 1, 0.55 at 2, 1 at 3
    climber.ComputeStratumAgeLimits();
    auto m2 = MakeModel(1, 1, 10, {climber});
    Group& h = m2->GroupOf(m2->land.cell(0, 0), 0);
    h.cohorts = {{4, 12, 100}};  // ages 4,5 -> 1; 6..10 -> 2; 11,12 -> 3
    strata = {};
    m2->AddAbundance(h, strata);
    // In stratum 1, ages 4 and 5 give 2 x 100 x 0.1 = 20. In stratum 2, ages 6 to 10 give 5 x 100
    // x 0.55 = 275. In stratum 3, ages 11 and 12 give 2 x 100 = 200.
    EXPECT_EQ(strata, (std::array<int64_t, kStrata>{0, 20, 275, 200, 0}));
}

TEST(Survival, MaturesUnderDenseCanopyDie) {
    Species canopy = Plain();
    canopy.immatureStratum = canopy.matureStratum = 4;
    canopy.agemax = {50, 0};
    Species shrub = Plain();
    shrub.immatureStratum = shrub.matureStratum = 2;
    shrub.agemax = {50, 0};
    shrub.survival[kMatures] = {0, 1, 1};  // matures die at low resources
    auto m = MakeModel(1, 1, 10, {canopy, shrub});
    Cell& cell = m->land.cell(0, 0);
    Group& top = m->GroupOf(cell, 0);
    top.maturationAge = 0;
    top.cohorts = {{0, 9, 1000000}};  // 10,000,000 above the shrub after ageing
    Group& low = m->GroupOf(cell, 1);
    low.maturationAge = 3;
    low.cohorts = {{0, 10, 1}};
    // The year ages every cohort by one before survival, so the expected ranges shift by 1. The
    // shrub ages 3 and up are mature and die at low light under the canopy, which leaves ages 1
    // and 2. The canopy has nothing above it and keeps all its plants. Germ and fecund are 0, so
    // no new cohort appears.
    m->SimulateYear();
    EXPECT_EQ(cell.FindGroup(1)->cohorts, (CohortList{{1, 2, 1}}));
    EXPECT_EQ(cell.FindGroup(0)->cohorts, (CohortList{{1, 10, 1000000}}));
}

TEST(Recruitment, PoolsAndCounts) {
    Species sp = Plain();
    sp.germ = {2, 2, 4};
    sp.maxab = 3;
    auto m = MakeModel(1, 1, 10, {sp});
    Group& g = m->GroupOf(m->land.cell(0, 0), 0);
    g.lifespan = 20;
    g.seedInput = 2;
    m->PoolsAndRecruitment(g, kHigh - 1);  // germination 2 with fresh seeds: level 2
    // At level 2 the count is 10,000,000 divided by the group's lifespan of 20.
    EXPECT_EQ(g.cohorts, (CohortList{{0, 0, 10000000 / 20}}));
    EXPECT_EQ(g.active.state, 2);
    EXPECT_EQ(g.seedInput, 0);

    // Refilling the active pool at state 2 lets the next call show that germination 4 at high
    // resources empties it.
    g.active.Reset(2);
    m->PoolsAndRecruitment(g, kHigh);  // germination 4 empties the active pool
    EXPECT_EQ(g.active.state, 0);

    // Counts by recruitment level, with and without innate dormancy.
    Species dormant = sp;
    dormant.innateDormancy = true;
    dormant.activeLife = {7, 0};  // d = (7 - 1) div 3 + 1 = 3
    auto md = MakeModel(1, 1, 10, {dormant});
    Group& gd = md->GroupOf(md->land.cell(0, 0), 0);
    const int32_t x = 10000000;
    // For a dormant species the divisor is d + 1: with d = 3, level 3 gives x / 4, level 2 half of
    // that, and level 1 a tenth.
    EXPECT_EQ(md->RecruitmentCount(gd, 1), x / 4 / 10);
    EXPECT_EQ(md->RecruitmentCount(gd, 2), x / 4 / 2);
    EXPECT_EQ(md->RecruitmentCount(gd, 3), x / 4);
    // The count reads the species from the model's list on each call, so editing it there takes
    // effect at once. With d = 1, level 3 gives x / 2.
    md->list.species[0].activeLife = {0, 0};  // d = 1
    EXPECT_EQ(md->RecruitmentCount(gd, 3), x / 2);
    g.lifespan = 20;
    g.maturationAge = 5;
    // Without dormancy, level 1 is x / lifespan / 10. Level 3 divides by min(M + 1, A + 1) =
    // min(6, 4) = 4, with M = 5 and Plain's activeLife 3.
    EXPECT_EQ(m->RecruitmentCount(g, 1), x / 20 / 10);
    EXPECT_EQ(m->RecruitmentCount(g, 3), x / 4) << "min(M + 1, A + 1) with A = 3";
    EXPECT_EQ(m->RecruitmentCount(g, 0), 0);
}

TEST(Dispersal, SeedsLandByRounding) {
    // Rounds to the nearest index, so -1.2 gives 0, -1.6 gives -1 and 3.5 gives 4. Values far
    // below the grid give -1.
    EXPECT_EQ(LandingIndex(-1.2), 0);
    EXPECT_EQ(LandingIndex(-1.6), -1);
    EXPECT_EQ(LandingIndex(3.4), 3);
    EXPECT_EQ(LandingIndex(3.5), 4);
    EXPECT_EQ(LandingIndex(-1e300), -1);
}

// A group of mature plants in the middle of a landscape.
Group& Source(Model& m, int32_t row, int32_t col, int32_t oldest) {
    // maturationAge 1 makes every cohort from age 1 to oldest mature, with 10 plants at each age.
    Group& g = m.GroupOf(m.land.cell(row, col), 0);
    g.maturationAge = 1;
    g.cohorts = {{1, oldest, 10}};
    return g;
}

TEST(Dispersal, NoDispersalLevelsSendNoSeedsButGrowSideways) {
    Species sp = Plain();
    sp.fecund = {50, 0};
    sp.rgrowth = {2, 0};  // 2 m a year: at 5 years the plants cover a 10 m cell
    // With oldest 4, the sideways reach is 8 m, short of the 10 m cell, so no new group forms.
    // With oldest 5, it reaches 10 m and one neighbour gains a group marked as seeded, while the
    // source keeps seedInput 0.
    for (int32_t oldest : {4, 5}) {
        auto m = MakeModel(5, 5, 10, {sp});
        Source(*m, 2, 2, oldest);
        m->Spread(2, 2, 0);
        int groups = 0;
        for (const Cell& c : m->land.cells()) groups += int(c.groups.size());
        EXPECT_EQ(m->land.cell(2, 2).FindGroup(0)->seedInput, 0) << "not even its own cell";
        EXPECT_EQ(groups, oldest == 5 ? 2 : 1) << "oldest " << oldest;
        EXPECT_EQ(CellsWithSeeds(*m, 0), oldest == 5 ? 1 : 0);
    }
}

TEST(Dispersal, ZeroDistancesLandInTheOwnCell) {
    Species sp = Plain();
    sp.fecund = {20, 0};
    sp.sdisp = 3;
    // With all distances at zero, every seed lands at offset zero, in the source cell.
    sp.l1 = sp.l2 = sp.l3 = 0;
    auto m = MakeModel(3, 3, 10, {sp});
    Source(*m, 1, 1, 3);
    m->Spread(1, 1, 0);
    EXPECT_EQ(CellsWithSeeds(*m, 0), 1);
    EXPECT_EQ(m->land.cell(1, 1).FindGroup(0)->seedInput, 2);
}

TEST(Dispersal, WindBendsTheBearing) {
    Species sp = Plain();
    sp.fecund = {3000, 0};
    sp.sdisp = sp.mdisp = 3;
    sp.l1 = 10;
    sp.l2 = sp.l3 = 20;
    sp.kdisp = {0, 0};
    for (double wind : {1.0, 0.0}) {
        sp.wind = wind;
        // 1 m cells make the 41 x 41 grid wide enough to count east against west around the source
        // at 20, 20.
        auto m = MakeModel(41, 41, 1, {sp});
        m->land.SetWind(2, 3);  // high, toward the east
        Source(*m, 20, 20, 3);
        m->Spread(20, 20, 0);
        int east = 0, west = 0;
        for (int32_t r = 0; r < 41; ++r)
            for (int32_t c = 0; c < 41; ++c)
                if (m->land.cell(r, c).FindGroup(0)) (c > 20 ? east : c < 20 ? west : east) += c != 20;
        if (wind != 0) {
            EXPECT_GT(east, 5 * west) << "east " << east << " west " << west;
        } else {
            EXPECT_GT(east, west * 2 / 3);
            EXPECT_GT(west, east * 2 / 3);
        }
    }
}

TEST(Dispersal, StaticCellsTakeNoSeeds) {
    auto m = MakeModel(1, 2, 10, {Plain()});
    m->land.cell(0, 1).isStatic = true;
    // The generator state is recorded first so the test can prove the static cell made no random
    // draws.
    const uint32_t before = m->rng.state();
    m->SeedArrival(0, 1, 0);
    EXPECT_TRUE(m->land.cell(0, 1).groups.empty());
    EXPECT_EQ(m->rng.state(), before) << "no group, no draws";
    m->SeedArrival(0, 0, 0);
    // A cell that is not static gains a group for the species on arrival.
    EXPECT_EQ(m->land.cell(0, 0).groups.size(), 1u);
}

TEST(Dispersal, SeedsOfAYearReachEveryCellButStaticOnes) {
    // Thousands of seeds within a cell and a half of the source reach all nine cells.
    Species sp = Plain();
    sp.fecund = {2000, 0};
    sp.sdisp = 3;
    sp.l1 = sp.l2 = sp.l3 = 15;
    sp.germ = {3, 3, 3};
    auto m = MakeModel(3, 3, 10, {sp});
    Source(*m, 1, 1, 3);
    m->GroupOf(m->land.cell(1, 0), 0).cohorts = {{3, 3, 10}};  // a group before the seeds come
    m->GroupOf(m->land.cell(2, 1), 0).cohorts = {{3, 3, 10}};
    m->land.cell(2, 1).isStatic = true;  // holds a group, takes no seeds
    m->land.cell(0, 1).isStatic = true;  // holds nothing, gets no group
    // After one year, every cell that is not static holds an age 0 cohort. The static cell (2, 1)
    // only ages its group from 3 to 4, and the static empty cell (0, 1) stays empty. The group in
    // (1, 0) ends with its active pool at state 2.
    m->SimulateYear();
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            const Cell& cell = m->land.cell(r, c);
            const Group* g = m->land.cell(r, c).FindGroup(0);
            const bool recruited = g && !g->cohorts.empty() && g->cohorts.front().youngest == 0;
            EXPECT_EQ(recruited, !cell.isStatic) << r << "," << c;
            if (g) {
                EXPECT_EQ(g->seedInput, 0) << "the seeds of the year are taken by the pools";
            }
        }
    EXPECT_TRUE(m->land.cell(0, 1).groups.empty());
    EXPECT_EQ(m->land.cell(2, 1).FindGroup(0)->cohorts, (CohortList{{4, 4, 10}}));
    EXPECT_EQ(m->land.cell(1, 0).FindGroup(0)->active.state, 2);
}

TEST(Play, StatisticsOnUpdateYearsAndTheLastOne) {
    Species sp = Plain();
    auto m = MakeModel(2, 2, 10, {sp});
    m->PlacePlants(0, 0, 0, 2, 0, 3);
    m->nYears = 12;
    m->step = 5;
    m->SelectStatistics({true, true, false});
    std::vector<int32_t> progress;
    // The progress callback runs once for each of the 12 years.
    m->Play(false, [&](int32_t year, int32_t maximum, int32_t position) { progress.push_back(position); }, nullptr);
    const int32_t cols = m->statisticsColumns();
    // Rows are written in update years 5 and 10 and in the last year, 12. Each row holds
    // statisticsColumns values, and the first value is the year.
    ASSERT_EQ(m->statisticsRowCount(), 3);
    EXPECT_EQ(m->statisticsRows()[0], 5);
    EXPECT_EQ(m->statisticsRows()[size_t(cols)], 10);
    EXPECT_EQ(m->statisticsRows()[size_t(2 * cols)], 12);
    EXPECT_EQ(progress.size(), 12u);
    EXPECT_FALSE(m->running);
    // After Play returns, running is false and playYear is back at 0.
    EXPECT_EQ(m->playYear, 0);
    const std::vector<std::string> header = m->StatisticsHeader();
    EXPECT_EQ(header, (std::vector<std::string>{"t", "Plant", "Imm", "Mat", "MatHigh", "OnlySeed", "Seed", "Plant1",
                                                "Imm1", "Mat1", "MatHigh1", "OnlySeed1", "Seed1", "disturb"}));
}

TEST(Play, AStopEndsThePlayAtTheEndOfTheYear) {
    auto m = MakeModel(2, 2, 10, {Plain()});
    m->nYears = 10;
    int years = 0;
    // The stop callback is asked once per year and answers false on its third call, so the play
    // ends with year 3.
    m->Play(false, nullptr, [&] { return ++years < 3; });
    EXPECT_EQ(m->year, 3);
}

TEST(Play, AYearRaisesNoFloatingPointFault) {
    Species sp = Plain();
    sp.fecund = {30, 20};
    sp.sdisp = sp.mdisp = sp.ldisp = 2;
    sp.germ = {1, 2, 3};
    sp.rgrowth = {3, 50};
    // Zero l1 and l2 and a large spread in the growth and mast settings push the year through edge
    // cases that could divide by zero.
    sp.l2 = 0;  // no long-distance range at all
    sp.l1 = 0;
    sp.l3 = 50;
    sp.fecundmast = {100, 10};
    sp.mastInterval = {3, 30};
    sp.mastStart = sp.mastCounter = 2;
    Species dormant = Plain();
    dormant.innateDormancy = true;
    dormant.dormantLife = {10, 30};
    dormant.germ = {3, 3, 3};
    dormant.fecund = {10, 0};
    dormant.sdisp = 3;
    dormant.matureage = {0, 0};
    auto m = MakeModel(6, 6, 10, {sp, dormant});
    m->PlacePlants(2, 2, 0, 3, 0, 8);
    m->PlacePlants(3, 3, 1, 1, 0, 8);
    m->PlacePropagules(4, 4, 1, 3);
    m->nYears = 15;
    m->SelectStatistics({true, true, true});
    // Clearing the flags first makes the check after Play count only faults raised during the 15
    // years.
    std::feclearexcept(FE_ALL_EXCEPT);
    m->Play(false, nullptr, nullptr);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
    // step is left unset here, and 15 rows for 15 years means a row is written each year.
    EXPECT_EQ(m->statisticsRowCount(), 15);
}

}  // namespace
}  // namespace zarn::kelvland
