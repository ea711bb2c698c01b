// five_trees.h: five tree species that differ in every trait the yearly cycle
// reads, the landscape run of the tests and the engine's benchmark alike.
#pragma once

#include <string>

#include "engine/species.h"

namespace zarn::kelvland {

inline Species FiveTreesSpecies(int index) {
    Species sp;
    sp.name = "sp" + std::to_string(index);
    sp.maxab = uint8_t(1 + index % 3);
    sp.matureage = {double(4 + index * 2), 10};
    sp.agemax = {double(30 + index * 15), 10};
    sp.activeLife = {double(3 + index), 20};
    sp.innateDormancy = index % 2 == 1;
    sp.dormantLife = {double(10 + index), 20};
    sp.germ = {uint8_t(index % 2), 2, 3};
    for (auto& stage : sp.survival) stage = {uint8_t(index % 2), 1, 1};
    sp.immatureStratum = uint8_t(index % 3);
    sp.matureStratum = uint8_t(2 + index % 3);
    sp.size = 2;
    sp.sdisp = 3;
    sp.mdisp = 2;
    sp.ldisp = 1;
    sp.l1 = 10;
    sp.l2 = 100;
    sp.l3 = 300;
    sp.kdisp = {2, 10};
    sp.fecund = {double(3 + index), 20};
    sp.rgrowth = {2, 20};
    sp.wind = index % 2;
    sp.ComputeStratumAgeLimits();
    return sp;
}

}  // namespace zarn::kelvland
