// arguments.cpp: checks and conversions of bound arguments that handlers share.
#include "library/arguments.h"

#include "interp/context.h"

namespace zarn {

int FindWord(std::string_view text, const char* const* words, int lastIndex) {
    for (int i = 0; i <= lastIndex; ++i)
        if (text == words[i]) return i;
    return -1;
}

namespace {

std::string JoinWords(const char* const* words, int lastIndex) {
    std::string s;
    for (int i = 0; i <= lastIndex; ++i) {
        if (i) s += ", ";
        s += words[i];
    }
    return s;
}

void PrepareWordMessage(Context& ctx, std::string_view label, const TMatrixString* m, int row,
                        int col, const char* const* words, int lastIndex) {
    // For a cell of a string matrix the label comes with the cell's position and text.
    std::string first(label);
    if (m) {
        char buf[200];
        std::snprintf(buf, sizeof buf, " %s.\n[%d, %d]:%s", std::string(label).c_str(), row, col,
                      m->at(row, col).str().c_str());
        first = buf;
    }
    ctx.params.Set(first, JoinWords(words, lastIndex));
}

}  // namespace

bool CheckWordArgument(Context& ctx, const Slots& slots, int i, std::string_view label, int& index,
                       const char* const* words, int lastIndex) {
    const Operand& s = slots[i];
    const TMatrixString* m = AsMatrixString(s.object);
    if (s.kind == Kind::String && !m) {
        index = FindWord(s.text, words, lastIndex);
        if (index >= 0) return true;
    } else if (m && (s.kind == Kind::MatrixString || s.kind == Kind::String)) {
        Selection sel = s.ResolvedSelection();
        index = FindWord(m->at(sel.rowFrom, sel.colFrom).view(), words, lastIndex);
        if (index >= 0) return true;
        PrepareWordMessage(ctx, label, m, sel.rowFrom, sel.colFrom, words, lastIndex);
        return false;
    }
    PrepareWordMessage(ctx, label, nullptr, 0, 0, words, lastIndex);
    return false;
}

bool CheckWordSet(Context& ctx, const Slots& slots, int i, std::string_view label,
                  std::vector<int>& set, const char* const* words, int lastIndex) {
    set.clear();
    const Operand& s = slots[i];
    const TMatrixString* m = AsMatrixString(s.object);
    if (!m) {
        int index = -1;
        if (!CheckWordArgument(ctx, slots, i, label, index, words, lastIndex)) return false;
        set.push_back(index);
        return true;
    }
    Selection sel = s.ResolvedSelection();
    for (int r = sel.rowFrom; r <= sel.rowTo; ++r)
        for (int c = sel.colFrom; c <= sel.colTo; ++c) {
            int index = FindWord(m->at(r, c).view(), words, lastIndex);
            if (index < 0) {
                PrepareWordMessage(ctx, label, m, r, c, words, lastIndex);
                return false;
            }
            bool present = false;
            for (int x : set) present |= x == index;
            if (!present && set.size() < 256) set.push_back(index);
        }
    return true;
}

bool GetNumberAt(const Operand& slot, int64_t i, double& x) {
    if (slot.kind == Kind::Integer || slot.kind == Kind::Real) {
        if (i != 0) return false;
        x = slot.number;
        return true;
    }
    const TMatrix* m = AsMatrix(slot.object);
    if (!m || i < 0) return false;
    Selection s = slot.ResolvedSelection();
    int64_t width = s.colTo - s.colFrom + 1;
    int64_t row = s.rowFrom + i / width, col = s.colFrom + i % width;
    if (row > s.rowTo || row > m->rows() || col > m->cols()) return false;
    x = m->at(int32_t(row), int32_t(col));
    return true;
}

std::unique_ptr<TMatrix> MatrixFromNumbers(const double* values, int lastIndex, int cols) {
    int n = lastIndex + 1;
    if (cols <= 0 || cols > n) cols = n;
    int rows = cols > 0 ? n / cols : 1;
    auto m = std::make_unique<TMatrix>(rows, cols);
    for (int i = 0; i < rows * cols; ++i) m->data()[i] = values[i];
    return m;
}

void DefaultMatrix(Slots& slots, int i, const double* values, int cols, int lastIndex) {
    Operand& s = slots[i];
    if (s.object) return;
    s.Own(MatrixFromNumbers(values, lastIndex, cols));
    s.rowFrom = s.rowTo = s.colFrom = s.colTo = 0;
    s.kind = Kind::Matrix;
}

}  // namespace zarn
