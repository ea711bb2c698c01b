// model_file.h: the binary model file: the species list and the landscape
// with every cell's groups, written so that a later run (on this or another
// machine) continues the simulation from them. Integers are little-endian and
// reserved bytes are 0.
//
// A model file is input a user hands the program: the reader checks every
// count against the bytes that remain before it allocates anything, checks
// every value the engine uses as an index or divisor, and builds the model
// apart, so that a damaged file gives no model at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model.h"

namespace zarn::kelvland {

// The text the header holds.
inline constexpr std::string_view kModelFileTag = "skelv 1.0";

// Receives the written bytes in order; false ends the write.
using ByteSink = std::function<bool(const char* data, size_t size)>;

// The species list and landscape of the model; false when the sink refused bytes.
bool WriteModelFile(const Model& model, const ByteSink& sink);
std::string ModelFileBytes(const Model& model);

// The model a file holds, or null with *problem saying where the file is
// damaged. The loaded model has no disturbances and starts at year 0; its
// groups are rebuilt record by record (equal adjacent records may merge) with
// their seed input cleared and the mast counter of a species without masting.
std::unique_ptr<Model> ReadModelFile(std::string_view bytes, std::string* problem = nullptr);

}  // namespace zarn::kelvland
