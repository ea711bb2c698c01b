// fixtures.h: small Tamur landscapes whose species have no random variation,
// so that each rule's outcome is known.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "engine/landscape.h"

namespace zarn::tamur {

// A species without variation: it matures at 5, dies at 20, seeds live 10 years.
inline Species Plain(const char* name, int shade = 1, int form = 1) {
    Species s;
    s.name = name;
    s.maxAge = 20;
    s.matureAge = 5;
    s.seedLongevity = 10;
    s.limit1 = 10;
    s.limit2 = 50;
    s.shadeTolerance = uint8_t(shade);
    s.lifeForm = uint8_t(form);
    s.DeriveAgeThirds();
    return s;
}

inline std::unique_ptr<Landscape> Land(int32_t nc, int32_t nr, std::initializer_list<Species> species,
                                       int maxcover = 100) {
    auto l = std::make_unique<Landscape>(nc, nr, 10, maxcover, 0, 0, 0);
    for (const Species& s : species) EXPECT_TRUE(l->AddSpecies(s));
    l->rng.set_state(12345);
    return l;
}

}  // namespace zarn::tamur
