// two_species_row.h: a one-row landscape of two species whose groups a test
// places by hand, for the tests of what the maps and the grid views show.
#pragma once

#include <memory>

#include "engine/model.h"

namespace zarn::kelvland {

// Species 0 ("Quercus ilex", red) lives in stratum 1 alone; species 1
// ("Pinus", blue) grows from stratum 1 (ages up to 5) through 2 (6..10)
// into 3; both count immatures at a tenth.
inline std::unique_ptr<Model> TwoSpeciesRow(int32_t cols) {
    auto m = std::make_unique<Model>(1, cols, 10);
    for (int k = 0; k < 2; ++k) {
        Species sp;
        sp.name = k == 0 ? "Quercus ilex" : "Pinus";
        sp.matureage = {10, 0};
        sp.agemax = {100, 0};
        sp.size = 1;
        sp.immatureStratum = 1;
        sp.matureStratum = uint8_t(k == 0 ? 1 : 3);
        sp.colour = k == 0 ? 0x0000FF : 0x00FF0000;
        sp.ComputeStratumAgeLimits();
        m->list.species.push_back(sp);
    }
    m->list.ResetStatistics();
    return m;
}

inline Group& AddGroup(Model& m, int32_t col, int species, uint16_t maturation, CohortList cohorts) {
    Cell& cell = m.land.cell(0, col);
    Group g;
    g.species = uint8_t(species);
    g.maturationAge = maturation;
    g.lifespan = 100;
    g.cohorts = std::move(cohorts);
    cell.groups.push_back(std::move(g));
    return cell.groups.back();
}

}  // namespace zarn::kelvland
