// kind.h: the kinds of value an operand, an argument or a function result has.
#pragma once

#include <cstdint>

namespace zarn {

// Value kinds, shared by the evaluator, the argument binding, every handler and the plug-ins.
enum class Kind : uint8_t {
    Integer = 0,
    Real = 1,
    Name = 2,
    String = 3,
    Boolean = 4,
    Lines = 5,
    Matrix = 6,
    MatrixString = 7,
    List = 8,
    Nothing = 10,
    Default = 11,
};

// The bit of a kind in a parameter's mask of accepted kinds.
constexpr uint16_t KindBit(Kind k) { return uint16_t(1u << static_cast<unsigned>(k)); }

}  // namespace zarn
