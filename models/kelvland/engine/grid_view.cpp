// grid_view.cpp: the view codes of the grid window's views.
#include "grid_view.h"

#include <algorithm>
#include <cmath>

#include "common/palette.h"
#include "map_views.h"

namespace zarn::kelvland {

namespace {

// Example: species 1 has base 10. With cover category 2 and a mature oldest plant, the code is 10
// + 2 + 3 = 15.
int Code(int species, int cover, bool mature) { return SpeciesCodeBase(species) + cover + (mature ? 3 : 0); }

// A group counts as holding propagules when either its dormant or its active pool has a nonzero
// state.
bool HasPropagules(const Group& g) { return g.dormant.state != 0 || g.active.state != 0; }

// The group that dominates a cell: the highest occupied stratum, then the
// larger abundance there (the first wins ties); without plants, the group
// with the highest pool code. Null for a cell with neither.
const Group* DominatingGroup(const Model& model, const Cell& cell) {
    const Group* best = nullptr;
    int bestStratum = -1, bestPool = 0;
    int64_t bestAbundance = 0;
    for (const Group& g : cell.groups) {
        const GroupStrata strata = StrataOf(model, g);
        const int top = strata.HighestOccupied();
        // A negative top means the group has no plants in any stratum.
        if (top >= 0) {
            const int64_t a = strata.abundance[size_t(top)];
            if (top > bestStratum || (top == bestStratum && a > bestAbundance)) {
                best = &g;
                bestStratum = top;
                bestAbundance = a;
            }
        } else if (bestStratum < 0 && PoolCode(g) > bestPool) {
            best = &g;
            bestPool = PoolCode(g);
        }
    }
    return best;
}

double CellFuelSum(const Model& model, const Cell& cell, int d) {
    // An index outside the disturbances gives 0 and not an error.
    if (d < 0 || d >= model.disturbances.count()) return 0;
    double sum = 0;
    for (const int32_t f : model.CellFuel(cell, d)) sum += f;
    return sum;
}

uint8_t StratumCode(const Model& model, const Cell& cell, int k) {
    // Stratum 0 is shown by pools. It is the base code of the group with the highest pool code, or
    // 0 when every pool code is 0.
    if (k == 0) {
        const Group* best = nullptr;
        int bestCode = 0;
        for (const Group& g : cell.groups)
            if (PoolCode(g) > bestCode) {
                best = &g;
                bestCode = PoolCode(g);
            }
        return best ? uint8_t(SpeciesCodeBase(best->species)) : 0;
    }
    const Group* best = nullptr;
    GroupStrata bestStrata;
    for (const Group& g : cell.groups) {
        GroupStrata strata = StrataOf(model, g);
        // The largest abundance in stratum k wins, and ties keep the earlier group. A stratum with
        // no abundance shows 0.
        if (strata.abundance[size_t(k)] > (best ? bestStrata.abundance[size_t(k)] : 0)) {
            best = &g;
            bestStrata = strata;
        }
    }
    if (!best) return 0;
    const bool mature = bestStrata.oldest[size_t(k)] >= int32_t(best->maturationAge);
    return uint8_t(Code(best->species, CoverCategory(bestStrata.abundance[size_t(k)]), mature));
}

}  // namespace

int GroupCode(const Model& model, const Group& group) {
    const GroupStrata strata = StrataOf(model, group);
    const int top = strata.HighestOccupied();
    if (top >= 0)
        return Code(group.species, CoverCategory(strata.abundance[size_t(top)]),
                    strata.oldest[size_t(top)] >= int32_t(group.maturationAge));
    return HasPropagules(group) ? SpeciesCodeBase(group.species) : 0;
}

double ViewScale(const Model& model, const GridViewChoice& view) {
    double largest = 0;
    // Only the fuel and disturbance-record views scale. Every other view gets 0.
    if (view.kind == ViewKind::Fuel) {
        for (const Cell& cell : model.land.cells()) largest = std::max(largest, CellFuelSum(model, cell, view.index));
    } else if (view.kind == ViewKind::DisturbanceRecord) {
        for (const Cell& cell : model.land.cells()) largest = std::max(largest, double(cell.timesDisturbed));
    }
    return largest;
}

uint8_t ViewCode(const Model& model, const GridViewChoice& view, int32_t row, int32_t col, double scale) {
    const Cell& cell = model.land.cell(row, col);
    switch (view.kind) {
    // The scaled views and richness skip the static and disturbed overrides below.
    case ViewKind::Fuel: return modelwin::ScaledCode(CellFuelSum(model, cell, view.index), scale);
    case ViewKind::DisturbanceRecord: return modelwin::ScaledCode(cell.timesDisturbed, scale);
    case ViewKind::Richness:
        return uint8_t(std::min<ptrdiff_t>(
            255, std::count_if(cell.groups.begin(), cell.groups.end(), [](const Group& g) { return !g.cohorts.empty(); })));
    default: break;
    }
    if (cell.isStatic) return kCodeStatic;
    // A stratum view above 0 shows a cell as disturbed only if that stratum was reached. Stratum 0
    // and the other views use the cell's disturbed flag.
    if (view.kind == ViewKind::Stratum && view.index > 0) {
        if (cell.affectedStrata & (1u << view.index)) return kCodeDisturbed;
    } else if (cell.disturbed) {
        return kCodeDisturbed;
    }
    switch (view.kind) {
    case ViewKind::Top: {
        const Group* g = DominatingGroup(model, cell);
        return g ? uint8_t(GroupCode(model, *g)) : 0;
    }
    case ViewKind::Species: {
        for (const Group& g : cell.groups)
            if (g.species == view.index) return uint8_t(GroupCode(model, g));
        return 0;
    }
    case ViewKind::Stratum: return StratumCode(model, cell, std::clamp(view.index, 0, kStrata - 1));
    case ViewKind::Topography: {
        // Elevation above the lowest, scaled and offset by 1, is rounded and clamped to 1..255. A
        // non-finite value shows as 1.
        const double v = std::nearbyint((cell.elevation - model.land.lowest) * model.land.elevationFactor + 1);
        return uint8_t(std::isfinite(v) ? std::clamp(v, 1.0, 255.0) : 1.0);
    }
    default: return 0;
    }
}

void ComputeViewCodes(const Model& model, const GridViewChoice& view, std::vector<uint8_t>& codes) {
    // The scale is taken over the whole landscape before any cell is coded.
    ComputeViewCodes(model, view, codes, {0, model.land.rows() - 1, 0, model.land.cols() - 1}, ViewScale(model, view));
}

void ComputeViewCodes(const Model& model, const GridViewChoice& view, std::vector<uint8_t>& codes,
                      const CellRegion& region, double scale) {
    const int32_t rows = model.land.rows(), cols = model.land.cols();
    // The buffer always matches the landscape, row by row. Cells outside the clipped region keep
    // their earlier codes, and any newly added entries are zero.
    codes.resize(size_t(rows) * size_t(cols));
    for (int32_t r = std::max(region.firstRow, 0); r <= std::min(region.lastRow, rows - 1); ++r)
        for (int32_t c = std::max(region.firstCol, 0); c <= std::min(region.lastCol, cols - 1); ++c)
            codes[size_t(r) * size_t(cols) + size_t(c)] = ViewCode(model, view, r, c, scale);
}

// Every view except fuel reads the saved map through MapValue. Fuel is summed straight from the
// cell and truncated.
int64_t StatusValue(const Model& model, const GridViewChoice& view, int32_t row, int32_t col) {
    switch (view.kind) {
    case ViewKind::Top: return MapValue(model, MapKind::TopView, 0, row, col);
    case ViewKind::Species: return MapValue(model, MapKind::Species, view.index, row, col);
    case ViewKind::Stratum: return MapValue(model, MapKind::Stratum, view.index, row, col);
    case ViewKind::Richness: return MapValue(model, MapKind::Richness, 0, row, col);
    case ViewKind::DisturbanceRecord: return MapValue(model, MapKind::DisturbanceRecord, 0, row, col);
    case ViewKind::Fuel: return int64_t(CellFuelSum(model, model.land.cell(row, col), view.index));
    case ViewKind::Topography: return 0;
    }
    return 0;
}

std::vector<ViewItem> ViewItems(const Model& model) {
    // The item order is Top, each species, the five strata, each disturbance's fuel, then
    // topography, richness and the record.
    std::vector<ViewItem> items{{"Top View", {ViewKind::Top, 0}}};
    for (int s = 0; s < model.list.count(); ++s) items.push_back({model.list.species[size_t(s)].name, {ViewKind::Species, s}});
    for (int k = 0; k < kStrata; ++k) items.push_back({"Stratum :" + std::to_string(k), {ViewKind::Stratum, k}});
    for (int d = 0; d < model.disturbances.count(); ++d)
        items.push_back({"Fuel :" + model.disturbances.names[size_t(d)], {ViewKind::Fuel, d}});
    items.push_back({"Topography", {ViewKind::Topography, 0}});
    items.push_back({"Richness", {ViewKind::Richness, 0}});
    items.push_back({"Dist.Rec", {ViewKind::DisturbanceRecord, 0}});
    return items;
}

modelwin::Palette ViewPalette(const Model& model, ViewKind kind) {
    switch (kind) {
    case ViewKind::Fuel:
    case ViewKind::DisturbanceRecord: return modelwin::GreyRamp();
    case ViewKind::Topography: return modelwin::TopographyPalette();
    case ViewKind::Richness: return modelwin::RichnessPalette(model.list.count());
    default: break;
    }
    // Starts from white with static in green and disturbed in black. Each species up to the 36th
    // gets its colour in seven shades, one per code.
    modelwin::Palette p = modelwin::WhitePalette();
    p[kCodeStatic] = {0, 255, 0};
    p[kCodeDisturbed] = {0, 0, 0};
    for (int s = 0; s < model.list.count() && s < kCodedSpecies; ++s) {
        const modelwin::Rgb colour = modelwin::FromColourWord(uint32_t(model.list.species[size_t(s)].colour));
        for (int k = 0; k < kCodesPerSpecies; ++k) p[size_t(SpeciesCodeBase(s) + k)] = modelwin::Shade(colour, k);
    }
    return p;
}

}  // namespace zarn::kelvland
