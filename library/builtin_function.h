// builtin_function.h: how a unit of the library declares its built-in
// functions. Each entry holds the name, the result kind, the built-in English
// description, the parameters and the handler, side by side; a unit's table
// stands at the end of the file that defines its handlers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "interp/builtin_call.h"
#include "interp/function_table.h"

namespace zarn {

struct Context;

// Parameter masks: the kinds a parameter accepts, and three flags.
constexpr uint16_t kNumber = Accepts(Kind::Integer) | Accepts(Kind::Real);
constexpr uint16_t kName = Accepts(Kind::Name);
constexpr uint16_t kString = Accepts(Kind::String);
constexpr uint16_t kBoolean = Accepts(Kind::Boolean);
constexpr uint16_t kLines = Accepts(Kind::Lines);
constexpr uint16_t kNumMatrix = Accepts(Kind::Matrix);
constexpr uint16_t kStringMatrix = Accepts(Kind::MatrixString);
constexpr uint16_t kAnyMatrix = kNumMatrix | kStringMatrix;
constexpr uint16_t kList = Accepts(Kind::List);
constexpr uint16_t kMixed = kMaskMixed;
constexpr uint16_t kScalar = kMaskScalarAsMatrix;
constexpr uint16_t kWholeList = kMaskWholeList;

struct ParamDecl {
    std::string_view name;
    uint16_t mask = 0;
    bool hasDefault = false;
    double number = 0;
    std::string_view text = {};
    bool repeating = false;
};

// A parameter that must be given.
inline ParamDecl Req(std::string_view name, uint16_t mask) { return {.name = name, .mask = mask}; }
// A parameter with a default number or text.
inline ParamDecl Def(std::string_view name, uint16_t mask, double number) {
    return {.name = name, .mask = mask, .hasDefault = true, .number = number};
}
inline ParamDecl Def(std::string_view name, uint16_t mask, std::string_view text) {
    return {.name = name, .mask = mask, .hasDefault = true, .text = text};
}
// Absent unless given: the mixed bit makes the default kind "nothing" and shows it as null.
inline ParamDecl Null(std::string_view name, uint16_t mask) {
    return {.name = name, .mask = uint16_t(mask | kMixed), .hasDefault = true};
}
// The last parameter, taking any number of values.
inline ParamDecl Rep(std::string_view name, uint16_t mask) {
    return {.name = name, .mask = mask, .repeating = true};
}

struct BuiltinFunction {
    std::string_view name;
    Kind resultKind;
    std::string_view description;
    std::vector<ParamDecl> params;
    Handler handler;
};

using BuiltinTable = std::vector<BuiltinFunction>;

// The tables of the library's units.
BuiltinTable CoreFunctions();
BuiltinTable StatsFunctions();
BuiltinTable RandomFunctions();
BuiltinTable SystemFunctions();
BuiltinTable LanguageFunctions();
BuiltinTable FragsFunctions();
BuiltinTable AutocorrelationFunctions();
BuiltinTable PatternFunctions();
BuiltinTable TopoFunctions();
BuiltinTable ImageFunctions();
BuiltinTable PlotFunctions();
BuiltinTable LibraryFunctions();
BuiltinTable GridFunctions();

// Registers every built-in function into ctx.functions, in the order `lf`
// lists them by, with its description in the current language. A function
// declared twice, or declared and missing from that order, is a programming
// error (std::logic_error).
void RegisterBuiltins(Context& ctx);

}  // namespace zarn
