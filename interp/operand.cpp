// operand.cpp: selection arithmetic of operands.
#include "interp/operand.h"

namespace zarn {

Selection Operand::ResolvedSelection() const {
    Selection s = selection();
    const MatrixBase* m = AsAnyMatrix(object);
    if (!m) return s;
    // A from bound of 0 selects the whole extent and also overrides the to bound: rows 0..5 of a
    // 10-row matrix resolve to 1..10.
    if (s.rowFrom == 0) { s.rowFrom = 1; s.rowTo = m->rows(); }
    if (s.colFrom == 0) { s.colFrom = 1; s.colTo = m->cols(); }
    if (s.rowTo == 0) s.rowTo = m->rows();
    if (s.colTo == 0) s.colTo = m->cols();
    return s;
}

int64_t Operand::SelectedCells() const {
    if (!AsAnyMatrix(object)) return 0;
    Selection s = ResolvedSelection();
    // Widened to 64 bits before multiplying, so a large block cannot overflow 32-bit arithmetic.
    return int64_t(s.rowTo - s.rowFrom + 1) * (s.colTo - s.colFrom + 1);
}

}  // namespace zarn
