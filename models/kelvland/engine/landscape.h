// landscape.h: the model's landscape: a grid of cells, each holding one
// functional group per species present, with the wind that bends dispersal.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cohorts.h"
#include "species.h"

namespace zarn::kelvland {

// A propagule pool: state 0 empty, 1 or 2 holding propagules.
struct Pool {
    uint8_t state = 0;
    uint8_t declining = 0;
    int32_t age = 0;
    void Reset(uint8_t s) {
        state = s;
        declining = 0;
        age = 0;
    }
};

// The plants and propagules of one species in one cell.
struct Group {
    uint8_t species = 0;  // 0-based index in the species list
    uint8_t seedInput = 0;  // 2 when seeds arrived this year
    uint16_t maturationAge = 0;
    uint16_t lifespan = 1;
    int32_t mastCounter = -1;
    Pool dormant, active;
    CohortList cohorts;

    // The records are ordered by age and never overlap: the last holds the oldest plants.
    bool HasMatures() const { return !cohorts.empty() && cohorts.back().oldest >= maturationAge; }
    bool IsEmpty() const { return cohorts.empty() && dormant.state == 0 && active.state == 0; }
};

struct Cell {
    std::vector<Group> groups;  // ascending species index
    double elevation = 0;
    int32_t timesDisturbed = 0;
    int32_t fuelTotal = 0;
    uint8_t lastDisturbance = 0;  // 1 + index of the last disturbance, 0 none
    uint8_t affectedStrata = 0;   // bit s: stratum s hit this year
    uint8_t viewValue = 0;
    bool isStatic = false;
    bool burnable = false;
    bool disturbed = false;

    // The group of a species, or null.
    Group* FindGroup(int species) {
        for (Group& g : groups)
            if (g.species >= species) return g.species == species ? &g : nullptr;
        return nullptr;
    }
};

// Neighbour offsets (row, column) by direction N, NE, E, SE, S, SW, W, NW.
inline constexpr int kNeighbourRow[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
inline constexpr int kNeighbourCol[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// The largest grid a model holds: sizes are 16-bit, and the cells must fit in memory.
constexpr int32_t kMaxSide = 65535;
constexpr int64_t kMaxCells = 50'000'000;

class Landscape {
public:
    Landscape(int32_t rows, int32_t cols, int32_t psize);

    int32_t rows() const { return rows_; }
    int32_t cols() const { return cols_; }
    int32_t psize() const { return psize_; }
    double diagonal() const { return diagonal_; }
    bool Inside(int64_t row, int64_t col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
    Cell& cell(int32_t row, int32_t col) { return cells_[size_t(row) * size_t(cols_) + size_t(col)]; }
    const Cell& cell(int32_t row, int32_t col) const { return cells_[size_t(row) * size_t(cols_) + size_t(col)]; }
    std::vector<Cell>& cells() { return cells_; }
    const std::vector<Cell>& cells() const { return cells_; }

    // Wind direction 0..7 (n .. nw) and intensity 0..3 (none .. high); recomputes the weights.
    void SetWind(int direction, int intensity);
    int windDirection() const { return wd_; }
    int windIntensity() const { return wi_; }
    // Weight of the neighbour in direction i for spreading disturbances.
    double windWeight(int i) const { return windWeights_[size_t(i)]; }

    std::array<int32_t, kStrata> strata{0, 10, 20, 30, 40};  // upper heights, metres
    // Elevation range of the topography view.
    double highest = -99999999999.0, lowest = 99999999999.0, elevationFactor = 0;

private:
    int32_t rows_, cols_, psize_;
    double diagonal_;
    int wd_ = 0, wi_ = 0;
    std::array<double, 8> windWeights_{1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<Cell> cells_;
};

}  // namespace zarn::kelvland
