// map_views.h: the landscape state as maps, one integer per cell (the top
// view, the strata, richness, each species, the disturbance records), the
// per-group listing "xyall", and the names and text form under which they are
// saved. Nothing here touches files or the host.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"

namespace zarn::kelvland {

enum class MapKind { Species, TopView, Stratum, Richness, DisturbanceRecord, LastDisturbance };

// What one group holds in each stratum: its abundance and the oldest age
// counted there (-1 when the stratum holds none of its plants).
struct GroupStrata {
    std::array<int64_t, kStrata> abundance{};
    std::array<int32_t, kStrata> oldest{-1, -1, -1, -1, -1};
    // The highest stratum with abundance, -1 when none.
    int HighestOccupied() const;
};
GroupStrata StrataOf(const Model& model, const Group& group);

// 3 or 4 for an active pool in state 1 or 2, else 1 or 2 for the dormant
// pool's state, else 0.
int PoolCode(const Group& group);

// The value of one cell of a map; argument is the species index for
// MapKind::Species and the stratum (0..4) for MapKind::Stratum.
int32_t MapValue(const Model& model, MapKind kind, int argument, int32_t row, int32_t col);
// Every cell's value, row by row.
std::vector<int32_t> MapValues(const Model& model, MapKind kind, int argument);

// The map as text: one line per row, values joined by ",", each line ended by "\r\n".
std::string MapText(const std::vector<int32_t>& values, int32_t rows, int32_t cols);

// The "xyall" listing: one row of ten values per group of every cell.
inline constexpr const char* kXyallColumns[10] = {"row",     "col",     "species", "ncohorts", "agemin",
                                                  "agemax",  "abundI",  "abundM",  "dormant",  "active"};
std::vector<std::array<int64_t, 10>> XyallRows(const Model& model);
std::string XyallText(const std::vector<std::array<int64_t, 10>>& rows);

// A text without the characters a file name cannot hold: blanks, "/" and control characters.
std::string WithoutBlanks(std::string_view text);
// The name part of a map: "topv", "str" and k, "rich", "drec", "dist", or the species name without blanks.
std::string MapNamePart(const Model& model, MapKind kind, int argument);
// Digits of the year in map names: as many as n years has.
int YearDigits(int32_t nYears);
// "<part>_<year>" with the year zero-padded to digits.
std::string YearName(std::string_view part, int digits, int32_t year);
// A workspace variable name of at most 25 characters: prefix, part and
// "_year"; a name that is too long loses the end of its part, never its year.
std::string MapVariableName(std::string_view prefix, std::string_view part, int digits, int32_t year);

}  // namespace zarn::kelvland
