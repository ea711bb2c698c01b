// disturbance.h: the disturbances of a model: when each one happens, where it
// starts and how it spreads; the fire coefficients of the fuel-driven spread;
// and the list that keeps them with their yearly counts.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn::kelvland {

enum class TimeType : uint8_t { Random, Systematic, Weibull, Specified };
enum class SpaceType : uint8_t { Random, Systematic, Fuel };
enum class PropagationType : uint8_t { Fuel, Probability, Radius, Matrix, All, Hierarchy };

// A numeric map over the cells, copied from a matrix: rows x cols, row by row.
struct CellMap {
    int32_t rows = 0, cols = 0;
    std::vector<double> values;

    bool Covers(int32_t row, int32_t col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    double at(int32_t row, int32_t col) const { return values[size_t(row) * size_t(cols) + size_t(col)]; }
    // Cells outside the map are allowed; inside, a zero forbids.
    bool Allows(int32_t row, int32_t col) const { return !Covers(row, col) || at(row, col) != 0; }
};

// Strata 1..4 as bits of a stratum set; bit s stands for stratum s.
constexpr uint8_t kUpperStrata = 0x1E;

// The coefficients of the fuel-driven spread, global to the plug-in (`fuelconf`).
struct FireCoefficients {
    std::array<double, 4> ignition{1.3, 1.1, 1.05, 1.0};  // multipliers of strata 1..4
    double upward = 1.5, downward = 0.9;
    double logSlope = 0.05, logIntercept = -0.2;  // of the fuel probability
    double exponent = 4.0;                        // of the fuel fraction of a species

    // The fuel probability q(F) of an amount F > 0.
    double FuelProbability(double amount) const { return std::log(amount) * logSlope + logIntercept; }
    // The nine values in the order `fuelconf` takes them; fewer leave the rest.
    void Set(const std::vector<double>& v);
};

// One disturbance: its time, space and propagation parameters.
struct Disturbance {
    // time
    TimeType time = TimeType::Systematic;
    double probability = 0;   // "rand"
    int32_t meanInterval = 0;  // "syst", "weib"
    double intervalSd = 0;     // "syst": SD; "weib": the shape value k (kept, shown)
    int32_t nextYear = 0;      // "syst": year of the next event; "weib": years since the last
    std::vector<double> years;  // "speci"
    int32_t first = 0, last = -1;
    // space
    SpaceType space = SpaceType::Random;
    int32_t pointsMean = 0;
    double pointsSd = 0;
    bool around = true;
    std::optional<CellMap> scope;  // "rand": cells allowed as initial points
    int64_t excludedCells = 0;     // zero cells of the scope
    std::vector<std::array<int64_t, 2>> locations;  // "syst": (column, row), 0-based
    // propagation
    PropagationType propagation = PropagationType::All;
    double value = 0;  // "fuel": mean share (percent) of the cells that may burn; "prob": probability; "radius": cells
    double valueSd = 0;
    int32_t tries = 0;  // "prob"
    std::optional<CellMap> propagationScope;
    std::vector<std::array<double, 3>> hierarchy;  // "hier": e, f, g per level
    std::vector<std::optional<CellMap>> maps;      // "matrix": used in turn; none when unusable
    int32_t currentMap = 0;                        // 1-based; starts at the count
    uint8_t strataReached = 0x3F;                  // bit s: stratum s (0..5)
    bool mapNoticeGiven = false;

    bool Reaches(int stratum) const { return stratum >= 0 && stratum <= 5 && (strataReached >> stratum) & 1; }
};

// A burning cell waiting to spread, with the fuel that burns in it.
struct BurningCell {
    int32_t col = 0, row = 0;
    std::array<int32_t, 5> fuel{};
};

// What one disturbance's spread works with during a year, kept between years
// so that a year allocates nothing once the landscape has been crossed.
struct SpreadScratch {
    std::vector<BurningCell> queue;  // each cell enters at most once per disturbance and year
    size_t head = 0;
    std::vector<uint8_t> queued;          // per cell, for initial points that may repeat
    std::vector<int32_t> allowedCells;    // cells a scope allows as initial points, row by row
    std::vector<std::array<int32_t, 2>> ties;  // nearest burnable cells at one distance
    // The fuel of a cell that has not burnt yet stays as it is: it is computed
    // once, however many burning neighbours try it.
    std::vector<std::array<int32_t, 5>> fuel;
    std::vector<uint8_t> fuelKnown;
};

}  // namespace zarn::kelvland
