// model_file_test.cpp: the binary model file: its layout, a model saved after
// 50 years and read back field by field and continued, and damaged files
// (short, inconsistent, oversized counts) refused without a model.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/model_file.h"
#include "five_trees.h"

namespace zarn::kelvland {
namespace {

// Five species with responses on 8 x 9 cells, a static cell, elevations,
// wind and strata, simulated for `years` years.
std::unique_ptr<Model> FiftyYearModel(int years = 50) {
    // The constructor takes rows, columns and patch size; in the small layout model below,
    // Model(2, 3, 25) writes 3 columns, 2 rows and a psize of 25.
    auto m = std::make_unique<Model>(8, 9, 10);
    m->land.SetWind(5, 3);
    // Five stratum heights, one per stratum; they are compared with this literal after the load.
    m->land.strata = {0, 3, 9, 9, 25};
    for (int i = 0; i < 5; ++i) m->list.species.push_back(FiveTreesSpecies(i));
    Species& first = m->list.species[0];
    first.name = "Quercus ilex";
    first.colour = 0x123456;
    first.fuel = 0.25;
    first.canopy = 0.75;
    // The generic response gets two age ranges, the second open-ended through kNoLimit; the range
    // fields are upperAge, kill, resprout and resproutAge, the order ExpectSameSpecies compares.
    first.responses[0].ranges = {{5, 2, 1, 3}, {kNoLimit, 1, 3, 0}};
    first.responses[0].propkill = 3;
    // A named response beside the generic one, so the response count and names are read back too.
    first.responses.push_back(Response{"fire", 1, 2, {{10, 4, 0, 2}}});
    m->list.ResetStatistics();
    // A fixed seed makes the placement below, and so every saved byte, repeat from run to run.
    m->rng.set_state(777);
    for (int32_t r = 0; r < m->land.rows(); ++r)
        for (int32_t c = 0; c < m->land.cols(); ++c) {
            m->land.cell(r, c).elevation = r * 10.5 - c;
            // Below(12) draws 0..11 and only draws under 5 plant, so about 5 cells in 12 get
            // plants. A draw of 4 plants species 4 with 1 + 4 % 3 = 2, a draw of 7 leaves the cell
            // empty.
            if (const int32_t pick = m->rng.Below(12); pick < 5) m->PlacePlants(r, c, pick, 1 + pick % 3, 0, 9);
        }
    m->PlacePropagules(0, 0, 1, 2);
    m->land.cell(4, 4).isStatic = true;
    // years = 0 returns the model as placed, which MastCountersAfterALoad needs; the truncation
    // test asks for 3 years to keep the file short.
    for (int y = 0; y < years; ++y) m->SimulateYear();
    return m;
}

// Exact equality of mean and SD; the doubles must come back bit for bit, and the label names the
// trait that differs.
void ExpectSameTrait(const Trait& a, const Trait& b, const char* what) {
    EXPECT_EQ(a.mean, b.mean) << what;
    EXPECT_EQ(a.sd, b.sd) << what;
}

// Compares every species field the file is expected to carry, including the stratumAgeLimit table
// that ComputeStratumAgeLimits fills in FiveTreesSpecies.
void ExpectSameSpecies(const Species& a, const Species& b) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.name, b.name);
    ExpectSameTrait(a.matureage, b.matureage, "matureage");
    ExpectSameTrait(a.agemax, b.agemax, "agemax");
    ExpectSameTrait(a.dormantLife, b.dormantLife, "dormant life");
    ExpectSameTrait(a.activeLife, b.activeLife, "active life");
    ExpectSameTrait(a.kdisp, b.kdisp, "kdisp");
    ExpectSameTrait(a.fecund, b.fecund, "fecund");
    ExpectSameTrait(a.fecundfire, b.fecundfire, "fecundfire");
    ExpectSameTrait(a.fecundmast, b.fecundmast, "fecundmast");
    ExpectSameTrait(a.mastInterval, b.mastInterval, "mast interval");
    ExpectSameTrait(a.rgrowth, b.rgrowth, "rgrowth");
    EXPECT_EQ(std::tie(a.l1, a.l2, a.l3, a.mastStart, a.mastCounter, a.synchronousMasting),
              std::tie(b.l1, b.l2, b.l3, b.mastStart, b.mastCounter, b.synchronousMasting));
    EXPECT_EQ(std::tie(a.maxab, a.size, a.immatureStratum, a.matureStratum, a.innateDormancy),
              std::tie(b.maxab, b.size, b.immatureStratum, b.matureStratum, b.innateDormancy));
    EXPECT_EQ(a.germ, b.germ);
    EXPECT_EQ(a.survival, b.survival);
    EXPECT_EQ(a.stratumAgeLimit, b.stratumAgeLimit);
    EXPECT_EQ(std::tie(a.sdisp, a.mdisp, a.ldisp, a.wind, a.colour, a.fuel, a.canopy),
              std::tie(b.sdisp, b.mdisp, b.ldisp, b.wind, b.colour, b.fuel, b.canopy));
    // ASSERT returns from this helper when the counts differ, so the loop never indexes past the
    // shorter list.
    ASSERT_EQ(a.responses.size(), b.responses.size());
    for (size_t k = 0; k < a.responses.size(); ++k) {
        const Response &x = a.responses[k], &y = b.responses[k];
        EXPECT_EQ(std::tie(x.name, x.propkill, x.seedbroken), std::tie(y.name, y.propkill, y.seedbroken));
        ASSERT_EQ(x.ranges.size(), y.ranges.size());
        for (size_t i = 0; i < x.ranges.size(); ++i)
            EXPECT_EQ(std::tie(x.ranges[i].upperAge, x.ranges[i].kill, x.ranges[i].resprout, x.ranges[i].resproutAge),
                      std::tie(y.ranges[i].upperAge, y.ranges[i].kill, y.ranges[i].resprout, y.ranges[i].resproutAge));
    }
}

TEST(ModelFile, ASavedModelReadsBackFieldByField) {
    const std::unique_ptr<Model> saved = FiftyYearModel();
    const std::string bytes = ModelFileBytes(*saved);
    std::string problem;
    const std::unique_ptr<Model> loaded = ReadModelFile(bytes, &problem);
    ASSERT_TRUE(loaded) << problem;

    ASSERT_EQ(loaded->list.count(), saved->list.count());
    for (int k = 0; k < saved->list.count(); ++k)
        ExpectSameSpecies(saved->list.species[size_t(k)], loaded->list.species[size_t(k)]);
    // The loaded list keeps one statistics entry more than it has species.
    EXPECT_EQ(loaded->list.statistics.size(), size_t(saved->list.count() + 1));

    const Landscape &a = saved->land, &b = loaded->land;
    // psize is compared as well as the shape, since the file carries it.
    EXPECT_EQ(std::make_tuple(a.rows(), a.cols(), a.psize()), std::make_tuple(b.rows(), b.cols(), b.psize()));
    EXPECT_EQ(b.strata, (std::array<int32_t, kStrata>{0, 3, 9, 9, 25}));
    EXPECT_EQ(std::make_tuple(a.windDirection(), a.windIntensity()), std::make_tuple(b.windDirection(), b.windIntensity()));
    // Wind weights for all eight directions must match, not just direction and intensity.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.windWeight(i), b.windWeight(i)) << "direction " << i;
    EXPECT_EQ(a.diagonal(), b.diagonal());

    size_t groups = 0, records = 0;
    for (size_t i = 0; i < a.cells().size(); ++i) {
        const Cell &x = a.cells()[i], &y = b.cells()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(x.isStatic, y.isStatic);
        EXPECT_EQ(x.elevation, y.elevation);
        ASSERT_EQ(x.groups.size(), y.groups.size());
        for (size_t k = 0; k < x.groups.size(); ++k) {
            const Group &g = x.groups[k], &h = y.groups[k];
            // Groups are matched by position, so the load must keep their order within each cell.
            EXPECT_EQ(std::tie(g.species, g.maturationAge, g.lifespan), std::tie(h.species, h.maturationAge, h.lifespan));
            EXPECT_EQ(std::tie(g.dormant.state, g.dormant.declining, g.dormant.age),
                      std::tie(h.dormant.state, h.dormant.declining, h.dormant.age));
            EXPECT_EQ(std::tie(g.active.state, g.active.declining, g.active.age),
                      std::tie(h.active.state, h.active.declining, h.active.age));
            EXPECT_EQ(g.cohorts, h.cohorts);
            // seedInput comes back as 0 whatever it was when saved, as MastCountersAfterALoad
            // checks with a value of 2.
            EXPECT_EQ(h.seedInput, 0);
            ++groups;
            records += g.cohorts.size();
        }
    }
    // More records than groups means at least one group holds several cohorts, so the record loop
    // is exercised.
    EXPECT_GT(groups, 20u);
    EXPECT_GT(records, groups);
    // The file the loaded model writes is the one it came from.
    EXPECT_EQ(ModelFileBytes(*loaded), bytes);
}

// The species of the model never mast: after a load their groups keep the
// counter they had, so the loaded model goes on exactly as the saved one.
TEST(ModelFile, ALoadedModelContinuesTheSavedSimulation) {
    const std::unique_ptr<Model> saved = FiftyYearModel();
    const std::unique_ptr<Model> loaded = ReadModelFile(ModelFileBytes(*saved));
    ASSERT_TRUE(loaded);
    // Both models must draw the same numbers from here on, so the generator state is copied across
    // before the ten years.
    loaded->rng.set_state(saved->rng.state());
    for (int y = 0; y < 10; ++y) {
        saved->SimulateYear();
        loaded->SimulateYear();
    }
    EXPECT_EQ(loaded->rng.state(), saved->rng.state());
    // After ten more years the two models must write identical files, which compares every saved
    // field at once.
    EXPECT_EQ(ModelFileBytes(*loaded), ModelFileBytes(*saved));
}

TEST(ModelFile, MastCountersAfterALoad) {
    std::unique_ptr<Model> m = FiftyYearModel(0);
    Species& masting = m->list.species[0];
    // An interval with SD 0 and a start year make species 0 a masting species; species 1 gets a
    // negative interval.
    masting.mastInterval = {4, 0};
    masting.mastStart = 2;
    m->list.species[1].mastInterval = {-3, 0};
    for (Cell& cell : m->land.cells())
        for (Group& g : cell.groups) {
            // 17 is a counter neither species gets back after the load, so a counter copied from
            // the file would show.
            g.mastCounter = 17;
            g.seedInput = 2;
        }
    const std::unique_ptr<Model> loaded = ReadModelFile(ModelFileBytes(*m));
    ASSERT_TRUE(loaded);
    int checked[2] = {0, 0};
    for (const Cell& cell : loaded->land.cells())
        for (const Group& g : cell.groups) {
            EXPECT_EQ(g.seedInput, 0);
            // Only species 0 and 1 have their masting changed, so the other groups are not
            // checked.
            if (g.species > 1) continue;
            // After the load species 0 restarts at 0 and species 1 takes its interval mean, -3, in
            // place of the saved 17.
            EXPECT_EQ(g.mastCounter, g.species == 0 ? 0 : -3);
            ++checked[g.species];
        }
    EXPECT_GT(checked[0], 0);
    EXPECT_GT(checked[1], 0);
}

// Reads a little-endian 32-bit value, building from the highest byte down: bytes 01 00 00 00 give
// 1.
uint32_t Le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

TEST(ModelFile, LayoutOfASmallModel) {
    // Two rows of three cells; six cells in all, the last being cell (1, 2).
    Model m(2, 3, 25);
    m.land.SetWind(2, 1);
    m.land.strata = {0, 10, 20, 30, 40};
    m.list.species.push_back(FiveTreesSpecies(0));
    m.list.species[0].name = "ab";
    m.list.ResetStatistics();
    m.land.cell(1, 2).groups.push_back(Group{});
    // Cohorts are written youngest, oldest, count; the file stores count first, then youngest and
    // oldest.
    m.land.cell(1, 2).groups[0].cohorts = {{1, 4, 300}};
    const std::string b = ModelFileBytes(m);

    // header: text[24] "skelv 1.0", zeros to 25 bytes
    EXPECT_EQ(b.substr(0, 10), std::string("\x09skelv 1.0", 10));
    // The header is one length byte plus 24 text bytes, 25 in all, so the species count starts at
    // byte 25.
    EXPECT_EQ(b.substr(10, 15), std::string(15, '\0'));
    EXPECT_EQ(Le32(b, 25), 1u);
    // species record: text[20] name, then the maturation time (int32, 4 zero bytes, double SD)
    EXPECT_EQ(b.substr(29, 21), std::string("\x02" "ab") + std::string(18, '\0'));
    // FiveTreesSpecies(0) gives matureage mean 4 + 0 * 2 = 4, stored as an int32, with SD 10 as a
    // double after four zero bytes.
    EXPECT_EQ(Le32(b, 50), 4u);
    EXPECT_EQ(Le32(b, 54), 0u);
    double sd;
    std::memcpy(&sd, b.data() + 58, 8);
    EXPECT_EQ(sd, 10.0);
    // one generic response without ranges: 27 bytes after the 290 of the record
    const size_t afterSpecies = 29 + 290 + 27;
    EXPECT_EQ(Le32(b, 29 + 286), 1u);
    // A count after the species, equal to the species count here; DamagedFilesAreRefused sets it
    // to 2 and expects "species list".
    EXPECT_EQ(Le32(b, afterSpecies), 1u);
    // landscape: cols, rows, product, wi, wd, psize, five heights
    const size_t land = afterSpecies + 4;
    // cols 3 and rows 2 as 16-bit values, their product 6 as 32-bit, then wind intensity 1 and
    // direction 2 as single bytes, so SetWind takes direction first.
    EXPECT_EQ(b.substr(land, 10), std::string("\x03\x00\x02\x00\x06\x00\x00\x00\x01\x02", 10));
    EXPECT_EQ(b.substr(land + 10, 2), std::string("\x19\x00", 2));
    // Heights start at land + 12; the fifth, at offset 16 after that, is 40.
    EXPECT_EQ(Le32(b, land + 12 + 4 * 4), 40u);
    // six cells: five empty ones of 13 bytes, the last with one group of one record
    const size_t cells = land + 32;
    // 12 bytes of sizes plus 20 of heights give land + 32; each cell has 13 bytes of its own, one
    // group adds 25 and one record 12.
    EXPECT_EQ(b.size(), cells + 6 * 13 + 25 + 12);
    // Five whole empty cells, then the last cell's 13 bytes end in its group count at group - 4.
    const size_t group = cells + 5 * 13 + 13;
    EXPECT_EQ(Le32(b, group - 4), 1u);
    // The group starts with its species byte at group, the two pools from group + 1, maturation
    // and lifespan as 16-bit values at 17 and 19, and the record count at 21.
    EXPECT_EQ(b.substr(group + 1 + 16, 4), std::string("\x00\x00\x01\x00", 4));  // maturation 0, lifespan 1
    EXPECT_EQ(Le32(b, group + 21), 1u);
    // Record fields follow in the order count, youngest, oldest: 300, 1, 4.
    EXPECT_EQ(Le32(b, group + 25), 300u);  // n, ay, ao
    EXPECT_EQ(Le32(b, group + 29), 1u);
    EXPECT_EQ(Le32(b, group + 33), 4u);
}

// A file may hold no species at all; the model still lives its years.
TEST(ModelFile, AModelWithoutSpecies) {
    Model empty(2, 2, 10);
    const std::unique_ptr<Model> loaded = ReadModelFile(ModelFileBytes(empty));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->list.count(), 0);
    loaded->SimulateYear();
    // Loading a species-free file still gives a model that advances its year.
    EXPECT_EQ(loaded->year, 1);
}

TEST(ModelFile, EveryTruncationIsRefused) {
    // Three years keep the file small, since every prefix is parsed in turn.
    const std::string bytes = ModelFileBytes(*FiftyYearModel(3));
    ASSERT_TRUE(ReadModelFile(bytes));
    // Every length from 0 up to one byte short of the whole file must be refused.
    for (size_t n = 0; n < bytes.size(); ++n)
        ASSERT_FALSE(ReadModelFile(std::string_view(bytes).substr(0, n))) << "first " << n << " bytes";
}

// Writes v little-endian, the inverse of Le32.
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (8 * i));
}

// Damage at known places of the small model of LayoutOfASmallModel.
TEST(ModelFile, DamagedFilesAreRefused) {
    Model m(2, 3, 25);
    m.list.species.push_back(FiveTreesSpecies(0));
    m.list.ResetStatistics();
    m.land.cell(1, 2).groups.push_back(Group{});
    // A second record lets the overlap case move its youngest age down to 4, the oldest of the
    // first record.
    m.land.cell(1, 2).groups[0].cohorts = {{1, 4, 300}, {6, 8, 20}};
    const std::string good = ModelFileBytes(m);
    ASSERT_TRUE(ReadModelFile(good));
    // These offsets match LayoutOfASmallModel: the name field is fixed at 21 bytes, so the name
    // "sp0" moves nothing.
    const size_t species = 29, trailing = 29 + 290 + 27, land = trailing + 4, cells = land + 32;
    const size_t group = cells + 5 * 13 + 13;
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool word;
        const char* problem;
    };
    // Each case names the byte or word to overwrite and the section the reader must blame; group +
    // 29 is the first record's youngest age, raised to 5 above its oldest 4.
    const Case cases[] = {
        {"foreign header", 1, 'S', false, "header"},
        {"header length", 0, 10, false, "header"},
        {"species count 256", 25, 256, true, "species list"},
        {"negative species count", 25, 0xffffffffu, true, "species list"},
        {"trailing count", trailing, 2, true, "species list"},
        {"name longer than 20", species, 21, false, "species"},
        {"maxab 4", species + 21 + 64 + 12 + 16 + 64 + 4 + 4 + 1 + 16, 4, false, "species"},
        {"huge response count", species + 286, 0x7fffffffu, true, "species"},
        {"no generic response", species + 286, 0, true, "species"},
        {"product", land + 4, 7, true, "landscape"},
        {"no columns", land, 0, false, "landscape"},
        {"wind intensity 4", land + 8, 4, false, "landscape"},
        {"psize 0", land + 10, 0, false, "landscape"},
        {"group count above species", group - 4, 2, true, "cell"},
        {"huge group count", group - 4, 0x7fffffffu, true, "cell"},
        {"species index", group, 1, false, "cell"},
        {"pool state 3", group + 1, 3, false, "pool"},
        {"lifespan 0", group + 19, 0, false, "cell"},
        {"huge record count", group + 21, 0x10000000u, true, "cell"},
        {"negative record count", group + 21, 0xfffffff0u, true, "cell"},
        {"negative count", group + 25, 0xffffffffu, true, "cell"},
        {"ages reversed", group + 29, 5, true, "cell"},
        {"records overlap", group + 41, 4, true, "cell"},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // Words overwrite four bytes little-endian, other cases a single byte.
        if (c.word)
            Put32(bad, c.at, c.value);
        else
            bad[c.at] = char(c.value);
        std::string problem;
        EXPECT_FALSE(ReadModelFile(bad, &problem)) << c.what;
        // The problem text names the part of the file where reading stopped.
        EXPECT_EQ(problem, c.problem) << c.what;
    }
}

}  // namespace
}  // namespace zarn::kelvland
