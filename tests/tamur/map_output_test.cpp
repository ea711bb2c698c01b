// map_output_test.cpp: the maps a Tamur run saves: their values, their text
// (comment lines, commas, "\r\n" line ends) and their names.
#include <gtest/gtest.h>

#include "engine/map_output.h"
#include "fixtures.h"

namespace zarn::tamur {
namespace {

// Values run row by row, so index y * 3 + x: (0,0) is 0, (1,1) is 4 and (2,1) is 5.
TEST(TamurMaps, ValuesAndTextOfEachKind) {
    auto l = Land(3, 2, {Plain("oak"), Plain("pine")});
    l->SetPlant(0, 0, 1, 10);
    l->SetPlant(2, 1, 2, 10);
    l->SetPlant(1, 1, 2, 1);
    l->BurnCell(0, 0);
    l->BurnCell(1, 1);
    l->cell(1, 1).status = Status::Immature;  // regrown: burnt once, not this year
    l->BurnCell(0, 0);
    // Only (0,0) counts as disturbed this year. (1,1) was burnt, but its status was then reset to
    // Immature.
    EXPECT_EQ(MapValues(*l, MapKind::Dist), (std::vector<int32_t>{1, 0, 0, 0, 0, 0}));
    // (0,0) was burnt twice and (1,1) once.
    EXPECT_EQ(MapValues(*l, MapKind::DistRec), (std::vector<int32_t>{2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(MapValues(*l, MapKind::Species), (std::vector<int32_t>{1, 0, 0, 0, 2, 2}));
    // The values are laid out as 2 rows of 3, joined by commas, after the header lines.
    EXPECT_EQ(MapText(MapHeader(*l, MapKind::Species), MapValues(*l, MapKind::Species), 2, 3),
              "# .... Tamur (completar comentario)\r\n# Species:\r\n#  0: None; 1: oak;; 2: pine;.\r\n#\r\n"
              "1,0,0\r\n0,2,2\r\n");
    EXPECT_EQ(MapHeader(*l, MapKind::Dist),
              "# .... Tamur (completar comentario)\r\n#  0: Cell not distrubed this year.\r\n"
              "#  1: Cell distrubed this year\r\n#\r\n");
    EXPECT_EQ(MapHeader(*l, MapKind::DistRec),
              "# .... Tamur (completar comentario)\r\n#  Number of fires in this simulation\r\n#\r\n");
}

TEST(TamurMaps, NamesCarryThePrefixAndTheYearInTheRunsDigits) {
    struct Case {
        std::string_view prefix;
        MapKind kind;
        int32_t nyears, year;
        const char* name;
    };
    // The year is zero-padded to the digits of nyears: 25 gives two digits ("07") and 100 gives
    // three ("007"). A year longer than the width, 1234, is not cut.
    const Case cases[] = {
        {"x", MapKind::Dist, 25, 7, "x_dist_07"},
        {"x", MapKind::DistRec, 100, 7, "x_drec_007"},
        {"", MapKind::Species, 9, 9, "_map_9"},
        {"x", MapKind::Species, 10, 1234, "x_map_1234"},
    };
    for (const Case& c : cases) EXPECT_EQ(MapName(c.prefix, c.kind, YearDigits(c.nyears), c.year), c.name);
    EXPECT_EQ(LandscapeFileName(YearDigits(100), 50), "bin_050.zbn");
}

}  // namespace
}  // namespace zarn::tamur
