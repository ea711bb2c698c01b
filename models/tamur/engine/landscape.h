// landscape.h: the Tamur model: a grid of cells with their plants, waiting
// seedlings and seed banks, the species and disturbances beside it, the run
// state, and the yearly rules that change it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/disturbance.h"
#include "engine/random.h"
#include "engine/species.h"

namespace zarn::tamur {

enum class Status : uint8_t { Empty, Seed, Immature, Mature, Burnt, Static };

// Neighbours 0..7 of a cell, y growing southwards: north, north-east, east,
// south-east, south, south-west, west, north-west.
inline constexpr int kNeighbourDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int kNeighbourDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// One seed cohort of a cell's seed bank, a node of a pooled singly linked list.
struct SeedCohort {
    uint16_t age = 0;
    uint8_t species = 0;
    int32_t next = -1;
};

struct Cell {
    int32_t seedBank = -1;  // first cohort in the pool, -1 none
    uint16_t age = 0;
    uint16_t ageLimit = 0;
    uint16_t plantFires = 0;
    uint16_t cellFires = 0;
    uint16_t seedlingAge = 0;
    Status status = Status::Empty;
    uint8_t fuel = 0;
    uint8_t species = 0;
    uint8_t seedlingSpecies = 0;  // 0: no seedling

    bool vegetated() const { return status == Status::Immature || status == Status::Mature; }
    bool hasSeedling() const { return seedlingSpecies != 0; }
    bool hasSeeds() const { return seedBank >= 0; }
};

// The six counters of one summary group.
struct Counts {
    int32_t immature = 0, mature = 0, seedOnlyCells = 0, seedUnderPlantCells = 0, seedlings = 0, cohorts = 0;
};

// The summary table: "t", "distur", then six columns per group, grown row by row.
class Summary {
public:
    void Configure(int firstGroup, int lastGroup);
    void Clear() { rows_ = 0, cells_.clear(); }
    void Append(int32_t year, int32_t burnt, const std::vector<Counts>& counts);
    int firstGroup() const { return firstGroup_; }
    int lastGroup() const { return lastGroup_; }
    int32_t rows() const { return rows_; }
    int32_t cols() const { return 2 + 6 * (lastGroup_ - firstGroup_ + 1); }
    const std::vector<double>& cells() const { return cells_; }
    std::vector<std::string> Header() const;

private:
    int firstGroup_ = 0, lastGroup_ = 0;
    int32_t rows_ = 0;
    std::vector<double> cells_;  // row by row; capacity grows geometrically
};

class Landscape {
public:
    static constexpr int kMaxSpecies = 255;
    static constexpr int kMaxDisturbances = 256;

    // nc columns (x) by nr rows (y), cells of psize metres.
    Landscape(int32_t nc, int32_t nr, int32_t psize, int maxcover, double cv, int wd, int wi);

    // --- description ---
    int32_t nc() const { return nc_; }
    int32_t nr() const { return nr_; }
    int32_t psize() const { return psize_; }
    int maxcover() const { return maxcover_; }
    double cv() const { return cv_; }
    int wd() const { return wd_; }
    int wi() const { return wi_; }
    double diagonal() const { return diagonal_; }
    const std::string& legend() const { return legend_; }

    // Cells are stored in the order the yearly passes walk them: x outer, y inner.
    Cell& cell(int32_t x, int32_t y) { return cells_[size_t(x) * size_t(nr_) + size_t(y)]; }
    const Cell& cell(int32_t x, int32_t y) const { return cells_[size_t(x) * size_t(nr_) + size_t(y)]; }
    bool Exists(int32_t x, int32_t y) const { return x >= 0 && x < nc_ && y >= 0 && y < nr_; }

    // Species 1..S (code 0 is none). False when 255 are present. A species
    // without a third limit gets the diagonal unless fitThirdLimit is false
    // (a species read back from a file keeps its limits).
    bool AddSpecies(Species species, bool fitThirdLimit = true);
    int speciesCount() const { return int(species_.size()) - 1; }
    const Species& species(int code) const { return species_[size_t(code)]; }
    bool AddDisturbance(Disturbance d);
    int disturbanceCount() const { return int(disturbances_.size()); }
    Disturbance& disturbance(int i) { return disturbances_[size_t(i)]; }
    const Disturbance& disturbance(int i) const { return disturbances_[size_t(i)]; }

    // Places a plant of species `code` and `age` years; code < 0 makes the cell
    // Static, 0 or above S empties it.
    void SetPlant(int32_t x, int32_t y, int code, int32_t age);
    // A cohort of age 1 of the species arrives at the cell.
    void AddSeedCohort(Cell& cell, uint8_t species);
    // The cohorts of a cell's seed bank, first to last.
    template <class F>
    void ForEachCohort(const Cell& c, F f) const {
        for (int32_t i = c.seedBank; i >= 0; i = pool_[size_t(i)].next) f(pool_[size_t(i)]);
    }
    template <class F>
    void ForEachCohort(const Cell& c, F f) {
        for (int32_t i = c.seedBank; i >= 0; i = pool_[size_t(i)].next) f(pool_[size_t(i)]);
    }
    int32_t CohortCount(const Cell& c) const;
    // Puts a cohort after `last` (a cohort index, -1 for the front) of the
    // cell's seed bank; returns the new cohort's index.
    int32_t InsertCohort(Cell& c, int32_t last, uint8_t species, uint16_t age);
    // cover from the cells as they are.
    void RecomputeCover();
    size_t poolCapacity() const { return pool_.capacity(); }

    // --- the yearly rules ---
    void YearStep();
    void AgeCell(Cell& c);
    void ExpandPlant(int32_t x, int32_t y);
    void SpreadToNeighbour(int32_t x, int32_t y);
    void DisperseSeeds(int32_t x, int32_t y);
    void RecruitSeeds(int32_t x, int32_t y);
    void RegrowAfterFire(int32_t x, int32_t y);
    bool HasBurntNeighbour(int32_t x, int32_t y) const;

    // --- disturbances ---
    // The year of one disturbance: whether it occurs, where it starts, what burns.
    void DisturbanceYear(Disturbance& d);
    // Fire on one cell (counted in burntThisYear).
    void BurnCell(int32_t x, int32_t y);
    // The fuel of a plant of the species at the age, 0..9.
    uint8_t FuelDraw(const Species& s, int32_t age, bool mature);
    // The vegetated cell nearest to (x0, y0), the centre itself not examined;
    // false when there is none.
    bool NearestVegetated(int32_t& x, int32_t& y);

    // --- runs ---
    // Counters per group 0..S (group 0 the totals).
    void CountSpecies();
    const std::vector<Counts>& counts() const { return counts_; }
    // Summary groups from `out`: 's' species only, 't' totals only, 'b' both; recording on.
    void ConfigureOutputs(char out);
    // Called after each year with (year, nyears, yearsDone); false asks to stop
    // after that year.
    using Progress = std::function<bool(int32_t, int32_t, int32_t)>;
    // Writes the outputs due for the state reached (the argument: cells burnt
    // this year); false, a failed write, ends the run.
    using YearOutputs = std::function<bool(bool)>;
    // Runs the years left; false when the outputs failed.
    bool RunYears(bool oneYear, const Progress& progress, const YearOutputs& outputs = nullptr);
    void StopRun();

    Random rng;
    int32_t year = 0;
    int32_t yearsDone = 0;
    int32_t nyears = -1;
    int32_t step = 1;
    int64_t nextUpdate = 0;
    int32_t burntThisYear = 0;
    double cover = 0;
    bool running = false;
    bool paused = false;
    bool hideUpdates = false;
    bool recording = false;
    Summary summary;

private:
    bool Wins(int competitorSpecies, int challenger) const;
    void RemoveSeedling(Cell& c) { c.seedlingSpecies = 0, c.seedlingAge = 0; }
    void TakeOverBySeedling(Cell& c, Status status);
    void ClearSeedBank(Cell& c);
    int32_t NewCohort(uint8_t species, int32_t next);
    void FreeCohort(int32_t i);
    uint16_t MaturationLimit(const Species& s) { return WholeAge(rng.Normal(s.matureAge, s.matureAgeSd) + 0.5); }
    uint16_t DeathLimit(const Species& s) { return WholeAge(rng.Normal(s.maxAge, s.maxAgeSd) + 0.5); }
    bool Occurs(Disturbance& d);
    void PlaceStarts(const Disturbance& d, int64_t n);
    void Enqueue(int32_t x, int32_t y);
    void BurnAndQueue(int32_t x, int32_t y) {
        BurnCell(x, y);
        Enqueue(x, y);
    }
    void SpreadByNeighbours(const Disturbance& d);
    void SpreadByRadius(const Disturbance& d);
    void SpreadByMap(const Disturbance& d);
    void SpreadByHierarchy(const Disturbance& d);
    void BurnIfVegetated(int32_t x, int32_t y) {
        if (cell(x, y).vegetated()) BurnCell(x, y);
    }

    int32_t nc_, nr_, psize_;
    int maxcover_;
    double cv_;
    int wd_, wi_;
    double diagonal_;
    std::string legend_ = "# Species:\r\n#  0: None";
    std::vector<Cell> cells_;
    std::vector<Species> species_{Species{}};
    std::vector<Disturbance> disturbances_;
    std::vector<SeedCohort> pool_;
    int32_t freeCohort_ = -1;
    std::vector<Counts> counts_;
    std::vector<double> weights_;    // scratch of RecruitSeeds
    std::vector<int32_t> cohortAt_;  // scratch of RecruitSeeds
    std::vector<int32_t> seenIn_;    // scratch of CountSpecies
    // The cells a fire spreads from this year, each at most once (a FIFO read from fireHead_).
    std::vector<std::array<int32_t, 2>> fireQueue_;
    size_t fireHead_ = 0;
    std::vector<uint32_t> queuedIn_;  // per cell: the fire (fireNumber_) that queued it
    uint32_t fireNumber_ = 0;
};

// Trunc(sqrt(psize^2 (nc^2 + nr^2)) + 0.5).
double Diagonal(int32_t psize, int32_t nc, int32_t nr);

}  // namespace zarn::tamur
