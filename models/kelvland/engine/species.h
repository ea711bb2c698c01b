// species.h: the species of a model, their responses to disturbances and the
// species list with its statistics accumulators.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn::kelvland {

constexpr int kStrata = 5;               // 0 ground .. 4 top
constexpr int kMaxSpecies = 255;
constexpr int32_t kNoLimit = 2147483647;
// Abundance units: this many stand for a fully covered cell.
constexpr int32_t kFullCover = 10000000;

// Resource levels of a stratum, dispersal levels, life stages of the survival table.
enum Resource : uint8_t { kLow = 0, kMedium = 1, kHigh = 2 };
enum Stage : uint8_t { kPropagules = 0, kGerminants = 1, kImmatures = 2, kMatures = 3 };

// Levels 0..4 used as fractions; also the size factor of immatures (size 1..4 -> index 1..4).
inline constexpr double kLevelFraction[5] = {0.0, 0.1, 0.5, 0.9, 1.0};
// Maximum abundance of the categories maxab 1..3.
inline constexpr int32_t kMaxAbundance[4] = {0, 1000000, 5000000, 10000000};

// Cover category of an abundance: 0 none, 1 sparse, 2 half, 3 dense.
inline int CoverCategory(int64_t a) { return a == 0 ? 0 : a < 2000000 ? 1 : a > 6999999 ? 3 : 2; }

// A mean with its standard deviation (the deviation is mean x CV / 100).
struct Trait {
    double mean = 0;
    double sd = 0;
};

struct AgeRange {
    int32_t upperAge = kNoLimit;  // exclusive
    uint8_t kill = 0, resprout = 0;
    int32_t resproutAge = 0;
    uint8_t unaffected() const { return uint8_t(4 - kill - resprout); }
};

struct Response {
    std::string name;  // the disturbance it answers; empty for the generic response
    uint8_t propkill = 0;
    uint8_t seedbroken = 0;
    std::vector<AgeRange> ranges;
};

struct Species {
    std::string name;
    Trait matureage, agemax;
    Trait dormantLife, activeLife;  // propagule pool lifespans
    int32_t l1 = 0, l2 = 0, l3 = 0;  // dispersal distance limits, metres
    Trait kdisp, fecund, fecundfire, fecundmast;
    Trait mastInterval{-1, 0};
    int32_t mastStart = -1, mastCounter = -1;
    bool synchronousMasting = false;
    Trait rgrowth;
    uint8_t maxab = 3, size = 1;
    uint8_t immatureStratum = 1, matureStratum = 2;
    bool innateDormancy = false;
    std::array<uint8_t, 3> germ{};                        // by resource level
    std::array<std::array<uint8_t, 3>, 4> survival{};     // [stage][resource level]
    std::array<int32_t, kStrata> stratumAgeLimit{};
    uint8_t sdisp = 0, mdisp = 0, ldisp = 0;
    double wind = 0;
    int32_t colour = 255;
    double fuel = 0.5, canopy = 1.0;
    std::vector<Response> responses{Response{}};  // [0] the generic response
    std::vector<Response> responsePerDisturbance;

    int32_t maxAbundance() const { return kMaxAbundance[maxab]; }
    double sizeFactor() const { return kLevelFraction[size]; }
    bool masting() const { return mastStart >= 0; }
    // The stratum age limits follow the maturation time and the two strata.
    void ComputeStratumAgeLimits();
    // The lowest stratum from the immature one whose age limit holds age.
    int StratumOfAge(int32_t age) const {
        for (int s = immatureStratum; s < matureStratum; ++s)
            if (stratumAgeLimit[size_t(s)] >= age) return s;
        return matureStratum;
    }
};

// The statistics series, in column order; Abundance feeds the plot only.
enum Series { kPlant, kImm, kMat, kMatHigh, kOnlySeed, kSeed, kAbundance, kSeriesCount };
inline constexpr const char* kSeriesNames[6] = {"Plant", "Imm", "Mat", "MatHigh", "OnlySeed", "Seed"};

struct SpeciesList {
    std::vector<Species> species;
    // Row 0 the whole landscape, row k species k.
    std::vector<std::array<double, kSeriesCount>> statistics;
    std::vector<std::array<bool, 6>> columns;

    int count() const { return int(species.size()); }
    void ResetStatistics();
};

}  // namespace zarn::kelvland
