// species.h: a Tamur species as the yearly rules read it, and the tables the
// rules index with its levels.
#pragma once

#include <cstdint>
#include <string>

namespace zarn::tamur {

struct Species {
    std::string name;  // up to 15 characters
    uint8_t fuel = 0;  // 0..9
    double fuelSd = 0;
    uint16_t maxAge = 1;
    double maxAgeSd = 0;
    uint16_t matureAge = 0;
    double matureAgeSd = 0;
    double windFraction = 0;  // 0..1
    int32_t limit1 = 0, limit2 = 0, limit3 = -1;  // metres; limit3 -1: no third band
    uint16_t ageThird1 = 0, ageThird2 = 0, ageThird3 = 0;
    uint8_t recruiter = 0, resprouter = 0;  // 0..4: no, low, med, high, all
    uint16_t seedLongevity = 0;
    double seedLongevitySd = 0;
    uint8_t shortDispersal = 0, mediumDispersal = 0, longDispersal = 0;  // 0..3
    uint16_t radialGrowth = 0;  // metres a year
    double radialGrowthSd = 0;
    uint16_t dispersalK = 0;
    double dispersalKSd = 0;
    uint8_t fecundity = 0;       // 0..3
    uint8_t lifeForm = 1;        // 0..3: herb, shrub, tree, pinus
    uint8_t shadeTolerance = 1;  // 1..3
    uint32_t matureColour = 0, immatureColour = 0;

    // ageThird1..3 from the maturation age.
    void DeriveAgeThirds() {
        const int t = matureAge / 3;
        ageThird1 = uint16_t(t);
        ageThird2 = uint16_t(2 * t);
        ageThird3 = uint16_t(4 * t);
    }
};

inline constexpr double kLevelProbability[5] = {0, 0.25, 0.5, 0.75, 1.0};
inline constexpr double kDispersalProbability[4] = {0, 0.25, 0.5, 0.75};
inline constexpr int kSeedsPerYear[4] = {0, 5, 10, 15};
inline constexpr double kWindReduction[4] = {0, 0.25, 0.5, 0.75};
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kWindSpread[4] = {0, 3 * kPi / 4, kPi / 2, kPi / 4};
inline constexpr double kWindAngle[8] = {0, kPi / 4, kPi / 2, 3 * kPi / 4, kPi, 5 * kPi / 4, 3 * kPi / 2, 7 * kPi / 4};
inline constexpr int kLifeFormRank[4] = {1, 2, 3, 3};

}  // namespace zarn::tamur
