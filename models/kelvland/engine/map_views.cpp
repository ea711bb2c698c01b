// map_views.cpp: per-cell map values, the xyall listing and map names.
#include "map_views.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace zarn::kelvland {

int GroupStrata::HighestOccupied() const {
    for (int s = kStrata - 1; s >= 0; --s)
        if (abundance[size_t(s)] > 0) return s;
    return -1;
}

// Abundances come from Model::AddAbundance, while the oldest ages come from splitting each
// cohort's age range by the species' stratum age limits. Example: immature stratum 1, mature
// stratum 3, limits 5 and 12, cohort ages 3..15. That gives oldest 5 in stratum 1, 12 in stratum 2
// and 15 in stratum 3.
GroupStrata StrataOf(const Model& model, const Group& group) {
    GroupStrata out;
    model.AddAbundance(group, out.abundance);
    // Without plants every abundance is zero and every oldest age stays -1. The same holds when
    // the mature stratum lies below the immature one, since the loop then never runs.
    if (group.cohorts.empty()) return out;
    const Species& sp = model.list.species[group.species];
    const int i = sp.immatureStratum, m = sp.matureStratum;
    // With one stratum for both stages, every age lands there, so the last record's oldest age is
    // the answer.
    if (i == m) {
        out.oldest[size_t(i)] = group.cohorts.back().oldest;
        return out;
    }
    // Stratum s holds the ages above the limit of s - 1 up to its own limit
    // (every age from the immature stratum's floor, every age in the mature one).
    for (const Cohort& c : group.cohorts) {
        int64_t floor = INT64_MIN;
        for (int s = i; s <= m; ++s) {
            const int64_t ceiling = s == m ? INT64_MAX : sp.stratumAgeLimit[size_t(s)];
            const int64_t from = std::max<int64_t>(floor, c.youngest), to = std::min<int64_t>(ceiling, c.oldest);
            if (from <= to) out.oldest[size_t(s)] = std::max(out.oldest[size_t(s)], int32_t(to));
            // Once a stratum's ceiling covers the record's oldest age, no higher stratum can hold
            // any of it.
            if (ceiling >= c.oldest) break;
            floor = std::max(floor, ceiling + 1);
        }
    }
    return out;
}

int PoolCode(const Group& group) {
    // The active pool outranks the dormant one, and states other than 1 or 2 count as empty.
    if (group.active.state == 1 || group.active.state == 2) return 2 + group.active.state;
    if (group.dormant.state == 1 || group.dormant.state == 2) return group.dormant.state;
    return 0;
}

namespace {

// Returns 0 without a group, and minus the pool code when no stratum holds plants. Otherwise it
// returns the cover category of the highest occupied stratum plus 3 when the oldest age counted
// there reaches the group's maturation age.
int32_t SpeciesValue(const Model& model, const Cell& cell, int species) {
    const auto at = std::find_if(cell.groups.begin(), cell.groups.end(),
                                 [&](const Group& g) { return g.species == species; });
    if (at == cell.groups.end()) return 0;
    const Group* g = &*at;
    const GroupStrata strata = StrataOf(model, *g);
    const int top = strata.HighestOccupied();
    if (top < 0) return -PoolCode(*g);
    const bool mature = strata.oldest[size_t(top)] >= int32_t(g->maturationAge);
    return CoverCategory(strata.abundance[size_t(top)]) + (mature ? 3 : 0);
}

// The dominating species: the highest occupied stratum, then the larger
// abundance there; before any group with plants, the higher pool code.
int32_t TopViewValue(const Model& model, const Cell& cell) {
    // Static cells show -1, and a cell with no group holding plants shows 0 whatever its pools
    // hold.
    if (cell.isStatic) return -1;
    int best = -1, bestStratum = -1, bestPool = 0;
    int64_t bestAbundance = 0;
    bool plants = false;
    for (const Group& g : cell.groups) {
        const GroupStrata strata = StrataOf(model, g);
        const int top = strata.HighestOccupied();
        if (top >= 0) {
            const int64_t a = strata.abundance[size_t(top)];
            // The comparisons are strict, and groups are held in ascending species order, so on a
            // tie the lower species index wins.
            if (top > bestStratum || (top == bestStratum && a > bestAbundance)) {
                best = g.species;
                bestStratum = top;
                bestAbundance = a;
            }
            plants = true;
        } else if (!plants && PoolCode(g) > bestPool) {
            best = g.species;
            bestPool = PoolCode(g);
        }
    }
    // Adding 1 to the 0-based species index keeps 0 for cells without plants.
    return plants ? 1 + best : 0;
}

int32_t StratumValue(const Model& model, const Cell& cell, int stratum) {
    // Stratum 0 shows the species with the highest pool code. When no group has a pool, best stays
    // -1 and the value is 0.
    if (stratum == 0) {
        int best = -1, bestCode = 0;
        for (const Group& g : cell.groups)
            if (PoolCode(g) > bestCode) {
                best = g.species;
                bestCode = PoolCode(g);
            }
        return 1 + best;
    }
    // A stratum reached by a disturbance this year shows -1 instead of a species.
    if (cell.affectedStrata & (1u << stratum)) return -1;
    int best = -1;
    int64_t largest = 0;
    for (const Group& g : cell.groups) {
        const int64_t a = StrataOf(model, g).abundance[size_t(stratum)];
        if (a > largest) {
            best = g.species;
            largest = a;
        }
    }
    return 1 + best;
}

}  // namespace

int32_t MapValue(const Model& model, MapKind kind, int argument, int32_t row, int32_t col) {
    const Cell& cell = model.land.cell(row, col);
    switch (kind) {
    case MapKind::Species: return SpeciesValue(model, cell, argument);
    case MapKind::TopView: return TopViewValue(model, cell);
    // Clamping keeps the stratum within the bounds of the strata arrays.
    case MapKind::Stratum: return StratumValue(model, cell, std::clamp(argument, 0, kStrata - 1));
    case MapKind::Richness:
        return int32_t(std::count_if(cell.groups.begin(), cell.groups.end(),
                                     [](const Group& g) { return !g.cohorts.empty(); }));
    case MapKind::DisturbanceRecord: return cell.timesDisturbed;
    case MapKind::LastDisturbance: return cell.lastDisturbance;
    }
    // This is reached only for a value outside the enumeration.
    return 0;
}

// Row-major order matches the layout read back by MapText.
std::vector<int32_t> MapValues(const Model& model, MapKind kind, int argument) {
    std::vector<int32_t> values;
    values.reserve(model.land.cells().size());
    for (int32_t row = 0; row < model.land.rows(); ++row)
        for (int32_t col = 0; col < model.land.cols(); ++col) values.push_back(MapValue(model, kind, argument, row, col));
    return values;
}

namespace {

template <class Row>
void AppendLine(std::string& out, const Row& values) {
    bool first = true;
    for (const auto v : values) {
        if (!first) out += ',';
        out += std::to_string(v);
        first = false;
    }
    out += "\r\n";
}

}  // namespace

// The values must hold at least rows * cols entries, stored row by row.
std::string MapText(const std::vector<int32_t>& values, int32_t rows, int32_t cols) {
    std::string out;
    for (int32_t r = 0; r < rows; ++r) {
        const auto from = values.begin() + ptrdiff_t(r) * cols;
        AppendLine(out, std::vector<int32_t>(from, from + cols));
    }
    return out;
}

std::vector<std::array<int64_t, 10>> XyallRows(const Model& model) {
    std::vector<std::array<int64_t, 10>> rows;
    for (int32_t r = 0; r < model.land.rows(); ++r)
        for (int32_t c = 0; c < model.land.cols(); ++c)
            for (const Group& g : model.land.cell(r, c).groups) {
                // A group of propagules alone has no ages: both are 0.
                const bool plants = !g.cohorts.empty();
                // Row and column are written 1-based. Because records are ordered by age, the
                // first holds the youngest plants and the last the oldest.
                rows.push_back({r + 1, c + 1, g.species, int64_t(g.cohorts.size()),
                                plants ? g.cohorts.front().youngest : 0, plants ? g.cohorts.back().oldest : 0,
                                CoverCategory(PlantsBelow(g.cohorts, g.maturationAge)),
                                CoverCategory(PlantsFrom(g.cohorts, g.maturationAge)), g.dormant.state,
                                g.active.state});
            }
    return rows;
}

std::string XyallText(const std::vector<std::array<int64_t, 10>>& rows) {
    std::string out;
    // The header line is built from kXyallColumns, so it always has as many names as each row has
    // values.
    for (size_t c = 0; c < std::size(kXyallColumns); ++c) {
        if (c > 0) out += ',';
        out += kXyallColumns[c];
    }
    out += "\r\n";
    for (const auto& row : rows) AppendLine(out, row);
    return out;
}

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Both bytes below 0x20 and DEL (0x7f) are dropped.
        if (c == ' ' || c == '/' || c < 0x20 || c == 0x7f) continue;
        out += ch;
    }
    return out;
}

std::string MapNamePart(const Model& model, MapKind kind, int argument) {
    switch (kind) {
    case MapKind::Species:
        // An index outside the species list gives an empty part.
        return argument >= 0 && argument < model.list.count() ? WithoutBlanks(model.list.species[size_t(argument)].name)
                                                              : std::string();
    case MapKind::TopView: return "topv";
    case MapKind::Stratum: return "str" + std::to_string(argument);
    case MapKind::Richness: return "rich";
    case MapKind::DisturbanceRecord: return "drec";
    case MapKind::LastDisturbance: return "dist";
    }
    return {};
}

int YearDigits(int32_t nYears) {
    int digits = 1;
    // Example: 250 years gives 3 digits, while any count below 10, including 0 or a negative
    // count, gives 1.
    for (int64_t n = nYears; n >= 10; n /= 10) ++digits;
    return digits;
}

std::string YearName(std::string_view part, int digits, int32_t year) {
    char number[32];
    // The precision in %.*d pads with zeros: digits 3 and year 7 give "007". A year with more
    // digits keeps all of them.
    std::snprintf(number, sizeof number, "%.*d", digits, year);
    std::string name(part);
    name += '_';
    name += number;
    return name;
}

std::string MapVariableName(std::string_view prefix, std::string_view part, int digits, int32_t year) {
    constexpr size_t kNameMax = 25;
    // With an empty part this yields only "_" and the padded year.
    const std::string tail = YearName("", digits, year);
    std::string name(prefix);
    // Example: prefix "kl_" and tail "_007" leave 18 characters for the part, so the name totals
    // 25. When the prefix and tail alone reach 25, the part is dropped and they are kept whole.
    const size_t room = kNameMax > name.size() + tail.size() ? kNameMax - name.size() - tail.size() : 0;
    name += part.substr(0, room);
    name += tail;
    return name;
}

}  // namespace zarn::kelvland
