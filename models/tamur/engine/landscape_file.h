// landscape_file.h: the binary landscape file: the species and the landscape
// with every cell's plant, seed bank and waiting seedling, from which a later
// run continues. Integers are little-endian, reals IEEE 754 doubles, reserved
// bytes 0. The fire counters of the cells are not kept.
//
// A landscape file is input a user hands the program: the reader checks every
// count against the bytes that remain before it allocates anything, and every
// value the rules use as an index or divisor, and builds the landscape apart,
// so that a damaged file gives no landscape at all.
#pragma once

#include <memory>
#include <string_view>

#include "engine/landscape.h"
#include "values/stream.h"

namespace zarn::tamur {

// The text the header holds.
inline constexpr std::string_view kLandscapeFileTag = "tamur 1.0";

// Writes the species and the landscape; raises the stream's Fault when it refuses bytes.
void WriteLandscapeFile(const Landscape& land, Stream& out);

// The landscape the stream holds, or null when it is damaged or not a
// landscape file. It starts at year 0 with its fire counters 0, its legend
// made from the species, and the cover of its cells.
std::unique_ptr<Landscape> ReadLandscapeFile(Stream& in);

}  // namespace zarn::tamur
