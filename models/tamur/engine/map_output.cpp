// map_output.cpp: the values, headers, text and names of the saved maps.
#include "engine/map_output.h"

#include <cstdio>

namespace zarn::tamur {

namespace {

// Turns a landscape into map texts and names. MapValues reads the column-stored cells row by row,
// MapHeader gives the comment lines for each kind, and MapText joins the two. The name functions
// pad the year to YearDigits digits.
constexpr const char* kMapComment = "# .... Tamur (completar comentario)\r\n";

std::string YearText(int digits, int32_t year) {
    char number[32];
    // The precision pads with zeros: digits 3 and year 7 give "007".
    std::snprintf(number, sizeof number, "%.*d", digits, year);
    return number;
}

}  // namespace

std::vector<int32_t> MapValues(const Landscape& land, MapKind kind) {
    std::vector<int32_t> values;
    values.reserve(size_t(land.nr()) * size_t(land.nc()));
    for (int32_t y = 0; y < land.nr(); ++y)
        for (int32_t x = 0; x < land.nc(); ++x) {
            const Cell& c = land.cell(x, y);
            // Dist marks burnt cells 1, DistRec gives each cell's fire count, and Species gives
            // its code.
            values.push_back(kind == MapKind::Dist      ? int32_t(c.status == Status::Burnt)
                             : kind == MapKind::DistRec ? int32_t(c.cellFires)
                                                        : int32_t(c.species));
        }
    return values;
}

std::string MapHeader(const Landscape& land, MapKind kind) {
    std::string header = kMapComment;
    switch (kind) {
    case MapKind::Dist:
        header += "#  0: Cell not distrubed this year.\r\n#  1: Cell distrubed this year\r\n";
        break;
    case MapKind::DistRec: header += "#  Number of fires in this simulation\r\n"; break;
    case MapKind::Species: header += land.legend() + ".\r\n"; break;
    }
    return header + "#\r\n";
}

// values must hold rows × cols entries, row by row.
std::string MapText(const std::string& header, const std::vector<int32_t>& values, int32_t rows, int32_t cols) {
    std::string text = header;
    text.reserve(header.size() + values.size() * 3);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            if (c > 0) text += ',';
            text += std::to_string(values[size_t(r) * size_t(cols) + size_t(c)]);
        }
        text += "\r\n";
    }
    return text;
}

int YearDigits(int32_t nyears) {
    int digits = 1;
    // 250 gives 3; any value below 10, negative ones included, gives 1.
    for (int64_t n = nyears; n >= 10; n /= 10) ++digits;
    return digits;
}

// Prefix "run", Dist, 3 digits and year 7 give "run_dist_007".
std::string MapName(std::string_view prefix, MapKind kind, int digits, int32_t year) {
    const char* part = kind == MapKind::Dist ? "dist_" : kind == MapKind::DistRec ? "drec_" : "map_";
    return std::string(prefix) + "_" + part + YearText(digits, year);
}

std::string LandscapeFileName(int digits, int32_t year) { return "bin_" + YearText(digits, year) + ".zbn"; }

}  // namespace zarn::tamur
