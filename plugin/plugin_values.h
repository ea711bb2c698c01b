// plugin_values.h: small readers over argument records, and the values a
// plug-in hands back made through the host services.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "plugin/contract.h"
#include "plugin/plugin_arguments.h"

namespace zarn::plugin {

// A matrix parameter left at its default (it came with no object).
inline bool Defaulted(const ArgumentRecord& a) {
    return !a.object && (a.kind == Kind::Matrix || a.kind == Kind::MatrixString || a.kind == Kind::Default);
}
inline bool Absent(const ArgumentRecord& a) { return a.kind == Kind::Nothing; }

// The numbers of an argument: its selected block row by row, or its one number.
std::vector<double> Numbers(const ArgumentRecord& a);
// The first number of an argument.
double FirstNumber(const ArgumentRecord& a);
// Number of rows and columns of the argument (1 x 1 for a scalar).
int32_t ArgRows(const ArgumentRecord& a);
int32_t ArgCols(const ArgumentRecord& a);

// Values made through the host: a numeric matrix of rows x cols filled row by
// row from cells, a 1 x 1 string matrix, a copy of a whole matrix.
std::unique_ptr<Matrix> HostMatrix(int32_t rows, int32_t cols, std::initializer_list<double> cells);
std::unique_ptr<Matrix> HostMatrix(int32_t rows, int32_t cols, const std::vector<double>& cells);
std::unique_ptr<StringMatrix> HostText(std::string_view text);
std::unique_ptr<MatrixBase> HostCopy(const MatrixBase& m);
// Replaces the value of a field of the list, when it is there.
void ReplaceField(List& list, std::string_view name, std::unique_ptr<MatrixBase> value);

// Stores the result of a model function.
int32_t Return(Value** result, Kind* kind, std::unique_ptr<Value> value, Kind k);

// A decimal as a dialog field holds it, already trimmed: read with "."
// whatever the locale, a trailing "." allowed (as typed on the way to "12.5");
// false when it is no finite number.
bool ParseTypedDecimal(std::string_view text, double& value);

// The argument records of one call of a model function, as the host's binding
// would make them: how a dialog builds its object through the construction
// function the user would type, so that both give the same list.
class CallArguments {
public:
    void Number(double x);
    void Text(std::string_view text, Kind kind = Kind::String);
    // A numeric matrix filled row by row, its first columns named as given.
    void Numbers(int32_t rows, int32_t cols, const std::vector<double>& cells,
                 std::initializer_list<const char*> columnNames = {});
    void Object(std::unique_ptr<MatrixBase> value, Kind kind);
    // A parameter left out: nothing, or its default for a matrix parameter.
    void Nothing();
    void Default();
    // A parameter left out as the host binds it: its default with the highest kind it accepts.
    void Omitted(const ParameterDefinition& p);
    // Calls the model function with the records; 0 and its list, or its message.
    int32_t Call(ModelFunction function, std::unique_ptr<List>& out);

private:
    ArgumentRecord& Add(Kind kind);
    std::vector<ArgumentRecord> records_;
    std::vector<std::unique_ptr<MatrixBase>> owned_;
};

}  // namespace zarn::plugin
