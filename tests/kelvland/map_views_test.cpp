// map_views_test.cpp: the per-cell values of the maps, the xyall listing,
// the text form of a map and the names maps are saved under.
#include <gtest/gtest.h>

#include <memory>

#include "two_species_row.h"
#include "engine/map_views.h"

namespace zarn::kelvland {
namespace {

TEST(MapViews, CellValuesOfEveryKind) {
    auto m = TwoSpeciesRow(8);
    // 1: a static cell
    m->land.cell(0, 1).isStatic = true;
    // 2: propagules of species 0 only, in the active pool (state 2)
    AddGroup(*m, 2, 0, 5, {}).active.state = 2;
    // 3: young plants of species 0: 3 ages x 1e6 x 0.1 = 300,000 in stratum 1
    AddGroup(*m, 3, 0, 5, {{0, 2, 1000000}});
    // 4: matures of species 0 (10,000,000 in stratum 1) under a few old ones of
    //    species 1 in stratum 3, which was disturbed this year
    AddGroup(*m, 4, 0, 5, {{5, 6, 5000000}});
    AddGroup(*m, 4, 1, 10, {{11, 11, 100000}});
    m->land.cell(0, 4).affectedStrata = 1 << 3;
    // 5: two groups with the same abundance in stratum 1; dormant propagules
    //    of species 0, active ones of species 1
    AddGroup(*m, 5, 0, 50, {{0, 0, 1000000}}).dormant.state = 2;
    AddGroup(*m, 5, 1, 50, {{0, 0, 1000000}}).active.state = 1;
    // 6: disturbed three times, last by the second disturbance
    m->land.cell(0, 6).timesDisturbed = 3;
    m->land.cell(0, 6).lastDisturbance = 2;
    // 7: a group whose plants fill stratum 2 and stratum 1
    AddGroup(*m, 7, 1, 10, {{4, 7, 2000000}});

    struct Case {
        MapKind kind;
        int argument;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {MapKind::TopView, 0, {0, -1, 0, 1, 2, 1, 0, 2}},
        {MapKind::Stratum, 0, {0, 0, 1, 0, 0, 2, 0, 0}},
        {MapKind::Stratum, 1, {0, 0, 0, 1, 1, 1, 0, 2}},
        {MapKind::Stratum, 2, {0, 0, 0, 0, 0, 0, 0, 2}},
        {MapKind::Stratum, 3, {0, 0, 0, 0, -1, 0, 0, 0}},
        {MapKind::Richness, 0, {0, 0, 0, 1, 2, 2, 0, 1}},
        {MapKind::DisturbanceRecord, 0, {0, 0, 0, 0, 0, 0, 3, 0}},
        {MapKind::LastDisturbance, 0, {0, 0, 0, 0, 0, 0, 2, 0}},
        // cover category, plus 3 when the oldest plant there is mature; minus the pool code without plants
        {MapKind::Species, 0, {0, 0, -4, 1, 6, 1, 0, 0}},
        // cell 7: 2 ages x 2e6 x 0.55 = 2,200,000 in stratum 2, the oldest 7 below maturation 10
        {MapKind::Species, 1, {0, 0, 0, 0, 4, 1, 0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapValues(*m, c.kind, c.argument), c.values) << MapNamePart(*m, c.kind, c.argument);
}

TEST(MapViews, PoolCodes) {
    struct Case {
        uint8_t dormant, active;
        int code;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 0, 2}, Case{0, 1, 3}, Case{2, 2, 4}, Case{1, 1, 3}}) {
        Group g;
        g.dormant.state = c.dormant;
        g.active.state = c.active;
        EXPECT_EQ(PoolCode(g), c.code) << int(c.dormant) << "," << int(c.active);
    }
}

TEST(MapViews, TextOfATwoRowLandscape) {
    EXPECT_EQ(MapText({1, -2, 3, 40, 0, 6}, 2, 3), "1,-2,3\r\n40,0,6\r\n");
    EXPECT_EQ(MapText({7}, 1, 1), "7\r\n");
}

TEST(MapViews, XyallListsEveryGroup) {
    auto m = TwoSpeciesRow(3);
    AddGroup(*m, 0, 1, 10, {}).dormant.state = 1;  // propagules only
    AddGroup(*m, 2, 0, 4, {{1, 2, 10}, {4, 9, 3000000}}).active.state = 2;
    AddGroup(*m, 2, 1, 10, {{3, 3, 5}});
    const std::vector<std::array<int64_t, 10>> expected = {
        {1, 1, 1, 0, 0, 0, 0, 0, 1, 0},
        {1, 3, 0, 2, 1, 9, 1, 3, 0, 2},
        {1, 3, 1, 1, 3, 3, 1, 0, 0, 0},
    };
    EXPECT_EQ(XyallRows(*m), expected);
    EXPECT_EQ(XyallText({expected[0]}),
              "row,col,species,ncohorts,agemin,agemax,abundI,abundM,dormant,active\r\n1,1,1,0,0,0,0,0,1,0\r\n");
}

TEST(MapViews, Names) {
    struct Case {
        int32_t nYears, year;
        const char* part;
        const char* name;
    };
    const Case cases[] = {
        {20, 7, "topv", "topv_07"}, {5, 7, "topv", "topv_7"},   {100, 5, "topv", "topv_005"},
        {10, 10, "str3", "str3_10"}, {9, 12, "rich", "rich_12"}, {1000000000, 3, "drec", "drec_0000000003"},
    };
    for (const Case& c : cases) EXPECT_EQ(YearName(c.part, YearDigits(c.nYears), c.year), c.name);

    auto m = TwoSpeciesRow(1);
    m->list.species[1].name = "a b/c\td\x01" "e\x7f" "f\xd1";
    EXPECT_EQ(MapNamePart(*m, MapKind::Species, 0), "Quercusilex");
    EXPECT_EQ(MapNamePart(*m, MapKind::Species, 1), "abcdef\xd1");
    EXPECT_EQ(MapNamePart(*m, MapKind::Stratum, 4), "str4");

    // the assignment prefix; a name over 25 characters keeps its year
    EXPECT_EQ(MapVariableName("res_", "topv", 3, 5), "res_topv_005");
    EXPECT_EQ(MapVariableName("_", "topv", 1, 5), "_topv_5");
    EXPECT_EQ(MapVariableName("longname_", "Quercusilexrotundifol", 3, 5), "longname_Quercusilexr_005");
    EXPECT_EQ(MapVariableName("longname_", "Quercusilexrotundifol", 3, 6), "longname_Quercusilexr_006");
    EXPECT_EQ(MapVariableName("longname_", "Quercus", 10, 6), "longname_Querc_0000000006");
}

}  // namespace
}  // namespace zarn::kelvland
