// plugin_values.cpp: reading numbers from argument records and making values
// through the host services.
#include "plugin/plugin_values.h"

#include <algorithm>

#include "plugin/plugin_services.h"

namespace zarn::plugin {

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

double FirstNumber(const ArgumentRecord& a) {
    const Block b = SelectedBlock(a);
    if (!b.matrix) return a.number;
    const Matrix* m = AsMatrix(b.matrix);
    return m ? m->at(b.rowFrom, b.colFrom) : 0.0;
}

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
    std::copy_n(cells.begin(), std::min<size_t>(cells.size(), size_t(m->count())), m->data());
    return m;
}

std::unique_ptr<Matrix> HostMatrix(int32_t rows, int32_t cols, std::initializer_list<double> cells) {
    return HostMatrix(rows, cols, std::vector<double>(cells));
}

std::unique_ptr<StringMatrix> HostText(std::string_view text) {
    auto s = NewStringMatrix(1, 1);
    s->SetText(1, 1, text);
    return s;
}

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
    if (const int32_t at = list.FindField(name); at > 0) list.SetFieldValue(at, std::move(value));
}

int32_t Return(Value** result, Kind* kind, std::unique_ptr<Value> value, Kind k) {
    *result = value.release();
    *kind = k;
    return 0;
}

}  // namespace zarn::plugin
