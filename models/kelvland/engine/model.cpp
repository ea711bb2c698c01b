// model.cpp: the yearly cycle of a KelvLand model. Cells are visited row by
// row, columns left to right, in every pass; the order of the random draws is
// part of the behaviour, so every draw below is made exactly where it stands.
#include "model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarn::kelvland {

namespace {

constexpr double kPi = std::numbers::pi;
// Survival of a seed by dispersal level (no, low, med, high).
constexpr double kSeedSurvival[4] = {0.0, 0.3, 0.6, 0.9};
// Reduction of kdisp by wind intensity, deviation and mean of the wind bearing.
constexpr double kWindReduction[4] = {0.0, 0.25, 0.5, 0.75};
constexpr double kWindBearingSd[4] = {0, 3 * kPi / 4, kPi / 2, kPi / 4};
constexpr double kWindBearing[8] = {0, kPi / 4, kPi / 2, 3 * kPi / 4, kPi, 5 * kPi / 4, 3 * kPi / 2, 7 * kPi / 4};
// Weight of a cover category in the abundance series.
constexpr double kCoverWeight[4] = {0, 0.2, 0.5, 0.8};

// Activation of propagules by pool state (0..2) and ground resource level.
constexpr uint8_t kActivation[3][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}};
// Recruitment level by germination level (0..4) and activation (0..2).
constexpr uint8_t kRecruitment[5][3] = {{0, 0, 0}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {0, 1, 3}};

int32_t Trunc32(double x) { return int32_t(TruncClamp(x, INT32_MIN, INT32_MAX)); }
uint16_t Clamp16(int64_t x) { return uint16_t(std::clamp<int64_t>(x, 0, 65535)); }

}  // namespace

void DisturbanceList::ClearYear() {
    disturbedTotal = 0;
    std::fill(disturbed.begin(), disturbed.end(), 0);
    for (auto& s : strataReached) s.fill(0);
}

// --- groups, seeds and initial vegetation ---

Group& Model::GroupOf(Cell& cell, int species) {
    auto at = std::find_if(cell.groups.begin(), cell.groups.end(),
                           [&](const Group& g) { return g.species >= species; });
    if (at != cell.groups.end() && at->species == species) return *at;
    const Species& sp = list.species[size_t(species)];
    Group g;
    g.species = uint8_t(species);
    g.maturationAge = Clamp16(TruncClamp(rng.Normal(sp.matureage.mean, sp.matureage.sd), 0, 65535));
    g.lifespan = Clamp16(std::max<int64_t>(1, TruncClamp(rng.Normal(sp.agemax.mean, sp.agemax.sd), 1, 65535)));
    if (sp.mastInterval.mean < 0) {
        g.mastCounter = Trunc32(sp.mastInterval.mean);
    } else {
        const int64_t c = std::max<int64_t>(0, TruncClamp(rng.Normal(sp.mastInterval.mean, sp.mastInterval.sd) + 0.5,
                                                          0, INT32_MAX));
        g.mastCounter = c > 0 ? rng.Below(c) : 0;
    }
    // Room for a few groups at a time, and never for more groups than there are species.
    if (cell.groups.size() == cell.groups.capacity()) {
        const auto index = at - cell.groups.begin();
        cell.groups.reserve(std::min(size_t(list.count()), std::max<size_t>(4, 2 * cell.groups.size())));
        at = cell.groups.begin() + index;
    }
    return *cell.groups.insert(at, std::move(g));
}

void Model::SeedArrival(int32_t row, int32_t col, int species) {
    if (markingSeeds_) {
        MarkSeeds(row, col, species);
        return;
    }
    Cell& cell = land.cell(row, col);
    if (cell.isStatic) return;
    GroupOf(cell, species).seedInput = 2;
}

void Model::PlacePlants(int32_t row, int32_t col, int species, int abundanceCategory, int32_t ay, int32_t ao) {
    Group& g = GroupOf(land.cell(row, col), species);
    const Species& sp = list.species[size_t(species)];
    const int32_t x = sp.maxAbundance();
    int32_t n = 0;
    if (abundanceCategory == 1 || abundanceCategory == 2) {
        const int32_t life = std::max(1, Trunc32(rng.Normal(sp.agemax.mean, sp.agemax.sd)));
        n = abundanceCategory == 1 ? x / life / 10 : x / life;
    } else if (abundanceCategory == 3) {
        const int32_t mature = std::max(0, Trunc32(rng.Normal(sp.matureage.mean, sp.matureage.sd)));
        n = x / (int64_t(mature) + 1) > 0 ? int32_t(x / (int64_t(mature) + 1)) : 0;
    }
    AddPlants(g.cohorts, std::min(ay, ao), std::max(ay, ao), n);
}

void Model::PlacePropagules(int32_t row, int32_t col, int species, int state) {
    Cell& cell = land.cell(row, col);
    if (cell.isStatic) return;
    Group& g = GroupOf(cell, species);
    const Species& sp = list.species[size_t(species)];
    // A state of 3 has no meaning of its own in the pools: it holds as many propagules as 2.
    const auto s = uint8_t(std::min(state, 2));
    Pool& pool = sp.innateDormancy ? g.dormant : g.active;
    pool.state = s;
    pool.declining = 0;
    pool.age = s == 1 ? DrawLife(sp.innateDormancy ? sp.dormantLife : sp.activeLife) : 0;
}

// --- light ---

void Model::AddAbundance(const Group& group, std::array<int64_t, kStrata>& strata) const {
    const Species& sp = list.species[group.species];
    const int i = sp.immatureStratum, m = sp.matureStratum;
    const double l = sp.sizeFactor();
    if (i == m) {
        const int32_t mature = group.maturationAge;
        for (const Cohort& c : group.cohorts) {
            const int64_t young = c.youngest >= mature ? 0 : std::min(c.oldest, mature - 1) - c.youngest + 1;
            const int64_t old = int64_t(c.oldest - c.youngest + 1) - young;
            strata[size_t(i)] += int64_t(std::nearbyint(double(young) * c.count * l)) + old * c.count;
        }
        return;
    }
    if (m < i) return;  // refused when read: nothing to count
    // Stratum s holds the ages above the limits of the strata below it, up to its own limit.
    std::array<int64_t, kStrata> limit{};
    for (int s = i; s < m; ++s) limit[size_t(s)] = sp.stratumAgeLimit[size_t(s)];
    limit[size_t(m)] = INT64_MAX;
    std::array<int64_t, kStrata> plants{};
    // The records are ordered by age: a stratum below one record's youngest
    // plants holds none of the later records either, and is passed once.
    int first = i;
    int64_t firstFloor = INT64_MIN;  // ages above the limit of the strata below `first`
    for (const Cohort& c : group.cohorts) {
        while (first < m && limit[size_t(first)] < c.youngest) {
            firstFloor = std::max(firstFloor, limit[size_t(first)] + 1);
            ++first;
        }
        // Most records lie in one stratum (its floor is at most their youngest age).
        if (c.oldest <= limit[size_t(first)]) {
            plants[size_t(first)] += int64_t(c.oldest - c.youngest + 1) * c.count;
            continue;
        }
        int64_t lo = firstFloor;
        for (int s = first; s <= m; ++s) {
            const int64_t hi = limit[size_t(s)];
            const int64_t from = std::max<int64_t>(lo, c.youngest), to = std::min<int64_t>(hi, c.oldest);
            if (from <= to) plants[size_t(s)] += (to - from + 1) * c.count;
            if (hi >= c.oldest) break;
            lo = std::max(lo, hi + 1);
        }
    }
    for (int s = i; s <= m; ++s) {
        if (plants[size_t(s)] == 0) continue;
        const double factor = l + (s - i) * (1 - l) / (m - i);
        strata[size_t(s)] += int64_t(std::trunc(factor * double(plants[size_t(s)])));
    }
}

StratumLevels Model::ResourceLevels(const Cell& cell) const {
    std::array<int64_t, kStrata> strata{};
    for (const Group& g : cell.groups) AddAbundance(g, strata);
    return LevelsUnder(strata);
}

StratumLevels Model::LevelsUnder(const std::array<int64_t, kStrata>& strata) {
    StratumLevels levels;
    int64_t above = 0;
    for (int s = kStrata - 1; s >= 0; --s) {
        levels[size_t(s)] = above < 6000000 ? kHigh : above < 9000000 ? kMedium : kLow;
        above += strata[size_t(s)];
    }
    return levels;
}

// --- dispersal ---

void Model::Disperse(int32_t row, int32_t col, int species, int32_t mastCounter, bool afterDisturbance) {
    const Species& sp = list.species[size_t(species)];
    const Trait& fecundity = afterDisturbance ? sp.fecundfire : mastCounter == 0 ? sp.fecundmast : sp.fecund;
    const int64_t seeds = TruncClamp(std::max(0.0, rng.Normal(fecundity.mean, fecundity.sd)), 0, INT32_MAX);
    if (seeds == 0) return;
    double k = std::max(0.0, rng.Normal(sp.kdisp.mean, sp.kdisp.sd));
    const bool windBorne = sp.wind != 0 && land.windIntensity() != 0;
    if (sp.wind != 0) k -= k * kWindReduction[land.windIntensity()];
    const double l1 = sp.l1, l2 = sp.l2;
    // Without a long-distance range (L2 = 0) no seed goes beyond it.
    const double pLong = l2 > 0 ? kSeedSurvival[sp.ldisp] * std::exp(-k * (l2 - l1) / l2) : 0.0;
    const double pShort = kSeedSurvival[sp.sdisp], pMedium = kSeedSurvival[sp.mdisp];
    const double psize = land.psize();
    const double bearingSd = kWindBearingSd[land.windIntensity()], bearingMean = kWindBearing[land.windDirection()];
    // The generator works on a copy held in a register; a landing seed may
    // create a group, whose traits are drawn from the model's generator.
    Random r = rng;
    for (int64_t s = 0; s < seeds; ++s) {
        const int32_t d = r.Below(sp.l3);
        const double u = r.Uniform();
        bool lands;
        if (d <= sp.l1) {
            lands = u < pShort;
        } else if (d <= sp.l2) {
            // The decay factor is at most 1 (exactly 1 without decay), so a
            // draw at or above pMedium fails whatever the distance.
            lands = u < pMedium && (k == 0 || u < pMedium * std::exp(-k * (d - l1) / l2));
        } else {
            lands = u < pLong;
        }
        if (!lands) continue;
        const double bearing = windBorne ? r.Normal(0, bearingSd) + bearingMean : r.Uniform() * 2 * kPi;
        const double cells = d / psize;
        const int64_t tc = LandingIndex(std::sin(bearing) * cells + col);
        const int64_t tr = LandingIndex(row - std::cos(bearing) * cells);
        if (!land.Inside(tr, tc)) continue;
        rng = r;
        SeedArrival(int32_t(tr), int32_t(tc), species);
        r = rng;
    }
    rng = r;
}

void Model::Spread(int32_t row, int32_t col, int species) {
    if (const Group* g = land.cell(row, col).FindGroup(species)) SpreadGroup(row, col, *g);
}

void Model::SpreadGroup(int32_t row, int32_t col, const Group& g) {
    // Seeds may create groups in this very cell: keep values, not references.
    const int species = g.species;
    const Species& sp = list.species[size_t(species)];
    const bool matures = g.HasMatures();
    const bool plants = !g.cohorts.empty();
    const int32_t oldest = plants ? g.cohorts.back().oldest : 0;
    const int32_t mast = sp.synchronousMasting ? sp.mastCounter : g.mastCounter;
    if (matures) Disperse(row, col, species, mast, false);
    if (!plants) return;
    const double growth = std::max(0.0, rng.Normal(sp.rgrowth.mean, sp.rgrowth.sd));
    if (growth * oldest < land.psize()) return;
    const int dir = rng.Below(8);
    const int64_t r = int64_t(row) + kNeighbourRow[dir], c = int64_t(col) + kNeighbourCol[dir];
    if (land.Inside(r, c)) SeedArrival(int32_t(r), int32_t(c), species);
}

// --- pools and recruitment ---

int32_t Model::RecruitmentCount(const Group& group, int level) {
    const Species& sp = list.species[group.species];
    const int32_t x = sp.maxAbundance();
    if (sp.innateDormancy) {
        const int64_t a = DrawLife(sp.activeLife) % 65536;
        const int32_t d = a == 0 ? 1 : int32_t((a - 1) / 3 + 1);
        switch (level) {
        case 1: return x / (d + 1) / 10;
        case 2: return (x / (d + 1)) / 2;
        case 3: return x / (d + 1);
        default: return 0;
        }
    }
    switch (level) {
    case 1: return x / group.lifespan / 10;
    case 2: return x / group.lifespan;
    case 3: {
        const int64_t a = DrawLife(sp.activeLife);
        return int32_t(x / std::min<int64_t>(int64_t(group.maturationAge) + 1, a + 1));
    }
    default: return 0;
    }
}

void Model::PoolsAndRecruitment(Group& group, int level) {
    const Species& sp = list.species[group.species];
    // 1. activation of propagules by the light on the ground
    int r;
    if (!sp.innateDormancy) {
        r = std::max<int>(group.active.state, group.seedInput);
    } else {
        r = std::max(kActivation[std::min<int>(group.dormant.state, 2)][level],
                     kActivation[std::min<int>(group.seedInput, 2)][level]);
        if (group.active.state <= r) group.active.Reset(uint8_t(r));
        r = group.active.state;
    }
    // 2. germination
    const int g = sp.germ[size_t(level)];
    if (g == 4) group.active.Reset(0);
    const int recruitLevel = kRecruitment[g][std::min(r, 2)];
    // 3. the pools age
    auto age = [&](Pool& pool, const Trait& life) {
        if (pool.state == 0) return;
        pool.age += 1;
        const int32_t d = DrawLife(life);
        pool.state = d / 3.0 > pool.age ? 2 : d >= pool.age ? 1 : 0;
        pool.declining = pool.state != 0;
    };
    age(group.dormant, sp.dormantLife);
    age(group.active, sp.activeLife);
    // 4. this year's seeds fill the receiving pool
    Pool& receiving = sp.innateDormancy ? group.dormant : group.active;
    if (receiving.state <= group.seedInput) receiving.Reset(group.seedInput);
    // 5. recruits
    if (sp.survival[kGerminants][size_t(level)] != 0) {
        const int32_t n = RecruitmentCount(group, recruitLevel);
        if (n != 0) AddPlants(group.cohorts, 0, 0, n);
    }
    group.seedInput = 0;
}

// --- seed marks ---

void Model::ClearSeedMarks(size_t cellIndex, const Cell& cell) {
    uint64_t* marks = &seedMarks_[cellIndex * 2 * markWords_];
    // A static cell takes no seeds: every species counts as present, so that
    // none gets a group there, and its seed marks are never read.
    std::fill(marks, marks + markWords_, cell.isStatic ? ~uint64_t(0) : 0);
    std::fill(marks + markWords_, marks + 2 * markWords_, 0);
    if (cell.isStatic) return;
    for (const Group& g : cell.groups) marks[g.species / 64] |= uint64_t(1) << (g.species % 64);
}

void Model::MarkSeeds(int32_t row, int32_t col, int species) {
    const size_t cellIndex = size_t(row) * size_t(land.cols()) + size_t(col);
    uint64_t* marks = &seedMarks_[cellIndex * 2 * markWords_];
    const size_t word = size_t(species) / 64;
    const uint64_t bit = uint64_t(1) << (species % 64);
    if (!(marks[word] & bit)) {
        GroupOf(land.cells()[cellIndex], species);
        marks[word] |= bit;
    }
    marks[markWords_ + word] |= bit;
}

void Model::TakeSeedMarks(size_t cellIndex, Cell& cell) {
    if (cell.isStatic) return;
    const uint64_t* seeds = &seedMarks_[cellIndex * 2 * markWords_ + markWords_];
    for (Group& g : cell.groups)
        if (seeds[g.species / 64] & (uint64_t(1) << (g.species % 64))) g.seedInput = 2;
}

// --- the year ---

void Model::UpdateMastCounter(int32_t& counter, const Trait& interval) {
    if (counter > 0)
        --counter;
    else
        counter = Trunc32(rng.Normal(interval.mean, interval.sd) - 1);
}

void Model::SpreadAll() {
    // Groups created on the way are visited too. The seeds of a group create
    // groups of its own species only, which its cell already holds: a cell's
    // groups stay as they are while they spread.
    for (int32_t row = 0; row < land.rows(); ++row)
        for (int32_t col = 0; col < land.cols(); ++col) {
            const Cell& cell = land.cell(row, col);
            for (size_t j = 0; j < cell.groups.size(); ++j) SpreadGroup(row, col, cell.groups[j]);
        }
}

void Model::SimulateYear() {
    year += 1;
    for (Species& sp : list.species)
        if (sp.synchronousMasting && sp.masting()) UpdateMastCounter(sp.mastCounter, sp.mastInterval);

    // ageing, then survival under the light of the strata, cell by cell: the
    // survival of a cell draws nothing and reads that cell alone, so the draws
    // of the ageing keep their order while each cell's records are read while
    // still in the cache. The light on the ground after the survival holds for
    // the recruitment too, since seeds and new groups add no plants.
    groundLevels_.resize(land.cells().size());
    markWords_ = std::max<size_t>(1, size_t(list.count() + 63) / 64);  // a model may have no species
    seedMarks_.resize(land.cells().size() * 2 * markWords_);
    for (size_t i = 0; i < land.cells().size(); ++i) {
        Cell& cell = land.cells()[i];
        cell.disturbed = false;
        cell.affectedStrata = 0;
        cell.lastDisturbance = 0;
        groundLevels_[i] = kHigh;
        if (cell.groups.empty()) {
            ClearSeedMarks(i, cell);
            continue;
        }
        for (Group& g : cell.groups) {
            AgeCohorts(g.cohorts, g.lifespan);
            const Species& sp = list.species[g.species];
            if (sp.masting() && !sp.synchronousMasting) UpdateMastCounter(g.mastCounter, sp.mastInterval);
        }
        // Each group's abundance is kept, so that after the survival only the
        // groups that lost plants are counted again.
        groupAbundance_.assign(cell.groups.size(), {});
        std::array<int64_t, kStrata> strata{};
        for (size_t j = 0; j < cell.groups.size(); ++j) {
            AddAbundance(cell.groups[j], groupAbundance_[j]);
            for (int s = 0; s < kStrata; ++s) strata[size_t(s)] += groupAbundance_[j][size_t(s)];
        }
        const StratumLevels levels = LevelsUnder(strata);
        bool clipped = false;
        for (size_t j = 0; j < cell.groups.size(); ++j) {
            Group& g = cell.groups[j];
            const Species& sp = list.species[g.species];
            const bool immatures = sp.survival[kImmatures][levels[sp.immatureStratum]] != 0;
            const bool matures = sp.survival[kMatures][levels[sp.matureStratum]] != 0;
            if (immatures && matures) continue;
            ClipAges(g.cohorts, immatures ? INT32_MIN : g.maturationAge,
                     matures ? INT32_MAX : int32_t(g.maturationAge) - 1);
            std::array<int64_t, kStrata> left{};
            AddAbundance(g, left);
            for (int s = 0; s < kStrata; ++s) strata[size_t(s)] += left[size_t(s)] - groupAbundance_[j][size_t(s)];
            clipped = true;
        }
        groundLevels_[i] = clipped ? LevelsUnder(strata)[0] : levels[0];
        ClearSeedMarks(i, cell);
    }

    // dispersal and lateral growth, the landing seeds marked; marking ends
    // with the pass, even one cut short by a failed allocation
    markingSeeds_ = true;
    try {
        SpreadAll();
    } catch (...) {
        markingSeeds_ = false;
        throw;
    }
    markingSeeds_ = false;

    // pools and recruitment
    for (size_t i = 0; i < land.cells().size(); ++i) {
        Cell& cell = land.cells()[i];
        if (cell.groups.empty()) continue;
        TakeSeedMarks(i, cell);
        const int ground = groundLevels_[i];
        for (Group& g : cell.groups) PoolsAndRecruitment(g, ground);
        std::erase_if(cell.groups, [](const Group& g) { return g.IsEmpty(); });
    }

    Disturb();
}

// --- playing and statistics ---

void Model::Play(bool singleStep, const ProgressFn& progress, const KeepGoingFn& keepGoing) {
    const int32_t years = singleStep ? 1 : nYears;
    nextUpdate = step;
    running = true;
    paused = false;
    while (running && playYear < years) {
        playYear += 1;
        SimulateYear();
        if (progress) progress(year, years, playYear);
        const bool last = playYear == years;
        const bool update = playYear == nextUpdate;
        const bool disturbed = disturbances.disturbedTotal > 0;
        if (update || last || disturbed) {
            ComputeStatistics();
            if (recording) AppendStatisticsRow();
            if (update) nextUpdate += step;
        }
        if (keepGoing && !keepGoing()) running = false;
    }
    running = paused = recording = false;
    playYear = 0;
}

void Model::SelectStatistics(const StatisticsSelection& selection) {
    list.ResetStatistics();
    for (size_t k = 0; k < list.columns.size(); ++k)
        list.columns[k].fill(k == 0 ? selection.total : selection.perSpecies);
    disturbances.totalColumn = selection.total;
    std::fill(disturbances.columns.begin(), disturbances.columns.end(), selection.perDisturbance);
    statisticsRows_.clear();
    statisticsRowCount_ = 0;
    recording = true;
}

std::vector<std::string> Model::StatisticsHeader() const {
    std::vector<std::string> header{"t"};
    for (size_t k = 0; k < list.columns.size(); ++k)
        for (int s = 0; s < 6; ++s)
            if (list.columns[k][size_t(s)])
                header.push_back(std::string(kSeriesNames[s]) + (k == 0 ? "" : std::to_string(k)));
    if (disturbances.totalColumn) header.push_back("disturb");
    for (int d = 0; d < disturbances.count(); ++d) {
        if (!disturbances.columns[size_t(d)]) continue;
        header.push_back(disturbances.names[size_t(d)]);
        for (int s = 1; s <= 4; ++s) header.push_back(disturbances.names[size_t(d)] + "_str" + std::to_string(s));
    }
    return header;
}

void Model::ComputeStatistics() {
    list.ResetStatistics();
    auto& total = list.statistics[0];
    for (const Cell& cell : land.cells()) {
        if (cell.groups.empty()) continue;
        std::array<bool, 6> any{};
        int64_t cellPlants = 0;
        for (const Group& g : cell.groups) {
            const int64_t imm = PlantsBelow(g.cohorts, g.maturationAge);
            const int64_t mat = PlantsFrom(g.cohorts, g.maturationAge);
            const bool seed = g.dormant.state != 0 || g.active.state != 0;
            const bool plants = !g.cohorts.empty();
            const std::array<bool, 6> flags{plants, imm > 0, mat > 0, CoverCategory(mat) == 3,
                                            seed && !plants, seed};
            auto& row = list.statistics[size_t(g.species) + 1];
            for (int s = 0; s < 6; ++s) {
                row[size_t(s)] += flags[size_t(s)];
                any[size_t(s)] = any[size_t(s)] || flags[size_t(s)];
            }
            row[kAbundance] += kCoverWeight[CoverCategory(imm + mat)];
            cellPlants += imm + mat;
        }
        for (int s = 0; s < 6; ++s) total[size_t(s)] += any[size_t(s)];
        total[kAbundance] += kCoverWeight[CoverCategory(cellPlants)];
    }
}

void Model::AppendStatisticsRow() {
    statisticsRows_.push_back(year);
    for (size_t k = 0; k < list.columns.size(); ++k)
        for (int s = 0; s < 6; ++s)
            if (list.columns[k][size_t(s)]) statisticsRows_.push_back(list.statistics[k][size_t(s)]);
    if (disturbances.totalColumn) statisticsRows_.push_back(disturbances.disturbedTotal);
    for (int d = 0; d < disturbances.count(); ++d) {
        if (!disturbances.columns[size_t(d)]) continue;
        statisticsRows_.push_back(disturbances.disturbed[size_t(d)]);
        for (int s = 0; s < 4; ++s) statisticsRows_.push_back(disturbances.strataReached[size_t(d)][size_t(s)]);
    }
    ++statisticsRowCount_;
}

}  // namespace zarn::kelvland
