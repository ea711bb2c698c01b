// arith.cpp: element-wise arithmetic with single-cell broadcasting, and block assignment.
#include "values/arith.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>

#include "values/fault.h"

namespace zarn {

// An operand resolved to a block of cells: base points at its first cell, rows
// are stride apart. A plain number is a 1 x 1 block over the number itself.
struct Block {
    const double* base;
    size_t stride;
    int32_t h, w;
    int32_t col0;          // first column, for the names
    const Matrix* m;      // null for a plain number
    bool single() const { return h == 1 && w == 1; }
    bool contiguous() const { return single() || size_t(w) == stride; }
};

// Address of a cell (1-based), for either kind of matrix.
template <typename M>
static auto CellPtr(M& m, int32_t row, int32_t col) {
    return m.data() + size_t(row - 1) * size_t(m.cols()) + size_t(col - 1);
}

// A bound of 0 in front selects the whole extent; a 0 at the end runs to the last line.
static bool ResolveRange(int32_t& from, int32_t& to, int32_t extent) {
    if (from < 0 || from > extent) return false;
    if (from == 0) {
        from = 1;
        to = extent;
    } else if (to == 0) {
        to = extent;
    }
    return to >= from && to <= extent;
}

static bool Resolve(const ArithOperand& o, Block& b) {
    if (!o.m) {
        b = {&o.number, 1, 1, 1, 1, nullptr};
        return true;
    }
    Selection s = o.sel;
    if (!ResolveRange(s.rowFrom, s.rowTo, o.m->rows()) || !ResolveRange(s.colFrom, s.colTo, o.m->cols()))
        return false;
    b = {CellPtr(*o.m, s.rowFrom, s.colFrom), size_t(o.m->cols()), s.rowTo - s.rowFrom + 1, s.colTo - s.colFrom + 1,
         s.colFrom, o.m};
    return true;
}

// The loop proper. Shapes are equal or one side is a single cell (its value is
// read once: out may be the other operand's matrix). Blocks that span whole rows
// collapse into one run over contiguous arrays.
template <typename F>
static void Kernel(F f, const Block& a, const Block& b, int32_t h, int32_t w, double* out) {
    size_t rows = size_t(h), len = size_t(w);
    if (a.contiguous() && b.contiguous()) {
        len *= rows;
        rows = 1;
    }
    const double sa = *a.base, sb = *b.base;
    if (a.single() && b.single()) {
        out[0] = f(sa, sb);
    } else if (a.single()) {
        for (size_t i = 0; i < rows; ++i, out += len) {
            const double* pb = b.base + i * b.stride;
            for (size_t j = 0; j < len; ++j) out[j] = f(sa, pb[j]);
        }
    } else if (b.single()) {
        for (size_t i = 0; i < rows; ++i, out += len) {
            const double* pa = a.base + i * a.stride;
            for (size_t j = 0; j < len; ++j) out[j] = f(pa[j], sb);
        }
    } else {
        for (size_t i = 0; i < rows; ++i, out += len) {
            const double* pa = a.base + i * a.stride;
            const double* pb = b.base + i * b.stride;
            for (size_t j = 0; j < len; ++j) out[j] = f(pa[j], pb[j]);
        }
    }
}

static void Compute(ArithOp op, const Block& a, const Block& b, int32_t h, int32_t w, double* out) {
    switch (op) {
    case ArithOp::Add: return Kernel([](double x, double y) { return x + y; }, a, b, h, w, out);
    case ArithOp::Subtract: return Kernel([](double x, double y) { return x - y; }, a, b, h, w, out);
    case ArithOp::Multiply: return Kernel([](double x, double y) { return x * y; }, a, b, h, w, out);
    case ArithOp::Divide: return Kernel([](double x, double y) { return x / y; }, a, b, h, w, out);
    case ArithOp::Power: return Kernel([](double x, double y) { return std::pow(x, y); }, a, b, h, w, out);
    }
}

// Result column j takes the left name at the left cursor, else the right one at its cursor.
static void NameColumns(Matrix& r, const Block& a, const Block& b) {
    if (!(a.m && a.m->HasColNames()) && !(b.m && b.m->HasColNames())) {
        r.ClearColNames();
        return;
    }
    for (int32_t j = 0; j < r.cols(); ++j) {
        // Copies: r may be one of the operands.
        ShortName left = a.m ? a.m->colName(a.col0 + std::min(j, a.w - 1)) : ShortName();
        ShortName right = b.m ? b.m->colName(b.col0 + std::min(j, b.w - 1)) : ShortName();
        r.SetColName(j + 1, left.view(), right.view());
    }
}

// Maps the fault flags raised by the loop to a result; nullopt for the faults
// left to the evaluator.
static std::optional<ArithResult> FaultResult(ArithOp op, int flags) {
    if (flags & FE_OVERFLOW) return ArithResult::Overflow;
    if (op == ArithOp::Divide && (flags & FE_DIVBYZERO)) return ArithResult::DivisionByZero;
    if (op == ArithOp::Power && (flags & FE_INVALID)) return ArithResult::Overflow;
    if (flags) return std::nullopt;
    return ArithResult::Done;
}

ArithResult Arithmetic(ArithOp op, const ArithOperand& left, const ArithOperand& right, std::unique_ptr<Matrix>& result) {
    Block a, b;
    if (!Resolve(left, a) || !Resolve(right, b)) {
        result.reset();
        return ArithResult::Shape;
    }
    int32_t h, w;
    if ((a.h == b.h && a.w == b.w) || b.single()) {
        h = a.h;
        w = a.w;
    } else if (a.single()) {
        h = b.h;
        w = b.w;
    } else {
        result.reset();
        return ArithResult::Shape;
    }
    // A result matrix the caller supplied is filled in place when it has the shape.
    std::unique_ptr<Matrix> fresh;
    Matrix* out = result.get();
    if (!out || out->rows() != h || out->cols() != w) {
        fresh = std::make_unique<Matrix>(h, w, CellsUnset{});
        out = fresh.get();
    }

    // Faults are read from the flags the loop leaves behind; the caller's own
    // pending flags are put back afterwards so they reach its checks unchanged.
    // The loop stores every result before fetestexcept, an opaque call, so the
    // compiler cannot move the operations past the test (and -ffast-math is never used).
    std::fexcept_t saved;
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    Compute(op, a, b, h, w, out->data());
    int flags = std::fetestexcept(kFloatFaults);
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);

    if (const std::optional<ArithResult> fault = FaultResult(op, flags); fault != ArithResult::Done) {
        result.reset();
        if (!fault) throw Fault(FloatFaultText(flags));
        return *fault;
    }
    NameColumns(*out, a, b);
    if (fresh) result = std::move(fresh);
    return ArithResult::Done;
}

// --- block assignment -----------------------------------------------------

static bool ValidBlock(const Selection& s, const MatrixBase& m) {
    return s.rowFrom >= 1 && s.rowFrom <= s.rowTo && s.rowTo <= m.rows() && s.colFrom >= 1 &&
           s.colFrom <= s.colTo && s.colTo <= m.cols();
}

// Target cell k (row by row over the target block) gets source cell k (row by row
// over the source block), or the one source cell. That covers equal shapes and
// a vector into a row or a column of the same length, whatever the orientations.
template <typename M>
static bool AssignBlockOf(M& target, const Selection& t, const M& source, const Selection& s) {
    if (!ValidBlock(t, target) || !ValidBlock(s, source)) return false;
    int64_t th = t.rowTo - t.rowFrom + 1, tw = t.colTo - t.colFrom + 1;
    int64_t sh = s.rowTo - s.rowFrom + 1, sw = s.colTo - s.colFrom + 1;
    bool single = sh == 1 && sw == 1;
    bool same = sh == th && sw == tw;
    bool vectors = (sh == 1 || sw == 1) && (th == 1 || tw == 1) && sh * sw == th * tw;
    if (!single && !same && !vectors) return false;

    if (single) {
        const auto v = source.at(s.rowFrom, s.colFrom);
        for (int32_t r = t.rowFrom; r <= t.rowTo; ++r) std::fill_n(CellPtr(target, r, t.colFrom), tw, v);
        return true;
    }
    if (&target == &source) {
        // Overlapping blocks of one matrix: assign from a copy, as from a value.
        auto copy = source.CreateCopy(s.rowFrom, s.rowTo, s.colFrom, s.colTo);
        return AssignBlockOf(target, t, static_cast<const M&>(*copy), Selection{1, int32_t(sh), 1, int32_t(sw)});
    }
    if (same) {
        for (int64_t i = 0; i < th; ++i)
            std::copy_n(CellPtr(source, s.rowFrom + int32_t(i), s.colFrom), tw,
                        CellPtr(target, t.rowFrom + int32_t(i), t.colFrom));
        return true;
    }
    // A source row is contiguous; a source column steps a whole row at a time.
    const auto* src = CellPtr(source, s.rowFrom, s.colFrom);
    size_t step = sh == 1 ? 1 : size_t(source.cols()), k = 0;
    for (int32_t r = t.rowFrom; r <= t.rowTo; ++r)
        for (int32_t c = t.colFrom; c <= t.colTo; ++c, ++k) target.at(r, c) = src[k * step];
    return true;
}

bool AssignBlock(Matrix& target, const Selection& t, const Matrix& source, const Selection& s) {
    return AssignBlockOf(target, t, source, s);
}

bool AssignBlock(StringMatrix& target, const Selection& t, const StringMatrix& source, const Selection& s) {
    if (!AssignBlockOf(target, t, source, s)) return false;
    // A text assigned into a 1 x 1 matrix replaces its whole text too.
    if (target.count() == 1) target.SetText(1, 1, source.Text(s.rowFrom, s.colFrom));
    return true;
}

}  // namespace zarn
