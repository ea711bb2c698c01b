// core.cpp: the core vector and matrix functions (c, t, rep, seq, matrix,
// matrix.col, matrix.row, size, names, setnames, replace, subset, mat2xyz,
// xyz2mat, list, rm.field, str), and the helpers every handler unit shares.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>

#include "interp/context.h"
#include "interp/variable_table.h"
#include "library/builtins.h"

namespace zarn {

namespace {

// ---------------------------------------------------------------- argument blocks

// The selected block of an argument. A plain number or string is seen as the
// single cell of a 1 x 1 matrix of its own.
struct Block {
    // Points either to the argument's own matrix or to `own`; null means the argument could not be
    // read as a block.
    const MatrixBase* m = nullptr;
    Selection s;
    // Holds the 1 x 1 wrapper made for a plain number or string. It is heap-held, so moving a
    // Block keeps m valid.
    std::unique_ptr<MatrixBase> own;

    int32_t rows() const { return s.rowTo - s.rowFrom + 1; }
    int32_t cols() const { return s.colTo - s.colFrom + 1; }
    // The count is widened to 64 bits before multiplying, so large blocks cannot overflow int32.
    int64_t count() const { return int64_t(rows()) * cols(); }
    bool numeric() const { return IsMatrix(m); }
    // True for a single row or a single column, including a 1 x 1 block.
    bool vector() const { return rows() == 1 || cols() == 1; }
    const Matrix& num() const { return *static_cast<const Matrix*>(m); }
    const StringMatrix& str() const { return *static_cast<const StringMatrix*>(m); }
    // The block's cell i, counted row by row.
    template <class M>
    decltype(auto) cell(const M& matrix, int64_t i) const {
        // Row-major offset into the selection: in a 2 x 3 block starting at row 4, column 2, i = 4
        // gives row 5, column 3.
        return matrix.at(s.rowFrom + int32_t(i / cols()), s.colFrom + int32_t(i % cols()));
    }
};

Block BlockOf(const Operand& slot) {
    Block b;
    const MatrixBase* m = AsAnyMatrix(slot.object);
    const bool numberKind = slot.IsNumber() || slot.kind == Kind::Matrix;
    const bool textKind = slot.kind == Kind::String || slot.kind == Kind::MatrixString;
    // The matrix is used only when the bound kind agrees with its concrete class: a number or
    // Matrix kind needs a numeric matrix, and a string or MatrixString kind needs a string matrix.
    if (m && ((numberKind && IsMatrix(m)) || (textKind && IsMatrixString(m)))) {
        b.m = m;
        b.s = slot.ResolvedSelection();
        // The same clamping as BoundedSelection, so the block is never empty and never beyond the
        // matrix.
        b.s.rowFrom = std::clamp(b.s.rowFrom, 1, m->rows());
        b.s.rowTo = std::clamp(b.s.rowTo, b.s.rowFrom, m->rows());
        b.s.colFrom = std::clamp(b.s.colFrom, 1, m->cols());
        b.s.colTo = std::clamp(b.s.colTo, b.s.colFrom, m->cols());
        return b;
    }
    // A plain number or string is wrapped as a 1 x 1 matrix whose only cell is the whole
    // selection.
    if (slot.IsNumber()) {
        auto own = std::make_unique<Matrix>(1, 1);
        own->at(1, 1) = slot.number;
        b.own = std::move(own);
    } else if (slot.kind == Kind::String) {
        auto own = std::make_unique<StringMatrix>(1, 1);
        own->SetText(1, 1, slot.text);
        b.own = std::move(own);
    } else {
        // Any other argument leaves m null, and the handlers test for that to refuse the call.
        return b;
    }
    b.m = b.own.get();
    b.s = {1, 1, 1, 1};
    return b;
}

std::vector<Block> BlocksOf(std::span<const Operand> args) {
    std::vector<Block> blocks;
    blocks.reserve(args.size());
    for (const Operand& s : args) blocks.push_back(BlockOf(s));
    return blocks;
}

// False as soon as a block is unreadable or differs in kind from the first one. Callers refuse
// empty argument lists beforehand, so blocks[0] exists.
bool SameKind(const std::vector<Block>& blocks) {
    for (const Block& b : blocks)
        if (!b.m || b.numeric() != blocks[0].numeric()) return false;
    return true;
}


// format must hold exactly one %d; the result is cut to 63 characters.
std::string Formatted(const char* format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The fields a list argument selects (0 = all); false when they lie outside the list.
bool SelectedFields(const Operand& slot, const List& list, int32_t& from, int32_t& to) {
    // A field bound of 0 or less means "from the first" or "to the last": with 4 fields, fieldFrom
    // 2 and fieldTo 0 select fields 2..4.
    from = slot.fieldFrom > 0 ? slot.fieldFrom : 1;
    to = slot.fieldTo > 0 ? slot.fieldTo : list.FieldCount();
    // An empty list gives from 1 and to 0, so it also reports false.
    return from <= to && to <= list.FieldCount();
}

// The result kind follows the matrix's concrete class.
void ReturnMatrix(BuiltinCall& call, std::unique_ptr<MatrixBase> m) {
    const Kind k = IsMatrix(m.get()) ? Kind::Matrix : Kind::MatrixString;
    call.Return(std::move(m), k);
}

// Calls f with the block's matrix and a new matrix of the same kind, both of the
// concrete class. A numeric matrix starts at zero unless f writes every cell.
template <class F>
std::unique_ptr<MatrixBase> BuildLike(const Block& b, int64_t rows, int64_t cols, bool writesEveryCell, F&& f) {
    // An unset matrix skips zeroing, which is only correct when f writes every cell; otherwise the
    // zeroed NewMatrix is used. String results always come from NewStringMatrix.
    if (b.numeric()) {
        auto out = writesEveryCell ? NewUnsetMatrix(rows, cols) : NewMatrix(rows, cols);
        f(b.num(), *out);
        return out;
    }
    auto out = NewStringMatrix(rows, cols);
    f(b.str(), *out);
    return out;
}

// ---------------------------------------------------------------- c, t, rep, seq

void Concat(BuiltinCall& call) {
    const std::span<const Operand> args = call.Repeated();
    if (args.empty()) Refuse(kMsgParamCount);
    const std::vector<Block> blocks = BlocksOf(args);
    if (!SameKind(blocks)) Refuse(kMsgIncompatibleTypes);
    int64_t n = 0;
    // The result is one row whose length is the sum of all block sizes.
    for (const Block& b : blocks) n += b.count();
    // Numeric blocks are read column by column, string blocks row by row.
    ReturnMatrix(call, BuildLike(blocks[0], 1, n, true, [&](const auto&, auto& out) {
        // d walks the 1 x n result in order: numeric blocks [[1,2],[3,4]] and 5 give 1 3 2 4 5.
        auto* d = out.data();
        for (const Block& b : blocks) {
            // The branch is chosen at compile time from the concrete type of out, so each instance
            // touches only its own matrix class.
            if constexpr (std::is_same_v<std::decay_t<decltype(out)>, Matrix>) {
                for (int32_t c = b.s.colFrom; c <= b.s.colTo; ++c)
                    for (int32_t r = b.s.rowFrom; r <= b.s.rowTo; ++r) *d++ = b.num().at(r, c);
            } else {
                for (int32_t r = b.s.rowFrom; r <= b.s.rowTo; ++r)
                    for (int32_t c = b.s.colFrom; c <= b.s.colTo; ++c) *d++ = b.str().at(r, c);
            }
        }
    }));
}

// Only the first argument is read.
void Transpose(BuiltinCall& call) {
    const std::span<const Operand> args = call.Repeated();
    if (args.empty()) Refuse(kMsgParamCount);
    const Block b = BlockOf(args[0]);
    if (!b.m) Refuse(kMsgParamType);
    ReturnMatrix(call, BuildLike(b, b.cols(), b.rows(), true, [&](const auto& src, auto& out) {
        // Block cell (i, j), counted from the selection's corner, goes to cell (j + 1, i + 1) of
        // the new cols x rows matrix.
        for (int32_t i = 0; i < b.rows(); ++i)
            for (int32_t j = 0; j < b.cols(); ++j) out.at(j + 1, i + 1) = src.at(b.s.rowFrom + i, b.s.colFrom + j);
    }));
}

void Repeat(BuiltinCall& call) {
    const Block x = BlockOf(call.Arg("x"));
    const Operand& times = call.Arg("times");
    // Only a numeric matrix gives one count per element; a plain number repeats the whole vector.
    const bool perElement = times.kind == Kind::Matrix && AsMatrix(times.object);
    const Block t = perElement ? BlockOf(times) : Block();
    if (!x.m) Refuse(kMsgParamType);
    // Both x and a per-element times must be a single row or column, and they must be of the same
    // length.
    if (!x.vector() || (perElement && !t.vector())) Refuse(kMsgNotVectors);
    const int64_t length = x.count();
    if (perElement && t.count() != length) Refuse(kMsgSameDimension);

    // Counts are rounded half up; a count below 1 writes nothing.
    const auto rounded = [](double v) { return std::max(TruncToInt32(v + 0.5), 0); };
    std::vector<int32_t> counts;
    int64_t total = 0;
    if (perElement) {
        counts.resize(size_t(length));
        // Example: x = (a, b) and times = (1.4, 2.5) give counts trunc(1.9) = 1 and trunc(3.0) =
        // 3, a total of 4, and the output a b b b. A count of -0.7 gives trunc(-0.2) = 0.
        for (int64_t i = 0; i < length; ++i) total += counts[size_t(i)] = rounded(t.cell(t.num(), i));
    } else {
        // With a plain number, the whole vector is repeated: x = (a, b) and times 2 give a b a b.
        total = length * rounded(times.number);
    }
    // A total of zero asks for a zeroed 1 x 0 matrix, and the lambda writes nothing.
    ReturnMatrix(call, BuildLike(x, 1, total, total > 0, [&](const auto& src, auto& out) {
        auto* d = out.data();
        if (perElement) {
            // fill_n returns the end of what it wrote, so d moves on to the next element's run.
            for (int64_t i = 0; i < length; ++i) d = std::fill_n(d, counts[size_t(i)], x.cell(src, i));
        } else {
            for (int64_t k = 0; k < total; ++k) *d++ = x.cell(src, k % length);
        }
    }));
}

void Sequence(BuiltinCall& call) {
    const double from = call.Number("from"), to = call.Number("to"), by = call.Number("by");
    // from == to passes all three checks with any non-zero by, and the result is a single value.
    if (by == 0) Refuse(kMsgValueRefused, NumberText(by), "by <> 0");
    if (from > to && by > 0) Refuse(kMsgValueRefused, NumberText(by), "(from > to) -> (by < 0)");
    if (from < to && by < 0) Refuse(kMsgValueRefused, NumberText(by), "(from < to) -> (by > 0)");
    // n is the number of whole steps, truncated: from 1 to 2 by 0.3 gives 3.33, so n = 3 and the
    // values are 1, 1.3, 1.6, 1.9.
    const int32_t n = TruncToInt32(std::fabs(from - to) / std::fabs(by));
    // The length is computed in 64 bits, so n + 1 cannot overflow int32.
    auto out = NewUnsetMatrix(1, int64_t(n) + 1);
    double* d = out->data();
    // Running addition, as the sequence is defined; no step past the last value.
    d[0] = from;
    for (int32_t i = 1; i <= n; ++i) d[i] = d[i - 1] + by;
    call.Return(std::move(out), Kind::Matrix);
}

// ---------------------------------------------------------------- matrix, matrix.col, matrix.row

void MatrixFromVector(BuiltinCall& call) {
    const Operand& v = call.Arg("v");
    // Whether the source is a matrix is decided by the bound kind, not by the presence of an
    // object.
    const bool fromMatrix = v.kind == Kind::Matrix || v.kind == Kind::MatrixString;
    Block b = BlockOf(v);
    if (!b.m) Refuse(kMsgParamType);
    // Since rowFrom is clamped to at least 1 and at most rowTo, a matrix source passes only when
    // its selection covers row 1 alone.
    if (fromMatrix && b.s.rowTo != 1) Refuse(kMsgOneRow);
    const int32_t nr = TruncToInt32(call.Number("nr")), nc = TruncToInt32(call.Number("nc"));
    const bool byRow = call.IsTrue("byrow");
    // Values come from row 1, column 1 up to the last selected column, recycled;
    // a single value fills every cell.
    const int32_t period = fromMatrix ? b.s.colTo : 1;
    // Example: v = (10, 20, 30), nr = 2, nc = 2, byrow FALSE: the column-wise fill gives [[10,
    // 30], [20, 10]], the fourth cell wrapping back to 10.
    const int32_t firstCol = fromMatrix ? 1 : b.s.colFrom;
    ReturnMatrix(call, BuildLike(b, nr, nc, nr > 0 && nc > 0, [&](const auto& src, auto& out) {
        // A count below 1 in nr or nc writes nothing, which matches the zeroed matrix chosen
        // above.
        if (nr < 1 || nc < 1) return;
        auto* d = out.data();
        int32_t k = 0;
        const auto next = [&] {
            const auto& value = src.at(b.s.rowFrom, firstCol + k);
            // k wraps to 0 after `period` values, so the source is recycled.
            k = k + 1 == period ? 0 : k + 1;
            return value;
        };
        if (byRow) {
            for (int64_t i = 0; i < int64_t(nr) * nc; ++i) d[i] = next();
        } else {
            // The values go down each column, but storage is row-major, hence the r * nc + c
            // offset.
            for (int32_t c = 0; c < nc; ++c)
                for (int32_t r = 0; r < nr; ++r) d[size_t(r) * nc + c] = next();
        }
    }));
}

// matrix.col (one column per argument, named after it) and matrix.row (one row per argument).
void BindVectors(BuiltinCall& call, bool asColumns) {
    const std::span<const Operand> args = call.Repeated();
    if (args.empty()) Refuse(kMsgParamCount);
    const std::vector<Block> blocks = BlocksOf(args);
    if (!SameKind(blocks)) Refuse(kMsgIncompatibleTypes);
    for (const Block& b : blocks)
        if (!b.vector()) Refuse(kMsgNotVectors);
    // Every vector must have as many cells as the first one.
    const int64_t length = blocks[0].count();
    for (const Block& b : blocks)
        if (b.count() != length) Refuse(kMsgSameDimension);
    const int64_t n = int64_t(blocks.size());
    // asColumns gives a length x n result and rows give n x length, each argument filling one
    // column or row.
    auto out = BuildLike(blocks[0], asColumns ? length : n, asColumns ? n : length, true,
                         [&](const auto& first, auto& out) {
                             using M = std::decay_t<decltype(first)>;
                             auto* d = out.data();
                             for (int64_t j = 0; j < n; ++j) {
                                 const Block& b = blocks[size_t(j)];
                                 // SameKind made every block the same class as the first, so this
                                 // cast matches each block's matrix.
                                 const M& src = static_cast<const M&>(*b.m);
                                 // asColumns writes row i, column j at i * n + j; rows write row
                                 // j, column i at j * length + i.
                                 for (int64_t i = 0; i < length; ++i)
                                     d[asColumns ? i * n + j : j * length + i] = b.cell(src, i);
                             }
                         });
    // Each column takes the text bound with its argument as its name.
    if (asColumns)
        for (int32_t j = 0; j < int32_t(n); ++j) out->SetColName(j + 1, args[size_t(j)].text);
    ReturnMatrix(call, std::move(out));
}

void MatrixCol(BuiltinCall& call) { BindVectors(call, true); }

void MatrixRow(BuiltinCall& call) { BindVectors(call, false); }

// ---------------------------------------------------------------- size, names, setnames

void Size(BuiltinCall& call) {
    const std::span<const Operand> args = call.Repeated();
    if (args.empty()) Refuse(kMsgParamCount);
    const Operand& s = args[0];
    // A list reports its field count in a 1 x 1 matrix with the column name "nfields", whatever
    // fields are selected.
    if (const List* l = s.kind == Kind::List ? AsList(s.object) : nullptr) {
        auto out = NewMatrix(1, 1);
        out->at(1, 1) = l->FieldCount();
        out->SetColName(1, "nfields");
        call.Return(std::move(out), Kind::Matrix);
        return;
    }
    // The block the user selected; a plain number counts as 1 x 1.
    const bool block = !s.IsNumber() && AsAnyMatrix(s.object);
    // The selection is used only for a matrix argument; a plain number reports 1 x 1.
    const Selection b = s.ResolvedSelection();
    auto out = NewMatrix(1, 2);
    out->at(1, 1) = block ? b.rowTo - b.rowFrom + 1 : 1;
    out->at(1, 2) = block ? b.colTo - b.colFrom + 1 : 1;
    out->SetColName(1, "nrows");
    out->SetColName(2, "ncols");
    call.Return(std::move(out), Kind::Matrix);
}

void Names(BuiltinCall& call) {
    const std::span<const Operand> args = call.Repeated();
    if (args.empty()) Refuse(kMsgParamCount);
    const Operand& s = args[0];
    if (const List* l = s.kind == Kind::List ? AsList(s.object) : nullptr) {
        int32_t from = 0, to = 0;
        // The return value is ignored; to is capped at the field count. When from still exceeds
        // to, the loop writes nothing and a one-column matrix with no names written is returned.
        SelectedFields(s, *l, from, to);
        to = std::min(to, l->FieldCount());
        auto out = NewStringMatrix(1, std::max(to - from + 1, 1));
        for (int32_t f = from; f <= to; ++f) out->at(1, f - from + 1).assign(l->GetFieldName(f));
        call.Return(std::move(out), Kind::MatrixString);
        return;
    }
    const Block b = BlockOf(s);
    if (!b.m) Refuse(kMsgParamType);
    auto out = NewStringMatrix(1, b.cols());
    // Only the names of the selected columns are returned, in order.
    for (int32_t c = 0; c < b.cols(); ++c) out->at(1, c + 1) = b.m->colName(b.s.colFrom + c);
    call.Return(std::move(out), Kind::MatrixString);
}

void SetNames(BuiltinCall& call) {
    Operand& target = call.Arg("p1");
    const Block names = BlockOf(call.Arg("names"));
    // The names must be text. Only the first selected row is read, and its column count is the
    // number of names.
    if (!names.m || names.numeric()) Refuse(kMsgNamesSize);
    const int32_t n = names.cols();
    const auto name = [&](int32_t j) { return names.str().at(names.s.rowFrom, names.s.colFrom + j).view(); };
    // setnames changes the target in place and gives back no value.
    call.SetResultKind(Kind::Nothing);

    if (List* l = target.kind == Kind::List ? AsList(target.object) : nullptr) {
        int32_t from = 0, to = 0;
        // A list needs exactly as many names as selected fields.
        if (!SelectedFields(target, *l, from, to) || to - from + 1 != n) Refuse(kMsgNamesSize);
        for (int32_t j = 0; j < n; ++j) l->SetFieldName(from + j, name(j));
        return;
    }
    MatrixBase* m = AsAnyMatrix(target.object);
    if (!m) Refuse(kMsgNamesSize);
    const Selection s = target.ResolvedSelection();
    // Unlike BlockOf, the selection is not clamped: any part outside the matrix refuses the call.
    const bool inside = s.rowFrom >= 1 && s.rowFrom <= s.rowTo && s.rowTo <= m->rows() &&
                        s.colFrom >= 1 && s.colFrom <= s.colTo && s.colTo <= m->cols();
    if (!inside || s.colTo - s.colFrom + 1 != n) Refuse(kMsgNamesSize);
    for (int32_t j = 0; j < n; ++j) m->SetColName(s.colFrom + j, name(j));
}

// ---------------------------------------------------------------- replace, subset

void Replace(BuiltinCall& call) {
    const Block m = BlockOf(call.Arg("m")), in = BlockOf(call.Arg("in")), out = BlockOf(call.Arg("out"));
    if (!m.numeric() || !in.numeric() || !out.numeric()) Refuse(kMsgParamType);
    if (in.rows() != out.rows() || in.cols() != out.cols()) Refuse(kMsgInOutSize);
    const Operand& otherwise = call.Arg("else");
    // else counts only when it was given as a number; left to its null default, no else value
    // applies.
    const bool hasElse = otherwise.IsNumber();
    const double elseValue = otherwise.number;

    // The first match in row-by-row order wins: a stable sort by value keeps it first
    // among equal values. NaN equals nothing and is left out.
    struct Entry {
        // A value of `in` and the `out` value at the same block position.
        double value;
        double replacement;
    };
    std::vector<Entry> table;
    table.reserve(size_t(in.count()));
    // `in` and `out` are read in the same row-by-row order, so position i pairs them.
    for (int64_t i = 0; i < in.count(); ++i) {
        const double v = in.cell(in.num(), i);
        if (!std::isnan(v)) table.push_back({v, out.cell(out.num(), i)});
    }
    const auto less = [](const Entry& a, const Entry& b) { return a.value < b.value; };
    std::stable_sort(table.begin(), table.end(), less);

    // The whole matrix is cloned, so cells outside the selection come back unchanged.
    auto copy = std::unique_ptr<Matrix>(static_cast<Matrix*>(m.num().clone().release()));
    for (int32_t r = m.s.rowFrom; r <= m.s.rowTo; ++r)
        for (int32_t c = m.s.colFrom; c <= m.s.colTo; ++c) {
            double& cell = copy->at(r, c);
            // NaN never matches an entry; with an else value it is replaced by that value, and
            // otherwise it is kept.
            if (std::isnan(cell)) {
                if (hasElse) cell = elseValue;
                continue;
            }
            // lower_bound finds the first entry not below the cell: with in = (5, 3, 5) and out =
            // (1, 2, 9), the sorted table is 3→2, 5→1, 5→9, so 5 becomes 1.
            auto it = std::lower_bound(table.begin(), table.end(), Entry{cell, 0}, less);
            if (it != table.end() && it->value == cell)
                cell = it->replacement;
            else if (hasElse)
                cell = elseValue;
        }
    call.Return(std::move(copy), Kind::Matrix);
}

// Reads an index vector (row by row, truncated) whose values must lie in 0..limit;
// an absent one selects all.
std::vector<int32_t> IndexVector(const Operand& arg, int32_t limit, const char* rule) {
    std::vector<int32_t> indices;
    const Block b = BlockOf(arg);
    // An absent argument yields 1..limit, meaning all rows or columns.
    if (!b.m) {
        for (int32_t i = 1; i <= limit; ++i) indices.push_back(i);
        return indices;
    }
    if (!b.numeric()) Refuse(kMsgParamType);
    indices.reserve(size_t(b.count()));
    for (int64_t i = 0; i < b.count(); ++i) {
        const double v = b.cell(b.num(), i);
        // The negated test also refuses NaN. Accepted values are truncated, so 2.7 selects 2, and
        // 0 is allowed.
        if (!(v >= 0 && v <= limit)) Refuse(kMsgValueRefused, NumberText(v), Formatted(rule, limit));
        indices.push_back(int32_t(v));
    }
    return indices;
}

void Subset(BuiltinCall& call) {
    const Block m = BlockOf(call.Arg("m"));
    if (!m.numeric()) Refuse(kMsgParamType);
    // Indices count from the block's corner, limited by the block's size rather than the matrix's.
    const std::vector<int32_t> rows = IndexVector(call.Arg("rows"), m.rows(), " 0 <= rows <= %d");
    const std::vector<int32_t> cols = IndexVector(call.Arg("cols"), m.cols(), " 0 <= cols <= %d");

    const int64_t nRows = int64_t(rows.size()), nCols = int64_t(cols.size());
    auto out = nRows > 0 && nCols > 0 ? NewUnsetMatrix(nRows, nCols) : NewMatrix(nRows, nCols);
    double* d = out->data();
    const int32_t width = out->cols();
    // An index of 0 produces a zero cell: rows = (2, 0) and cols = (1) give the block's cell (2,
    // 1) above a 0.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < cols.size(); ++j)
            d[i * width + j] = rows[i] && cols[j] ? m.num().at(m.s.rowFrom + rows[i] - 1, m.s.colFrom + cols[j] - 1) : 0;
    // Only non-zero column indices carry a name over from the source.
    for (size_t j = 0; j < cols.size(); ++j)
        if (cols[j]) out->SetColName(int32_t(j) + 1, m.m->colName(m.s.colFrom + cols[j] - 1).view());
    call.Return(std::move(out), Kind::Matrix);
}

// ---------------------------------------------------------------- mat2xyz, xyz2mat

void Mat2Xyz(BuiltinCall& call) {
    const Block m = BlockOf(call.Arg("m"));
    if (!m.numeric()) Refuse(kMsgParamType);
    const double defval = call.Number("defval");
    const Matrix& src = m.num();
    int64_t n = 0;
    // The cells are counted first, so the output has exactly one row per kept cell.
    for (int32_t r = m.s.rowFrom; r <= m.s.rowTo; ++r)
        for (int32_t c = m.s.colFrom; c <= m.s.colTo; ++c) n += src.at(r, c) != defval;

    auto out = NewMatrix(n, 3);
    double* d = out->data();
    // The scan goes down each column, so the rows come out ordered by column, then by row. The row
    // and column are the matrix's own positions, not offsets within the block.
    for (int32_t c = m.s.colFrom; c <= m.s.colTo; ++c)
        for (int32_t r = m.s.rowFrom; r <= m.s.rowTo; ++r) {
            const double v = src.at(r, c);
            if (v == defval) continue;
            d[0] = r;
            d[1] = c;
            d[2] = v;
            d += 3;
        }
    out->SetColName(1, "row");
    out->SetColName(2, "column");
    out->SetColName(3, "value");
    call.Return(std::move(out), Kind::Matrix);
}

void Xyz2Mat(BuiltinCall& call) {
    const Block rcv = BlockOf(call.Arg("rcv"));
    if (!rcv.numeric()) Refuse(kMsgParamType);
    // Only the column count is checked; the zero row bounds print as unlimited.
    if (rcv.cols() != 3) {
        char limits[64];
        std::snprintf(limits, sizeof limits, "[%d:%d ,%d:%d]", 0, 0, 3, 3);
        Refuse(kMsgMatrixSize, "rcv", limits);
    }
    const bool over = call.IsTrue("over");
    const double defval = call.Number("defval");
    const Matrix& src = rcv.num();
    const int32_t r0 = rcv.s.rowFrom, c0 = rcv.s.colFrom;

    // The size is at least 1 x 1 and grows to the largest truncated row and column values.
    int32_t rows = 1, cols = 1;
    for (int32_t r = r0; r <= rcv.s.rowTo; ++r) {
        rows = std::max(rows, TruncToInt32(src.at(r, c0)));
        cols = std::max(cols, TruncToInt32(src.at(r, c0 + 1)));
    }
    auto out = NewUnsetMatrix(rows, cols);
    std::fill_n(out->data(), out->count(), defval);
    for (int32_t r = r0; r <= rcv.s.rowTo; ++r) {
        const int32_t row = TruncToInt32(src.at(r, c0)), col = TruncToInt32(src.at(r, c0 + 1));
        // Rows or columns below 1 are skipped, so they never reach at().
        if (row < 1 || col < 1) continue;  // outside the matrix: ignored
        double& cell = out->at(row, col);
        // Without over, the first value written to a cell stays: (1, 1, 5) then (1, 1, 7) keep 5,
        // while over keeps 7. A value equal to defval leaves the cell open to later rows.
        if (over || cell == defval) cell = src.at(r, c0 + 2);
    }
    call.Return(std::move(out), Kind::Matrix);
}

// ---------------------------------------------------------------- list, rm.field, str

// A boolean of a named argument: the binder replaces its text by the name, so the
// value is read from the number then.
bool BooleanValue(const Operand& slot) {
    if (slot.text == "TRUE" || slot.text == "FALSE") return slot.text == "TRUE";
    // When the text was replaced by a name, any non-zero number is true.
    return slot.number != 0;
}

void MakeList(BuiltinCall& call) {
    auto list = std::make_unique<List>();
    for (const Operand& s : call.Repeated()) {
        std::unique_ptr<MatrixBase> value;
        // A boolean is stored as a 1 x 1 string matrix holding "TRUE" or "FALSE".
        if (s.kind == Kind::Boolean) {
            auto text = std::make_unique<StringMatrix>(1, 1);
            text->SetText(1, 1, BooleanValue(s) ? "TRUE" : "FALSE");
            value = std::move(text);
        } else {
            const Block b = BlockOf(s);
            if (!b.m) Refuse(kMsgParamType);
            // Only the selected block goes into the field, cut out by CreateCopy.
            value = b.m->CreateCopy(b.s.rowFrom, b.s.rowTo, b.s.colFrom, b.s.colTo);
        }
        // Each field is named by the text bound with its argument.
        list->AddField(s.text, std::move(value));
    }
    call.Return(std::move(list), Kind::List);
}

void RemoveFields(BuiltinCall& call) {
    List* list = AsList(call.Arg("list").object);
    if (!list) Refuse(kMsgParamType);
    // Without a message text, each warning line is formatted from an empty template.
    const std::string* warning = call.ctx.messages.Find(kMsgFieldNotRemoved);
    std::vector<std::string> lines;
    for (const Operand& field : call.Repeated()) {
        // The running statement may still be using the field's matrix.
        if (std::unique_ptr<MatrixBase> gone = list->TakeField(field.text))
            call.ctx.globals->Retire(std::move(gone));
        else
            lines.push_back(FormatText(warning ? *warning : "", {field.text}));
    }
    // When every field was removed, there is no output.
    if (lines.empty()) {
        call.SetResultKind(Kind::Nothing);
        return;
    }
    call.Return(std::make_unique<TextLines>(std::move(lines)), Kind::Lines);
}

void Str(BuiltinCall& call) {
    const Operand& s = call.Arg("l");
    std::vector<std::string> lines;
    if (const List* l = s.kind == Kind::List ? AsList(s.object) : nullptr) {
        int32_t from = 0, to = 0;
        // The return value is ignored; from and to only filter the summary's lines.
        SelectedFields(s, *l, from, to);
        const std::string text = l->Summary();
        // One line per field, each ended by CR LF.
        int32_t field = 1;
        // The summary is split on CR LF, one line per field, and field counts those lines from 1.
        for (size_t at = 0; at < text.size(); ++field) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            if (field >= from && field <= to) lines.push_back(text.substr(at, end - at));
            // Skipping two characters passes the CR LF. When the last line has none, at goes past
            // the end and the loop stops.
            at = end + 2;
        }
    } else {
        const Block b = BlockOf(s);
        if (!b.m) Refuse(kMsgParamType);
        // Comparing the block's size with the matrix's size tells a whole-matrix selection, whose
        // summary needs no copy.
        const bool whole = b.rows() == b.m->rows() && b.cols() == b.m->cols();
        lines.push_back(whole ? b.m->Summary()
                              : b.m->CreateCopy(b.s.rowFrom, b.s.rowTo, b.s.colFrom, b.s.colTo)->Summary());
    }
    call.Return(std::make_unique<TextLines>(std::move(lines)), Kind::Lines);
}

}  // namespace

// The Null parameters else, rows and cols arrive without a number or matrix when not given;
// Replace's hasElse test and IndexVector's empty block rely on that.
BuiltinTable CoreFunctions() {
    return {
        {"setnames", Kind::Nothing, "Set column names of a matrix.",
         {Req("p1", kNumber | kString | kAnyMatrix | kList | kWholeList | kScalar),
          Req("names", kString | kStringMatrix | kScalar)},
         SetNames},
        {"c", Kind::Matrix, "It gives back a vector with the introduced values.",
         {Rep("m", kNumber | kString | kAnyMatrix | kScalar)},
         Concat},
        {"t", Kind::Matrix, "Transposed of the matrix.",
         {Rep("matrix", kAnyMatrix)},
         Transpose},
        {"rep", Kind::Matrix, "Repeat the object x  n times",
         {Req("x", kNumber | kString | kAnyMatrix), Req("times", kNumber | kNumMatrix)},
         Repeat},
        {"seq", Kind::Matrix, "Generate regular sequences",
         {Req("from", kNumber), Req("to", kNumber), Def("by", kNumber, 1)},
         Sequence},
        {"names", Kind::MatrixString, "Shows the names of a variable.",
         {Rep("m", kAnyMatrix | kList | kWholeList)},
         Names},
        {"size", Kind::Matrix, "Size of the matrix.",
         {Rep("m", kNumber | kAnyMatrix | kList | kWholeList)},
         Size},
        {"rm.field", Kind::Lines, "Remove list's fields.",
         {Req("list", kList | kWholeList), Rep("field", kName)},
         RemoveFields},
        {"list", Kind::List, "Crete a list (zarn object)",
         {Rep("DEFINE", kNumber | kString | kBoolean | kAnyMatrix | kMixed)},
         MakeList},
        {"matrix.col", Kind::Matrix, "Generates a matrix from a vector.",
         {Rep("DEFINE", kAnyMatrix)},
         MatrixCol},
        {"matrix.row", Kind::Matrix, "Create a matrix by rows.",
         {Rep("DEFINE", kAnyMatrix)},
         MatrixRow},
        {"matrix", Kind::Matrix, "Generates a matrix from a vector",
         {Req("v", kNumber | kString | kAnyMatrix), Req("nr", kNumber), Req("nc", kNumber),
          Def("byrow", kBoolean, "FALSE")},
         MatrixFromVector},
        {"mat2xyz", Kind::Matrix,
         "Lists the cells of a matrix that differ from a default value as (row, column, "
         "value) rows.",
         {Req("m", kNumMatrix), Def("defval", kNumber, 0)},
         Mat2Xyz},
        {"xyz2mat", Kind::Matrix, "Builds a matrix from (row, column, value) rows.",
         {Req("rcv", kNumMatrix), Def("over", kBoolean, "FALSE"), Def("defval", kNumber, 0)},
         Xyz2Mat},
        {"str", Kind::Lines, "Show one lists with reduced format.",
         {Req("l", kNumMatrix | kList | kWholeList)},
         Str},
        {"replace", Kind::Matrix, "Replace values of a matrix.",
         {Req("m", kNumber | kNumMatrix | kScalar), Req("in", kNumber | kNumMatrix | kScalar),
          Req("out", kNumber | kNumMatrix | kScalar), Null("else", kNumber)},
         Replace},
        {"subset", Kind::Matrix, "Selects rows and columns of a matrix by index.",
         {Req("m", kNumMatrix), Null("rows", kNumMatrix | kScalar),
          Null("cols", kNumMatrix | kScalar)},
         Subset},
    };
}

}  // namespace zarn
