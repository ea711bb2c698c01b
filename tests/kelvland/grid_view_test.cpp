// grid_view_test.cpp: what the grid window shows of the model: the view
// codes of every view, the palettes, the view list, the cell edits, and the
// properties tree and hint texts, which must leave the random sequence alone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/cell_edit.h"
#include "engine/cell_properties.h"
#include "engine/grid_view.h"
#include "two_species_row.h"

namespace zarn::kelvland {
namespace {

// The eight cells of the map tests, and a disturbed one.
std::unique_ptr<Model> EightCells() {
    auto m = TwoSpeciesRow(8);
    m->land.cell(0, 1).isStatic = true;
    AddGroup(*m, 2, 0, 5, {}).active.state = 2;
    AddGroup(*m, 3, 0, 5, {{0, 2, 1000000}});
    AddGroup(*m, 4, 0, 5, {{5, 6, 5000000}});
    AddGroup(*m, 4, 1, 10, {{11, 11, 100000}});
    m->land.cell(0, 4).affectedStrata = 1 << 3;
    AddGroup(*m, 5, 0, 50, {{0, 0, 1000000}}).dormant.state = 2;
    AddGroup(*m, 5, 1, 50, {{0, 0, 1000000}}).active.state = 1;
    m->land.cell(0, 6).timesDisturbed = 3;
    m->land.cell(0, 6).disturbed = true;
    AddGroup(*m, 7, 1, 10, {{4, 7, 2000000}});
    return m;
}

std::vector<int> Codes(const Model& m, GridViewChoice view) {
    std::vector<uint8_t> codes;
    ComputeViewCodes(m, view, codes);
    return {codes.begin(), codes.end()};
}

TEST(GridView, CodesOfEveryView) {
    auto m = EightCells();
    struct Case {
        GridViewChoice view;
        std::vector<int> codes;
    };
    // Species 0 codes from 3, species 1 from 10: + cover category, + 3 when mature.
    const Case cases[] = {
        // cell 4: species 1's old plants in stratum 3 dominate; cell 5: a tie in stratum 1, the first wins
        {{ViewKind::Top, 0}, {0, 1, 3, 4, 14, 4, 2, 12}},
        {{ViewKind::Species, 0}, {0, 1, 3, 4, 9, 4, 2, 0}},
        {{ViewKind::Species, 1}, {0, 1, 0, 0, 14, 11, 2, 12}},
        // the highest pool code: species 1's active pool beats species 0's dormant one
        {{ViewKind::Stratum, 0}, {0, 1, 3, 0, 0, 10, 2, 0}},
        // strata 1..4 show the disturbance of that stratum only
        {{ViewKind::Stratum, 1}, {0, 1, 0, 4, 9, 4, 0, 11}},
        {{ViewKind::Stratum, 2}, {0, 1, 0, 0, 0, 0, 0, 12}},
        {{ViewKind::Stratum, 3}, {0, 1, 0, 0, 2, 0, 0, 0}},
        {{ViewKind::Richness, 0}, {0, 0, 0, 1, 2, 2, 0, 1}},
        {{ViewKind::DisturbanceRecord, 0}, {0, 0, 0, 0, 0, 0, 255, 0}},
        // no disturbance: no fuel anywhere
        {{ViewKind::Fuel, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Codes(*m, c.view), c.codes) << int(c.view.kind) << " " << c.view.index;
    EXPECT_EQ(StatusValue(*m, {ViewKind::Top, 0}, 0, 4), 2);
    EXPECT_EQ(StatusValue(*m, {ViewKind::Topography, 0}, 0, 4), 0);
    EXPECT_EQ(StatusValue(*m, {ViewKind::DisturbanceRecord, 0}, 0, 6), 3);
}

TEST(GridView, TopographyAndRecordScales) {
    auto m = TwoSpeciesRow(5);
    const double elevations[5] = {0, 10.5, 11.5, 1000, -5};
    for (int c = 0; c < 5; ++c) m->land.cell(0, c).elevation = elevations[c];
    m->land.lowest = 0;
    m->land.elevationFactor = 1;
    // Rounded half to even, clamped to 1..255.
    EXPECT_EQ(Codes(*m, {ViewKind::Topography, 0}), (std::vector<int>{1, 12, 12, 255, 1}));
    // One disturbance in 1000: a real division keeps it visible and the largest at 255.
    for (int c = 0; c < 5; ++c) m->land.cell(0, c).timesDisturbed = c == 0 ? 1000 : c;
    EXPECT_EQ(Codes(*m, {ViewKind::DisturbanceRecord, 0}), (std::vector<int>{255, 0, 0, 0, 1}));
}

TEST(GridView, PalettesAndSpeciesBeyondTheCodes) {
    auto m = TwoSpeciesRow(1);
    const modelwin::Palette p = ViewPalette(*m, ViewKind::Top);
    EXPECT_EQ(p[0], (modelwin::Rgb{255, 255, 255}));
    EXPECT_EQ(p[1], (modelwin::Rgb{0, 255, 0}));
    EXPECT_EQ(p[2], (modelwin::Rgb{0, 0, 0}));
    EXPECT_EQ(p[3], (modelwin::Rgb{255, 0, 0}));           // species 0 is red
    EXPECT_EQ(p[9], (modelwin::Rgb{255 - 6 * 18, 0, 0}));  // its darkest shade
    EXPECT_EQ(p[10], (modelwin::Rgb{0, 0, 255}));          // species 1 is blue
    EXPECT_EQ(ViewPalette(*m, ViewKind::Richness)[2], (modelwin::Rgb{0, 0, 0}));
    EXPECT_EQ(ViewPalette(*m, ViewKind::Fuel)[255], (modelwin::Rgb{0, 0, 0}));
    // Species past the 36th take the 36th's codes, which stay inside the palette.
    EXPECT_EQ(SpeciesCodeBase(35), 248);
    EXPECT_EQ(SpeciesCodeBase(200), 248);
    EXPECT_TRUE(IsPropaguleCode(248));
    EXPECT_FALSE(IsPropaguleCode(254));
    Group g;
    g.species = 120;
    g.active.state = 2;
    m->list.species.resize(121, m->list.species[0]);
    EXPECT_EQ(GroupCode(*m, g), 248);
}

TEST(GridView, TheViewList) {
    auto m = TwoSpeciesRow(1);
    m->disturbances.Add("fire");
    std::vector<std::string> labels;
    for (const ViewItem& item : ViewItems(*m)) labels.push_back(item.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Top View", "Quercus ilex", "Pinus", "Stratum :0", "Stratum :1",
                                                "Stratum :2", "Stratum :3", "Stratum :4", "Fuel :fire", "Topography",
                                                "Richness", "Dist.Rec"}));
}

TEST(CellEdit, RemoveStaticAndPlant) {
    auto m = EightCells();
    m->rng.set_state(77);
    MakeStatic(*m, 0, 4);
    EXPECT_TRUE(m->land.cell(0, 4).isStatic);
    EXPECT_TRUE(m->land.cell(0, 4).groups.empty());
    // A static cell takes no plants.
    EXPECT_FALSE(PlantSpecies(*m, 0, 4, 0, 2, 1, 3));
    EXPECT_TRUE(m->land.cell(0, 4).groups.empty());
    RemoveEverything(*m, 0, 4);
    EXPECT_FALSE(m->land.cell(0, 4).isStatic);
    RemoveEverything(*m, 0, 5);
    EXPECT_TRUE(m->land.cell(0, 5).groups.empty());
    // Every age from the youngest to the oldest gets plants; the ages come in any order.
    ASSERT_TRUE(PlantSpecies(*m, 0, 0, 1, 3, 8, 4));
    const Group* g = m->land.cell(0, 0).FindGroup(1);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->cohorts.size(), 1u);
    EXPECT_EQ(g->cohorts.front().youngest, 4);
    EXPECT_EQ(g->cohorts.front().oldest, 8);
    EXPECT_GT(g->cohorts.front().count, 0);
    EXPECT_FALSE(PlantSpecies(*m, 0, 0, 2, 3, 1, 2));  // no such species
}

std::vector<std::string> Texts(const TreeNode& n) {
    std::vector<std::string> out;
    for (const TreeNode& c : n.children) out.push_back(c.text);
    return out;
}

TEST(CellProperties, CellTreeAndHintsLeaveTheGeneratorAlone) {
    auto m = EightCells();
    m->rng.set_state(12345);
    EXPECT_EQ(CellTree(*m, 0, 1).text, "Cell [1, 2] is Static");
    const TreeNode t = CellTree(*m, 0, 4);
    EXPECT_EQ(m->rng.state(), 12345u);
    EXPECT_EQ(t.text, "Cell [1, 5]");
    EXPECT_EQ(Texts(t), (std::vector<std::string>{"Cota: 0.00", "Fuel", "Resources", " Quercus ilex", " Pinus"}));
    EXPECT_EQ(Texts(t.children[1]), std::vector<std::string>{"List of Disturbance is nil"});
    // 10,000,000 units over strata 1.. leave stratum 0 under more than 9,000,000: low.
    EXPECT_EQ(Texts(t.children[2]), (std::vector<std::string>{"Strata 0: Low", "Strata 1: High", "Strata 2: High",
                                                              "Strata 3: High", "Strata 4: High"}));
    const std::vector<std::string> oak = Texts(t.children[3]);
    EXPECT_EQ(oak[0], "nSpecies: 0");
    EXPECT_EQ(oak[2], "Immature: None (0)");
    EXPECT_EQ(oak[3], "Mature: High (10,000,000)");
    EXPECT_EQ(oak[4], "Cohorts: 1");
    EXPECT_EQ(Texts(t.children[3].children[4])[0], "Csize: Medium (5,000,000), Ay: 5 , Ao: 6 ");
    EXPECT_EQ(Texts(t.children[3].children[5].children[0]),
              (std::vector<std::string>{"Size: None", "Declinig: No", "DTime: 0"}));

    const Cell& five = m->land.cell(0, 5);
    EXPECT_EQ(GroupHintLine(*m, five.groups[0], true), "<b>Quercus ilex -</b> <b>Imm:</b> Low <b>Dorm:</b> High");
    EXPECT_EQ(GroupHintLine(*m, five.groups[1], false), "Pinus Imm: Low Act: Low");
    EXPECT_EQ(GroupHintLine(*m, m->land.cell(0, 4).groups[0], false), "Quercus ilex Imm: None Mat: High");
    EXPECT_EQ(GroupHintLine(*m, m->land.cell(0, 2).groups[0], false), "Quercus ilex Act: High");

    const CohortPanelData p = CohortPanel(*m, m->land.cell(0, 7).groups[0]);
    EXPECT_EQ(m->rng.state(), 12345u);
    EXPECT_EQ(p.axisMaximum, 100);
    EXPECT_EQ(p.maturationAge, 10);
    EXPECT_EQ(p.stratumLimits.size(), 2u);  // strata 1 and 2 below the mature stratum 3
    ASSERT_EQ(p.bars.size(), 1u);
    EXPECT_EQ(p.bars[0].youngest, 4);
    EXPECT_EQ(p.bars[0].oldest, 7);
}

TEST(CellProperties, SpeciesAndDisturbanceTrees) {
    auto m = EightCells();
    Disturbance fire;
    fire.time = TimeType::Specified;
    fire.years = {3, 8};
    fire.first = 1;
    fire.propagation = PropagationType::Radius;
    fire.value = 2;
    fire.strataReached = 0b10110;
    m->disturbances.Add("fire", fire);
    const TreeNode s = SpeciesTree(*m);
    EXPECT_EQ(s.text, "Species :2");
    EXPECT_EQ(s.children[0].text, "Name: Quercus ilex");
    EXPECT_EQ(s.children[0].children[0].text, "Maduration Time: 10, Cv: 0.00");
    const TreeNode d = DisturbanceTree(*m);
    EXPECT_EQ(d.text, "Diturbance :1");
    EXPECT_EQ(Texts(d.children[0].children[0]),
              (std::vector<std::string>{"Type: speci years: 3, 8.", "First: 1", "Last: None"}));
    EXPECT_EQ(Texts(d.children[0].children[2]),
              (std::vector<std::string>{"Type: radius", "Radius: 2", "Stratum :[ 1, 2, 4]"}));
    fire.strataReached = 1;
    m->disturbances.items[0] = fire;
    EXPECT_EQ(DisturbanceTree(*m).children[0].children[2].children.back().text, "Stratum :[]");
}

}  // namespace
}  // namespace zarn::kelvland
