// plugin_arguments.cpp: reading argument records: allowed words, sizes, and
// copies of the arguments made through the host services.
#include "plugin/plugin_arguments.h"

#include <algorithm>
#include <string>

#include "plugin/plugin_services.h"

namespace zarn::plugin {

namespace {

// Joins the allowed words with ", ", so "a", "b" gives "a, b" and an empty set gives an empty
// text.
std::string Join(Allowed allowed) {
    std::string s;
    for (std::string_view w : allowed) {
        if (!s.empty()) s += ", ";
        s += w;
    }
    return s;
}

// Returns the 0-based index of the first exact match, so with duplicate words the earlier one
// wins. Returns -1 when nothing matches.
int Position(std::string_view text, Allowed allowed) {
    int i = 0;
    for (std::string_view w : allowed) {
        if (w == text) return i;
        ++i;
    }
    return -1;
}

bool IsNumber(const ArgumentRecord& arg) { return arg.kind == Kind::Integer || arg.kind == Kind::Real; }

// Calls match(position) for the argument's text or each selected cell; a cell
// that matches nothing stops the walk and is reported through fail(row, col, text).
template <class Match, class Fail>
bool EachText(const ArgumentRecord& arg, const ParameterDefinition& param, Allowed allowed, Match match,
              Fail fail) {
    // Without an object the argument's own text is checked, and a mismatch sets the parameter name
    // and the allowed list as the message parameters.
    if (!arg.object) {
        const int i = Position(arg.text.view(), allowed);
        if (i < 0) {
            SetParams(param.name, Join(allowed));
            return false;
        }
        match(i);
        return true;
    }
    const Block b = SelectedBlock(arg);
    const StringMatrix* s = AsMatrixString(b.matrix);
    // An object that is no string matrix fails the same way as a mismatched text.
    if (!s) {
        SetParams(param.name, Join(allowed));
        return false;
    }
    for (int32_t r = b.rowFrom; r <= b.rowTo; ++r)
        for (int32_t c = b.colFrom; c <= b.colTo; ++c) {
            const int i = Position(s->at(r, c).view(), allowed);
            // The fail callback runs before this line; FirstParam() then supplies the first
            // message parameter and the allowed list becomes the second.
            if (i < 0) {
                fail(r, c, s->at(r, c).view());
                SetParams(FirstParam(), Join(allowed));
                return false;
            }
            match(i);
        }
    return true;
}

void NameOnly(const ParameterDefinition& param) { SetParams(param.name); }

}  // namespace

Block SelectedBlock(const ArgumentRecord& arg) {
    Block b;
    const Value* o = arg.object;
    const MatrixBase* m = AsAnyMatrix(o);
    if (!m) return b;
    b.matrix = m;
    auto resolve = [](int32_t from, int32_t to, int32_t extent, int32_t& outFrom, int32_t& outTo) {
        outFrom = from <= 0 ? 1 : std::min(from, extent);
        outTo = to <= 0 || from <= 0 ? extent : std::clamp(to, outFrom, extent);
    };
    resolve(arg.rowFrom, arg.rowTo, m->rows(), b.rowFrom, b.rowTo);
    resolve(arg.colFrom, arg.colTo, m->cols(), b.colFrom, b.colTo);
    return b;
}

bool IsAllowed(const ArgumentRecord& arg, const ParameterDefinition& param, Allowed allowed) {
    return EachText(arg, param, allowed, [](int) {},
                    [&](int32_t, int32_t, std::string_view) { NameOnly(param); });
}

bool AllowedIndex(const ArgumentRecord& arg, const ParameterDefinition& param, Allowed allowed, int& index) {
    // match runs once per cell, so index ends as the position of the last cell checked, in row
    // order.
    return EachText(arg, param, allowed, [&](int i) { index = i; },
                    [&](int32_t, int32_t, std::string_view) { NameOnly(param); });
}

bool AllowedSet(const ArgumentRecord& arg, const ParameterDefinition& param, Allowed allowed,
                std::vector<bool>& set) {
    // set is sized and cleared first so that words which never match read false.
    set.assign(allowed.size(), false);
    return EachText(arg, param, allowed, [&](int i) { set[size_t(i)] = true; },
                    [&](int32_t r, int32_t c, std::string_view cell) {
                        // Three lines, as the catalogue writes line breaks.
                        std::string first = std::string(param.name) + ".\\nDato: \"";
                        first += cell;
                        first += "\"\\nPosici\xF3n: [" + std::to_string(r) + ", " +
                                 std::to_string(c) + "]";
                        SetParams(first);
                    });
}

bool CheckSize(const ArgumentRecord& arg, const ParameterDefinition& param, int32_t minRows, int32_t maxRows,
               int32_t minCols, int32_t maxCols) {
    bool ok;
    if (const Block b = SelectedBlock(arg); b.matrix) {
        // A maximum of 0 or below means no upper limit, so min 1 and max 0 accepts any count from
        // 1 upwards. The message shows the limits as "[minRows:maxRows ,minCols:maxCols]".
        auto within = [](int32_t n, int32_t lo, int32_t hi) { return n >= lo && (hi <= 0 || n <= hi); };
        ok = within(b.rows(), minRows, maxRows) && within(b.cols(), minCols, maxCols);
    } else {
        ok = param.hasDefault || (IsNumber(arg) && minRows <= 1 && minCols <= 1);
    }
    if (ok) return true;
    SetParams(param.name, "[" + std::to_string(minRows) + ":" + std::to_string(maxRows) + " ," +
                              std::to_string(minCols) + ":" + std::to_string(maxCols) + "]");
    return false;
}

std::unique_ptr<Matrix> AsRowVector(const ArgumentRecord& arg) {
    const Block b = SelectedBlock(arg);
    if (!b.matrix) {
        auto one = NewMatrix(1, 1);
        one->at(1, 1) = arg.number;
        return one;
    }
    // The selected cells are laid out row by row: a 2 x 3 block becomes 1 x 6, holding r1c1, r1c2,
    // r1c3, r2c1 and so on. Cells of a matrix that is not numeric are written as 0.
    auto row = NewMatrix(1, b.rows() * b.cols());
    const Matrix* m = AsMatrix(b.matrix);
    double* out = row->data();
    for (int32_t r = b.rowFrom; r <= b.rowTo; ++r)
        for (int32_t c = b.colFrom; c <= b.colTo; ++c) *out++ = m ? m->at(r, c) : 0.0;
    return row;
}

namespace {

// Any matrix that is not numeric is copied as a string matrix. Column names are renumbered from 1:
// selected columns 3..5 pass their names to columns 1..3 of the copy.
std::unique_ptr<MatrixBase> CopyBlock(const Block& b) {
    std::unique_ptr<MatrixBase> copy;
    if (const Matrix* m = AsMatrix(b.matrix)) {
        auto n = NewMatrix(b.rows(), b.cols());
        double* out = n->data();
        for (int32_t r = b.rowFrom; r <= b.rowTo; ++r)
            for (int32_t c = b.colFrom; c <= b.colTo; ++c) *out++ = m->at(r, c);
        copy = std::move(n);
    } else {
        const StringMatrix* s = AsMatrixString(b.matrix);
        auto n = NewStringMatrix(b.rows(), b.cols());
        ShortName* out = n->data();
        for (int32_t r = b.rowFrom; r <= b.rowTo; ++r)
            for (int32_t c = b.colFrom; c <= b.colTo; ++c) *out++ = s->at(r, c);
        copy = std::move(n);
    }
    for (int32_t c = b.colFrom; c <= b.colTo; ++c)
        copy->SetColName(c - b.colFrom + 1, b.matrix->colName(c).view());
    return copy;
}

std::unique_ptr<MatrixBase> TextCell(std::string_view text) {
    auto s = NewStringMatrix(1, 1);
    s->at(1, 1).assign(text);
    return s;
}

std::unique_ptr<MatrixBase> NumberCell(double x) {
    auto m = NewMatrix(1, 1);
    m->at(1, 1) = x;
    return m;
}

}  // namespace

// params[i] must describe argument i. An argument without a matrix falls back to its parameter's
// default: the number when the kind or the mask is Matrix, otherwise the text when the kind or the
// mask is MatrixString. Lists and other kinds produce no value and are skipped.
std::unique_ptr<List> ArgumentsToList(const ArgumentList& args, const ParameterDefinition* params) {
    auto list = NewList();
    for (int32_t i = 0; i < args.count; ++i) {
        const ArgumentRecord& a = args.records[i];
        const ParameterDefinition& p = params[i];
        std::unique_ptr<MatrixBase> value;
        switch (a.kind) {
        case Kind::Integer:
        case Kind::Real: value = NumberCell(a.number); break;
        case Kind::Name:
        case Kind::String:
        case Kind::Boolean: value = TextCell(a.text.view()); break;
        case Kind::Matrix:
        case Kind::MatrixString:
        case Kind::Default:  // a matrix parameter left at its default, scalars taken as matrices
            if (const Block b = SelectedBlock(a); b.matrix)
                value = CopyBlock(b);
            else if (a.kind == Kind::Matrix || (a.kind == Kind::Default && (p.mask & DefAccepts(Kind::Matrix))))
                value = NumberCell(p.defaultNumber);
            else if (a.kind == Kind::MatrixString || (p.mask & DefAccepts(Kind::MatrixString)))
                value = TextCell(p.defaultText);
            break;
        default: break;
        }
        if (value) ListAdd(*list, p.name, std::move(value));
    }
    return list;
}

}  // namespace zarn::plugin
