// disturbance.h: a fire-like disturbance of a Tamur landscape: in which years
// it happens (time), where it starts (space) and how it spreads over the cells
// (propagation). The landscape runs each of its disturbances once a year.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn::tamur {

enum class TimeType : uint8_t { Random, Systematic, Weibull };
enum class SpaceType : uint8_t { Random, Systematic, Fuel };
enum class Propagation : uint8_t { Fuel, Probability, Radius, Matrix, All, Hierarchy };

// A numeric matrix kept by a disturbance, row by row (rows and columns 1-based).
struct NumberGrid {
    int32_t rows = 0, cols = 0;
    std::vector<double> cells;

    // Cell (r, c); 0 outside the grid.
    double at(int64_t r, int64_t c) const {
        if (r < 1 || c < 1 || r > rows || c > cols) return 0;
        return cells[size_t(r - 1) * size_t(cols) + size_t(c - 1)];
    }
};

// One level of a hierarchical fire: the block is cut into `across` bands along
// x and `down` bands along y, and each part burns on with `survival`.
struct HierarchyLevel {
    double across = 1, down = 1, survival = 0;
};

struct Disturbance {
    std::string name;
    // time
    TimeType timeType = TimeType::Systematic;
    double probability = 0;  // Random: the yearly probability
    int32_t period = 50;     // Systematic: mean interval; Weibull: scale, in years
    double periodSd = 0;
    int32_t counter = 0;  // Systematic: next year; Weibull: years since the last occurrence
    int32_t first = 100;  // no occurrence before this year
    // space
    SpaceType spaceType = SpaceType::Random;
    int32_t starts = 1;
    double startsSd = 0;
    bool around = true;  // a start on bare ground moves to the nearest plant
    std::vector<std::array<double, 2>> locations;  // Systematic: x, y of each start, 0-based
    // propagation
    Propagation propagation = Propagation::All;
    double propagationValue = 0.9;  // Probability: 0..1; Radius: cells
    std::vector<HierarchyLevel> levels;
    std::vector<std::optional<NumberGrid>> burnMaps;  // Matrix: one per fire year, in turn
    int32_t mapIndex = 0;                             // 1-based, advanced before each fire
    int32_t mapCount = 0;
};

}  // namespace zarn::tamur
