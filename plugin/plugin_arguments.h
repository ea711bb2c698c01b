// plugin_arguments.h: the helpers a model function reads its argument records
// with. On failure they set the plug-in's message parameters; the caller
// returns the model error named beside each.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "plugin/contract.h"
#include "values/list.h"
#include "values/matrix.h"

namespace zarn::plugin {

using Allowed = std::initializer_list<std::string_view>;

// The selected block of an argument's matrix, bounds of 0 resolved to the
// whole extent and kept inside the matrix; empty without a matrix.
struct Block {
    const MatrixBase* matrix = nullptr;
    int32_t rowFrom = 0, rowTo = 0, colFrom = 0, colTo = 0;
    int32_t rows() const { return matrix ? rowTo - rowFrom + 1 : 0; }
    int32_t cols() const { return matrix ? colTo - colFrom + 1 : 0; }
};
Block SelectedBlock(const ArgumentRecord& arg);

// The argument's text, or every cell of the selected block of its string
// matrix, is one of the allowed texts (exact). Fails with 501.
bool IsAllowed(const ArgumentRecord& arg, const ParameterDefinition& param, Allowed allowed);
// As IsAllowed; index := 0-based position of the (last) matching text.
bool AllowedIndex(const ArgumentRecord& arg, const ParameterDefinition& param, Allowed allowed, int& index);
// As IsAllowed; set[i] is true when some cell matched allowed text i.
bool AllowedSet(const ArgumentRecord& arg, const ParameterDefinition& param, Allowed allowed,
                std::vector<bool>& set);
// minRows <= rows <= maxRows and minCols <= cols <= maxCols of the selected
// block (a maximum of 0 or -1 is no limit). A scalar fails only without a
// default, when it is no number or the minimum is larger than 1 x 1. Fails with 503.
bool CheckSize(const ArgumentRecord& arg, const ParameterDefinition& param, int32_t minRows, int32_t maxRows,
               int32_t minCols, int32_t maxCols);
// One row holding the selected cells row by row; a number gives 1 x 1.
std::unique_ptr<Matrix> AsRowVector(const ArgumentRecord& arg);
// A list with one field per argument, named after its parameter (params[i]
// for argument i): numbers and texts as 1 x 1 matrices, matrices as copies of
// their selected block, a matrix parameter at its default as a 1 x 1 matrix
// of the default; lists add no field.
std::unique_ptr<List> ArgumentsToList(const ArgumentList& args, const ParameterDefinition* params);

}  // namespace zarn::plugin
