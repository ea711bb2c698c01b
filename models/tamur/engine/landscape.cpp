// landscape.cpp: the grid, its species, the seed-bank pool, the counters and
// the summary, and the run loop around the yearly step.
#include "engine/landscape.h"

#include <cmath>
#include <cstdio>

namespace zarn::tamur {

// Keeps the grid, stored column by column, the species list whose entry 0 means none, and one pool
// of seed cohorts that every cell's seed bank indexes as a linked list, with freed nodes kept on a
// free list. RunYears repeats YearStep. On update, fire and last years, CountSpecies fills one
// Counts per group and Summary::Append copies them as a row. StopRun turns recording off, so
// ConfigureOutputs must precede each recorded run. Diagonal rounds half up: psize 10, nc 3 and nr
// 4 give sqrt(100 × 25) = 50, plus 0.5, truncated to 50.
double Diagonal(int32_t psize, int32_t nc, int32_t nr) {
    const double p = psize, c = nc, r = nr;
    return std::trunc(std::sqrt(p * p * (c * c + r * r)) + 0.5);
}

Landscape::Landscape(int32_t nc, int32_t nr, int32_t psize, int maxcover, double cv, int wd, int wi)
    : nc_(nc), nr_(nr), psize_(psize), maxcover_(maxcover), cv_(cv), wd_(wd), wi_(wi),
      diagonal_(Diagonal(psize, nc, nr)), cells_(size_t(nc) * size_t(nr)) {
    // One group exists already, because species_ starts with the none entry; AddSpecies then keeps
    // one Counts per entry.
    counts_.resize(1);
}

bool Landscape::AddSpecies(Species s, bool fitThirdLimit) {
    if (speciesCount() >= kMaxSpecies) return false;
    // Only a species lacking a third limit, whose second limit lies inside the diagonal, gets the
    // diagonal, capped at the int32_t maximum: with diagonal 50 and limit2 30, limit3 -1 becomes
    // 50.
    if (fitThirdLimit && s.limit3 < 0 && s.limit2 <= diagonal_) s.limit3 = int32_t(std::min(diagonal_, 2147483647.0));
    char entry[64];
    std::snprintf(entry, sizeof entry, "; %d: %s;", speciesCount() + 1, s.name.c_str());
    legend_ += entry;
    species_.push_back(std::move(s));
    counts_.resize(species_.size());
    return true;
}

bool Landscape::AddDisturbance(Disturbance d) {
    if (disturbanceCount() >= kMaxDisturbances) return false;
    disturbances_.push_back(std::move(d));
    return true;
}

// Planting a species keeps any existing seedling, seed bank and plantFires; only the empty or
// static path clears them.
void Landscape::SetPlant(int32_t x, int32_t y, int code, int32_t age) {
    Cell& c = cell(x, y);
    if (code >= 1 && code <= speciesCount()) {
        const Species& s = species(code);
        c.species = uint8_t(code);
        c.age = WholeAge(age);
        if (c.age < s.matureAge) {
            c.status = Status::Immature;
            c.ageLimit = MaturationLimit(s);
        } else {
            c.status = Status::Mature;
            c.ageLimit = DeathLimit(s);
        }
        return;
    }
    c.status = code < 0 ? Status::Static : Status::Empty;
    c.species = 0;
    c.age = c.ageLimit = c.plantFires = 0;
    RemoveSeedling(c);
    ClearSeedBank(c);
}

// Growing pool_ may move it, so references into the pool taken before this call can dangle;
// indices stay valid.
int32_t Landscape::NewCohort(uint8_t species, int32_t next) {
    int32_t i = freeCohort_;
    if (i >= 0) {
        freeCohort_ = pool_[size_t(i)].next;
    } else {
        i = int32_t(pool_.size());
        pool_.emplace_back();
    }
    pool_[size_t(i)] = {1, species, next};
    return i;
}

// This overwrites next, so callers must read next first and must already have unlinked the node.
void Landscape::FreeCohort(int32_t i) {
    pool_[size_t(i)].next = freeCohort_;
    freeCohort_ = i;
}

void Landscape::ClearSeedBank(Cell& c) {
    while (c.seedBank >= 0) {
        const int32_t next = pool_[size_t(c.seedBank)].next;
        FreeCohort(c.seedBank);
        c.seedBank = next;
    }
}

int32_t Landscape::CohortCount(const Cell& c) const {
    int32_t n = 0;
    ForEachCohort(c, [&n](const SeedCohort&) { ++n; });
    return n;
}

int32_t Landscape::InsertCohort(Cell& c, int32_t last, uint8_t species, uint16_t age) {
    const int32_t next = last < 0 ? c.seedBank : pool_[size_t(last)].next;
    const int32_t i = NewCohort(species, next);
    pool_[size_t(i)].age = age;
    // NewCohort may have moved the pool: the link is found again.
    (last < 0 ? c.seedBank : pool_[size_t(last)].next) = i;
    return i;
}

void Landscape::RecomputeCover() {
    int64_t vegetated = 0;
    for (const Cell& c : cells_) vegetated += c.vegetated();
    cover = 100.0 * double(vegetated) / (double(nr_) * double(nc_));
}

// A cell keeps at most five cohorts of one species: with five present, the oldest one (the first
// among equal ages) is reset to age 1 instead of adding a node.
void Landscape::AddSeedCohort(Cell& c, uint8_t species) {
    int same = 0;
    int32_t oldest = -1;
    for (int32_t i = c.seedBank; i >= 0; i = pool_[size_t(i)].next) {
        const SeedCohort& k = pool_[size_t(i)];
        if (k.species != species) continue;
        ++same;
        if (oldest < 0 || k.age > pool_[size_t(oldest)].age) oldest = i;
    }
    if (same >= 5) {
        pool_[size_t(oldest)].age = 1;
        return;
    }
    c.seedBank = NewCohort(species, c.seedBank);
    // Burnt or Static cells keep their status while gaining seeds.
    if (c.status == Status::Empty) c.status = Status::Seed;
}

// --- counters and summary ---

void Landscape::CountSpecies() {
    // Only Seed and vegetated cells are examined, so seeds and seedlings on empty, burnt or static
    // cells go uncounted.
    const size_t groups = species_.size();
    counts_.assign(groups, Counts{});
    // seenIn_[s]: the last cell (1-based position) whose seed bank counted species s.
    seenIn_.assign(groups, 0);
    int32_t position = 0;
    for (const Cell& c : cells_) {
        ++position;
        if (c.status != Status::Seed && !c.vegetated()) continue;
        if (c.status == Status::Immature) ++counts_[c.species].immature;
        if (c.status == Status::Mature) ++counts_[c.species].mature;
        if (c.hasSeedling()) ++counts_[c.seedlingSpecies].seedlings;
        if (!c.hasSeeds()) continue;
        Counts& total = counts_[0];
        // Group 0 counts each cell once, however many species its bank holds; each species then
        // counts the cells holding it.
        ++(c.status == Status::Seed ? total.seedOnlyCells : total.seedUnderPlantCells);
        for (int32_t i = c.seedBank; i >= 0; i = pool_[size_t(i)].next) {
            const uint8_t s = pool_[size_t(i)].species;
            ++counts_[s].cohorts;
            if (seenIn_[s] == position) continue;
            seenIn_[s] = position;
            ++(c.status == Status::Seed ? counts_[s].seedOnlyCells : counts_[s].seedUnderPlantCells);
        }
    }
    // Group 0's cell counters are already final here; only the other four are sums over the
    // species.
    Counts& total = counts_[0];
    for (size_t s = 1; s < groups; ++s) {
        total.immature += counts_[s].immature;
        total.mature += counts_[s].mature;
        total.seedlings += counts_[s].seedlings;
        total.cohorts += counts_[s].cohorts;
    }
}

void Summary::Configure(int firstGroup, int lastGroup) {
    firstGroup_ = firstGroup;
    lastGroup_ = lastGroup;
    rows_ = 0;
    cells_.assign(size_t(cols()), 0.0);
}

void Summary::Append(int32_t year, int32_t burnt, const std::vector<Counts>& counts) {
    // The first row after Configure fills the zeroed row that Configure allocated.
    if (rows_ > 0) cells_.resize(cells_.size() + size_t(cols()), 0.0);
    ++rows_;
    double* row = cells_.data() + size_t(rows_ - 1) * size_t(cols());
    *row++ = year;
    *row++ = burnt;
    for (int g = firstGroup_; g <= lastGroup_; ++g) {
        const Counts& k = counts[size_t(g)];
        for (int32_t v : {k.immature, k.mature, k.seedlings, k.seedUnderPlantCells, k.seedOnlyCells, k.cohorts})
            *row++ = v;
    }
}

// Species columns get their code appended, as "imm2"; Configure(1, 3) gives 2 + 18 = 20 names,
// matching cols().
std::vector<std::string> Summary::Header() const {
    std::vector<std::string> names{"t", "distur"};
    for (int g = firstGroup_; g <= lastGroup_; ++g)
        for (const char* n : {"imm", "mat", "seed", "plseed", "plsdl", "seedt"})
            names.push_back(g == 0 ? std::string(n) : n + std::to_string(g));
    return names;
}

// Any other character selects both; with no species, 's' gives Configure(1, 0), leaving only the
// "t" and "distur" columns.
void Landscape::ConfigureOutputs(char out) {
    const int last = speciesCount();
    if (out == 's')
        summary.Configure(1, last);
    else if (out == 't')
        summary.Configure(0, 0);
    else
        summary.Configure(0, last);
    recording = true;
}

// --- runs ---

bool Landscape::RunYears(bool oneYear, const Progress& progress, const YearOutputs& outputs) {
    const int32_t savedYears = nyears;
    if (oneYear) nyears = 1;
    nextUpdate = step;
    running = true;
    paused = false;
    // The starting state is written before any year runs; if that write fails, no year runs.
    bool written = !outputs || outputs(burntThisYear > 0);
    while (written && yearsDone < nyears && running) {
        ++yearsDone;
        YearStep();
        if (progress && !progress(year, nyears, yearsDone)) running = false;
        const bool last = yearsDone == nyears;
        // With step 5 and nyears 12, counting happens in years 5, 10 and 12 and in every year with
        // fire.
        if (yearsDone == nextUpdate || last || burntThisYear > 0) {
            CountSpecies();
            if (recording) summary.Append(year, burntThisYear, counts_);
            // Fire years in between do not shift the schedule.
            if (yearsDone == nextUpdate) nextUpdate += step;
        }
        written = !outputs || outputs(burntThisYear > 0);
    }
    // yearsDone returns to 0, so the next call starts over.
    StopRun();
    if (oneYear) nyears = savedYears;
    return written;
}

void Landscape::StopRun() {
    running = false;
    paused = false;
    recording = false;
    yearsDone = 0;
}

}  // namespace zarn::tamur
