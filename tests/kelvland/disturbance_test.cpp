// disturbance_test.cpp: disturbances on small landscapes: when they happen,
// where they start, how each type spreads, what the responses leave of plants
// and pools, the fuel of a group, and the statistics columns they add.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <memory>

#include "engine/fire_spread.h"
#include "engine/model.h"
#include "engine/responses.h"

namespace zarn::kelvland {
namespace {

// A species of stratum 1 that matures at 2, lives 50 years and sends no seeds.
Species Shrub(std::string name = "shrub") {
    Species sp;
    sp.name = std::move(name);
    sp.matureage = {2, 0};
    sp.agemax = {50, 0};
    sp.activeLife = {3, 0};
    sp.immatureStratum = sp.matureStratum = 1;
    for (auto& stage : sp.survival) stage = {1, 1, 1};
    sp.l1 = 10;
    sp.l2 = sp.l3 = 100;
    sp.fecund = {0, 0};
    sp.fuel = 1.0;
    sp.ComputeStratumAgeLimits();
    return sp;
}

// A response with one range per (limit, kill, resprout, resprout age).
Response Ranges(std::initializer_list<AgeRange> ranges, uint8_t propkill = 4, uint8_t seedbroken = 0) {
    Response r;
    r.propkill = propkill;
    r.seedbroken = seedbroken;
    r.ranges = ranges;
    return r;
}

// A landscape of rows x cols with the species and one disturbance.
std::unique_ptr<Model> MakeModel(int32_t rows, int32_t cols, std::vector<Species> species, Disturbance d,
                                 uint32_t seed = 777) {
    auto m = std::make_unique<Model>(rows, cols, 10);
    m->list.species = std::move(species);
    m->list.ResetStatistics();
    m->disturbances.Add("fire", std::move(d));
    m->DeriveResponses();
    m->rng.set_state(seed);
    return m;
}

// Plants of ages 5..9, 1000 per age, of a species in a cell.
void Plant(Model& m, int32_t row, int32_t col, int species = 0, int32_t perAge = 1000) {
    Group& g = m.GroupOf(m.land.cell(row, col), species);
    g.maturationAge = 2;
    g.cohorts = {{5, 9, perAge}};
}

void PlantEverywhere(Model& m, int species = 0) {
    for (int32_t r = 0; r < m.land.rows(); ++r)
        for (int32_t c = 0; c < m.land.cols(); ++c) Plant(m, r, c, species);
}

Disturbance BurnAll() {
    Disturbance d;
    d.time = TimeType::Specified;
    d.years = {1};
    d.first = 1;
    d.propagation = PropagationType::All;
    return d;
}

// A disturbance from one initial point at (col, row), 0-based.
Disturbance FromPoint(int32_t col, int32_t row, PropagationType type, double value) {
    Disturbance d = BurnAll();
    d.space = SpaceType::Systematic;
    d.locations = {{col, row}};
    d.pointsMean = 1;
    d.propagation = type;
    d.value = value;
    return d;
}

std::vector<std::pair<int32_t, int32_t>> DisturbedCells(const Model& m) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t r = 0; r < m.land.rows(); ++r)
        for (int32_t c = 0; c < m.land.cols(); ++c)
            if (m.land.cell(r, c).disturbed) cells.emplace_back(r, c);
    return cells;
}

TEST(DisturbanceTime, TheFourTimeTypes) {
    struct Case {
        const char* what;
        TimeType type;
        double probability;
        int32_t mean;
        std::vector<double> years;
        int32_t first, last;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"syst every 10 from 5", TimeType::Systematic, 0, 10, {}, 5, -1, {5, 15, 25}},
        {"speci 3 and 8", TimeType::Specified, 0, 0, {3, 8}, 1, -1, {3, 8}},
        {"rand 1 from 2 to 4", TimeType::Random, 1, 0, {}, 2, 4, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        Disturbance d = BurnAll();
        d.time = c.type;
        d.probability = c.probability;
        d.meanInterval = c.mean;
        d.nextYear = std::max(c.first, 1);
        d.years = c.years;
        d.first = c.first;
        d.last = c.last;
        auto m = MakeModel(2, 2, {Shrub()}, d);
        std::vector<int32_t> years;
        for (int32_t y = 1; y <= 30; ++y) {
            PlantEverywhere(*m);
            m->year = y;
            const uint32_t before = m->rng.state();
            m->Disturb();
            if (m->disturbances.disturbedTotal > 0) {
                years.push_back(y);
                EXPECT_EQ(m->disturbances.disturbedTotal, 4) << c.what;
            } else if (c.type != TimeType::Random) {
                EXPECT_EQ(m->rng.state(), before) << c.what << ": a year without the disturbance draws nothing";
            }
        }
        EXPECT_EQ(years, c.expected) << c.what;
    }
}

TEST(DisturbanceTime, WeibullGrowsMoreLikelyWithTheYearsSinceTheLast) {
    Disturbance d = BurnAll();
    d.time = TimeType::Weibull;
    d.meanInterval = 10;
    d.first = 1;
    auto m = MakeModel(1, 1, {Shrub()}, d);
    std::vector<int32_t> gaps;
    int32_t last = 0;
    for (int32_t y = 1; y <= 4000; ++y) {
        Plant(*m, 0, 0);
        m->year = y;
        m->Disturb();
        if (m->disturbances.disturbedTotal == 0) continue;
        gaps.push_back(y - last);
        last = y;
    }
    // The chance of year k since the last is 1 - exp(-(k / 10)^2.3): the
    // intervals average sum over k of exp(-sum over j <= k of (j / 10)^2.3) = 6.43 years.
    double mean = 0;
    for (int32_t g : gaps) mean += g;
    mean /= double(gaps.size());
    EXPECT_NEAR(mean, 6.43, 0.5);
}

TEST(DisturbanceResponse, KillAllLeavesNoPlantsAndPoolsFollowPropkill) {
    Species killed = Shrub("killed");
    killed.responses[0] = Ranges({{kNoLimit, 4, 0, 0}}, 3);
    Species spared = Shrub("spared");
    spared.responses[0] = Ranges({{kNoLimit, 0, 0, 0}}, 0);
    auto m = MakeModel(1, 3, {killed, spared}, BurnAll());
    m->year = 1;
    Plant(*m, 0, 0, 0);
    Plant(*m, 0, 1, 0);
    Plant(*m, 0, 1, 1);
    Plant(*m, 0, 2, 1);
    m->land.cell(0, 0).FindGroup(0)->active.Reset(2);
    m->land.cell(0, 1).FindGroup(0)->active.Reset(1);
    m->Disturb();
    EXPECT_EQ(m->disturbances.disturbed[0], 2);
    EXPECT_EQ(m->land.cell(0, 0).FindGroup(0)->active.state, 1) << "propkill 3: state 2 drops to 1";
    EXPECT_TRUE(m->land.cell(0, 0).FindGroup(0)->cohorts.empty());
    EXPECT_EQ(m->land.cell(0, 1).FindGroup(0)->active.state, 1) << "propkill 3: state 1 stays";
    EXPECT_EQ(m->land.cell(0, 1).FindGroup(1)->cohorts, (CohortList{{5, 9, 1000}})) << "the spared species";
    const Cell& sparedOnly = m->land.cell(0, 2);
    EXPECT_FALSE(sparedOnly.disturbed) << "only unaffected plants: never burnable";
    EXPECT_EQ(sparedOnly.timesDisturbed, 0);
    const Cell& burnt = m->land.cell(0, 0);
    EXPECT_TRUE(burnt.disturbed);
    EXPECT_EQ(burnt.lastDisturbance, 1);
    EXPECT_EQ(burnt.timesDisturbed, 1);
    EXPECT_EQ(burnt.affectedStrata, kUpperStrata);
}

TEST(DisturbanceResponse, PoolTables) {
    struct Case {
        uint8_t propkill, seedbroken;
        bool dormancy;
        uint8_t active, dormant;                   // before
        uint8_t activeAfter, dormantAfter;
    };
    const Case cases[] = {
        {3, 0, false, 2, 0, 1, 0}, {3, 0, false, 1, 0, 1, 0}, {4, 0, false, 2, 0, 0, 0}, {4, 0, false, 1, 0, 0, 0},
        {0, 0, false, 2, 0, 2, 0},
        // dormant pools: what survives propkill, then activation by seedbroken
        {0, 2, true, 0, 2, 2, 2}, {0, 1, true, 0, 2, 0, 2}, {0, 4, true, 0, 2, 2, 0}, {3, 1, true, 0, 2, 1, 1},
    };
    for (const Case& c : cases) {
        Species sp = Shrub();
        sp.innateDormancy = c.dormancy;
        Group g;
        g.active.Reset(c.active);
        g.dormant.Reset(c.dormant);
        RespondAll(g, sp, Ranges({{kNoLimit, 4, 0, 0}}, c.propkill, c.seedbroken));
        EXPECT_EQ(g.active.state, c.activeAfter) << int(c.propkill) << "/" << int(c.seedbroken);
        EXPECT_EQ(g.dormant.state, c.dormantAfter) << int(c.propkill) << "/" << int(c.seedbroken);
    }
}

TEST(DisturbanceResponse, RangesSplitRecordsAndResproutAtTheirAge) {
    Species sp = Shrub();
    Group g;
    g.cohorts = {{0, 9, 100}};
    // ages < 5: half killed, a tenth resprouts at age 1; older: all resprout at 2
    RespondAll(g, sp, Ranges({{5, 2, 1, 1}, {kNoLimit, 0, 4, 2}}));
    // 5 ages x 100 x 0.1 = 50 resprouts at age 1; 5 x 100 = 500 at age 2
    EXPECT_EQ(g.cohorts, (CohortList{{0, 0, 10}, {1, 1, 60}, {2, 2, 510}, {3, 4, 10}}));

    // Only the plants of the strata burning: ages up to 5 are in stratum 1, older in 2.
    Species tall = Shrub();
    tall.immatureStratum = 1;
    tall.matureStratum = 2;
    tall.matureage = {5, 0};
    tall.ComputeStratumAgeLimits();
    Group h;
    h.cohorts = {{3, 8, 100}};
    RespondInStrata(h, tall, Ranges({{kNoLimit, 4, 0, 0}}), uint8_t(1 << 2));
    EXPECT_EQ(h.cohorts, (CohortList{{3, 5, 100}})) << "the ages of stratum 2 burn";
    // An age equal to a limit belongs to that range here.
    Group k;
    k.cohorts = {{3, 8, 100}};
    RespondInStrata(k, tall, Ranges({{4, 4, 0, 0}, {kNoLimit, 0, 0, 0}}), uint8_t(1 << 1 | 1 << 2));
    EXPECT_EQ(k.cohorts, (CohortList{{5, 8, 100}}));
}

TEST(DisturbanceResponse, DerivedForTheStrataReached) {
    Species sp = Shrub();
    sp.immatureStratum = 1;
    sp.matureStratum = 3;
    sp.matureage = {10, 0};  // stratum age limits 5, 10, all
    sp.ComputeStratumAgeLimits();
    const Response source = Ranges({{5, 1, 1, 0}, {10, 2, 2, 1}, {kNoLimit, 4, 0, 0}});
    struct Case {
        uint8_t reached;
        std::vector<std::array<int32_t, 3>> ranges;  // limit, kill, resprout
    };
    const Case cases[] = {
        {0x3F, {{5, 1, 1}, {10, 2, 2}, {kNoLimit, 4, 0}}},
        {0x06, {{5, 1, 1}, {10, 2, 2}, {10, 4, 0}, {kNoLimit, 0, 0}}},  // surface: strata 1 and 2
        {0x08, {{5, 0, 0}, {5, 2, 2}, {10, 0, 0}, {kNoLimit, 4, 0}}},   // crown only
    };
    for (const Case& c : cases) {
        const Response r = DeriveResponse(sp, source, c.reached, "fire");
        std::vector<std::array<int32_t, 3>> got;
        for (const AgeRange& a : r.ranges) got.push_back({a.upperAge, a.kill, a.resprout});
        EXPECT_EQ(got, c.ranges) << int(c.reached);
        EXPECT_EQ(r.name, "fire");
    }
    // Without a generic response, a species dies entirely.
    Species bare = Shrub();
    bare.responses = {Response{}};
    auto m = MakeModel(1, 1, {bare}, BurnAll());
    ASSERT_EQ(m->list.species[0].responsePerDisturbance.size(), 1u);
    const Response& kill = m->list.species[0].responsePerDisturbance[0];
    EXPECT_EQ(kill.propkill, 4);
    ASSERT_EQ(kill.ranges.size(), 1u);
    EXPECT_EQ(kill.ranges[0].upperAge, kNoLimit);
    EXPECT_EQ(kill.ranges[0].kill, 4);
    // A response named after the disturbance comes before the generic one.
    Species named = Shrub();
    named.responses = {Ranges({{kNoLimit, 4, 0, 0}}), Ranges({{kNoLimit, 1, 0, 0}})};
    named.responses[1].name = "fire";
    auto m2 = MakeModel(1, 1, {named}, BurnAll());
    EXPECT_EQ(m2->list.species[0].responsePerDisturbance[0].ranges[0].kill, 1);
}

TEST(DisturbanceSpace, RadiusOneInACornerBurnsTwoByTwo) {
    auto m = MakeModel(5, 5, {Shrub()}, FromPoint(0, 0, PropagationType::Radius, 1));
    PlantEverywhere(*m);
    m->year = 1;
    m->Disturb();
    EXPECT_EQ(DisturbedCells(*m), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
}

TEST(DisturbanceSpace, AroundMovesAPointToTheNearestBurnableCell) {
    for (bool around : {true, false}) {
        Disturbance d = FromPoint(0, 0, PropagationType::Probability, 0);
        d.around = around;
        d.tries = 4;
        auto m = MakeModel(5, 5, {Shrub()}, d);
        Plant(*m, 3, 3);
        Plant(*m, 4, 4);
        m->year = 1;
        m->Disturb();
        const auto expected = around ? std::vector<std::pair<int32_t, int32_t>>{{3, 3}}
                                     : std::vector<std::pair<int32_t, int32_t>>{};
        EXPECT_EQ(DisturbedCells(*m), expected) << "around " << around;
    }
    // Two cells at the same distance: one of them, by a single draw.
    auto m = MakeModel(5, 5, {Shrub()}, FromPoint(2, 2, PropagationType::Probability, 0));
    Plant(*m, 0, 2);
    Plant(*m, 4, 2);
    m->year = 1;
    m->Disturb();
    EXPECT_EQ(DisturbedCells(*m).size(), 1u);
}

TEST(DisturbanceSpread, ScopesAndMapsLimitWhatBurns) {
    // pscope: zero cells never burn
    Disturbance d = BurnAll();
    d.propagationScope = CellMap{2, 2, {1, 0, 0, 1}};
    auto m = MakeModel(2, 3, {Shrub()}, d);
    PlantEverywhere(*m);
    m->year = 1;
    m->Disturb();
    EXPECT_EQ(DisturbedCells(*m), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 2}, {1, 1}, {1, 2}}))
        << "outside the scope's extent every cell may burn";

    // matrix: the maps in turn; a turn without a usable map burns nothing and says so once
    Disturbance maps = BurnAll();
    maps.time = TimeType::Random;
    maps.probability = 1;
    maps.propagation = PropagationType::Matrix;
    maps.maps = {CellMap{1, 2, {1, 0}}, std::nullopt};
    maps.currentMap = 2;
    auto mm = MakeModel(1, 2, {Shrub()}, maps);
    std::vector<std::string> notices;
    mm->notice = [&](const std::string& text) { notices.push_back(text); };
    std::vector<int32_t> burnt;
    for (int32_t y = 1; y <= 4; ++y) {
        PlantEverywhere(*mm);
        mm->year = y;
        mm->Disturb();
        burnt.push_back(mm->disturbances.disturbedTotal);
    }
    EXPECT_EQ(burnt, (std::vector<int32_t>{1, 0, 1, 0}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("fire"), std::string::npos);
}

TEST(DisturbanceSpread, HierarchyEndsWhateverItsLevels) {
    const double nan = std::nan("");
    const std::vector<std::vector<std::array<double, 3>>> hierarchies = {
        {{2, 2, 1}, {2, 2, 1}},
        {{0.5, -3, 1}, {nan, 1, 1}},
        {{1e300, 1e300, 1}, {1e9, 7, 1}},
        std::vector<std::array<double, 3>>(60, {3, 3, 1}),
    };
    for (const auto& h : hierarchies) {
        Disturbance d = BurnAll();
        d.propagation = PropagationType::Hierarchy;
        d.hierarchy = h;
        auto m = MakeModel(4, 5, {Shrub()}, d);
        PlantEverywhere(*m);
        m->year = 1;
        m->Disturb();
        EXPECT_EQ(m->disturbances.disturbedTotal, 20) << "levels " << h.size() << " with g = 1 burn every cell";
    }
    // With g = 0 at the first level nothing is kept.
    Disturbance none = BurnAll();
    none.propagation = PropagationType::Hierarchy;
    none.hierarchy = {{2, 2, 0}, {2, 2, 1}};
    auto m = MakeModel(4, 4, {Shrub()}, none);
    PlantEverywhere(*m);
    m->year = 1;
    m->Disturb();
    EXPECT_EQ(m->disturbances.disturbedTotal, 0);
}

// A fuel fire from the centre of a 3 x 3 landscape whose only other plants
// grow north and south of it, so each of those is reached from the centre alone.
int NorthIgnitions(int wind, int trials, double& chance) {
    int north = 0;
    for (int t = 0; t < trials; ++t) {
        auto m = MakeModel(3, 3, {Shrub()}, FromPoint(1, 1, PropagationType::Fuel, 100), 1000u + uint32_t(t));
        m->land.SetWind(0, wind);  // toward the north
        Plant(*m, 1, 1);
        for (int32_t row : {0, 2}) m->GroupOf(m->land.cell(row, 1), 0).cohorts = {{5, 5, 254}};
        chance = IgnitionChance(m->fire, m->CellFuel(m->land.cell(0, 1), 0)[1], 1, 1.0, m->land.windWeight(0));
        m->year = 1;
        m->Disturb();
        north += m->land.cell(0, 1).disturbed;
    }
    return north;
}

TEST(DisturbanceSpread, FuelFireFeelsTheWind) {
    constexpr int kTrials = 4000;
    double calm = 0, windy = 0;
    const int still = NorthIgnitions(0, kTrials, calm);
    const int blown = NorthIgnitions(3, kTrials, windy);
    // fuel 254 in stratum 1: q = 0.05 ln 254 - 0.2 = 0.0769, times 1.3 = 0.1
    EXPECT_NEAR(calm, 0.1, 0.001);
    EXPECT_DOUBLE_EQ(windy, 7 * calm);
    EXPECT_NEAR(double(still) / kTrials, calm, 0.015);
    EXPECT_NEAR(double(blown) / kTrials, windy, 0.025);
    EXPECT_NEAR(double(blown) / still, 7.0, 1.0);
}

TEST(DisturbanceSpread, SlopeSpeedsUphillAndSlowsDownhill) {
    EXPECT_EQ(SlopeFactor(5, 5, 10), 1.0);
    EXPECT_NEAR(SlopeFactor(0, 10, 10), std::exp(3.533), 1e-9);
    // down a 45 degree slope: theta = pi / 4
    const double theta = std::atan(1.0);
    EXPECT_NEAR(SlopeFactor(10, 0, 10), (theta * theta * 2.458821956 + 1 - theta * 1.890760724) / std::sqrt(2.0),
                1e-12);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_GT(SlopeFactor(0, 1e200, 1), 1e300);
    EXPECT_GT(SlopeFactor(0, 1e6, 1), 1e300);
    EXPECT_LT(SlopeFactor(1e200, 0, 1), 1.0);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

TEST(DisturbanceSpread, FireClimbsAndDropsBetweenStrata) {
    // q = 1 for any fuel: a climb or drop happens when its factor is at least 1.
    FireCoefficients fire;
    fire.logSlope = 0;
    fire.logIntercept = 1;
    struct Case {
        const char* what;
        double upward, downward;
        StrataFuel fuel;
        uint8_t marked, expected;
    };
    const Case cases[] = {
        {"climbs while the strata above hold fuel", 1, 0, {0, 100, 100, 0, 100}, 1 << 1, 1 << 1 | 1 << 2},
        {"does not climb", 0, 0, {0, 100, 100, 100, 100}, 1 << 1, 1 << 1},
        {"drops one stratum per marked stratum, upward in order", 0, 1, {0, 100, 100, 100, 0}, 1 << 3,
         1 << 2 | 1 << 3},
        {"drops to nothing without fuel", 0, 1, {0, 100, 0, 0, 100}, 1 << 4, 1 << 4},
    };
    for (const Case& c : cases) {
        fire.upward = c.upward;
        fire.downward = c.downward;
        Random rng(3);
        uint8_t marked = c.marked;
        SpreadUpward(fire, rng, c.fuel, LowestFuelledStratum(c.fuel), marked);
        SpreadDownward(fire, rng, c.fuel, marked);
        EXPECT_EQ(int(marked), int(c.expected)) << c.what;
    }
}

TEST(DisturbanceSpread, FuelFireCrossesTheLandscapeWithinItsShare) {
    // Coefficients that make every ignition certain: the fire reaches every
    // cell, or stops once its share of the cells has burnt.
    for (double share : {100.0, 10.0}) {
        auto m = MakeModel(40, 40, {Shrub()}, FromPoint(20, 20, PropagationType::Fuel, share));
        m->fire.logSlope = 0;
        m->fire.logIntercept = 10;
        PlantEverywhere(*m);
        m->year = 1;
        m->Disturb();
        const int32_t budget = int32_t(1600 * share / 100 + 0.5);
        EXPECT_GE(m->disturbances.disturbed[0], std::min(budget, 1600)) << share;
        EXPECT_LE(m->disturbances.disturbed[0], budget + 1) << share;
        EXPECT_EQ(m->disturbances.strataReached[0][0], m->disturbances.disturbed[0]) << "every cell burns stratum 1";
        EXPECT_EQ(m->disturbances.strataReached[0][1], 0);
    }
}

TEST(DisturbanceFuel, CrownShareSpreadsFuelDownTheStrata) {
    Species sp = Shrub();
    sp.immatureStratum = 1;
    sp.matureStratum = 2;
    sp.matureage = {10, 0};  // ages up to 10 in stratum 1, older in 2
    sp.size = 4;             // factor 1
    sp.ComputeStratumAgeLimits();
    const std::array<int32_t, kStrata> heights{0, 10, 20, 30, 40};
    const Response kill = Ranges({{kNoLimit, 4, 0, 0}});
    Group g;
    g.cohorts = {{0, 19, 100}};  // 1100 plants in stratum 1, 900 in 2
    struct Case {
        double canopy;
        std::array<int64_t, kStrata> fuel;
    };
    // canopy 1: stratum 2 spans the whole height 0..20, half of it in stratum 1
    // canopy 0.5: its crown is the upper half, all in stratum 2
    for (const Case& c : {Case{1.0, {0, 1550, 450, 0, 0}}, Case{0.5, {0, 1100, 900, 0, 0}}}) {
        sp.canopy = c.canopy;
        EXPECT_EQ(GroupFuel(g, sp, kill, heights, 4.0), c.fuel) << c.canopy;
    }
    // The species' fuel fraction to the fourth power; spared plants carry no fuel.
    sp.fuel = 0.5;
    sp.canopy = 0.5;
    EXPECT_EQ(GroupFuel(g, sp, kill, heights, 4.0), (std::array<int64_t, kStrata>{0, 68, 56, 0, 0}));
    sp.fuel = 1.0;
    EXPECT_EQ(GroupFuel(g, sp, Ranges({{kNoLimit, 2, 0, 0}}), heights, 4.0),
              (std::array<int64_t, kStrata>{0, 550, 450, 0, 0}));
    // Immature and mature strata equal: the young count by the size factor.
    Species low = Shrub();
    low.size = 2;  // 0.5
    Group y;
    y.cohorts = {{0, 3, 100}};  // ages 0..2 young (300 -> 150), age 3 in full
    EXPECT_EQ(GroupFuel(y, low, kill, heights, 4.0), (std::array<int64_t, kStrata>{0, 250, 0, 0, 0}));
}

TEST(DisturbanceStatistics, ColumnsAndCountsOfTheYear) {
    Disturbance d = BurnAll();
    d.time = TimeType::Systematic;
    d.first = 2;
    d.meanInterval = 3;
    d.nextYear = 2;
    auto m = MakeModel(2, 2, {Shrub()}, d);
    PlantEverywhere(*m);
    m->nYears = 3;
    m->step = 10;
    m->SelectStatistics({true, false, true});
    m->Play(false, nullptr, nullptr);
    EXPECT_EQ(m->StatisticsHeader(), (std::vector<std::string>{"t", "Plant", "Imm", "Mat", "MatHigh", "OnlySeed",
                                                               "Seed", "disturb", "fire", "fire_str1", "fire_str2",
                                                               "fire_str3", "fire_str4"}));
    // rows for the disturbed year 2 and the last year 3
    ASSERT_EQ(m->statisticsRowCount(), 2);
    const std::vector<double> year2(m->statisticsRows().begin(), m->statisticsRows().begin() + 13);
    EXPECT_EQ(year2, (std::vector<double>{2, 0, 0, 0, 0, 0, 0, 4, 4, 0, 0, 0, 0}));
}

TEST(DisturbanceStep, NoDisturbanceDrawsNothing) {
    auto m = std::make_unique<Model>(3, 3, 10);
    m->list.species = {Shrub()};
    m->list.ResetStatistics();
    Plant(*m, 1, 1);
    m->rng.set_state(5);
    m->year = 1;
    m->Disturb();
    EXPECT_EQ(m->rng.state(), 5u);
    EXPECT_EQ(m->disturbances.disturbedTotal, 0);
}

}  // namespace
}  // namespace zarn::kelvland
