// library_function.cpp: the `library` function, which loads and releases model plug-ins.
#include "library/builtins.h"
#include "library/plugin_host.h"

namespace zarn {

namespace {

// library(name) loads a model, library() releases the loaded one; the report
// lines are the result.
int Library(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& resultKind) {
    auto report = std::make_unique<TLines>();
    const std::string name = slots.empty() ? std::string() : slots[0].text;
    const int code = LoadModelLibrary(ctx, name, report->lines);
    if (!name.empty()) resultKind = Kind::Lines;
    result = std::move(report);
    return code;
}

}  // namespace

BuiltinTable LibraryFunctions() {
    return {
        {"library", Kind::Name, "Load a model",
         {Def("name", kName, "")},
         Legacy(Library)},
    };
}

}  // namespace zarn
