// engine_test.cpp: the yearly rules of the Tamur engine on small landscapes
// whose species have no random variation, so that each rule's outcome is known.
#include <gtest/gtest.h>

#include <memory>

#include "engine/landscape.h"
#include "fixtures.h"

namespace zarn::tamur {
namespace {

// Diagonal gives the diagonal in metres, rounded half up. Cells of 10 on a 3 by 4 grid give
// trunc(10·5 + 0.5) = 50, and one cell of size 1 gives trunc(1.414 + 0.5) = 1.
TEST(TamurLandscape, DiagonalAndLegendAndThirdLimit) {
    EXPECT_EQ(Diagonal(10, 3, 4), 50);
    EXPECT_EQ(Diagonal(1, 1, 1), 1);  // sqrt(2) + 0.5 = 1.91
    Species near = Plain("near"), far = Plain("far");
    far.limit2 = 10000;
    // Land builds cells of 10 m, so this 3 by 4 landscape has the 50 m diagonal that AddSpecies
    // compares with each species' second limit.
    auto l = Land(3, 4, {near, far});
    EXPECT_EQ(l->species(1).limit3, 50);  // the diagonal
    EXPECT_EQ(l->species(2).limit3, -1);  // its second limit lies beyond the diagonal
    EXPECT_EQ(l->legend(), "# Species:\r\n#  0: None; 1: near;; 2: far;");
    EXPECT_EQ(l->species(1).ageThird3, 4);
}

// SetPlant chooses Immature below the maturation age of 5, with that age as ageLimit. From 5 on it
// chooses Mature, with the maximum age of 20 as ageLimit.
TEST(TamurLandscape, SetPlantChoosesTheStageAndClearsOtherwise) {
    auto l = Land(2, 2, {Plain("a")});
    l->SetPlant(0, 0, 1, 3);
    EXPECT_EQ(l->cell(0, 0).status, Status::Immature);
    EXPECT_EQ(l->cell(0, 0).ageLimit, 5);
    l->SetPlant(1, 0, 1, 7);
    EXPECT_EQ(l->cell(1, 0).status, Status::Mature);
    EXPECT_EQ(l->cell(1, 0).ageLimit, 20);
    // The cohort added here shows that an out-of-range code clears the cell's seed bank as well as
    // its plant.
    l->AddSeedCohort(l->cell(0, 1), 1);
    l->SetPlant(0, 1, 2, 4);  // a code above the species count empties the cell
    EXPECT_EQ(l->cell(0, 1).status, Status::Empty);
    EXPECT_FALSE(l->cell(0, 1).hasSeeds());
    l->SetPlant(1, 1, -1, 0);
    EXPECT_EQ(l->cell(1, 1).status, Status::Static);
}

// New cohorts go to the front of the list and start at age 1. So b, added first and aged five
// times, ends last at 6, and each later a is one year younger than the one after it.
TEST(TamurSeedBank, FiveCohortsOfASpeciesAreKeptAndTheOldestRenewed) {
    auto l = Land(1, 1, {Plain("a"), Plain("b")});
    Cell& c = l->cell(0, 0);
    l->AddSeedCohort(c, 2);
    EXPECT_EQ(c.status, Status::Seed);
    for (int i = 0; i < 5; ++i) {
        l->AddSeedCohort(c, 1);
        l->ForEachCohort(c, [](SeedCohort& k) { ++k.age; });
    }
    // Ages now, first to last: a 2, a 3, a 4, a 5, a 6, b 6.
    std::vector<int> before;
    l->ForEachCohort(c, [&](const SeedCohort& k) { before.push_back(k.age); });
    EXPECT_EQ(before, (std::vector<int>{2, 3, 4, 5, 6, 6}));
    // Species a already holds five cohorts, so a sixth renews its oldest (the 6 in fifth place) to
    // age 1 in place instead of lengthening the list. The b cohort is untouched.
    l->AddSeedCohort(c, 1);
    std::vector<int> after;
    l->ForEachCohort(c, [&](const SeedCohort& k) { after.push_back(k.age); });
    EXPECT_EQ(after, (std::vector<int>{2, 3, 4, 5, 1, 6}));
    // Among equally old cohorts the first in the list is renewed.
    l->ForEachCohort(c, [](SeedCohort& k) { k.age = 9; });
    l->AddSeedCohort(c, 1);
    std::vector<int> equal;
    l->ForEachCohort(c, [&](const SeedCohort& k) { equal.push_back(k.age); });
    EXPECT_EQ(equal, (std::vector<int>{1, 9, 9, 9, 9, 9}));
}

// The single cohort survives nine AgeCell calls and is removed by the tenth. With no cohort left,
// the cell turns Empty rather than staying Seed.
TEST(TamurSeedBank, CohortsDieAtTheirLongevityAndAnEmptyBankEmptiesTheCell) {
    auto l = Land(1, 1, {Plain("a")});
    Cell& c = l->cell(0, 0);
    l->AddSeedCohort(c, 1);
    for (int year = 1; year <= 9; ++year) {
        l->AgeCell(c);
        ASSERT_EQ(l->CohortCount(c), 1) << year;
    }
    l->AgeCell(c);  // age 10 reaches the longevity
    EXPECT_EQ(l->CohortCount(c), 0);
    EXPECT_EQ(c.status, Status::Empty);
}

// A plant of the plain species stays Immature until 5, then turns Mature with limit 20. At its
// limit it dies: the cell becomes Seed with species 0 if cohorts remain, or Empty if none do.
TEST(TamurAgeing, PlantsMatureDieAndLeaveSeedsOrNothing) {
    auto l = Land(2, 1, {Plain("a")});
    l->SetPlant(0, 0, 1, 4);
    Cell& c = l->cell(0, 0);
    l->AgeCell(c);  // age 4 < 5: ages to 5
    EXPECT_EQ(c.status, Status::Immature);
    // The same call that matures the plant also advances its age, so it is Mature at 6, not 5.
    l->AgeCell(c);  // age 5 reaches the maturation age
    EXPECT_EQ(c.status, Status::Mature);
    EXPECT_EQ(c.ageLimit, 20);
    EXPECT_EQ(c.age, 6);
    while (c.age < 20) l->AgeCell(c);
    // The cohort is added just before the plant reaches its limit, so the dead plant leaves a Seed
    // cell rather than an Empty one.
    l->AddSeedCohort(c, 1);
    l->AgeCell(c);
    EXPECT_EQ(c.status, Status::Seed);
    EXPECT_EQ(c.species, 0);
    l->SetPlant(1, 0, 1, 20);
    l->AgeCell(l->cell(1, 0));
    EXPECT_EQ(l->cell(1, 0).status, Status::Empty);
}

// Species under matures at 2, so its seedling of age 3 takes over the mature plant of age 6 in a
// single AgeCell. The cell stays Mature, takes species 2 and the seedling's age plus one, and gets
// under's maximum age of 20 as its limit.
TEST(TamurAgeing, ASeedlingOlderThanItsMaturationAgeReplacesAYoungMaturePlant) {
    Species under = Plain("under", 3);
    under.matureAge = 2;
    auto l = Land(1, 1, {Plain("a"), under});
    l->SetPlant(0, 0, 1, 6);
    Cell& c = l->cell(0, 0);
    c.plantFires = 0;
    c.seedlingSpecies = 2;
    c.seedlingAge = 3;
    l->AgeCell(c);
    EXPECT_EQ(c.status, Status::Mature);
    EXPECT_EQ(c.species, 2);
    EXPECT_EQ(c.age, 4);  // the seedling's age, then a year older
    EXPECT_EQ(c.ageLimit, 20);
    EXPECT_FALSE(c.hasSeedling());
}

// The plant at its limit of 20 dies. The seedling (age 1, below b's maturation age of 5) takes the
// cell as an Immature of age 2, with the maturation age 5 as its limit.
TEST(TamurAgeing, ADyingPlantLeavesItsPlaceToTheSeedlingAsAnImmature) {
    auto l = Land(1, 1, {Plain("a"), Plain("b")});
    l->SetPlant(0, 0, 1, 20);
    Cell& c = l->cell(0, 0);
    c.seedlingSpecies = 2;
    c.seedlingAge = 1;
    l->AgeCell(c);
    EXPECT_EQ(c.status, Status::Immature);
    EXPECT_EQ(c.species, 2);
    EXPECT_EQ(c.age, 2);
    EXPECT_EQ(c.ageLimit, 5);
}

// In each case the other species' young plant stands at (0,1), and (0,0) tries to spread onto it;
// wins means a seedling appears there. Higher shade tolerance wins outright. At equal tolerance
// the taller form wins: tree over shrub over herb, while form 3 ranks no higher than tree and
// equal forms lose.
TEST(TamurSpread, CompetitionForANeighbourFollowsShadeThenLifeForm) {
    struct Case {
        int sourceShade, sourceForm, otherShade, otherForm;
        bool wins;
    };
    const Case cases[] = {
        {2, 1, 1, 3, true},   // more shade tolerant
        {1, 3, 2, 0, false},  // less shade tolerant
        {2, 2, 2, 1, true},   // as tolerant: tree over shrub
        {2, 1, 2, 0, true},   // shrub over herb
        {2, 2, 2, 2, false},  // same life form
        {2, 3, 2, 2, false},  // pinus is no taller than tree
    };
    for (const Case& k : cases) {
        Species source = Plain("s", k.sourceShade, k.sourceForm), other = Plain("o", k.otherShade, k.otherForm);
        source.radialGrowth = 20;
        // A 1 x 2 strip: any of the eight directions that exists is the other cell.
        auto l = Land(1, 2, {source, other});
        l->SetPlant(0, 1, 2, 3);
        l->SetPlant(0, 0, 1, 3);
        // Up to 50 attempts stop at the first seedling, so a win does not hinge on one draw.
        for (int i = 0; i < 50 && !l->cell(0, 1).hasSeedling(); ++i) l->SpreadToNeighbour(0, 0);
        EXPECT_EQ(l->cell(0, 1).hasSeedling(), k.wins) << k.sourceShade << k.sourceForm << k.otherShade << k.otherForm;
        // Win or lose, the neighbour's own plant stays species 2: a winner only places a seedling
        // beneath it.
        EXPECT_EQ(l->cell(0, 1).species, 2);
    }
}

// Spreading onto a Seed cell makes it an Immature of age 1 with the maturation age 5 as its limit,
// and its one cohort stays in the bank.
TEST(TamurSpread, AnEmptyOrSeedNeighbourBecomesAYoungPlantKeepingItsSeeds) {
    auto l = Land(1, 2, {Plain("a")});
    l->SetPlant(0, 0, 1, 3);
    l->AddSeedCohort(l->cell(0, 1), 1);
    for (int i = 0; i < 100 && l->cell(0, 1).status == Status::Seed; ++i) l->SpreadToNeighbour(0, 0);
    const Cell& n = l->cell(0, 1);
    EXPECT_EQ(n.status, Status::Immature);
    EXPECT_EQ(n.age, 1);
    EXPECT_EQ(n.ageLimit, 5);
    EXPECT_EQ(l->CohortCount(n), 1);
}

// With limit1 and limit2 at 0, every flight falls within limit3 of 30 m. From the west end the
// source can reach only the Static cell and the empty cell beyond it; flights off the strip are
// dropped.
TEST(TamurDispersal, SeedsBeyondTheLandscapeAreLostAndStaticCellsGetNone) {
    Species s = Plain("a");
    s.fecundity = 3;
    s.shortDispersal = s.mediumDispersal = s.longDispersal = 3;
    s.limit1 = 0;
    s.limit2 = 0;  // no medium band: nothing divides by it
    s.limit3 = 30;
    // Row 0: the source, a Static cell, an empty cell; seeds fly less than 3 cells.
    auto l = Land(3, 1, {s});
    l->SetPlant(0, 0, 1, 10);
    l->SetPlant(1, 0, -1, 0);
    for (int i = 0; i < 200; ++i) {
        l->DisperseSeeds(0, 0);
        l->ForEachCohort(l->cell(0, 0), [](SeedCohort& k) { k.age = 2; });
    }
    EXPECT_FALSE(l->cell(1, 0).hasSeeds());
    // After 200 calls both banks hold five cohorts, the most one species may keep in a cell.
    EXPECT_EQ(l->CohortCount(l->cell(0, 0)), 5);
    EXPECT_EQ(l->CohortCount(l->cell(2, 0)), 5);
    EXPECT_EQ(l->cell(2, 0).status, Status::Seed);
}

TEST(TamurDispersal, WithoutAThirdLimitSeedsFlyNoFartherThanTheSecond) {
    Species s = Plain("a");
    s.fecundity = 3;
    s.shortDispersal = s.mediumDispersal = s.longDispersal = 3;
    s.limit1 = 0;
    // A 3 by 1 strip of 10 m cells has a diagonal of trunc(10·√10 + 0.5) = trunc(32.1) = 32, which
    // is below 40, so limit3 stays -1.
    s.limit2 = 40;  // beyond the diagonal of 32 m: no third band
    auto l = Land(3, 1, {s});
    ASSERT_EQ(l->species(1).limit3, -1);
    l->SetPlant(1, 0, 1, 10);
    for (int i = 0; i < 100; ++i) l->DisperseSeeds(1, 0);
    // Flights of up to 40 m from the middle of a 30 m strip reach both ends.
    EXPECT_EQ(l->CohortCount(l->cell(0, 0)), 5);
    EXPECT_EQ(l->CohortCount(l->cell(2, 0)), 5);
}

// maxcover 0 leaves no room under the cover limit. The corner's seeds are not recruited, the burnt
// cell does not regrow, and the central plant does not spread, so it stays the only vegetated
// cell.
TEST(TamurYear, WithoutRoomUnderTheMaximumCoverNothingSpreadsRecruitsOrRegrows) {
    Species s = Plain("a");
    s.radialGrowth = 50;
    s.resprouter = 4;
    s.fecundity = 3;
    s.shortDispersal = 3;
    auto l = Land(3, 3, {s}, 0);
    l->SetPlant(1, 1, 1, 10);
    l->AddSeedCohort(l->cell(0, 0), 1);
    l->cell(2, 2).status = Status::Burnt;
    l->cell(2, 2).species = 1;
    l->YearStep();
    EXPECT_EQ(l->cell(2, 2).status, Status::Burnt);
    EXPECT_EQ(l->cell(0, 0).status, Status::Seed);
    int vegetated = 0;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) vegetated += l->cell(x, y).vegetated();
    EXPECT_EQ(vegetated, 1);
    // cover is the vegetated share in percent: one cell of nine gives 100/9.
    EXPECT_DOUBLE_EQ(l->cover, 100.0 / 9);
    EXPECT_EQ(l->year, 1);
}

// All three cells are burnt at age 12 with limit 20. The resprouter regrows in place. The plant
// that cannot resprout yields to its seedling. The cell with only seeds becomes a Seed cell.
TEST(TamurRegrowth, BurntPlantsResproutOrGiveWayToSeedlingsOrSeeds) {
    Species sprouter = Plain("r"), dies = Plain("d");
    sprouter.resprouter = 4;
    sprouter.matureAge = 10;
    auto l = Land(3, 1, {sprouter, dies});
    for (int x = 0; x < 3; ++x) {
        Cell& c = l->cell(x, 0);
        c.status = Status::Burnt;
        c.species = uint8_t(x == 0 ? 1 : 2);
        c.age = 12;
        c.ageLimit = 20;
    }
    l->cell(1, 0).seedlingSpecies = 1;
    l->cell(1, 0).seedlingAge = 2;
    l->AddSeedCohort(l->cell(2, 0), 2);
    for (int x = 0; x < 3; ++x) l->RegrowAfterFire(x, 0);
    // 10^0.47 x 0.88 = 2.597...
    EXPECT_EQ(l->cell(0, 0).status, Status::Immature);
    // The resprouted plant keeps its age, and its limit matches trunc(20 + 2.597 + 0.5) = 23.
    EXPECT_EQ(l->cell(0, 0).ageLimit, 23);
    EXPECT_EQ(l->cell(0, 0).age, 12);
    const Cell& taken = l->cell(1, 0);
    EXPECT_EQ(taken.status, Status::Immature);
    EXPECT_EQ(taken.species, 1);
    EXPECT_EQ(taken.age, 2);
    EXPECT_EQ(taken.ageLimit, 13);  // trunc(2.597 + 10 + 0.5)
    EXPECT_FALSE(taken.hasSeedling());
    EXPECT_EQ(l->cell(2, 0).status, Status::Seed);
    EXPECT_EQ(l->cell(2, 0).species, 0);
}

// A cohort is added again whenever a call leaves the bank empty, so each of the up to 100 calls
// has one cohort to recruit from.
TEST(TamurRecruitment, ASeedCellRecruitsItsOnlyCohortSoonerOrLater) {
    auto l = Land(1, 1, {Plain("a")});
    Cell& c = l->cell(0, 0);
    for (int i = 0; i < 100 && c.status != Status::Immature; ++i) {
        if (!c.hasSeeds()) l->AddSeedCohort(c, 1);
        l->RecruitSeeds(0, 0);
    }
    EXPECT_EQ(c.status, Status::Immature);
    EXPECT_EQ(c.age, 1);
    EXPECT_FALSE(c.hasSeeds());
}

// The cohort of low (shade 1, form 1) faces a mature plant of tall (shade 3, form 2). In all 100
// calls no seedling forms, and the cohort remains in the bank.
TEST(TamurRecruitment, ACohortBeatenByThePlantStaysInTheBank) {
    auto l = Land(1, 1, {Plain("tall", 3, 2), Plain("low", 1, 1)});
    l->SetPlant(0, 0, 1, 8);
    Cell& c = l->cell(0, 0);
    l->AddSeedCohort(c, 2);
    for (int i = 0; i < 100; ++i) l->RecruitSeeds(0, 0);
    EXPECT_FALSE(c.hasSeedling());
    EXPECT_EQ(l->CohortCount(c), 1);
}

// With three species, 't' gives 8 columns, 's' gives 20 and 'b' gives 26. The third header is imm
// where totals come first and imm1 where per-species columns start.
TEST(TamurSummary, ColumnsFollowTheGroupsChosen) {
    struct Case {
        char out;
        int cols;
        const char* third;
    };
    for (const Case& k : {Case{'t', 8, "imm"}, Case{'s', 20, "imm1"}, Case{'b', 26, "imm"}}) {
        auto l = Land(2, 2, {Plain("a"), Plain("b"), Plain("c")});
        l->ConfigureOutputs(k.out);
        EXPECT_EQ(l->summary.cols(), k.cols);
        EXPECT_EQ(l->summary.Header()[2], k.third);
        EXPECT_EQ(l->summary.Header().back(), k.out == 't' ? "seedt" : "seedt3");
    }
}

// k[0] holds totals and k[s] holds species s. Cohorts count one by one (four in all: three of a,
// one of b). A cell with seeds counts once per species, as seed-only without a plant or as
// seed-under-plant with one.
TEST(TamurSummary, CountsTellSeedOnlyCellsFromSeedsUnderPlants) {
    auto l = Land(3, 1, {Plain("a"), Plain("b")});
    l->SetPlant(0, 0, 1, 2);
    l->SetPlant(1, 0, 2, 9);
    l->cell(1, 0).seedlingSpecies = 1;
    l->AddSeedCohort(l->cell(1, 0), 1);
    l->AddSeedCohort(l->cell(1, 0), 2);
    l->AddSeedCohort(l->cell(2, 0), 1);
    l->AddSeedCohort(l->cell(2, 0), 1);
    l->CountSpecies();
    const auto& k = l->counts();
    EXPECT_EQ(k[0].immature, 1);
    EXPECT_EQ(k[0].mature, 1);
    EXPECT_EQ(k[0].seedlings, 1);
    EXPECT_EQ(k[0].seedOnlyCells, 1);
    EXPECT_EQ(k[0].seedUnderPlantCells, 1);
    EXPECT_EQ(k[0].cohorts, 4);
    EXPECT_EQ(k[1].seedOnlyCells, 1);  // the cell once, for its two cohorts
    EXPECT_EQ(k[1].seedUnderPlantCells, 1);
    EXPECT_EQ(k[1].cohorts, 3);
    EXPECT_EQ(k[2].seedOnlyCells, 0);
    EXPECT_EQ(k[2].mature, 1);
}

// nyears 10 with step 4 writes rows at years 4 and 8 and at the last year. Each row has 8 columns
// with the year first, so the rows start at cells 0, 8 and 16. The callback receives every year's
// progress.
TEST(TamurRun, RowsAtStepsAndTheLastYearAndAStopAfterTheCurrentYear) {
    auto l = Land(2, 2, {Plain("a")});
    l->SetPlant(0, 0, 1, 3);
    l->nyears = 10;
    l->step = 4;
    l->ConfigureOutputs('t');
    std::vector<int32_t> shown;
    l->RunYears(false, [&](int32_t year, int32_t maximum, int32_t done) {
        EXPECT_EQ(maximum, 10);
        shown.push_back(done);
        return year != 100;
    });
    EXPECT_EQ(l->summary.rows(), 3);  // years 4, 8 and the last
    EXPECT_EQ(l->summary.cells()[0], 4);
    EXPECT_EQ(l->summary.cells()[8], 8);
    EXPECT_EQ(l->summary.cells()[16], 10);
    EXPECT_EQ(shown.size(), 10u);
    // After a complete run yearsDone and running are both reset.
    EXPECT_EQ(l->yearsDone, 0);
    EXPECT_FALSE(l->running);

    // Outputs are configured again so the summary starts empty. The year carries on from 10, so a
    // stop at 13 leaves rows for years 11, 12 and 13.
    l->ConfigureOutputs('t');
    l->step = 1;
    l->RunYears(false, [](int32_t year, int32_t, int32_t) { return year < 13; });
    EXPECT_EQ(l->year, 13);  // stopped after the year in which the stop came
    EXPECT_EQ(l->summary.rows(), 3);
}

// RunYears with true runs a single year without a callback, then puts nyears back to the run's
// value.
TEST(TamurRun, OneYearRestoresTheYearsOfTheRun) {
    auto l = Land(1, 1, {Plain("a")});
    l->nyears = 30;
    l->RunYears(true, nullptr);
    EXPECT_EQ(l->year, 1);
    EXPECT_EQ(l->nyears, 30);
}

}  // namespace
}  // namespace zarn::tamur
