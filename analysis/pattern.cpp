// pattern.cpp: the pattern generators.
#include "analysis/pattern.h"

#include <algorithm>
#include <cmath>
#include <vector>


namespace zarn {

namespace {

// Block boundaries: round(x) = trunc(x + 0.5).
double Round(double x) { return std::trunc(x + 0.5); }

// The cells of the target that a generator may write.
class Cells {
public:
    // Clamps the requested block to the target's 1-based bounds; a block wholly outside leaves
    // rowTo below rowFrom (or colTo below colFrom), which rows() and cols() then report as 0. When
    // num_ is null, every read and write goes through str_.
    explicit Cells(const PatternJob& job)
        : num_(AsMatrix(job.target)), str_(AsMatrixString(job.target)), number_(job.number),
          text_(job.text), over_(job.over), cols_(job.target->cols()), sel_(job.sel) {
        // The block never reaches beyond the matrix.
        sel_.rowFrom = std::max(sel_.rowFrom, 1);
        sel_.colFrom = std::max(sel_.colFrom, 1);
        sel_.rowTo = std::min(sel_.rowTo, job.target->rows());
        sel_.colTo = std::min(sel_.colTo, job.target->cols());
    }

    const Selection& sel() const { return sel_; }
    // Counts of the clamped block, never negative: rowFrom 5 and rowTo 3 give 0, so the
    // generators' loops do not run.
    int32_t rows() const { return std::max(sel_.rowTo - sel_.rowFrom + 1, 0); }
    int32_t cols() const { return std::max(sel_.colTo - sel_.colFrom + 1, 0); }
    // Takes doubles so that coordinates read from par are tested before any conversion to int; a
    // value far beyond the grid is rejected here rather than converted.
    bool Inside(double row, double col) const {
        return row >= sel_.rowFrom && row <= sel_.rowTo && col >= sel_.colFrom && col <= sel_.colTo;
    }
    // Row-major offset of a 1-based cell in the whole target, using the target's width rather than
    // the block's: row 2, column 3 of a 10-column target gives 1*10 + 2 = 12. Computed in size_t
    // so large grids do not overflow int.
    size_t Index(int32_t row, int32_t col) const { return size_t(row - 1) * size_t(cols_) + size_t(col - 1); }

    // With over every cell may change; otherwise only a free one, 0 in a numeric target or the
    // empty text in a string target.
    bool Writable(size_t k) const {
        if (over_) return true;
        return num_ ? num_->data()[k] == 0 : str_->data()[k].empty();
    }
    // Writes without checking; callers that draw a random number test Writable first, so a blocked
    // cell consumes no draw.
    void Put(size_t k) {
        if (num_) num_->data()[k] = number_;
        else str_->data()[k] = text_;
    }
    void Write(size_t k) {
        if (Writable(k)) Put(k);
    }
    // A numeric target takes x, a string target its own value.
    void WriteNumber(size_t k, double x) {
        // A blocked cell keeps its value even when par gives one of its own.
        if (!Writable(k)) return;
        if (num_) num_->data()[k] = x;
        else str_->data()[k] = text_;
    }
    // Writes the block rows r0..r1, columns c0..c1, cut to the selection.
    void WriteBlock(double r0, double r1, double c0, double c1) {
        // Clamping happens in double before truncation, so fractional ends from the strip
        // arithmetic truncate toward zero. An empty range after clamping writes nothing.
        const int32_t rf = int32_t(std::max<double>(r0, sel_.rowFrom));
        const int32_t rt = int32_t(std::min<double>(r1, sel_.rowTo));
        const int32_t cf = int32_t(std::max<double>(c0, sel_.colFrom));
        const int32_t ct = int32_t(std::min<double>(c1, sel_.colTo));
        for (int32_t r = rf; r <= rt; ++r)
            for (int32_t c = cf; c <= ct; ++c) Write(Index(r, c));
    }
    bool numeric() const { return num_ != nullptr; }

private:
    Matrix* num_;
    StringMatrix* str_;
    double number_;
    ShortName text_;
    bool over_;
    int32_t cols_;
    Selection sel_;
};

// The parameter's block, with cells beyond it read as 0.
struct ParBlock {
    const Matrix* m;
    Selection s;
    int32_t rows() const { return s.rowTo - s.rowFrom + 1; }
    int32_t cols() const { return s.colTo - s.colFrom + 1; }
    double at(int32_t row, int32_t col) const {  // 1-based within the block
        // Only rows and columns past the block's end read as 0. For example, a par of two columns
        // gives every hier level a P of 0.
        if (row > rows() || col > cols()) return 0;
        return GetValue(m, s.rowFrom + row - 1, s.colFrom + col - 1);
    }
};

ParBlock Par(const PatternJob& job) { return {job.par, job.parSel}; }

// Column or row strips of a block: strip i runs from s_i to round(e_i), with
// e_1 = first + step - 1, s_(i+1) = round(e_i) + 1 and e_(i+1) = e_i + step.
struct Strips {
    // count may be fractional: More() stops after the last whole strip, so n = 2.5 over width 10
    // (step 4) gives strips 1..4 and 5..8, leaving 9..10 uncovered.
    double count = 0, step = 0, i = 1, end = 0;
    double start = 0;

    // Width 10 in 3 strips from column 1: step 3.333 and first end 3.333, so the strips are 1..3,
    // 4..7 and 8..10.
    void Begin(int32_t first, int32_t width, double n) {
        count = n;
        step = width / n;
        i = 1;
        start = first;
        end = first + step - 1;
    }
    bool More() const { return i <= count; }
    double Last() const { return Round(end); }
    void Next() {
        // Each strip starts just after the rounded end of the previous one, so strips neither
        // overlap nor leave gaps.
        start = Round(end) + 1;
        end += step;
        i += 1;
    }
};

struct HierLevel {
    // f splits a block into column strips, h into row strips, and p is the chance that each
    // resulting sub-block is kept for the next level.
    double f, h, p;
};

// A block of the depth-first walk, with the strip it is at.
struct HierFrame {
    // Bounds are 1-based and inclusive. level indexes the HierLevel whose strips this frame walks,
    // and col and row are its strip cursors; row strips run inside column strips.
    double r0, r1, c0, c1;
    size_t level;
    Strips col, row;
};

void BeginStrips(HierFrame& f, const HierLevel& level) {
    f.col.Begin(int32_t(f.c0), int32_t(f.c1 - f.c0 + 1), level.f);
    f.row.Begin(int32_t(f.r0), int32_t(f.r1 - f.r0 + 1), level.h);
}

}  // namespace

PatternOutcome PatternRand(RandomStream& random, const PatternJob& job) {
    // The probability is the top-left cell of par's block, or the plain number when there is no
    // par.
    const double p = job.par ? Par(job).at(1, 1) : job.parNumber;
    Cells cells(job);
    // Written negated so that NaN is refused too; nothing has been written yet.
    if (!(p >= 0 && p <= 1)) {
        if (!cells.numeric()) return {PatternRefusal::ProbabilityOfText, p};
        return {PatternRefusal::Probability, p};
    }
    const Selection& s = cells.sel();
    ProgressMeter meter(job.progress);
    meter.Step("pattern: rand", cells.rows());
    for (int32_t r = s.rowFrom; r <= s.rowTo; ++r) {
        meter.At(r - s.rowFrom);
        for (int32_t c = s.colFrom; c <= s.colTo; ++c) {
            const size_t k = cells.Index(r, c);
            // Writable is tested before Uniform, so blocked cells draw nothing and the random
            // stream advances only for free cells.
            if (cells.Writable(k) && random.Uniform() < p) cells.Put(k);
        }
    }
    return {};
}

PatternOutcome PatternHier(RandomStream& random, const PatternJob& job) {
    if (!job.par) return {PatternRefusal::HierLevels};
    const ParBlock par = Par(job);
    std::vector<HierLevel> levels;
    for (int32_t r = 1; r <= par.rows(); ++r) {
        // Each par row is one level, outermost first. Columns missing from the block read as 0 and
        // are refused for f or h.
        const HierLevel l{par.at(r, 1), par.at(r, 2), par.at(r, 3)};
        // An infinite strip count would split for ever.
        if (l.f == 0 || l.h == 0 || !std::isfinite(l.f) || !std::isfinite(l.h) || !(l.p >= 0 && l.p <= 1))
            return {PatternRefusal::HierLevels};
        levels.push_back(l);
    }
    Cells cells(job);
    // Levels are validated first, so a bad par is refused even when the block is empty.
    if (cells.rows() == 0 || cells.cols() == 0) return {};

    // An explicit stack: as many levels as par has rows, however many that is.
    const Selection& s = cells.sel();
    std::vector<HierFrame> stack;
    stack.push_back({double(s.rowFrom), double(s.rowTo), double(s.colFrom), double(s.colTo), 0, {}, {}});
    // With no levels, the root frame already sits at the last level and the whole selection is
    // written.
    if (!levels.empty()) BeginStrips(stack.back(), levels[0]);
    ProgressMeter meter(job.progress);
    // The total is given as 0 because the number of loop passes depends on the draws.
    meter.Step("pattern: hier", 0);
    for (int64_t steps = 0; !stack.empty(); ++steps) {
        meter.At(steps);
        HierFrame& f = stack.back();
        // A frame below the last level is a kept leaf block; it writes its cells and is done.
        if (f.level == levels.size()) {
            cells.WriteBlock(f.r0, f.r1, f.c0, f.c1);
            stack.pop_back();
            continue;
        }
        if (!f.col.More()) {
            stack.pop_back();
            continue;
        }
        // Once all row strips are used, the walk moves to the next column strip and restarts the
        // rows.
        if (!f.row.More()) {
            f.col.Next();
            f.row.Begin(int32_t(f.r0), int32_t(f.r1 - f.r0 + 1), levels[f.level].h);
            continue;
        }
        // The child is copied out and the row cursor advanced before push_back, which may
        // reallocate the stack and invalidate f. The draw below happens for every child, whether
        // or not its cells are free.
        HierFrame child{f.row.start, f.row.Last(), f.col.start, f.col.Last(), f.level + 1, {}, {}};
        f.row.Next();
        if (random.Uniform() > levels[f.level].p) continue;
        if (child.level < levels.size()) BeginStrips(child, levels[child.level]);
        stack.push_back(child);  // f is not used past this point
    }
    return {};
}

PatternOutcome PatternCoord(RandomStream& random, const PatternJob& job) {
    if (!job.par) return {PatternRefusal::ParColumns};
    const ParBlock par = Par(job);
    Cells cells(job);
    // A numeric target takes 2 or 3 columns (a single column reads each column as 0 and falls
    // outside). A string target needs exactly 2.
    if (cells.numeric() ? par.cols() > 3 : par.cols() != 2) return {PatternRefusal::ParColumns};
    const bool ownValues = cells.numeric() && par.cols() == 3;
    for (int32_t i = 1; i <= par.rows(); ++i) {
        double row = par.at(i, 1), col = par.at(i, 2);
        if (cells.numeric()) {
            // Numeric targets truncate toward zero, so 2.7 becomes 2; text targets round, so 2.5
            // becomes 2 and 3.5 becomes 4.
            row = std::trunc(row);
            col = std::trunc(col);
        } else {
            row = std::nearbyint(row);  // halves to even
            col = std::nearbyint(col);
        }
        // Coordinates outside the clamped block are skipped silently.
        if (!cells.Inside(row, col)) continue;
        const size_t k = cells.Index(int32_t(row), int32_t(col));
        if (ownValues) cells.WriteNumber(k, par.at(i, 3));
        else cells.Write(k);
    }
    return {};
}

PatternOutcome PatternMatrix(RandomStream& random, const PatternJob& job) {
    if (!job.par) return {PatternRefusal::ParColumns};
    const ParBlock par = Par(job);
    Cells cells(job);
    const Selection& s = cells.sel();
    // The stencil's top-left cell lies on the block's top-left cell; par rows or columns beyond
    // the block are ignored.
    const int32_t rows = std::min(cells.rows(), par.rows()), cols = std::min(cells.cols(), par.cols());
    for (int32_t i = 1; i <= rows; ++i)
        for (int32_t j = 1; j <= cols; ++j)
            if (par.at(i, j) != 0) cells.Write(cells.Index(s.rowFrom + i - 1, s.colFrom + j - 1));
    return {};
}

PatternOutcome PatternGradient(RandomStream& random, const PatternJob& job) {
    double v[4] = {1, 0, 0.5, 0.5};  // row slope, column slope, row offset, column offset
    if (job.par) {
        const ParBlock par = Par(job);
        // Up to four par cells are read in row-major order: a 2x2 par gives a and b from its first
        // row, and c and d from its second. Fewer cells keep the defaults for the rest.
        const int64_t n = std::min<int64_t>(int64_t(par.rows()) * par.cols(), 4);
        for (int64_t i = 0; i < n; ++i) v[i] = par.at(int32_t(i / par.cols()) + 1, int32_t(i % par.cols()) + 1);
    } else {
        v[0] = job.parNumber;
    }
    const double a = v[0], b = v[1], c = v[2], d = v[3];
    Cells cells(job);
    const Selection& s = cells.sel();
    const int32_t R = cells.rows(), C = cells.cols();
    std::vector<double> colTerm(static_cast<size_t>(C));
    // Across the columns the term runs from d - b/2 up to just below d + b/2.
    for (int32_t j = 0; j < C; ++j) colTerm[size_t(j)] = d - b / 2 + j * b / C;
    ProgressMeter meter(job.progress);
    meter.Step("pattern: gradient", R);
    for (int32_t k = 0; k < R; ++k) {
        meter.At(k);
        // With the defaults and R = 4, rowTerm is k/4 and colTerm is 0.5, so the row probabilities
        // are 0.25, 0.375, 0.5 and 0.625.
        const double rowTerm = c - a / 2 + k * a / R;
        for (int32_t j = 0; j < C; ++j) {
            const size_t cell = cells.Index(s.rowFrom + k, s.colFrom + j);
            if (!cells.Writable(cell)) continue;
            if (random.Uniform() < (rowTerm + colTerm[size_t(j)]) / 2) cells.Put(cell);
        }
    }
    return {};
}

PatternOutcome PatternShort(RandomStream& random, const PatternJob& job) {
    if (!job.par) {
        return {PatternRefusal::ParMissing};
    }
    const ParBlock par = Par(job);
    Cells cells(job);
    const Selection& s = cells.sel();
    // Each par cell covers h by w cells, which may be fractional. With 10 rows and 4 par rows, h =
    // 2.5 and the row blocks are 1..3, 4..5, 6..8 and 9..10, since Round(2.5) is 3.
    const double h = double(cells.rows()) / par.rows(), w = double(cells.cols()) / par.cols();
    const double y0 = s.rowFrom, x0 = s.colFrom;
    for (int32_t k = 0; k < par.rows(); ++k)
        for (int32_t l = 0; l < par.cols(); ++l) {
            if (par.at(k + 1, l + 1) == 0) continue;
            cells.WriteBlock(Round(y0 + k * h), Round(y0 + (k + 1) * h - 1), Round(x0 + l * w),
                             Round(x0 + (l + 1) * w - 1));
        }
    return {};
}

PatternOutcome RunPattern(RandomStream& random, PatternMethod method, const PatternJob& job) {
    switch (method) {
    case PatternMethod::Rand: return PatternRand(random, job);
    case PatternMethod::Hier: return PatternHier(random, job);
    case PatternMethod::Coord: return PatternCoord(random, job);
    case PatternMethod::Matrix: return PatternMatrix(random, job);
    case PatternMethod::Gradient: return PatternGradient(random, job);
    case PatternMethod::Short: return PatternShort(random, job);
    }
    // A method value outside the enum writes nothing and returns a done outcome.
    return {};
}

}  // namespace zarn
