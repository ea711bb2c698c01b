// library_function.cpp: the `library` function, which loads and releases model plug-ins.
#include "library/builtins.h"
#include "library/plugin_host.h"

namespace zarn {

namespace {

// library(name) loads a model, library() releases the loaded one; the report
// lines are the result. The loader words its own refusals.
void Library(BuiltinCall& call) {
    auto report = std::make_unique<TextLines>();
    const std::string name = call.Text("name");
    if (const int code = LoadModelLibrary(call.ctx, name, report->lines)) Refuse(code);
    call.Return(std::move(report), name.empty() ? call.resultKind() : Kind::Lines);
}

}  // namespace

BuiltinTable LibraryFunctions() {
    return {
        {"library", Kind::Name, "Load a model",
         {Def("name", kName, "")},
         Library},
    };
}

}  // namespace zarn
