// fire_test.cpp: the disturbances of the Tamur engine: the years they occur,
// where their fires start, how each propagation type spreads, and what fire
// leaves in a cell.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/landscape.h"
#include "fixtures.h"

namespace zarn::tamur {
namespace {

using CellSet = std::set<std::pair<int32_t, int32_t>>;

// A landscape of mature plants of one species (fuel 0 unless given).
std::unique_ptr<Landscape> Forest(int32_t nc, int32_t nr, int wd = 0, int wi = 0, int fuel = 0) {
    // wd and wi go straight to the Landscape constructor, and seed 777 fixes every draw of the
    // landscape.
    auto l = std::make_unique<Landscape>(nc, nr, 10, 100, 0, wd, wi);
    Species s = Plain("a");
    s.fuel = uint8_t(fuel);
    l->AddSpecies(s);
    l->rng.set_state(777);
    for (int32_t x = 0; x < nc; ++x)
        for (int32_t y = 0; y < nr; ++y) l->SetPlant(x, y, 1, 10);
    return l;
}

// A disturbance that occurs every year from year 0.
Disturbance Every(Propagation p, double value = 0) {
    // Random time with probability 1 and first year 0 makes the disturbance occur in every year it
    // is asked about.
    Disturbance d;
    d.timeType = TimeType::Random;
    d.probability = 1;
    d.first = 0;
    d.propagation = p;
    d.propagationValue = value;
    return d;
}

// A Systematic space type takes one start per given location, so starts equals the list's length.
Disturbance StartingAt(Propagation p, double value, std::initializer_list<std::array<double, 2>> at) {
    Disturbance d = Every(p, value);
    d.spaceType = SpaceType::Systematic;
    d.locations = at;
    d.starts = int32_t(at.size());
    return d;
}

CellSet Burnt(const Landscape& l) {
    CellSet burnt;
    for (int32_t x = 0; x < l.nc(); ++x)
        for (int32_t y = 0; y < l.nr(); ++y)
            if (l.cell(x, y).status == Status::Burnt) burnt.insert({x, y});
    return burnt;
}

// One fire of the disturbance in the landscape's current state.
CellSet Fire(Landscape& l, Disturbance& d, int32_t year = 1) {
    // burntThisYear is reset so it counts only this fire. The comparison with Burnt holds only
    // when no earlier fire left Burnt cells, so callers replant or use a fresh landscape between
    // fires.
    l.year = year;
    l.burntThisYear = 0;
    l.DisturbanceYear(d);
    EXPECT_EQ(size_t(l.burntThisYear), Burnt(l).size());
    return Burnt(l);
}

// The landscape is replanted before each year so every year's fire can be seen. counter is started
// at the first year, as a run would leave it.
TEST(TamurFireTime, EachTimeTypeChoosesItsYears) {
    struct Case {
        const char* what;
        TimeType type;
        double probability;
        int32_t period, first;
        std::vector<int32_t> years;
    };
    const Case cases[] = {
        {"rand with first 10", TimeType::Random, 1, 0, 10, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"rand never", TimeType::Random, 0, 0, 0, {}},
        {"syst every 20 from 5", TimeType::Systematic, 0, 20, 5, {5}},
    };
    for (const Case& c : cases) {
        auto l = Forest(3, 3);
        Disturbance d = Every(Propagation::All);
        d.timeType = c.type;
        d.probability = c.probability;
        d.period = c.period;
        d.first = c.first;
        d.counter = c.first;
        std::vector<int32_t> years;
        const int32_t last = c.type == TimeType::Systematic ? 50 : 20;
        for (int32_t year = 1; year <= last; ++year) {
            for (int32_t x = 0; x < 3; ++x)
                for (int32_t y = 0; y < 3; ++y) l->SetPlant(x, y, 1, 10);
            if (!Fire(*l, d, year).empty()) years.push_back(year);
        }
        std::vector<int32_t> expected = c.years;
        // The Systematic case takes its years from here: period 20 from year 5 gives 5, 25 and 45
        // within 50 years.
        if (c.type == TimeType::Systematic) expected = {5, 25, 45};
        EXPECT_EQ(years, expected) << c.what;
    }
}

// On a scale of 1 000 000 years the chance stays near nil for five years. On a scale of 1, after
// six years a fire is certain and burns all four plants.
TEST(TamurFireTime, AWeibullChanceGrowsWithTheYearsSinceTheLastFire) {
    auto l = Forest(2, 2);
    Disturbance d = Every(Propagation::All);
    d.timeType = TimeType::Weibull;
    d.first = 1;
    d.period = 1000000;  // hardly ever at first
    for (int32_t year = 1; year <= 5; ++year) EXPECT_TRUE(Fire(*l, d, year).empty());
    EXPECT_EQ(d.counter, 6);  // one more year since the start with each year without fire
    d.period = 1;             // after 6 years on a scale of one year it is certain
    EXPECT_EQ(Fire(*l, d, 6).size(), 4u);
    EXPECT_EQ(d.counter, 1);
}

// Burning ages the plant from 10 to 11 and the seedling from 4 to 5, and drops the cohort of the
// species that is no recruiter. The plant and the cell each count one fire.
TEST(TamurFire, ABurntCellKeepsRecruiterSeedsAndAMatureRecruiterLeavesFiveCohorts) {
    Species recruiter = Plain("r"), other = Plain("o");
    recruiter.recruiter = 2;
    auto l = Land(1, 1, {recruiter, other});
    l->SetPlant(0, 0, 1, 10);
    Cell& c = l->cell(0, 0);
    l->AddSeedCohort(c, 2);
    l->AddSeedCohort(c, 1);
    l->ForEachCohort(c, [](SeedCohort& k) { k.age = 3; });
    c.seedlingSpecies = 2;
    c.seedlingAge = 4;
    l->burntThisYear = 0;
    l->BurnCell(0, 0);
    std::vector<std::pair<int, int>> bank;
    l->ForEachCohort(c, [&](const SeedCohort& k) { bank.push_back({k.species, k.age}); });
    // The recruiter's cohort aged to 4, then the fire's five cohorts: four
    // new ones, and the fifth renews the oldest.
    EXPECT_EQ(bank, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}));
    EXPECT_EQ(c.status, Status::Burnt);
    EXPECT_EQ(c.species, 1);
    EXPECT_EQ(c.age, 11);
    EXPECT_EQ(c.seedlingAge, 5);
    EXPECT_EQ(c.plantFires, 1);
    EXPECT_EQ(c.cellFires, 1);
    EXPECT_EQ(l->burntThisYear, 1);
}

// With fuel 5, the pine draws one less at age 3 and one more at 5 while immature, and one less at
// 11 and the plain fuel at 12 once mature. The shrub draws its fuel when mature and one less when
// young at 3.
TEST(TamurFire, FuelFollowsLifeFormAndAge) {
    Species pine = Plain("p", 1, 3), shrub = Plain("s");
    pine.fuel = shrub.fuel = 5;
    pine.matureAge = 9;
    pine.DeriveAgeThirds();  // 3, 6, 12
    auto l = Land(1, 1, {pine, shrub});
    EXPECT_EQ(l->FuelDraw(pine, 3, false), 4);
    EXPECT_EQ(l->FuelDraw(pine, 5, false), 6);
    EXPECT_EQ(l->FuelDraw(pine, 11, true), 4);
    EXPECT_EQ(l->FuelDraw(pine, 12, true), 5);
    EXPECT_EQ(l->FuelDraw(shrub, 9, true), 5);
    EXPECT_EQ(l->FuelDraw(shrub, 3, false), 4);
    pine.fuel = 9;
    EXPECT_EQ(l->FuelDraw(pine, 5, false), 9);  // 10 is cut to 9
    shrub.fuel = 0;
    EXPECT_EQ(l->FuelDraw(shrub, 3, false), 0);  // -1 is cut to 0
}

// With fuel 0 only the wind spreads a fire: towards the wind's direction and
// its two neighbouring directions, never back.
TEST(TamurFireSpread, WithoutFuelOnlyTheWindCarriesAFire) {
    // For each of the eight wind directions, ten seeds are tried. Every burnt cell except the
    // start must lie ahead of the wind, with a positive dot product between its offset and the
    // direction's step. Over the ten seeds some cell beyond the start must burn.
    for (int wd = 0; wd < 8; ++wd) {
        size_t spread = 0;
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            auto l = Forest(9, 9, wd, 3);
            l->rng.set_state(seed);
            Disturbance d = StartingAt(Propagation::Fuel, 0, {{4, 4}});
            const CellSet burnt = Fire(*l, d);
            ASSERT_TRUE(burnt.count({4, 4}));
            for (const auto& [x, y] : burnt) {
                if (x == 4 && y == 4) continue;
                EXPECT_GT((x - 4) * kNeighbourDx[wd] + (y - 4) * kNeighbourDy[wd], 0) << wd << ": " << x << "," << y;
            }
            spread += burnt.size() - 1;
        }
        EXPECT_GT(spread, 0u) << wd;
    }
    // With intensity 0 and fuel 0, nothing carries the fire past its start.
    auto calm = Forest(9, 9, 0, 0);
    Disturbance d = StartingAt(Propagation::Fuel, 0, {{4, 4}});
    EXPECT_EQ(Fire(*calm, d), (CellSet{{4, 4}}));
}

TEST(TamurFireSpread, AFireCrossingTheLandscapeBurnsEachPlantOnceAndStopsAtBareGround) {
    // Probability 1 from (250,7) burns every plant it can reach. Column 100 is Static, so exactly
    // columns 101 to 299 burn: 199·200 cells.
    auto l = Forest(300, 200);
    for (int32_t y = 0; y < 200; ++y) l->SetPlant(100, y, -1, 0);  // a wall of static cells
    Disturbance d = StartingAt(Propagation::Probability, 1, {{250, 7}});
    const CellSet burnt = Fire(*l, d);
    EXPECT_EQ(burnt.size(), 199u * 200u);
    EXPECT_EQ(burnt.begin()->first, 101);
}

// Propagation probability 0 means at most the start cell burns. Over 20 seeds, the union of burnt
// cells shows which nearest plants a start may move to, with ties left to the draws.
TEST(TamurFireStart, AStartOnBareGroundMovesToTheNearestPlantWhenAllowed) {
    struct Case {
        const char* what;
        std::array<double, 2> start;
        CellSet plants;
        bool around;
        CellSet possible;  // the cells that may burn (none: nothing burns)
    };
    const Case cases[] = {
        {"two equally near", {2, 2}, {{4, 2}, {2, 4}, {0, 0}}, true, {{4, 2}, {2, 4}}},
        {"not allowed to move", {2, 2}, {{4, 2}}, false, {}},
        {"from a corner along the edge", {0, 0}, {{0, 4}}, true, {{0, 4}}},
        {"across the landscape", {4, 4}, {{0, 0}}, true, {{0, 0}}},
        {"nearer diagonally than straight", {0, 0}, {{2, 2}, {0, 3}}, true, {{2, 2}}},
        {"no plant at all but the start's row", {1, 0}, {{4, 0}}, true, {{4, 0}}},
        {"outside the landscape", {-1, 3}, {{0, 3}}, true, {}},
    };
    for (const Case& c : cases) {
        CellSet seen;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            auto l = Land(5, 5, {Plain("a")});
            l->rng.set_state(seed);
            // Only the listed cells get plants; every other cell of the 5 by 5 grid stays empty.
            for (const auto& [x, y] : c.plants) l->SetPlant(x, y, 1, 10);
            Disturbance d = StartingAt(Propagation::Probability, 0, {c.start});
            d.around = c.around;
            const CellSet burnt = Fire(*l, d);
            ASSERT_LE(burnt.size(), 1u) << c.what;
            seen.insert(burnt.begin(), burnt.end());
        }
        EXPECT_EQ(seen, c.possible) << c.what;
    }
}

// A radius of 1 burns the 3 by 3 square around the start cell.
TEST(TamurFireSpread, ARadiusFireBurnsTheSquareAroundEachStartAndSpreadsNoFurther) {
    auto l = Forest(7, 7);
    Disturbance d = StartingAt(Propagation::Radius, 1, {{3, 3}});
    EXPECT_EQ(Fire(*l, d), (CellSet{{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}));

    // From bare ground the square burns around it.
    auto bare = Forest(7, 7);
    // Species code 0 empties the start cell. With around false the start does not move, and the
    // square burns the eight plants around it.
    bare->SetPlant(3, 3, 0, 0);
    d.around = false;
    EXPECT_EQ(Fire(*bare, d).size(), 8u);

    // A radius beyond the landscape reaches its far side and no further.
    auto wide = Forest(7, 7);
    // Each of the two starts has a radius of 2e9, so together they cover all 49 cells, each
    // counted once.
    Disturbance huge = StartingAt(Propagation::Radius, 2e9, {{0, 0}, {6, 6}});
    EXPECT_EQ(Fire(*wide, huge).size(), 49u);
}

// mapIndex starts at mapCount, so the first fire wraps round to map 0. Each fire takes the next
// entry, the empty entry burns nothing, and the fourth fire wraps back to map 0.
TEST(TamurFireSpread, MatrixFiresTakeTheirMapsInTurnAndNoMapBurnsNothing) {
    auto l = Forest(3, 3);
    Disturbance d = Every(Propagation::Matrix);
    d.burnMaps.push_back(NumberGrid{1, 1, {1}});                 // burns (0, 0)
    d.burnMaps.push_back(std::nullopt);                          // a name that held no map
    d.burnMaps.push_back(NumberGrid{2, 3, {0, 0, 0, 0, 0, 5}});  // burns (2, 1)
    d.mapCount = d.mapIndex = 3;
    const CellSet expected[] = {{{0, 0}}, {}, {{2, 1}}, {{0, 0}}};
    for (const CellSet& e : expected) {
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t y = 0; y < 3; ++y) l->SetPlant(x, y, 1, 10);
        EXPECT_EQ(Fire(*l, d), e);
    }
    auto fresh = Forest(3, 3);
    Disturbance none = Every(Propagation::Matrix);
    EXPECT_TRUE(Fire(*fresh, none).empty());
}

// On a 5 by 4 forest, a probability of 1 at each level burns all 20 cells and -1 burns none.
// Uneven band widths, two levels, 100 000 levels or no level at all leave that count unchanged.
TEST(TamurFireSpread, HierarchicalFiresCutEveryColumnBandIntoTheBlocksRows) {
    struct Case {
        const char* what;
        std::vector<HierarchyLevel> levels;
        size_t burnt;
    };
    const Case cases[] = {
        {"one level, every part burns", {{2, 2, 1}}, 20},
        {"three bands of uneven width", {{3, 3, 1}}, 20},
        {"no part survives", {{2, 2, -1}}, 0},
        {"two levels", {{2, 1, 1}, {1, 2, 1}}, 20},
        {"many levels", std::vector<HierarchyLevel>(100000, {1, 1, 1}), 20},
        {"no level: the whole landscape", {}, 20},
    };
    for (const Case& c : cases) {
        auto l = Forest(5, 4);
        Disturbance d = Every(Propagation::Hierarchy);
        d.levels = c.levels;
        EXPECT_EQ(Fire(*l, d).size(), c.burnt) << c.what;
    }
}

// Both years are fire years and each writes a row, although step 10 alone would give a row only
// for the last year. Column 1 holds the cells disturbed: all 16 in year 1.
TEST(TamurFireYear, DisturbancesActAtTheEndOfTheYearAndTheSummaryCountsTheirCells) {
    auto l = Forest(4, 4);
    l->AddDisturbance(Every(Propagation::All));
    l->nyears = 2;
    l->step = 10;
    l->ConfigureOutputs('t');
    l->RunYears(false, nullptr);
    ASSERT_EQ(l->summary.rows(), 2);                // both are fire years
    EXPECT_EQ(l->summary.cells()[1], 16);           // distur of year 1
    EXPECT_EQ(l->summary.cells()[l->summary.cols() + 1], 0);  // nothing left to burn in year 2
}

}  // namespace
}  // namespace zarn::tamur
