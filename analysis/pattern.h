// pattern.h: the six pattern generators that write a value into chosen cells of
// a matrix (the `pattern` function and the image viewer's pattern editor).
#pragma once

#include <cstdint>
#include <string>

#include "analysis/progress.h"
#include "values/random_stream.h"
#include "values/matrix.h"

namespace zarn {

enum class PatternMethod { Rand, Hier, Coord, Matrix, Gradient, Short };

// The method names in the order of PatternMethod.
inline constexpr const char* kPatternMethods[] = {"rand", "hier", "coord", "matrix", "gradient", "short"};

// What a generator writes and where. Only cells inside `sel` may change; a cell
// is free when it holds 0 (the empty text). Without `over` only free cells are
// written, and the random generators draw nothing for the others.
struct PatternJob {
    MatrixBase* target = nullptr;  // numeric or string matrix, changed in place
    Selection sel;                      // resolved block of target
    double number = 0;                  // the value for a numeric target
    std::string text;                   // the value for a string target
    bool over = true;
    // The parameter: a block of a numeric matrix, or a plain number when par is null.
    const Matrix* par = nullptr;
    Selection parSel;  // resolved block of par
    double parNumber = 1;
    ProgressSink* progress = nullptr;  // told how far the work is; may stop it
};

// Why a generator refused its parameter; the caller words it.
enum class PatternRefusal : uint8_t {
    None,
    Probability,        // rand on numbers: the probability is outside 0..1
    ProbabilityOfText,  // rand on texts: the same
    HierLevels,         // hier: no rows (F, H, P), or one out of range
    ParColumns,         // coord, matrix: no par, or coord's par of the wrong width
    ParMissing,         // short: no par
};

struct PatternOutcome {
    PatternRefusal refusal = PatternRefusal::None;
    double value = 0;  // the refused probability
    bool done() const { return refusal == PatternRefusal::None; }
};

// Each draws from `random`; a refusal changes no cell.
PatternOutcome PatternRand(RandomStream& random, const PatternJob& job);      // par: probability per cell
PatternOutcome PatternHier(RandomStream& random, const PatternJob& job);      // par rows (F, H, P): nested blocks
PatternOutcome PatternCoord(RandomStream& random, const PatternJob& job);     // par rows (row, column[, value])
PatternOutcome PatternMatrix(RandomStream& random, const PatternJob& job);    // par: stencil of non-zero cells
PatternOutcome PatternGradient(RandomStream& random, const PatternJob& job);  // par (a, b, c, d): probability slopes
PatternOutcome PatternShort(RandomStream& random, const PatternJob& job);     // par: coarse pattern scaled up
PatternOutcome RunPattern(RandomStream& random, PatternMethod method, const PatternJob& job);

}  // namespace zarn
