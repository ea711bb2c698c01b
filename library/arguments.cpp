// arguments.cpp: checks and conversions of bound arguments that handlers share.
#include "library/arguments.h"

#include <algorithm>
#include <cstdio>

#include "interp/builtin_call.h"
#include "interp/context.h"
#include "interp/messages.h"

namespace zarn {

// A linear scan over words[0] to words[lastIndex], with lastIndex included; the first match wins,
// so a word listed twice always yields its lower position.
int FindWord(std::string_view text, const char* const* words, int lastIndex) {
    for (int i = 0; i <= lastIndex; ++i)
        if (text == words[i]) return i;
    return -1;
}

namespace {

// Builds the list of allowed words for the refusal message, for example {"a", "b", "c"} with
// lastIndex 2 gives "a, b, c".
std::string JoinWords(const char* const* words, int lastIndex) {
    std::string s;
    for (int i = 0; i <= lastIndex; ++i) {
        if (i) s += ", ";
        s += words[i];
    }
    return s;
}

// Refuses a text outside the words: for a cell of a string matrix the label
// comes with the cell's position and text.
[[noreturn]] void RefuseWord(std::string_view label, const StringMatrix* m, int row, int col,
                             const char* const* words, int lastIndex) {
    // Without a matrix the label goes into the message alone; with one it is replaced by the
    // label, the 1-based cell position and the cell's text, cut to the 199 characters that buf can
    // hold.
    std::string first(label);
    if (m) {
        char buf[200];
        std::snprintf(buf, sizeof buf, " %s.\n[%d, %d]:%s", std::string(label).c_str(), row, col,
                      m->at(row, col).str().c_str());
        first = buf;
    }
    Refuse(kMsgValueNotAllowed, CutText(first), JoinWords(words, lastIndex));
}

}  // namespace

// A plain string is looked up directly. A string matrix, whether bound as a string or as a string
// matrix, is judged only by the first cell of its resolved selection, and a miss names that cell
// in the refusal.
int WordArgument(const Operand& arg, std::string_view label, const char* const* words, int lastIndex) {
    const StringMatrix* m = AsMatrixString(arg.object);
    if (arg.kind == Kind::String && !m) {
        const int index = FindWord(arg.text, words, lastIndex);
        if (index >= 0) return index;
    } else if (m && (arg.kind == Kind::MatrixString || arg.kind == Kind::String)) {
        const Selection sel = arg.ResolvedSelection();
        const int index = FindWord(m->at(sel.rowFrom, sel.colFrom).view(), words, lastIndex);
        if (index >= 0) return index;
        RefuseWord(label, m, sel.rowFrom, sel.colFrom, words, lastIndex);
    }
    // Reached by a plain string that is not among the words, and by any other kind, such as a
    // number; both refuse without a cell.
    RefuseWord(label, nullptr, 0, 0, words, lastIndex);
}

// Unlike WordArgument, every cell of the block is checked, and the first cell outside the words
// refuses the whole call.
std::vector<int> WordSet(const Operand& arg, std::string_view label, const char* const* words,
                         int lastIndex) {
    const StringMatrix* m = AsMatrixString(arg.object);
    // A plain string gives a one-element set.
    if (!m) return {WordArgument(arg, label, words, lastIndex)};
    std::vector<int> set;
    const Selection sel = arg.ResolvedSelection();
    for (int r = sel.rowFrom; r <= sel.rowTo; ++r)
        for (int c = sel.colFrom; c <= sel.colTo; ++c) {
            const int index = FindWord(m->at(r, c).view(), words, lastIndex);
            if (index < 0) RefuseWord(label, m, r, c, words, lastIndex);
            bool present = false;
            // Duplicates are found by a linear search of what is already kept; the set stays small
            // because of the cap below.
            for (int x : set) present |= x == index;
            // At most 256 distinct positions are kept; once the cap is reached, further new words
            // are still checked but no longer added.
            if (!present && set.size() < 256) set.push_back(index);
        }
    return set;
}

NeighbourRule NeighbourArgument(const Operand& neighb) {
    // Integer division folds each group of three consecutive words into one rule value: position 4
    // gives 1 and position 8 gives 2.
    return NeighbourRule(WordArgument(neighb, "neighb", kNeighbourWords, 8) / 3);
}

// Only the exact text "TRUE" counts as true; any other text, including "true", is false.
bool IsTrue(const Operand& slot) { return slot.text == "TRUE"; }

// A scalar has only cell 0. In a matrix block, i runs row by row across the selection's width:
// with columns 2..4 (width 3) and rowFrom 1, i = 4 gives row 2, column 3.
bool GetNumberAt(const Operand& slot, int64_t i, double& x) {
    if (slot.kind == Kind::Integer || slot.kind == Kind::Real) {
        if (i != 0) return false;
        x = slot.number;
        return true;
    }
    const Matrix* m = AsMatrix(slot.object);
    if (!m || i < 0) return false;
    Selection s = slot.ResolvedSelection();
    int64_t width = s.colTo - s.colFrom + 1;
    int64_t row = s.rowFrom + i / width, col = s.colFrom + i % width;
    // The column cannot pass colTo because of the modulo, so only the row needs checking against
    // the selection; both are also checked against the matrix itself.
    if (row > s.rowTo || row > m->rows() || col > m->cols()) return false;
    x = m->at(int32_t(row), int32_t(col));
    return true;
}

// When cols is not positive or exceeds the value count, a single row is built. Otherwise rows = n
// / cols, truncated, and values past rows * cols are dropped: 7 values with cols 3 give a 2 x 3
// matrix without the seventh value.
std::unique_ptr<Matrix> MatrixFromNumbers(const double* values, int lastIndex, int cols) {
    int n = lastIndex + 1;
    if (cols <= 0 || cols > n) cols = n;
    int rows = cols > 0 ? n / cols : 1;
    auto m = std::make_unique<Matrix>(rows, cols);
    for (int i = 0; i < rows * cols; ++i) m->data()[i] = values[i];
    return m;
}

const Matrix* SelectedMatrix(const Operand& arg, std::unique_ptr<MatrixBase>& copy) {
    const Matrix* m = AsMatrix(arg.object);
    if (!m) return nullptr;
    const Selection s = arg.ResolvedSelection();
    // A full selection returns the argument's own matrix and leaves copy untouched.
    if (s.rowFrom == 1 && s.rowTo == m->rows() && s.colFrom == 1 && s.colTo == m->cols()) return m;
    // The copy belongs to the caller through `copy`, so the returned pointer is valid only while
    // the caller keeps `copy` alive.
    copy = m->CreateCopy(s.rowFrom, s.rowTo, s.colFrom, s.colTo);
    return AsMatrix(copy.get());
}

// Clamping each end in turn keeps the block non-empty: rows 0..10 of a 5-row matrix become 1..5,
// and rows 7..9 become 5..5.
Selection BoundedSelection(const Operand& arg, const MatrixBase& m) {
    Selection s = arg.ResolvedSelection();
    s.rowFrom = std::clamp(s.rowFrom, 1, m.rows());
    s.rowTo = std::clamp(s.rowTo, s.rowFrom, m.rows());
    s.colFrom = std::clamp(s.colFrom, 1, m.cols());
    s.colTo = std::clamp(s.colTo, s.colFrom, m.cols());
    return s;
}

// Does nothing when the argument already holds an object, so a matrix given by the user is never
// replaced.
void DefaultMatrix(Operand& s, const double* values, int cols, int lastIndex) {
    if (s.object) return;
    s.Own(MatrixFromNumbers(values, lastIndex, cols));
    s.rowFrom = s.rowTo = s.colFrom = s.colTo = 0;
    s.kind = Kind::Matrix;
}

}  // namespace zarn
