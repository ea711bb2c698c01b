// pattern.h: the six pattern generators that write a value into chosen cells of
// a matrix (the `pattern` function and the image viewer's pattern editor).
#pragma once

#include <cstdint>
#include <string>

#include "library/builtins.h"
#include "values/matrix.h"

namespace zarn {

struct Context;

enum class PatternMethod { Rand, Hier, Coord, Matrix, Gradient, Short };

// The method names in the order of PatternMethod.
inline constexpr const char* kPatternMethods[] = {"rand", "hier", "coord", "matrix", "gradient", "short"};

// What a generator writes and where. Only cells inside `sel` may change; a cell
// is free when it holds 0 (the empty text). Without `over` only free cells are
// written, and the random generators draw nothing for the others.
struct PatternJob {
    TMatrixAbstract* target = nullptr;  // numeric or string matrix, changed in place
    Selection sel;                      // resolved block of target
    double number = 0;                  // the value for a numeric target
    std::string text;                   // the value for a string target
    bool over = true;
    // The parameter: a block of a numeric matrix, or a plain number when par is null.
    const TMatrix* par = nullptr;
    Selection parSel;  // resolved block of par
    double parNumber = 1;
};

// Each returns 0 or a message number (with ctx.params set). Draws come from the
// shared generator of ctx.
int PatternRand(Context& ctx, const PatternJob& job);      // par: probability per cell
int PatternHier(Context& ctx, const PatternJob& job);      // par rows (F, H, P): nested blocks
int PatternCoord(Context& ctx, const PatternJob& job);     // par rows (row, column[, value])
int PatternMatrix(Context& ctx, const PatternJob& job);    // par: stencil of non-zero cells
int PatternGradient(Context& ctx, const PatternJob& job);  // par (a, b, c, d): probability slopes
int PatternShort(Context& ctx, const PatternJob& job);     // par: coarse pattern scaled up
int RunPattern(Context& ctx, PatternMethod method, const PatternJob& job);

// Enters the `pattern` handler.
void AddPatternHandler(HandlerMap& handlers);

}  // namespace zarn
