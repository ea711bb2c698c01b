// landscape_file_test.cpp: the Tamur landscape file: what it keeps, that a
// damaged or truncated file gives no landscape, and that a run saved and
// continued from its file goes on as if it had never stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/landscape_file.h"
#include "fixtures.h"

namespace zarn::tamur {
namespace {

// Writes the landscape into a memory stream and returns its bytes. The tests use these bytes to
// check the layout and to compare a written-back copy byte for byte.
std::vector<uint8_t> Bytes(const Landscape& l) {
    MemoryStream out;
    WriteLandscapeFile(l, out);
    return out.bytes();
}

// The bytes are moved into the stream. The tests treat a null result from ReadLandscapeFile as a
// file that gives no landscape.
std::unique_ptr<Landscape> Read(std::vector<uint8_t> bytes) {
    MemoryStream in(std::move(bytes));
    return ReadLandscapeFile(in);
}

// Two species with every field set, and cells in every state.
std::unique_ptr<Landscape> Sample() {
    Species a = Plain("alpha", 2, 3), b = Plain("b", 3, 0);
    a.fuel = 7;
    a.fuelSd = 0.7;
    a.maxAgeSd = 2.5;
    a.matureAgeSd = 0.5;
    a.windFraction = 0.25;
    a.limit3 = 400;
    a.recruiter = 4;
    a.resprouter = 2;
    a.seedLongevitySd = 1.5;
    a.shortDispersal = 3;
    a.mediumDispersal = 2;
    a.longDispersal = 1;
    a.radialGrowth = 12;
    a.radialGrowthSd = 1.2;
    a.dispersalK = 3;
    a.dispersalKSd = 0.3;
    a.fecundity = 2;
    a.matureColour = 0x0000ff;
    a.immatureColour = 0x9696ff;
    // The checks below read these back as psize 25, maxcover 80, cv 12.5, wd 5 and wi 2, on 4
    // columns by 3 rows, which makes the 12 cells counted in the file size.
    auto l = std::make_unique<Landscape>(4, 3, 25, 80, 12.5, 5, 2);
    l->AddSpecies(a);
    l->AddSpecies(b);
    l->rng.set_state(99);
    l->SetPlant(0, 0, 1, 10);
    l->SetPlant(1, 0, 2, 2);
    l->SetPlant(2, 0, -1, 0);
    l->SetPlant(3, 2, 1, 3);
    Cell& c = l->cell(0, 0);
    // Cell (0,0) gets two cohorts and a seedling, and cell (1,1) gets one more cohort below.
    // Together these make the "three cohorts and a seedling" in the expected size.
    l->AddSeedCohort(c, 2);
    l->AddSeedCohort(c, 1);
    c.seedlingSpecies = 2;
    c.seedlingAge = 3;
    l->AddSeedCohort(l->cell(1, 1), 1);  // a cell of seeds only
    // This burn shows that fire counters are not kept: the cell reads back with 0 cell fires.
    l->BurnCell(3, 2);
    return l;
}

// Compares two landscapes cell by cell and labels each failure with "x,y". Fire counters are
// compared only when asked, because a landscape read from a file has them at zero.
void ExpectSameCells(const Landscape& a, const Landscape& b, bool fireCounters) {
    ASSERT_EQ(a.nc(), b.nc());
    ASSERT_EQ(a.nr(), b.nr());
    for (int32_t x = 0; x < a.nc(); ++x)
        for (int32_t y = 0; y < a.nr(); ++y) {
            const Cell &p = a.cell(x, y), &q = b.cell(x, y);
            const std::string at = std::to_string(x) + "," + std::to_string(y);
            EXPECT_EQ(p.status, q.status) << at;
            EXPECT_EQ(p.fuel, q.fuel) << at;
            EXPECT_EQ(p.age, q.age) << at;
            EXPECT_EQ(p.ageLimit, q.ageLimit) << at;
            EXPECT_EQ(p.species, q.species) << at;
            EXPECT_EQ(p.seedlingSpecies, q.seedlingSpecies) << at;
            EXPECT_EQ(p.seedlingAge, q.seedlingAge) << at;
            if (fireCounters) {
                EXPECT_EQ(p.plantFires, q.plantFires) << at;
                EXPECT_EQ(p.cellFires, q.cellFires) << at;
            }
            // Both banks are collected in visiting order, so the cohorts must match in order as
            // well as in species and age.
            std::vector<std::pair<int, int>> bankA, bankB;
            a.ForEachCohort(p, [&](const SeedCohort& k) { bankA.push_back({k.species, k.age}); });
            b.ForEachCohort(q, [&](const SeedCohort& k) { bankB.push_back({k.species, k.age}); });
            EXPECT_EQ(bankA, bankB) << at;
        }
}

TEST(TamurLandscapeFile, ALandscapeReadBackHasItsCellsSpeciesAndDescription) {
    const auto l = Sample();
    const std::vector<uint8_t> bytes = Bytes(*l);
    // The first byte is the tag's length: "tamur 1.0" has 9 characters.
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 10), "tamur 1.0");
    EXPECT_EQ(bytes[25], 3);  // the species count, the empty code 0 included
    EXPECT_EQ(bytes[29], 5);  // the first species record: the length of "alpha"
    // header, species count, species, sides, cells, three cohorts and a seedling
    EXPECT_EQ(bytes.size(), size_t(25 + 4 + 2 * 141 + 21 + 12 * 15 + 3 * 8 + 8));

    const auto back = Read(bytes);
    ASSERT_TRUE(back);
    ExpectSameCells(*l, *back, false);
    EXPECT_EQ(back->cell(3, 2).cellFires, 0);
    EXPECT_EQ(back->year, 0);
    EXPECT_EQ(back->psize(), 25);
    EXPECT_EQ(back->maxcover(), 80);
    EXPECT_EQ(back->cv(), 12.5);
    EXPECT_EQ(back->wd(), 5);
    EXPECT_EQ(back->wi(), 2);
    EXPECT_EQ(back->legend(), l->legend());
    // The file's count of 3 includes code 0, but the landscape reports only its 2 real species.
    ASSERT_EQ(back->speciesCount(), 2);
    const Species &s = back->species(1), &t = l->species(1);
    EXPECT_EQ(s.name, "alpha");
    EXPECT_EQ(s.fuel, t.fuel);
    EXPECT_EQ(s.fuelSd, t.fuelSd);
    EXPECT_EQ(s.maxAgeSd, t.maxAgeSd);
    EXPECT_EQ(s.windFraction, t.windFraction);
    EXPECT_EQ(s.limit3, 400);
    // ageThird3 was never set in the sample, so this checks that the value the landscape already
    // held survives the file.
    EXPECT_EQ(s.ageThird3, t.ageThird3);
    EXPECT_EQ(s.radialGrowthSd, t.radialGrowthSd);
    EXPECT_EQ(s.immatureColour, t.immatureColour);
    EXPECT_EQ(back->species(2).limit3, l->species(2).limit3);
    // Reading recomputes cover from the cells: 2 of the 12 cells gives 100 * 2 / 12, about 16.67.
    EXPECT_EQ(back->cover, 100.0 * 2 / 12);  // the cover of the cells read
    // Writing the landscape that was read gives the same 544 bytes, so nothing is lost or
    // reordered.
    EXPECT_EQ(Bytes(*back), bytes);
}

// Every proper prefix, from the empty input up to one byte short, must fail to read.
TEST(TamurLandscapeFile, EveryTruncationGivesNoLandscape) {
    const std::vector<uint8_t> bytes = Bytes(*Sample());
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(n)))) << n;
}

TEST(TamurLandscapeFile, DamagedCountsAndValuesGiveNoLandscape) {
    const std::vector<uint8_t> good = Bytes(*Sample());
    // land = 311 is where the sides start, after the header, the count and two 141-byte species.
    // cells = 332 is where cell (0,0) starts.
    const size_t land = 25 + 4 + 2 * 141, cells = land + 21;
    // Overwrites four bytes with the in-memory representation of v.
    auto patch32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
        bool wide;
    };
    // A name byte over 15 is rejected, and fuel sits 16 bytes into the record. Cell (0,0) keeps
    // its two 8-byte cohorts right after its cohort count at +7, so its seedling flag lies 16
    // bytes past the first cohort.
    const Case cases[] = {
        {"another tag", 1, 'T', false},
        {"a longer tag", 0, 10, false},
        {"no species slot", 25, 0, true},
        {"more species than the file holds", 25, 1 << 30, true},
        {"more than 255 species", 25, 257, true},
        {"a name over 15 characters", 29, 16, false},
        {"a fuel above 9", 29 + 16, 10, false},
        {"a recruiter level beyond all", 29 + 77, 5, false},
        {"a shade tolerance of 0", 29 + 132, 0, false},
        {"no columns", land, 0, false},
        {"cells that do not match the sides", land + 4, 13, true},
        {"a cell size of 0", land + 8, 0, false},
        {"an unknown wind", land + 19, 4, false},
        {"an unknown status", cells, 6, false},
        {"an unknown species", cells + 6, 3, false},
        {"a plant without species", cells + 6, 0, false},
        {"more cohorts than the file holds", cells + 7, 1 << 28, true},
        {"a negative cohort count", cells + 7, -1, true},
        {"a cohort of species 0", cells + 11, 0, false},
        {"a seedling flag of 2", cells + 11 + 16, 2, true},
    };
    // Checks that the unpatched bytes read, so each failure below comes from its own patch.
    ASSERT_TRUE(Read(good));
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        if (c.wide)
            patch32(b, c.at, c.value);
        else
            b[c.at] = uint8_t(c.value);
        EXPECT_FALSE(Read(b)) << c.what;
    }
    // A cv that is not a number.
    std::vector<uint8_t> b = good;
    const double nan = std::nan("");
    // cv is stored as an 8-byte double at land + 11.
    std::memcpy(&b[land + 11], &nan, 8);
    EXPECT_FALSE(Read(b));
}

// A run saved at year 50 and continued from its file (with the generator
// where the saved run left it) reaches the state of a run that never stopped,
// through fires that burn a good part of the landscape.
TEST(TamurLandscapeFile, ARunContinuedFromItsFileGoesOnAsIfItHadNeverStopped) {
    // Puts plants every third column and every fourth row, 10 × 5 = 50 plants. Species alternate
    // with the parity of x + y, and ages run from 1 to 7.
    auto make = [] {
        Species grass = Plain("grass", 1, 0), pine = Plain("pine", 2, 3);
        for (Species* s : {&grass, &pine}) {
            s->maxAgeSd = 3;
            s->matureAgeSd = 1;
            s->seedLongevitySd = 2;
            s->radialGrowth = 8;
            s->radialGrowthSd = 2;
            s->fecundity = 2;
            s->shortDispersal = 3;
            s->mediumDispersal = 2;
            s->recruiter = 2;
            s->resprouter = 3;
            s->fuel = 6;
            s->fuelSd = 1;
        }
        pine.maxAge = 60;
        pine.matureAge = 9;
        pine.DeriveAgeThirds();
        auto l = std::make_unique<Landscape>(30, 20, 10, 90, 10, 2, 1);
        l->AddSpecies(grass);
        l->AddSpecies(pine);
        // A fixed seed makes the first 50 years the same on every run of the test.
        l->rng.set_state(4242);
        for (int32_t x = 0; x < 30; x += 3)
            for (int32_t y = 0; y < 20; y += 4) l->SetPlant(x, y, 1 + (x + y) % 2, 1 + x % 7);
        return l;
    };
    Disturbance fire;
    fire.timeType = TimeType::Random;
    fire.probability = 0.3;
    fire.first = 0;
    fire.spaceType = SpaceType::Fuel;
    fire.starts = 2;
    fire.propagation = Propagation::Fuel;
    auto runYears = [](Landscape& l, int32_t years) {
        l.nyears = years;
        l.ConfigureOutputs('b');
        l.RunYears(false, nullptr);
    };

    auto whole = make();
    runYears(*whole, 50);
    // The first 50 years run without fire, so the fire counters the file drops are all zero.
    // Comparing them later is therefore fair.
    auto saved = Read(Bytes(*whole));
    ASSERT_TRUE(saved);
    // The generator state is copied across by hand here.
    saved->rng.set_state(whole->rng.state());
    // The fire is added to both landscapes after the save, so each runs the same disturbance from
    // the same state.
    whole->AddDisturbance(fire);
    saved->AddDisturbance(fire);
    runYears(*whole, 50);
    runYears(*saved, 50);
    int64_t fires = 0;
    for (int32_t x = 0; x < 30; ++x)
        for (int32_t y = 0; y < 20; ++y) fires += whole->cell(x, y).cellFires;
    EXPECT_GT(fires, 100);  // the fires did burn
    // Fire counters are compared now, since both runs burnt from the same cells and generator
    // state.
    ExpectSameCells(*whole, *saved, true);
    EXPECT_EQ(whole->rng.state(), saved->rng.state());
    EXPECT_EQ(whole->cover, saved->cover);
    // The summaries differ only in their years.
    ASSERT_EQ(whole->summary.cells().size(), saved->summary.cells().size());
    for (size_t i = 0; i < whole->summary.cells().size(); ++i) {
        // Skips the first value of each summary row, the year. The saved copy starts again from
        // year 0, so its years differ from the run that never stopped.
        if (i % size_t(whole->summary.cols()) == 0) continue;
        EXPECT_EQ(whole->summary.cells()[i], saved->summary.cells()[i]) << i;
    }
}

}  // namespace
}  // namespace zarn::tamur
