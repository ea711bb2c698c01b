// conversions.cpp: checked conversions from numbers to counts and texts, and
// matrices of a computed size.
#include "values/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "values/fault.h"

namespace zarn {

int32_t TruncToInt32(double x) {
    const double t = std::trunc(x);
    // The negated test also refuses NaN, since every comparison with NaN is false. For example,
    // 2147483647.9 truncates to 2147483647 and passes, while 2147483648 is refused.
    if (!(t >= std::numeric_limits<int32_t>::min() && t <= std::numeric_limits<int32_t>::max()))
        throw Fault("Value out of range for an integer");
    return int32_t(t);
}

std::string NumberText(double x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    if (x == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14E", x);  // [-]d.ddddddddddddddE±dd
    std::string_view s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.remove_prefix(1);
    const size_t e = s.find('E');
    // The mantissa digits without the point. For example, 125 prints as "1.25000000000000E+02" and
    // gives "125000000000000" with exponent 2; the trailing zeros are then dropped, leaving "125".
    std::string digits = std::string(1, s[0]) + std::string(s.substr(2, e - 2));
    const int exponent = std::atoi(buf + (negative ? 1 : 0) + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // Exponents from -4 to 14 are written out in full, and the rest keep the E form. For example,
    // 1e20 gives "1E20" and 1.5e-5 gives "1.5E-5".
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        return out + "E" + std::to_string(exponent);
    }
    // For example, 0.00125 (digits "125", exponent -3) gives "0." + "00" + "125".
    if (exponent < 0) return out + "0." + std::string(size_t(-exponent - 1), '0') + digits;
    const size_t whole = size_t(exponent) + 1;
    // A whole number is padded with zeros up to exponent + 1 digits. For example, 1200 (digits
    // "12", exponent 3) gives "1200". A longer digit string gets a point after the whole part, so
    // 12.5 gives "12.5".
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

namespace {

// The matrix constructors refuse sizes the system cannot hand out; what is left
// here is the 32-bit range of each count and an allocation that fails anyway.
template <class M, class... Fill>
std::unique_ptr<M> NewSized(int64_t rows, int64_t cols, Fill... fill) {
    // Counts below 1 become 1, as the matrix constructors also do.
    rows = std::max<int64_t>(rows, 1);
    cols = std::max<int64_t>(cols, 1);
    if (rows > std::numeric_limits<int32_t>::max() || cols > std::numeric_limits<int32_t>::max())
        throw Fault("Value out of range for an integer");
    try {
        return std::make_unique<M>(int32_t(rows), int32_t(cols), fill...);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Both allocation failures end in this one Fault. The cell count is formed in 64 bits because
    // each count may be close to 2^31.
    throw Fault("Not enough memory for a matrix of " + std::to_string(uint64_t(rows) * uint64_t(cols)) +
                 " cells");
}

}  // namespace

std::unique_ptr<Matrix> NewMatrix(int64_t rows, int64_t cols) {
    return NewSized<Matrix>(rows, cols);
}

std::unique_ptr<Matrix> NewUnsetMatrix(int64_t rows, int64_t cols) {
    return NewSized<Matrix>(rows, cols, CellsUnset{});
}

std::unique_ptr<StringMatrix> NewStringMatrix(int64_t rows, int64_t cols) {
    return NewSized<StringMatrix>(rows, cols);
}

}  // namespace zarn
