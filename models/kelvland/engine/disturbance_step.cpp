// disturbance_step.cpp: the disturbances of a year, the last step of the
// yearly cycle. Each disturbance in turn decides whether it happens, marks the
// cells that can burn, places its initial points and spreads by its type;
// burning a cell applies each species' response and re-seeds its groups. The
// order of the random draws is part of the behaviour, as in the rest of the year.
#include <algorithm>
#include <cmath>

#include "fire_spread.h"
#include "model.h"
#include "responses.h"

namespace zarn::kelvland {

namespace {

// Converts through TruncClamp with bounds of ±2147483647; callers add 0.5 first, so a positive
// draw such as 2.6 becomes Trunc64(3.1) = 3.
int64_t Trunc64(double x) { return TruncClamp(x, -2147483647, 2147483647); }

// A normal draw, or the mean itself, without drawing, when the deviation is 0.
double NormalOrMean(Random& rng, double mean, double sd) { return sd == 0 ? mean : rng.Normal(mean, sd); }

// One disturbance in one year.
class DisturbanceSpread {
public:
    // dist_ refers to the model's own disturbance entry, so what a run changes there (nextYear,
    // currentMap, mapNoticeGiven) carries over to the next year.
    DisturbanceSpread(Model& model, int d, SpreadScratch& scratch)
        : m_(model), land_(model.land), d_(d), dist_(model.disturbances.items[size_t(d)]), s_(scratch) {}

    // Decides occurrence, marks the burnable cells, then places points and spreads, or burns a
    // map, every burnable cell or a hierarchy, by the propagation type.
    void Run();

private:
    bool Occurs();
    bool MarkBurnable();
    void PlaceInitialPoints(int64_t points);
    bool NearestBurnable(int64_t& col, int64_t& row);
    void SpreadByFuel();
    void SpreadByProbability();
    void SpreadByRadius();
    void BurnMap();
    void BurnEveryBurnable(int32_t r0, int32_t r1, int32_t c0, int32_t c1);
    void SpreadByHierarchy();
    // Ignites the lowest stratum with fuel of a cell and lets the fire climb;
    // the strata burning (bits), 0 when the cell has no fuel.
    uint8_t IgniteColumn(StrataFuel& fuel);
    Cell& CellAt(int64_t row, int64_t col) { return land_.cell(int32_t(row), int32_t(col)); }

    Model& m_;
    Landscape& land_;
    const int d_;
    Disturbance& dist_;
    SpreadScratch& s_;
};

// Draw order: the occurrence draw comes first, then the draw for the number of points, and only
// for the three point-based types. Marking and spreading follow.
void DisturbanceSpread::Run() {
    if (!Occurs()) return;
    int64_t points = 0;
    switch (dist_.propagation) {
    case PropagationType::Fuel:
    case PropagationType::Probability:
    case PropagationType::Radius:
        // The point count is rounded from a normal draw. With mean 2.6 and deviation 0 there is no
        // draw, and the count is 3.
        points = Trunc64(NormalOrMean(m_.rng, dist_.pointsMean, dist_.pointsSd) + 0.5);
        // No points means the disturbance stops here, before any cell is marked.
        if (points <= 0) return;
        break;
    case PropagationType::Matrix:
        // Cycles the 1-based map index. With 3 maps, index 3 goes back to 1 and index 1 goes to 2.
        // It advances even in a year where nothing turns out burnable.
        dist_.currentMap = dist_.currentMap >= int32_t(dist_.maps.size()) ? 1 : dist_.currentMap + 1;
        break;
    default: break;
    }
    if (!MarkBurnable()) return;
    switch (dist_.propagation) {
    case PropagationType::Fuel:
    case PropagationType::Probability:
    case PropagationType::Radius:
        PlaceInitialPoints(points);
        // Every point was dropped, so there is nothing to spread from.
        if (s_.queue.empty()) return;
        if (dist_.propagation == PropagationType::Fuel) SpreadByFuel();
        if (dist_.propagation == PropagationType::Probability) SpreadByProbability();
        if (dist_.propagation == PropagationType::Radius) SpreadByRadius();
        return;
    case PropagationType::Matrix: BurnMap(); return;
    // Bounds are 0-based and inclusive, so this covers the whole landscape.
    case PropagationType::All: BurnEveryBurnable(0, land_.rows() - 1, 0, land_.cols() - 1); return;
    case PropagationType::Hierarchy: SpreadByHierarchy(); return;
    }
}

// Years outside first..last never occur; a last of -1 leaves the window open at the end.
bool DisturbanceSpread::Occurs() {
    const int32_t year = m_.year;
    if (year < dist_.first || (dist_.last != -1 && year > dist_.last)) return false;
    switch (dist_.time) {
    // One uniform draw each year in the window, compared against a fixed probability.
    case TimeType::Random: return m_.rng.Uniform() < dist_.probability;
    case TimeType::Systematic:
        // Occurs in the first year and in each scheduled year. The next year is the current year
        // plus a rounded normal interval. At year 10 with mean 5.4 and deviation 0, the next is 10
        // + Trunc64(5.9) = 15.
        if (year != dist_.first && year != dist_.nextYear) return false;
        dist_.nextYear = int32_t(std::clamp<int64_t>(
            year + Trunc64(NormalOrMean(m_.rng, dist_.meanInterval, dist_.intervalSd) + 0.5), INT32_MIN, INT32_MAX));
        return true;
    case TimeType::Weibull: {
        // For this type nextYear counts the years since the last occurrence, and it restarts at 1
        // in the first year.
        if (year == dist_.first) dist_.nextYear = 1;
        // Hazard with shape 2.3: when the count equals meanInterval, p = 1 − e^−1 ≈ 0.63. Shorter
        // gaps give a much lower p.
        const double p = 1 - std::exp(-std::pow(double(dist_.nextYear) / dist_.meanInterval, 2.3));
        if (m_.rng.Uniform() < p) {
            dist_.nextYear = 1;
            return true;
        }
        // The counter saturates at INT32_MAX instead of overflowing.
        dist_.nextYear = dist_.nextYear < INT32_MAX ? dist_.nextYear + 1 : INT32_MAX;
        return false;
    }
    case TimeType::Specified:
        // Matches the year exactly against a list stored as doubles.
        return std::find(dist_.years.begin(), dist_.years.end(), double(year)) != dist_.years.end();
    }
    return false;
}

// Every cell has its burnable flag and affected strata reset here, even cells out of scope. The
// return value tells whether any cell can burn this time.
bool DisturbanceSpread::MarkBurnable() {
    // Species whose response to this disturbance affects no plant at all never make a cell burnable.
    const auto& species = m_.list.species;
    bool any = false;
    for (int32_t row = 0; row < land_.rows(); ++row)
        for (int32_t col = 0; col < land_.cols(); ++col) {
            Cell& cell = land_.cell(row, col);
            cell.burnable = false;
            cell.affectedStrata = 0;
            // A cell with no groups has nothing to respond and is never burnable.
            if (cell.groups.empty()) continue;
            // Without a propagation scope, every cell is allowed.
            if (dist_.propagationScope && !dist_.propagationScope->Allows(row, col)) continue;
            for (const Group& g : cell.groups)
                if (Susceptible(g.cohorts, species[g.species].responsePerDisturbance[size_t(d_)])) {
                    cell.burnable = true;
                    any = true;
                    break;
                }
        }
    return any;
}

// The queue doubles as the spread's work list. head is the index of the next source, and both
// restart for each disturbance.
void DisturbanceSpread::PlaceInitialPoints(int64_t points) {
    s_.queue.clear();
    s_.head = 0;
    const bool radius = dist_.propagation == PropagationType::Radius;
    const size_t cells = land_.cells().size();
    // Repeated points of a radius spread burn nothing more: they enter the queue once.
    if (radius) s_.queued.assign(cells, 0);
    // A random placement with a scope draws a rank over the allowed cells. The allowed cells are
    // collected row by row as row·cols + col.
    const bool ranked = dist_.space == SpaceType::Random && dist_.scope;
    if (ranked) {
        s_.allowedCells.clear();
        for (int32_t row = 0; row < land_.rows(); ++row)
            for (int32_t col = 0; col < land_.cols(); ++col)
                if (dist_.scope->Allows(row, col)) s_.allowedCells.push_back(row * land_.cols() + col);
    }
    for (int64_t k = 1; k <= points; ++k) {
        int64_t col = -1, row = -1;
        switch (dist_.space) {
        case SpaceType::Random:
            if (ranked) {
                // The rank is drawn over all cells less the excluded count. A rank past the end of
                // the allowed list still uses its draw but places no point.
                const int64_t rank = m_.rng.Below(int64_t(cells) - dist_.excludedCells);
                if (size_t(rank) < s_.allowedCells.size()) {
                    col = s_.allowedCells[size_t(rank)] % land_.cols();
                    row = s_.allowedCells[size_t(rank)] / land_.cols();
                }
            } else {
                // The column is drawn before the row; this order is part of the random sequence.
                col = m_.rng.Below(land_.cols());
                row = m_.rng.Below(land_.rows());
            }
            break;
        case SpaceType::Systematic:
            // Point k takes the k-th listed location, stored as column then row. Points beyond the
            // list place nothing.
            if (size_t(k) <= dist_.locations.size()) {
                col = dist_.locations[size_t(k - 1)][0];
                row = dist_.locations[size_t(k - 1)][1];
            }
            break;
        // A fuel placement puts every point at cell (0, 0).
        case SpaceType::Fuel: col = row = 0; break;
        }
        if (!land_.Inside(row, col)) continue;
        // A point on a cell that cannot burn is dropped, with two exceptions. A radius spread
        // keeps it as a centre. With `around` set, it moves to the nearest burnable cell instead.
        if (!CellAt(row, col).burnable && !radius && !(dist_.around && NearestBurnable(col, row))) continue;
        BurningCell point{int32_t(col), int32_t(row), {}};
        // A radius centre that cannot burn is queued without burning. A fuel point whose column
        // does not ignite is dropped unburnt.
        if (CellAt(row, col).burnable) {
            if (dist_.propagation != PropagationType::Fuel) {
                m_.BurnAllStrata(point.row, point.col, d_);
            } else {
                // The point carries the fuel of its burning strata. In SpreadByFuel this fuel
                // decides which strata of its neighbours it can reach.
                point.fuel = m_.CellFuel(CellAt(row, col), d_);
                const uint8_t marked = IgniteColumn(point.fuel);
                if (!marked) continue;
                m_.BurnStrata(point.row, point.col, d_, marked);
            }
        }
        if (radius) {
            // The flag is checked after the burn, so a repeated radius centre is burnt at most
            // once and queued once.
            uint8_t& seen = s_.queued[size_t(row) * size_t(land_.cols()) + size_t(col)];
            if (seen) continue;
            seen = 1;
        }
        s_.queue.push_back(point);
    }
}

uint8_t DisturbanceSpread::IgniteColumn(StrataFuel& fuel) {
    const int lowest = LowestFuelledStratum(fuel);
    if (lowest == 0) return 0;
    // Bit s stands for stratum s. A lowest fuelled stratum of 2 starts the mask at 4. SpreadUpward
    // may then set higher bits, and KeepMarkedFuel clears the fuel of the strata left unburnt.
    uint8_t marked = uint8_t(1 << lowest);
    SpreadUpward(m_.fire, m_.rng, fuel, lowest, marked);
    KeepMarkedFuel(fuel, marked);
    return marked;
}

bool DisturbanceSpread::NearestBurnable(int64_t& col, int64_t& row) {
    // Square rings around the point, clipped at the borders, until a ring lies
    // farther than the nearest burnable cell found or every border is reached.
    s_.ties.clear();
    // Ring k holds cells at least k away. So once k² exceeds the best squared distance, no farther
    // ring can tie or win.
    int64_t best = INT64_MAX;  // squared distance in cells
    const int64_t rows = land_.rows(), cols = land_.cols();
    for (int64_t k = 1; k * k <= best; ++k) {
        auto consider = [&](int64_t r, int64_t c) {
            if (!CellAt(r, c).burnable) return;
            const int64_t d2 = (r - row) * (r - row) + (c - col) * (c - col);
            // Cells at the best distance so far pile up as ties; a strictly nearer cell starts the
            // list again.
            if (d2 > best) return;
            if (d2 < best) s_.ties.clear();
            best = d2;
            s_.ties.push_back({int32_t(c), int32_t(r)});
        };
        for (int64_t r = std::max<int64_t>(0, row - k); r <= std::min(rows - 1, row + k); ++r) {
            // The top and bottom rows of a ring are scanned in full; the rows between contribute
            // only their two side cells.
            if (r == row - k || r == row + k) {
                for (int64_t c = std::max<int64_t>(0, col - k); c <= std::min(cols - 1, col + k); ++c) consider(r, c);
                continue;
            }
            if (col - k >= 0) consider(r, col - k);
            if (col + k < cols) consider(r, col + k);
        }
        // Stops once the ring has reached every border, even if nothing was found.
        if (row - k <= 0 && row + k >= rows - 1 && col - k <= 0 && col + k >= cols - 1) break;
    }
    if (s_.ties.empty()) return false;
    const double u = m_.rng.Uniform();
    // Picks tie index round(u·(n−1)). With 3 ties and u = 0.3, that is Trunc64(1.1) = 1.
    const auto& winner = s_.ties[size_t(Trunc64(u * double(s_.ties.size() - 1) + 0.5))];
    col = winner[0];
    row = winner[1];
    return true;
}

void DisturbanceSpread::SpreadByFuel() {
    const double share = NormalOrMean(m_.rng, dist_.value, dist_.valueSd);
    // The budget is a percentage of all cells. With 10000 cells and a share of 5, it is 500 burnt
    // cells.
    const int64_t budget = TruncClamp(double(land_.cells().size()) * share / 100 + 0.5, INT64_MIN / 2, INT64_MAX / 2);
    // burnt is a live reference to the count that Burn raises. The budget test before each
    // neighbour therefore sees every burn as it happens.
    const int32_t& burnt = m_.disturbances.disturbed[size_t(d_)];
    const double side = land_.psize();
    s_.fuel.resize(land_.cells().size());
    // Cell fuel is computed at most once per disturbance, on first contact, and reused when other
    // sources reach the same cell.
    s_.fuelKnown.assign(land_.cells().size(), 0);
    while (s_.head < s_.queue.size() && burnt <= budget) {
        const BurningCell source = s_.queue[s_.head++];
        const double sourceElevation = land_.cell(source.row, source.col).elevation;
        for (int dir = 0; dir < 8 && burnt <= budget; ++dir) {
            const int64_t row = int64_t(source.row) + kNeighbourRow[dir];
            const int64_t col = int64_t(source.col) + kNeighbourCol[dir];
            if (!land_.Inside(row, col) || !CellAt(row, col).burnable) continue;
            const Cell& target = CellAt(row, col);
            const double slope =
                SlopeFactor(sourceElevation, target.elevation, dir % 2 ? side * std::sqrt(2.0) : side);
            const size_t index = size_t(row) * size_t(land_.cols()) + size_t(col);
            if (!s_.fuelKnown[index]) {
                s_.fuel[index] = m_.CellFuel(target, d_);
                s_.fuelKnown[index] = 1;
            }
            StrataFuel fuel = s_.fuel[index];
            uint8_t marked = 0;
            // Stratum s of the target can ignite only if the same stratum burns in the source and
            // has fuel in the target. Each such pair uses one draw.
            for (int s = 1; s <= 4; ++s) {
                if (source.fuel[size_t(s)] == 0 || fuel[size_t(s)] == 0) continue;
                const double u = m_.rng.Uniform();
                if (u < IgnitionChance(m_.fire, fuel[size_t(s)], s, slope, land_.windWeight(dir)))
                    marked |= uint8_t(1 << s);
            }
            if (const int lowest = LowestFuelledStratum(fuel)) SpreadUpward(m_.fire, m_.rng, fuel, lowest, marked);
            SpreadDownward(m_.fire, m_.rng, fuel, marked);
            KeepMarkedFuel(fuel, marked);
            // A neighbour that ignites nothing stays burnable, so a later source can still reach
            // it.
            if (!marked) continue;
            m_.BurnStrata(int32_t(row), int32_t(col), d_, marked);
            s_.queue.push_back({int32_t(col), int32_t(row), fuel});
        }
    }
}

// Has no budget. Burning clears the burnable flag, so each cell is queued at most once, and the
// loop ends when the queue runs dry.
void DisturbanceSpread::SpreadByProbability() {
    while (s_.head < s_.queue.size()) {
        const BurningCell source = s_.queue[s_.head++];
        for (int t = 0; t < dist_.tries; ++t) {
            // The direction is drawn first. The acceptance draw follows only for a neighbour
            // inside the landscape. A direction can repeat, but its cell is then no longer
            // burnable.
            const int dir = m_.rng.Below(8);
            const int64_t row = int64_t(source.row) + kNeighbourRow[dir];
            const int64_t col = int64_t(source.col) + kNeighbourCol[dir];
            if (!land_.Inside(row, col)) continue;
            const double u = m_.rng.Uniform();
            if (!(u < dist_.value) || !CellAt(row, col).burnable) continue;
            m_.BurnAllStrata(int32_t(row), int32_t(col), d_);
            s_.queue.push_back({int32_t(col), int32_t(row), {}});
        }
    }
}

// Burns a square of side 2r + 1, clipped at the borders; r = 2 gives 5×5. A negative radius burns
// nothing. No random draws are used.
void DisturbanceSpread::SpreadByRadius() {
    const int64_t radius = TruncClamp(dist_.value, -kMaxSide, kMaxSide);
    for (const BurningCell& point : s_.queue)
        for (int64_t col = std::max<int64_t>(0, point.col - radius);
             col <= std::min<int64_t>(land_.cols() - 1, point.col + radius); ++col)
            for (int64_t row = std::max<int64_t>(0, point.row - radius);
                 row <= std::min<int64_t>(land_.rows() - 1, point.row + radius); ++row)
                if (CellAt(row, col).burnable) m_.BurnAllStrata(int32_t(row), int32_t(col), d_);
}

void DisturbanceSpread::BurnMap() {
    // currentMap is 1-based.
    const size_t index = size_t(dist_.currentMap - 1);
    const CellMap* map = index < dist_.maps.size() && dist_.maps[index] ? &*dist_.maps[index] : nullptr;
    if (!map) {
        if (!dist_.mapNoticeGiven && m_.notice)
            m_.notice("KelvLand: disturbance " + m_.disturbances.names[size_t(d_)] +
                      " has no usable map to burn; it burns nothing.");
        // The flag is set even without a notice callback, so the notice comes at most once per
        // disturbance.
        dist_.mapNoticeGiven = true;
        return;
    }
    for (int32_t row = 0; row < land_.rows(); ++row)
        for (int32_t col = 0; col < land_.cols(); ++col)
            if (land_.cell(row, col).burnable && map->Covers(row, col) && map->at(row, col) > 0)
                m_.BurnAllStrata(row, col, d_);
}

// Bounds are 0-based and inclusive.
void DisturbanceSpread::BurnEveryBurnable(int32_t r0, int32_t r1, int32_t c0, int32_t c1) {
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t col = c0; col <= c1; ++col)
            if (land_.cell(row, col).burnable) m_.BurnAllStrata(row, col, d_);
}

// Bands of a span: the count asked for, but never more bands than cells, so
// that no band is empty.
int32_t BandCount(double asked, int32_t span) {
    // Anything below 1, NaN included, gives one band.
    if (!(asked >= 1)) return 1;
    // The asked count is truncated and then capped by the span: asking 4.7 over 3 cells gives 3.
    return int32_t(std::min<double>(std::trunc(asked), span));
}

// Last cell of band b (1-based) of n over lo..hi.
int32_t BandEnd(int32_t lo, int32_t hi, int32_t n, int32_t b) {
    // The bands are rounded cumulative widths. For lo 1, hi 10 and n 3, the width is 3.33, and the
    // ends are trunc(3.83) = 3, trunc(7.17) = 7 and trunc(10.5) = 10. The bands are 1–3, 4–7 and
    // 8–10.
    const double width = double(hi - lo + 1) / n;
    return int32_t(std::trunc(lo - 1 + b * width + 0.5));
}

void DisturbanceSpread::SpreadByHierarchy() {
    // Depth first as a recursion would go, on an explicit stack: a block of
    // level k is cut into column bands and, inside each, row bands; each part
    // is kept with the level's chance and cut again at the next level, and the
    // parts kept below the last level burn. Bounds are 1-based.
    struct Block {
        int32_t c0, c1, r0, r1;
        size_t level;
        // The band counts come from the level's first two hierarchy values: columns asked, then
        // rows asked.
        int32_t cols, rows;  // bands
        // These are the next bands to cut. Row bands advance fastest inside each column band.
        int32_t colBand = 1, rowBand = 1;
    };
    const size_t levels = dist_.hierarchy.size();
    // Converts the 1-based bounds of a part to the 0-based ones BurnEveryBurnable takes.
    auto burn = [&](int32_t c0, int32_t c1, int32_t r0, int32_t r1) { BurnEveryBurnable(r0 - 1, r1 - 1, c0 - 1, c1 - 1); };
    auto open = [&](int32_t c0, int32_t c1, int32_t r0, int32_t r1, size_t level) {
        const auto& h = dist_.hierarchy[level];
        return Block{c0, c1, r0, r1, level, BandCount(h[0], c1 - c0 + 1), BandCount(h[1], r1 - r0 + 1)};
    };
    // With no levels, the whole landscape burns without any draw.
    if (levels == 0) {
        burn(1, land_.cols(), 1, land_.rows());
        return;
    }
    std::vector<Block> stack{open(1, land_.cols(), 1, land_.rows(), 0)};
    while (!stack.empty()) {
        // b is a reference into the stack. level is copied and the band advanced before any push,
        // because push_back can move the stack's storage.
        Block& b = stack.back();
        if (b.colBand > b.cols) {
            stack.pop_back();
            continue;
        }
        const int32_t c0 = b.colBand == 1 ? b.c0 : BandEnd(b.c0, b.c1, b.cols, b.colBand - 1) + 1;
        const int32_t c1 = BandEnd(b.c0, b.c1, b.cols, b.colBand);
        const int32_t r0 = b.rowBand == 1 ? b.r0 : BandEnd(b.r0, b.r1, b.rows, b.rowBand - 1) + 1;
        const int32_t r1 = BandEnd(b.r0, b.r1, b.rows, b.rowBand);
        const size_t level = b.level;
        if (++b.rowBand > b.rows) {
            b.rowBand = 1;
            ++b.colBand;
        }
        const double u = m_.rng.Uniform();
        // The third hierarchy value of the level is the keep chance. There is one draw per part,
        // in depth-first order.
        if (!(u <= dist_.hierarchy[level][2])) continue;
        if (level + 1 == levels)
            burn(c0, c1, r0, r1);
        else
            stack.push_back(open(c0, c1, r0, r1, level + 1));
    }
}

}  // namespace

// Responses are derived again when any species' response list does not match the disturbance
// count. The disturbances then run in index order and share one scratch.
void Model::Disturb() {
    disturbances.ClearYear();
    if (disturbances.count() == 0) return;
    for (const Species& sp : list.species)
        if (sp.responsePerDisturbance.size() != size_t(disturbances.count())) {
            DeriveResponses();
            break;
        }
    // Each run marks the cells again. A cell burnt by an earlier disturbance this year can
    // therefore burn again if its remaining groups are susceptible.
    for (int d = 0; d < disturbances.count(); ++d) DisturbanceSpread(*this, d, spreadScratch_).Run();
}

void Model::BurnAllStrata(int32_t row, int32_t col, int d) { Burn(row, col, d, true, kUpperStrata); }

void Model::BurnStrata(int32_t row, int32_t col, int d, uint8_t strata) { Burn(row, col, d, false, strata); }

void Model::Burn(int32_t row, int32_t col, int d, bool allStrata, uint8_t strata) {
    Cell& cell = land.cell(row, col);
    // Burning clears the flag, so a cell burns at most once per disturbance.
    if (!cell.burnable) return;
    // Seeds of a group land in other cells or in this cell's group of the same
    // species: this cell's groups stay where they are.
    for (size_t j = 0; j < cell.groups.size(); ++j) {
        Group& g = cell.groups[j];
        const int species = g.species;
        const Species& sp = list.species[size_t(species)];
        const Response& r = sp.responsePerDisturbance[size_t(d)];
        if (allStrata)
            RespondAll(g, sp, r);
        else
            RespondInStrata(g, sp, r, strata);
        Disperse(row, col, species, 0, true);
    }
    // Groups that the response emptied are removed only after every group has responded and
    // dispersed.
    std::erase_if(cell.groups, [](const Group& g) { return g.IsEmpty(); });
    disturbances.disturbed[size_t(d)] += 1;
    disturbances.disturbedTotal += 1;
    // Per-stratum counts are kept only for partial burns. Bit s counts toward entry s − 1, so a
    // mask of 6 counts strata 1 and 2.
    if (!allStrata)
        for (int s = 1; s <= 4; ++s)
            if ((strata >> s) & 1) disturbances.strataReached[size_t(d)][size_t(s - 1)] += 1;
    // Stored as the 1-based disturbance index, capped at 255.
    cell.lastDisturbance = uint8_t(std::min(d + 1, 255));
    cell.timesDisturbed += 1;
    cell.burnable = false;
    cell.disturbed = true;
    // An all-strata burn records kUpperStrata here.
    cell.affectedStrata = strata;
}

std::array<int32_t, kStrata> Model::CellFuel(const Cell& cell, int d) const {
    // Sums are taken in 64 bits and clamped to 0..INT32_MAX. Two groups with 2e9 fuel each give
    // INT32_MAX, not an overflow.
    std::array<int64_t, kStrata> sum{};
    for (const Group& g : cell.groups) {
        const Species& sp = list.species[g.species];
        const auto fuel = GroupFuel(g, sp, sp.responsePerDisturbance[size_t(d)], land.strata, fire.exponent);
        for (int s = 0; s < kStrata; ++s) sum[size_t(s)] += fuel[size_t(s)];
    }
    std::array<int32_t, kStrata> out{};
    for (int s = 0; s < kStrata; ++s) out[size_t(s)] = int32_t(std::clamp<int64_t>(sum[size_t(s)], 0, INT32_MAX));
    return out;
}

void FireCoefficients::Set(const std::vector<double>& v) {
    double* fields[9] = {&ignition[0], &ignition[1], &ignition[2], &ignition[3], &upward,
                         &downward,    &logSlope,    &logIntercept, &exponent};
    // Values are assigned in the order of the list above. A shorter vector leaves the remaining
    // fields unchanged, and entries past the ninth are ignored.
    for (size_t i = 0; i < v.size() && i < 9; ++i) *fields[i] = v[i];
}

}  // namespace zarn::kelvland
