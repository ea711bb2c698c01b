// handler_call.h: calls an internal function's handler as the evaluator would,
// with hand-made argument slots, for the unit tests of the library units.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interp/builtin_call.h"
#include "interp/context.h"
#include "interp/function_table.h"

namespace zarn::test {

inline Operand Num(double x) {
    Operand o;
    o.kind = Kind::Real;
    o.number = x;
    return o;
}

// The slot of a parameter left to its "null" default.
inline Operand Absent() {
    Operand o;
    o.kind = Kind::Nothing;
    return o;
}

inline std::unique_ptr<Matrix> Mat(int32_t rows, int32_t cols, const std::vector<double>& cells,
                                    const std::vector<std::string>& names = {}) {
    auto m = std::make_unique<Matrix>(rows, cols);
    for (size_t i = 0; i < cells.size(); ++i) m->SetByIndex(int64_t(i), cells[i]);
    for (size_t c = 0; c < names.size(); ++c) m->SetColName(int32_t(c + 1), names[c]);
    return m;
}

inline std::unique_ptr<Matrix> Row(const std::vector<double>& cells) {
    return Mat(1, int32_t(cells.size()), cells);
}

// A matrix argument; sel bounds of 0 select the whole matrix.
template <typename M>
Operand Arg(std::unique_ptr<M> m, Selection sel = {}) {
    Operand o;
    o.kind = m->valueClass() == ValueClass::MatrixString ? Kind::MatrixString : Kind::Matrix;
    o.Own(std::move(m));
    o.Select(sel);
    return o;
}

struct CallResult {
    int code = -100;
    std::unique_ptr<Value> object;
    Kind kind = Kind::Nothing;
    MessageParams params;

    const Matrix& matrix() const {
        const Matrix* m = AsMatrix(object.get());
        if (!m) throw std::logic_error("no numeric matrix result");
        return *m;
    }
    std::vector<double> cells() const {
        const Matrix& m = matrix();
        return std::vector<double>(m.data(), m.data() + m.count());
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int32_t c = 1; c <= matrix().cols(); ++c) out.push_back(matrix().GetColName(c));
        return out;
    }
};

// Runs the registered handler of `name` on the slots; faults propagate to the caller.
inline CallResult CallSlots(Context& ctx, const std::string& name, Slots slots) {
    FunctionEntry* entry = ctx.functions->Lookup(name);
    if (!entry || !entry->handler) throw std::logic_error("no handler for " + name);
    CallResult r;
    r.kind = entry->resultKind;
    ctx.params.Clear();
    r.code = RunHandler(ctx, *entry, slots, r.object, r.kind);
    r.params = ctx.params;
    return r;
}

template <typename... A>
CallResult Call(Context& ctx, const std::string& name, A&&... args) {
    Slots slots;
    (slots.push_back(std::forward<A>(args)), ...);
    return CallSlots(ctx, name, std::move(slots));
}

inline Slots Nums(const std::vector<double>& values) {
    Slots slots;
    for (double v : values) slots.push_back(Num(v));
    return slots;
}

}  // namespace zarn::test
