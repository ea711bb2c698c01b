// conversions.h: checked conversions from numbers to counts and texts, and
// matrices of a computed size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "values/matrix.h"

namespace zarn {

// Truncates toward zero; a value outside the signed 32-bit range is a range fault.
int32_t TruncToInt32(double x);
// A number as message parameters show it: general format with up to 15
// significant digits ("0.5", "3", "1E20", "1E-5").
std::string NumberText(double x);
// New matrices of a computed size: a count below 1 becomes 1, a count beyond 32
// bits is a range fault, a size the memory cannot hold a clean fault (never bad_alloc).
std::unique_ptr<Matrix> NewMatrix(int64_t rows, int64_t cols);
// As NewMatrix, with the cells left unset: for a result the caller writes whole.
std::unique_ptr<Matrix> NewUnsetMatrix(int64_t rows, int64_t cols);
std::unique_ptr<StringMatrix> NewStringMatrix(int64_t rows, int64_t cols);

}  // namespace zarn
