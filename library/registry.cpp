// registry.cpp: every built-in function enters the function table, in the
// order of the start-up list below.
#include <map>
#include <stdexcept>
#include <string>

#include "interp/context.h"
#include "library/builtin_function.h"
#include "text/catalogue.h"

namespace zarn {

namespace {

// The start-up order. `lf` lists the table chain by chain, newest first, so this
// order is part of what users see: a new function goes at the end.
constexpr std::string_view kStartupOrder[] = {
    "ls", "lf", "history", "quit", "load.workspace", "save.workspace", "help", "setnames", "norm",
    "rnorm", "rbinom", "rpois", "rexp", "runif", "table", "c", "t", "rep", "seq", "names", "size",
    "rowmeans", "colmeans", "rowsums", "colsums", "mean", "matrixmean", "sd", "sum", "max", "min",
    "summary", "rowsd", "colsd", "matrixsd", "rm", "rm.all", "rm.field", "list", "matrix.col",
    "matrix.row", "matrix", "pattern", "mat2xyz", "xyz2mat", "image", "pattern.edit", "plot.y",
    "plot", "set.seed", "library", "source", "getwd", "tick", "beep", "setwd", "str", "topo",
    "write", "read", "round", "abs", "replace", "frags", "autocor.jc", "autocor.mg",
    "autocor.mgxyz", "exec", "exp", "log", "sqrt", "subset", "language", "language.load",
    "language.get", "langmodel", "langmodel.get", "read.grid", "grid.info", "write.grid",
};

}  // namespace

// Each unit's table is gathered into one map keyed by name, checked against kStartupOrder, and
// only then entered into ctx.functions in the list's order, so a mismatch stops start-up before
// anything is registered.
void RegisterBuiltins(Context& ctx) {
    std::map<std::string_view, BuiltinFunction> declared;
    // Each entry is a function returning its unit's BuiltinTable; each is called once, and the
    // declarations are moved into the map.
    for (BuiltinTable (*unit)() : {CoreFunctions, StatsFunctions, RandomFunctions, SystemFunctions,
                                   LanguageFunctions, FragsFunctions, AutocorrelationFunctions,
                                   PatternFunctions, TopoFunctions, ImageFunctions, PlotFunctions,
                                   LibraryFunctions, GridFunctions}) {
        // Names must be unique across all units: a second declaration of the same name throws
        // instead of silently replacing the first.
        for (BuiltinFunction& f : unit())
            if (!declared.emplace(f.name, std::move(f)).second)
                throw std::logic_error("built-in function declared twice: " + std::string(f.name));
    }
    // A count mismatch means some name is declared but not listed, or listed but not declared; the
    // lookup below catches a listed name with no declaration.
    if (declared.size() != std::size(kStartupOrder))
        throw std::logic_error("built-in functions and their start-up order differ");

    FunctionTable& table = *ctx.functions;
    for (std::string_view name : kStartupOrder) {
        const auto f = declared.find(name);
        if (f == declared.end())
            throw std::logic_error("no declaration of the built-in function " + std::string(name));
        const BuiltinFunction& d = f->second;
        // The function is registered before its parameters, which are then added one by one in
        // their declared order.
        table.Register(d.name, d.resultKind, d.handler, d.description, true);
        for (const ParamDecl& p : d.params)
            table.AddParam(d.name, p.name, p.mask, p.hasDefault, p.number, p.text, p.repeating);
    }
    // Descriptions are translated only when a catalogue is present, and only after every function
    // is in the table.
    if (ctx.catalogue) table.TranslateDescriptions(*ctx.catalogue);
}

}  // namespace zarn
