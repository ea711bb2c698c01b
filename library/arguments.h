// arguments.h: checks and conversions of bound arguments that handlers share.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "analysis/neighbour_rule.h"
#include "interp/function_table.h"

namespace zarn {

struct Context;

// The position of text among words[0 .. lastIndex]; -1 when absent.
int FindWord(std::string_view text, const char* const* words, int lastIndex);
// The position of a text argument (a string, or the first cell of a string
// matrix block) among words[0 .. lastIndex]. Any other text refuses the call
// with message 50, naming `label` (and the cell) and the allowed words.
int WordArgument(const Operand& arg, std::string_view label, const char* const* words, int lastIndex);
// As WordArgument for every cell of the block, each position once, in order of
// first appearance.
std::vector<int> WordSet(const Operand& arg, std::string_view label, const char* const* words,
                         int lastIndex);
// The `neighb` argument: "4", "r", "R" rook, "b", "B" bishop, "8", "q", "Q" queen.
NeighbourRule NeighbourArgument(const Operand& neighb);
// Fills a matrix argument left to its null default with these values.
void DefaultMatrix(Operand& arg, const double* values, int cols, int lastIndex);

// A boolean argument as bound ("TRUE" or "FALSE").
bool IsTrue(const Operand& slot);
// Cell i (row-major) of a number or of a numeric matrix block; false beyond it.
bool GetNumberAt(const Operand& slot, int64_t i, double& x);
std::unique_ptr<Matrix> MatrixFromNumbers(const double* values, int lastIndex, int cols);
// The numeric block the user selected: the matrix itself when the selection
// covers all of it, so that a whole-matrix call copies nothing; otherwise a
// copy of the block, held in `copy`. Null when the argument holds no numeric matrix.
const Matrix* SelectedMatrix(const Operand& arg, std::unique_ptr<MatrixBase>& copy);
// The selected block of the argument's matrix m, never empty and never beyond m.
Selection BoundedSelection(const Operand& arg, const MatrixBase& m);

}  // namespace zarn
