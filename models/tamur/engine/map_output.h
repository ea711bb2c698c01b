// map_output.h: the maps a Tamur run saves: which cells burnt this year, how
// often each cell burnt, and the species of each cell; their names, headers
// and text form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/landscape.h"

namespace zarn::tamur {

enum class MapKind { Dist, DistRec, Species };

// The value of every cell, row by row (y outer, x inner).
std::vector<int32_t> MapValues(const Landscape& land, MapKind kind);
// The comment lines a map text starts with, the line "#" included.
std::string MapHeader(const Landscape& land, MapKind kind);
// The header, then one line per row: the values separated by "," and ended by "\r\n".
std::string MapText(const std::string& header, const std::vector<int32_t>& values, int32_t rows, int32_t cols);

// Decimal digits of the run's years: the width of the year in output names.
int YearDigits(int32_t nyears);
// The map's name: prefix + "_" + "dist_", "drec_" or "map_" and the year
// written with `digits` digits at least.
std::string MapName(std::string_view prefix, MapKind kind, int digits, int32_t year);
// The landscape file of a year: "bin_" and the year with `digits` digits, ".zbn".
std::string LandscapeFileName(int digits, int32_t year);

}  // namespace zarn::tamur
