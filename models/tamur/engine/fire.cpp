// fire.cpp: the disturbances of a Tamur landscape: whether one occurs in a
// year, where its fires start, how they spread, and what fire does to a cell.
// A fire keeps the cells it spreads from in a queue that holds each cell at
// most once, so a fire costs time in proportion to the cells it reaches.
#include <algorithm>
#include <cmath>

#include "engine/landscape.h"

namespace zarn::tamur {

namespace {

// Wind's push on a fire, by (neighbour direction - wind direction) mod 8.
constexpr double kFireWindFactor[8] = {0.5, 0.2, 0, -0.2, -0.5, -0.2, 0, 0.2};
// Indexed by wi_, the wind intensity class 0..3. Class 0 adds nothing, and the spread code skips
// the wind term for it.
constexpr double kFireWindIntensity[4] = {0, 0.5, 0.75, 1.0};

// (a - b) mod 8 in 0..7.
int Direction(int a, int b) { return ((a - b) % 8 + 8) % 8; }

// The whole part of v when it lies in int32 range, else `otherwise`.
int64_t WholeOr(double v, int64_t otherwise) {
    // Truncation goes toward zero: 2.7 gives 2 and -2.7 gives -2. A NaN fails both comparisons, so
    // it also yields `otherwise`.
    const double t = std::trunc(v);
    return t >= -2147483648.0 && t <= 2147483647.0 ? int64_t(t) : otherwise;
}

}  // namespace

// Draws a fuel class 0..9 around a mean set by the species' fuel. Life form 3 follows the three
// age thresholds: with fuel 5 and an age between ageThird1 and ageThird2, the mean is 6. Any other
// life form is one class lower until mature.
uint8_t Landscape::FuelDraw(const Species& s, int32_t age, bool mature) {
    const int f = s.fuel;
    int mean;
    if (s.lifeForm == 3)
        mean = age <= s.ageThird1 ? f - 1 : age < s.ageThird2 ? f + 1 : age < s.ageThird3 ? f - 1 : f;
    else
        mean = mature ? f : f - 1;
    const double v = rng.Normal(mean, s.fuelSd);
    // Negative draws and NaN both give 0.
    if (!(v >= 0)) return 0;
    if (v > 9) return 9;
    // Rounds half up, so 4.5 becomes 5.
    return uint8_t(std::trunc(v + 0.5));
}

void Landscape::BurnCell(int32_t x, int32_t y) {
    Cell& c = cell(x, y);
    ++burntThisYear;
    // Seeds of recruiters survive the fire a year older; the others burn.
    for (int32_t* link = &c.seedBank; *link >= 0;) {
        SeedCohort& k = pool_[size_t(*link)];
        if (species(k.species).recruiter != 0) {
            k.age = Older(k.age);
            link = &k.next;
        } else {
            // The index is kept before `*link` is overwritten, so the cohort can still be freed.
            const int32_t gone = *link;
            *link = k.next;
            FreeCohort(gone);
        }
    }
    // The walk has already finished, so these five new cohorts are not aged by it.
    if (c.status == Status::Mature && species(c.species).recruiter != 0)
        for (int i = 0; i < 5; ++i) AddSeedCohort(c, c.species);
    if (c.hasSeedling()) c.seedlingAge = Older(c.seedlingAge);
    c.age = Older(c.age);
    c.plantFires = Older(c.plantFires);
    c.cellFires = Older(c.cellFires);
    c.status = Status::Burnt;
}

// Call once per year and disturbance. Systematic and Weibull keep their state in d.counter between
// calls.
bool Landscape::Occurs(Disturbance& d) {
    if (year < d.first) return false;
    switch (d.timeType) {
    case TimeType::Random: return rng.Uniform() < d.probability;
    case TimeType::Systematic: {
        if (year != d.first && year != d.counter) return false;
        // The next year is this year plus the rounded Normal(period, periodSd). With period 50, sd
        // 0 and year 100, it is 150. A draw that cannot be cast pushes the next year to the int32
        // maximum. A draw that rounds to 0 or less leaves counter at or before this year, so no
        // later year matches.
        const int64_t next = int64_t(year) + WholeOr(rng.Normal(d.period, d.periodSd) + 0.5, 2147483647);
        d.counter = int32_t(std::clamp<int64_t>(next, -2147483647, 2147483647));
        return true;
    }
    case TimeType::Weibull: {
        if (year == d.first) d.counter = 1;
        // Weibull hazard with shape 2.3 on the years since the last occurrence. With counter 50
        // and period 50, p = 1 - e^-1, about 0.632.
        const double p = 1 - std::exp(-std::pow(double(d.counter) / d.period, 2.3));
        if (rng.Uniform() < p) {
            d.counter = 1;
            return true;
        }
        // Saturates instead of overflowing.
        if (d.counter < 2147483647) ++d.counter;
        return false;
    }
    }
    return false;
}

void Landscape::Enqueue(int32_t x, int32_t y) {
    // Marks are stored column-major. A mark equal to fireNumber_ means the cell is already queued
    // in this fire, which keeps each cell in the queue at most once.
    uint32_t& mark = queuedIn_[size_t(x) * size_t(nr_) + size_t(y)];
    if (mark == fireNumber_) return;
    mark = fireNumber_;
    fireQueue_.push_back({x, y});
}

// Searches square rings of growing Chebyshev distance around (x, y) for the vegetated cells
// nearest by Euclidean distance. The start cell itself is never examined. On success it moves x
// and y there and returns true. When nothing is found, it returns false and leaves them unchanged.
bool Landscape::NearestVegetated(int32_t& x, int32_t& y) {
    const int32_t x0 = x, y0 = y;
    // Larger than any distance inside the grid.
    double best = double(nr_) + nc_;
    int64_t found = 0;
    std::vector<std::array<int32_t, 2>> candidates;
    int32_t left = x0 - 1, top = y0 - 1, right = x0 + 1, bottom = y0 + 1;
    bool leftEdge = false, topEdge = false, rightEdge = false, bottomEdge = false;
    auto clampSides = [&] {
        if (left < 0) left = 0, leftEdge = true;
        if (top < 0) top = 0, topEdge = true;
        if (right > nc_ - 1) right = nc_ - 1, rightEdge = true;
        if (bottom > nr_ - 1) bottom = nr_ - 1, bottomEdge = true;
    };
    auto examine = [&](int32_t cx, int32_t cy) {
        if (!cell(cx, cy).vegetated()) return;
        const double dx = cx - x0, dy = cy - y0;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > best) return;
        if (d < best) {
            candidates.clear();
            best = d;
            found = 0;
        }
        candidates.push_back({cx, cy});
        ++found;
    };
    clampSides();
    for (int32_t rings = 0;; ++rings) {
        // Ring `rings` lies at Chebyshev distance rings+1, so none of its cells can be nearer than
        // rings+1. Once best ≤ rings, no later ring can beat or tie the best.
        if ((found > 0 && rings >= best) || (leftEdge && topEdge && rightEdge && bottomEdge)) break;
        if (!topEdge)
            for (int32_t cx = left; cx <= right; ++cx) examine(cx, top);
        if (!bottomEdge)
            for (int32_t cx = left; cx <= right; ++cx) examine(cx, bottom);
        // A side column also covers a corner row only when that row was clamped at the edge and so
        // was skipped above. This keeps each cell examined once.
        const int32_t from = topEdge ? top : top + 1, to = bottomEdge ? bottom : bottom - 1;
        if (!rightEdge)
            for (int32_t cy = from; cy <= to; ++cy) examine(right, cy);
        if (!leftEdge)
            for (int32_t cy = from; cy <= to; ++cy) examine(left, cy);
        if (!leftEdge) --left;
        if (!topEdge) --top;
        if (!rightEdge) ++right;
        if (!bottomEdge) ++bottom;
        clampSides();
    }
    if (found == 0) return false;
    // The index is rounded, so the two end candidates get half the weight of the others. With 3
    // candidates, the chances are 1/4, 1/2 and 1/4.
    const auto pick = size_t(std::trunc(rng.Uniform() * double(found - 1) + 0.5));
    x = candidates[pick][0];
    y = candidates[pick][1];
    return true;
}

void Landscape::PlaceStarts(const Disturbance& d, int64_t n) {
    // Each call starts a fresh queue. fireHead_ is the read position of SpreadByNeighbours.
    fireQueue_.clear();
    fireHead_ = 0;
    int64_t totalFuel = 0;
    if (d.spaceType == SpaceType::Fuel)
        for (const Cell& c : cells_)
            if (c.vegetated()) totalFuel += c.fuel;
    for (int64_t k = 1; k <= n; ++k) {
        int32_t x = -1, y = -1;
        switch (d.spaceType) {
        case SpaceType::Random:
            x = rng.Below(nc_);
            y = rng.Below(nr_);
            break;
        case SpaceType::Systematic:
            if (k <= int64_t(d.locations.size())) {
                // A coordinate out of int32 range becomes -1.
                x = int32_t(WholeOr(d.locations[size_t(k - 1)][0], -1));
                y = int32_t(WholeOr(d.locations[size_t(k - 1)][1], -1));
            } else {
                // Starts beyond the listed locations all fall on cell (0, 0).
                x = y = 0;
            }
            break;
        case SpaceType::Fuel: {
            // Fuel-weighted start: the first vegetated cell, in row-major order, whose running
            // fuel sum reaches r. Cells with more fuel are more likely to be picked.
            const int32_t r = rng.Below(int32_t(std::min<int64_t>(totalFuel, 2147483647)));
            int64_t sum = 0;
            for (int32_t cy = 0; cy < nr_ && x < 0; ++cy)
                for (int32_t cx = 0; cx < nc_; ++cx) {
                    const Cell& c = cell(cx, cy);
                    if (!c.vegetated()) continue;
                    sum += c.fuel;
                    if (sum >= r) {
                        x = cx, y = cy;
                        break;
                    }
                }
            break;
        }
        }
        if (!Exists(x, y)) continue;
        // A bare start is kept only for Radius spread. Otherwise it is moved to the nearest plant
        // when `around` is set, or else dropped. Vegetation is tested first, so a vegetated start
        // is never moved.
        if (!(cell(x, y).vegetated() || d.propagation == Propagation::Radius ||
              (d.around && NearestVegetated(x, y))))
            continue;
        // Reads the cell again, because NearestVegetated may have moved x and y.
        if (cell(x, y).vegetated()) BurnCell(x, y);
        Enqueue(x, y);
    }
}

void Landscape::SpreadByNeighbours(const Disturbance& d) {
    const bool byFuel = d.propagation == Propagation::Fuel;
    while (fireHead_ < fireQueue_.size()) {
        // Uses an index rather than iterators, because the queue grows during the loop and
        // push_back may reallocate.
        const auto [x, y] = fireQueue_[fireHead_++];
        for (int i = 0; i < 8; ++i) {
            const int32_t nx = x + kNeighbourDx[i], ny = y + kNeighbourDy[i];
            if (!Exists(nx, ny)) continue;
            if (byFuel) {
                if (!cell(nx, ny).vegetated()) continue;
                // Fuel 0 gives 0, fuel 4 gives log10 2 ≈ 0.301, and fuel 9 gives about 0.512.
                // Downwind (offset 0) at intensity 3 adds 0.5, so fuel 4 reaches about 0.801.
                double p = std::log10(cell(nx, ny).fuel / 4.0 + 1);
                if (wi_ != 0) p += kFireWindFactor[Direction(i, wd_)] * kFireWindIntensity[wi_];
                if (rng.Uniform() < p) BurnAndQueue(nx, ny);
            } else if (rng.Uniform() < d.propagationValue && cell(nx, ny).vegetated()) {
                BurnAndQueue(nx, ny);
            }
        }
    }
}

void Landscape::SpreadByRadius(const Disturbance& d) {
    // A radius beyond the landscape reaches no further than its far side.
    const double reach = std::max(nc_, nr_);
    // The radius is truncated and clamped: 2.7 gives r = 2, a 5×5 square around each start, cut at
    // the borders. The start itself is skipped here.
    const auto r = int32_t(std::clamp(std::trunc(d.propagationValue), 0.0, reach));
    for (const auto& [x, y] : fireQueue_) {
        const int32_t x1 = std::max(x - r, 0), x2 = std::min(x + r, nc_ - 1);
        const int32_t y1 = std::max(y - r, 0), y2 = std::min(y + r, nr_ - 1);
        for (int32_t cx = x1; cx <= x2; ++cx)
            for (int32_t cy = y1; cy <= y2; ++cy)
                if (cx != x || cy != y) BurnIfVegetated(cx, cy);
    }
}

void Landscape::SpreadByMap(const Disturbance& d) {
    // With no map for the current index, nothing burns.
    if (d.mapIndex < 1 || d.mapIndex > int32_t(d.burnMaps.size()) || !d.burnMaps[size_t(d.mapIndex - 1)]) return;
    const NumberGrid& map = *d.burnMaps[size_t(d.mapIndex - 1)];
    for (int32_t y = 0; y < nr_; ++y)
        for (int32_t x = 0; x < nc_; ++x)
            if (map.at(y + 1, x + 1) > 0) BurnIfVegetated(x, y);
}

// Blocks are cut level by level, depth first, with an explicit stack: a block
// of level `depth` (1-based columns x1..x2, rows y1..y2) is cut into bands
// along x, each band into bands along y, and each part burns on (one level
// deeper) with the level's probability; below the last level all of a
// part's plants burn. Every column band cuts its rows from the block's first row.
void Landscape::SpreadByHierarchy(const Disturbance& d) {
    struct Block {
        int64_t x1, x2, y1, y2;
        // a and b count the current column and row bands, both 1-based. X0 and X1 bound the column
        // band, and Y0 is where the next row band starts. Together they let a block resume after
        // its child parts are popped.
        size_t depth;  // levels used so far
        int64_t a = 0, b = 0;
        double X0 = 0, X1 = 0, Y0 = 0;
    };
    auto whole = [](double v) { return int64_t(std::trunc(v + 0.5)); };
    // The root block is the whole landscape at depth 0. With no levels it is a leaf, so every
    // plant burns.
    std::vector<Block> stack{{1, nc_, 1, nr_, 0}};
    while (!stack.empty()) {
        Block& k = stack.back();
        if (k.depth == d.levels.size()) {
            // Clamped to the landscape, then shifted to 0-based cells.
            const int64_t x1 = std::max<int64_t>(k.x1, 1), x2 = std::min<int64_t>(k.x2, nc_);
            const int64_t y1 = std::max<int64_t>(k.y1, 1), y2 = std::min<int64_t>(k.y2, nr_);
            for (int64_t x = x1; x <= x2; ++x)
                for (int64_t y = y1; y <= y2; ++y) BurnIfVegetated(int32_t(x - 1), int32_t(y - 1));
            stack.pop_back();
            continue;
        }
        const HierarchyLevel& level = d.levels[k.depth];
        const double w = double(k.x2 - k.x1 + 1) / level.across, v = double(k.y2 - k.y1 + 1) / level.down;
        // The next column band once this one has all its rows.
        bool done = false;
        while (!done && (k.a == 0 || !(double(k.b + 1) <= level.down))) {
            k.X0 = k.a == 0 ? double(k.x1) : double(whole(k.X1) + 1);
            ++k.a;
            done = !(double(k.a) <= level.across);
            // Band width w = width/across. For columns 1..10 and across 3, the bands cover 1..3,
            // 4..7 and 8..10.
            k.X1 = double(k.x1) + double(k.a) * w - 1;
            k.Y0 = double(k.y1);
            k.b = 0;
        }
        if (done) {
            stack.pop_back();
            continue;
        }
        ++k.b;
        const double Y1 = double(k.y1) + double(k.b) * v - 1;
        const double Y0 = k.Y0;
        k.Y0 = double(whole(Y1) + 1);
        // Each surviving part is pushed on top and finished before its parent takes its next band,
        // which makes the cut depth first.
        if (rng.Uniform() <= level.survival) {
            const Block part{whole(k.X0), whole(k.X1), whole(Y0), whole(Y1), k.depth + 1};
            stack.push_back(part);  // k may move: it is not used again in this pass
        }
    }
}

void Landscape::DisturbanceYear(Disturbance& d) {
    // Occurs runs first, so its counters advance even in a year when nothing burns afterwards.
    if (!Occurs(d)) return;
    if (std::none_of(cells_.begin(), cells_.end(), [](const Cell& c) { return c.vegetated(); })) return;
    const bool fromStarts = d.propagation == Propagation::Fuel || d.propagation == Propagation::Probability ||
                            d.propagation == Propagation::Radius;
    int64_t n = 0;
    if (fromStarts) {
        // The number of starts is the rounded Normal(starts, startsSd). A result of zero or less
        // means no fire this year.
        n = WholeOr(rng.Normal(d.starts, d.startsSd) + 0.5, 0);
        if (n <= 0) return;
    }
    // Fuel is redrawn before PlaceStarts and the spread, both of which read c.fuel.
    if (d.spaceType == SpaceType::Fuel || d.propagation == Propagation::Fuel)
        for (Cell& c : cells_)
            if (c.vegetated()) c.fuel = FuelDraw(species(c.species), c.age, c.status == Status::Mature);
    // Cycles the maps 1..mapCount: with 3 maps the sequence is 1, 2, 3, 1. Starting from 0, the
    // first fire uses map 1.
    if (d.propagation == Propagation::Matrix) d.mapIndex = d.mapIndex == d.mapCount ? 1 : d.mapIndex + 1;
    if (fromStarts) {
        queuedIn_.resize(cells_.size(), 0);
        // A fresh stamp per fire makes earlier marks stale. On wrap-around all marks are cleared,
        // so none can equal the new stamp 1.
        if (++fireNumber_ == 0) {  // the marks wrapped round: start them again
            std::fill(queuedIn_.begin(), queuedIn_.end(), 0);
            fireNumber_ = 1;
        }
        PlaceStarts(d, n);
        // Every start was dropped, so nothing spreads.
        if (fireQueue_.empty()) return;
    }
    switch (d.propagation) {
    case Propagation::Fuel:
    case Propagation::Probability: SpreadByNeighbours(d); break;
    case Propagation::Radius: SpreadByRadius(d); break;
    case Propagation::Matrix: SpreadByMap(d); break;
    case Propagation::All:
        for (int32_t x = 0; x < nc_; ++x)
            for (int32_t y = 0; y < nr_; ++y) BurnIfVegetated(x, y);
        break;
    case Propagation::Hierarchy: SpreadByHierarchy(d); break;
    }
}

}  // namespace zarn::tamur
