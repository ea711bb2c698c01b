// plugin_values.cpp: reading numbers from argument records and making values
// through the host services.
#include "plugin/plugin_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "plugin/plugin_services.h"

namespace zarn::plugin {

// Block bounds are inclusive and are read row by row: rows 2..3 with columns 1..2 give (2,1),
// (2,2), (3,1), (3,2). With no matrix the record's single number is used. An object that is not a
// numeric matrix gives an empty vector.
std::vector<double> Numbers(const ArgumentRecord& a) {
    const Block b = SelectedBlock(a);
    if (!b.matrix) return {a.number};
    std::vector<double> out;
    const Matrix* m = AsMatrix(b.matrix);
    if (!m) return out;
    out.reserve(size_t(b.rows()) * size_t(b.cols()));
    for (int32_t r = b.rowFrom; r <= b.rowTo; ++r)
        for (int32_t c = b.colFrom; c <= b.colTo; ++c) out.push_back(m->at(r, c));
    return out;
}

// Gives the block's top-left cell, the scalar itself, or 0.0 for an object that is not a numeric
// matrix.
double FirstNumber(const ArgumentRecord& a) {
    const Block b = SelectedBlock(a);
    if (!b.matrix) return a.number;
    const Matrix* m = AsMatrix(b.matrix);
    return m ? m->at(b.rowFrom, b.colFrom) : 0.0;
}

// A scalar counts as 1 x 1; ArgCols follows the same rule.
int32_t ArgRows(const ArgumentRecord& a) {
    const Block b = SelectedBlock(a);
    return b.matrix ? b.rows() : 1;
}

int32_t ArgCols(const ArgumentRecord& a) {
    const Block b = SelectedBlock(a);
    return b.matrix ? b.cols() : 1;
}

std::unique_ptr<Matrix> HostMatrix(int32_t rows, int32_t cols, const std::vector<double>& cells) {
    auto m = NewMatrix(rows, cols);
    // At most count() cells are copied. Six cells into a 2 x 2 matrix copy 4, and three cells
    // leave the fourth as NewMatrix made it.
    std::copy_n(cells.begin(), std::min<size_t>(cells.size(), size_t(m->count())), m->data());
    return m;
}

std::unique_ptr<Matrix> HostMatrix(int32_t rows, int32_t cols, std::initializer_list<double> cells) {
    return HostMatrix(rows, cols, std::vector<double>(cells));
}

std::unique_ptr<StringMatrix> HostText(std::string_view text) {
    auto s = NewStringMatrix(1, 1);
    // Cells are 1-based, so (1, 1) is the only cell.
    s->SetText(1, 1, text);
    return s;
}

// Numeric and string matrices are copied cell by cell into a host-made value of the same shape,
// then their column names from column 1 on. Any other value yields a fresh 1 x 1 numeric matrix
// and returns early, with no names.
std::unique_ptr<MatrixBase> HostCopy(const MatrixBase& source) {
    std::unique_ptr<MatrixBase> copy;
    if (const Matrix* m = AsMatrix(&source)) {
        auto n = NewMatrix(m->rows(), m->cols());
        std::copy_n(m->data(), m->count(), n->data());
        copy = std::move(n);
    } else if (const StringMatrix* s = AsMatrixString(&source)) {
        auto n = NewStringMatrix(s->rows(), s->cols());
        std::copy_n(s->data(), s->count(), n->data());
        copy = std::move(n);
    } else {
        return NewMatrix(1, 1);
    }
    for (int32_t c = 1; c <= source.cols(); ++c) copy->SetColName(c, source.colName(c).view());
    return copy;
}

void ReplaceField(List& list, std::string_view name, std::unique_ptr<MatrixBase> value) {
    // A field is found when FindField gives a position above 0. Otherwise value is destroyed here
    // and the list is unchanged.
    if (const int32_t at = list.FindField(name); at > 0) list.SetFieldValue(at, std::move(value));
}

// Ownership passes to *result. The 0 returned is the success code that CallArguments::Call checks
// for.
int32_t Return(Value** result, Kind* kind, std::unique_ptr<Value> value, Kind k) {
    *result = value.release();
    *kind = k;
    return 0;
}

bool ParseTypedDecimal(std::string_view text, double& value) {
    // One trailing point is dropped, so "12." reads 12, and "." alone is rejected as empty. Fixed
    // format takes no exponent, so "1e3" stops at "e" and fails the whole-text check. value is
    // left unchanged on any failure.
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    if (text.empty()) return false;
    double x = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), x, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(x)) return false;
    value = x;
    return true;
}

void CallArguments::Number(double x) { Add(Kind::Real).number = x; }

void CallArguments::Text(std::string_view text, Kind kind) { Add(kind).text.assign(text); }

void CallArguments::Numbers(int32_t rows, int32_t cols, const std::vector<double>& cells,
                            std::initializer_list<const char*> columnNames) {
    auto m = HostMatrix(rows, cols, cells);
    int32_t c = 1;
    for (const char* name : columnNames) m->SetColName(c++, name);
    Object(std::move(m), Kind::Matrix);
}

void CallArguments::Object(std::unique_ptr<MatrixBase> value, Kind kind) {
    // The record holds only a raw pointer. owned_ keeps the value alive as long as this object,
    // which covers Call.
    Add(kind).object = value.get();
    owned_.push_back(std::move(value));
}

void CallArguments::Nothing() { Add(Kind::Nothing); }

void CallArguments::Default() { Add(Kind::Default); }

// Kinds are scanned from Default down to 0, and the highest one in the mask wins; an empty mask
// gives Nothing. The default number and text are copied whatever kind is chosen.
void CallArguments::Omitted(const ParameterDefinition& p) {
    Kind kind = Kind::Nothing;
    for (int k = int(Kind::Default); k >= 0; --k)
        if (p.mask & KindBit(Kind(k))) {
            kind = Kind(k);
            break;
        }
    ArgumentRecord& r = Add(kind);
    r.number = p.defaultNumber;
    r.text.assign(p.defaultText);
}

int32_t CallArguments::Call(ModelFunction function, std::unique_ptr<List>& out) {
    ArgumentList args{int32_t(records_.size()), records_.data()};
    Value* made = nullptr;
    Kind kind = Kind::Nothing;
    const int32_t code = function(&args, &made, &kind);
    // The result is owned at once, so it is destroyed on a nonzero code, which leaves out alone,
    // or when it is not a list, which sets out to null and still returns 0.
    std::unique_ptr<Value> owned(made);
    if (code != 0) return code;
    out.reset(AsList(owned.get()));
    if (out) owned.release();
    return 0;
}

ArgumentRecord& CallArguments::Add(Kind kind) {
    // The reference points into records_ and is valid only until the next Add may reallocate it.
    records_.emplace_back().kind = kind;
    return records_.back();
}

}  // namespace zarn::plugin
