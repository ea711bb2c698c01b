// arguments.h: checks and conversions of bound arguments that handlers share.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "interp/function_table.h"

namespace zarn {

struct Context;

int FindWord(std::string_view text, const char* const* words, int lastIndex);
bool CheckWordArgument(Context& ctx, const Slots& args, int i, std::string_view label, int& index,
                       const char* const* words, int lastIndex);
bool CheckWordSet(Context& ctx, const Slots& args, int i, std::string_view label,
                  std::vector<int>& set, const char* const* words, int lastIndex);
bool GetNumberAt(const Operand& slot, int64_t i, double& x);
std::unique_ptr<TMatrix> MatrixFromNumbers(const double* values, int lastIndex, int cols);
void DefaultMatrix(Slots& args, int i, const double* values, int cols, int lastIndex);

}  // namespace zarn
