// model.h: one KelvLand model (landscape, species list, disturbance list) and
// the yearly simulation over it: ageing, survival under the light of the
// strata, dispersal and lateral growth, propagule pools and recruitment, and
// the yearly statistics.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "disturbance.h"
#include "landscape.h"
#include "random.h"
#include "species.h"

namespace zarn::kelvland {

// The disturbances of a model, in the order of the run's `dist` argument,
// and per year the cells each one disturbed, which the statistics read.
struct DisturbanceList {
    std::vector<std::string> names;
    std::vector<Disturbance> items;                    // what each one does
    int32_t disturbedTotal = 0;                        // cells disturbed this year
    std::vector<int32_t> disturbed;                    // per disturbance
    std::vector<std::array<int32_t, 4>> strataReached; // per disturbance, strata 1..4
    bool totalColumn = false;
    std::vector<bool> columns;

    int count() const { return int(names.size()); }
    void Add(std::string name, Disturbance disturbance = {}) {
        names.push_back(std::move(name));
        items.push_back(std::move(disturbance));
        disturbed.push_back(0);
        strataReached.push_back({});
        columns.push_back(false);
    }
    void ClearYear();
};

// The cell index a seed lands on, from its real position in cells: rounded to
// the nearest cell by truncation toward zero, so -1.2 lands on 0 and -1.6 on -1.
inline int64_t LandingIndex(double position) { return TruncClamp(position + 0.5, -1, 2147483647); }

// Resource level (Resource) of each stratum of a cell.
using StratumLevels = std::array<uint8_t, kStrata>;

// Which statistics become columns: the `save` selection of a run.
struct StatisticsSelection {
    bool total = true, perSpecies = false, perDisturbance = false;
};

// Reported after each simulated year: simulation year, years of the play, play year.
using ProgressFn = std::function<void(int32_t year, int32_t maximum, int32_t position)>;
// Asked after each year; false stops the play at the end of that year.
using KeepGoingFn = std::function<bool()>;
// A notice for the status channel (once per run for each cause).
using NoticeFn = std::function<void(const std::string& text)>;

class Model {
public:
    Model(int32_t rows, int32_t cols, int32_t psize) : land(rows, cols, psize) {}

    Landscape land;
    SpeciesList list;
    DisturbanceList disturbances;
    Random rng;
    FireCoefficients fire;
    NoticeFn notice;

    // --- run settings and state ---
    int32_t nYears = 10;
    int32_t step = 1;
    int32_t nextUpdate = 0;
    int32_t year = 0;      // since the model was built
    int32_t playYear = 0;  // since the current play started
    bool running = false, paused = false, recording = false;

    // Finds the species' group in a cell, creating it (with its draws) when absent.
    Group& GroupOf(Cell& cell, int species);
    // Seeds of a species reach a cell (none in a static one).
    void SeedArrival(int32_t row, int32_t col, int species);

    // Initial vegetation: n plants per age over [ay, ao] drawn from the abundance category.
    void PlacePlants(int32_t row, int32_t col, int species, int abundanceCategory, int32_t ay, int32_t ao);
    // Initial propagules: pool state 1 (fresh lifespan) or 2.
    void PlacePropagules(int32_t row, int32_t col, int species, int state);

    void SimulateYear();
    // Plays nYears years (one with singleStep), appending statistics rows when recording.
    void Play(bool singleStep, const ProgressFn& progress, const KeepGoingFn& keepGoing);

    // --- the steps of a year, public for the tests ---
    StratumLevels ResourceLevels(const Cell& cell) const;
    // Abundance of a group in each stratum, added to strata.
    void AddAbundance(const Group& group, std::array<int64_t, kStrata>& strata) const;
    // Seeds of one group at (row, col); the mast counter tells the mast years.
    void Disperse(int32_t row, int32_t col, int species, int32_t mastCounter, bool afterDisturbance);
    void Spread(int32_t row, int32_t col, int species);
    // Spread for every group of every cell, row by row.
    void SpreadAll();
    void PoolsAndRecruitment(Group& group, int level);
    int32_t RecruitmentCount(const Group& group, int level);

    // --- disturbances (disturbance_step.cpp, responses.cpp) ---
    // Each species' response to each disturbance of the list, from its own
    // responses and the strata the disturbance reaches; call it once the
    // species and the disturbances are in place, also after loading a model.
    void DeriveResponses();
    // The disturbances of the year, the last step of SimulateYear.
    void Disturb();
    // Disturbance d burns a burnable cell: every plant its response reaches, or
    // only the plants of the strata in `strata` (bits 1..4); the groups re-seed.
    void BurnAllStrata(int32_t row, int32_t col, int d);
    void BurnStrata(int32_t row, int32_t col, int d, uint8_t strata);
    // The fuel of a cell for disturbance d, strata 0..4.
    std::array<int32_t, kStrata> CellFuel(const Cell& cell, int d) const;

    // --- statistics ---
    void SelectStatistics(const StatisticsSelection& selection);
    std::vector<std::string> StatisticsHeader() const;
    void ComputeStatistics();
    void AppendStatisticsRow();
    const std::vector<double>& statisticsRows() const { return statisticsRows_; }
    int32_t statisticsColumns() const { return int32_t(StatisticsHeader().size()); }
    int32_t statisticsRowCount() const { return statisticsRowCount_; }

private:
    // Resource levels under the abundance of each stratum.
    static StratumLevels LevelsUnder(const std::array<int64_t, kStrata>& strata);
    int32_t DrawLife(const Trait& t) { return int32_t(TruncClamp(rng.Normal(t.mean, t.sd), 0, 2147483647)); }
    void UpdateMastCounter(int32_t& counter, const Trait& interval);
    // Dispersal and lateral growth of one group at (row, col).
    void SpreadGroup(int32_t row, int32_t col, const Group& group);

    // Seeds reaching a cell during the dispersal pass of a year: whether the
    // species has a group there and that its seeds arrived, as bits per cell,
    // so that a landing seed reads a few bytes instead of the cell's groups.
    void ClearSeedMarks(size_t cellIndex, const Cell& cell);
    void MarkSeeds(int32_t row, int32_t col, int species);
    // Hands the marked seeds to the groups of a cell.
    void TakeSeedMarks(size_t cellIndex, Cell& cell);

    std::vector<uint8_t> groundLevels_;  // per cell, from the survival pass of the year
    std::vector<std::array<int64_t, kStrata>> groupAbundance_;  // per group of the cell at hand
    // Per cell: markWords_ words of group presence, then as many of seed arrivals.
    std::vector<uint64_t> seedMarks_;
    size_t markWords_ = 0;
    bool markingSeeds_ = false;  // during the dispersal pass
    std::vector<double> statisticsRows_;
    int32_t statisticsRowCount_ = 0;
    void Burn(int32_t row, int32_t col, int d, bool allStrata, uint8_t strata);
    SpreadScratch spreadScratch_;
};

}  // namespace zarn::kelvland
