// kind.h: the kinds of value an operand, an argument or a function result has.
#pragma once

#include <cstdint>

namespace zarn {

// Value kinds, shared by the evaluator, the argument binding, every handler and the plug-ins.
enum Kind : uint8_t {
    KInteger = 0,
    KReal = 1,
    KName = 2,
    KString = 3,
    KBoolean = 4,
    KLines = 5,
    KMatrix = 6,
    KMatrixString = 7,
    KList = 8,
    KNothing = 10,
    KDefault = 11,
};

}  // namespace zarn
