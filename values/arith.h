// arith.h: element-wise arithmetic with broadcasting, and block assignment.
#pragma once

#include <memory>

#include "values/matrix.h"

namespace zarn {

// A numeric matrix with a selection (bounds of 0 mean the whole extent),
// or a plain number when m is null.
struct ArithOperand {
    const Matrix* m = nullptr;
    double number = 0;
    Selection sel;
};

enum class ArithOp { Add, Subtract, Multiply, Divide, Power };

// What element-wise arithmetic came to.
enum class ArithResult { Done, Shape, Overflow, DivisionByZero };

// Computes left op right into a new matrix. Shapes must be equal, or one side a
// single cell (broadcast), else Shape. Power raises left to right. An invalid
// power is an Overflow too. Other floating-point faults (0/0) raise a Fault.
// Unless Done, result is left empty.
ArithResult Arithmetic(ArithOp op, const ArithOperand& left, const ArithOperand& right,
               std::unique_ptr<Matrix>& result);

// Copies source block s into target block t (bounds resolved, >= 1). Compatible:
// equal shapes; a single-cell source; a vector source of n cells into a single
// target row or column of n cells. False (nothing changed) otherwise.
bool AssignBlock(Matrix& target, const Selection& t, const Matrix& source, const Selection& s);
bool AssignBlock(StringMatrix& target, const Selection& t, const StringMatrix& source,
                 const Selection& s);

}  // namespace zarn
