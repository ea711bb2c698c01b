// grid_view.h: what the grid window shows of each cell: the view kinds, the
// one-byte view code of a cell in each view, the species palette those codes
// index, and the value the status bar reports. Reads cells only through
// their groups and the model's accessors.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <string>

#include "common/palette.h"
#include "model.h"

namespace zarn::kelvland {

enum class ViewKind { Top, Species, Stratum, Fuel, Topography, Richness, DisturbanceRecord };

struct GridViewChoice {
    ViewKind kind = ViewKind::Top;
    int index = 0;  // species, stratum 0..4 or disturbance
    bool operator==(const GridViewChoice&) const = default;
};

// Codes of the species-based views: 0 nothing, 1 static, 2 disturbed, then
// seven per species from 3 + 7s; species beyond the 36th share the 36th's.
constexpr int kCodeStatic = 1, kCodeDisturbed = 2, kCodesPerSpecies = 7, kCodedSpecies = 36;
inline int SpeciesCodeBase(int species) { return 3 + kCodesPerSpecies * (species < kCodedSpecies ? species : kCodedSpecies - 1); }
// A species-based view paints codes 1 and the propagule codes 3 + 7s as shapes on white.
inline bool IsSpeciesBased(ViewKind k) { return k == ViewKind::Top || k == ViewKind::Species || k == ViewKind::Stratum; }
inline bool IsPropaguleCode(int code) { return code >= 3 && (code - 3) % kCodesPerSpecies == 0; }

// A group's code: 3 + 7s + c + 3m from its highest stratum with abundance (c
// the cover category, m 1 when the oldest plant there is mature), else 3 + 7s
// when a pool holds propagules, else 0.
int GroupCode(const Model& model, const Group& group);

// The view codes of every cell, row by row, with the scales (largest fuel,
// largest disturbance count) taken over the whole landscape.
void ComputeViewCodes(const Model& model, const GridViewChoice& view, std::vector<uint8_t>& codes);
// Rows and columns, 0-based and inclusive.
struct CellRegion {
    int32_t firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
};
// The same for the cells of a region only (what a window shows); `codes`
// holds the whole landscape, row by row, and keeps its other cells; `scale`
// is the whole landscape's (ViewScale).
void ComputeViewCodes(const Model& model, const GridViewChoice& view, std::vector<uint8_t>& codes,
                      const CellRegion& region, double scale);
// One cell's code; `scale` is the largest fuel or disturbance count (ignored by the other views).
uint8_t ViewCode(const Model& model, const GridViewChoice& view, int32_t row, int32_t col, double scale);
// The largest fuel or disturbance count over the landscape for views that scale; 0 otherwise.
double ViewScale(const Model& model, const GridViewChoice& view);

// The cell's value in the map the view saves (0 in the topography view).
int64_t StatusValue(const Model& model, const GridViewChoice& view, int32_t row, int32_t col);

// The view list: "Top View", the species, "Stratum :0" .. "Stratum :4",
// "Fuel :" and each disturbance, "Topography", "Richness", "Dist.Rec".
struct ViewItem {
    std::string label;
    GridViewChoice view;
};
std::vector<ViewItem> ViewItems(const Model& model);

// The palette a view's codes index.
modelwin::Palette ViewPalette(const Model& model, ViewKind kind);

}  // namespace zarn::kelvland
