// plugin_handlers.cpp: the model plug-in function (library).
#include "library/builtins.h"
#include "plugin/host_loader.h"

namespace zarn {

namespace {

// library(name) loads a model, library() releases the loaded one; the report
// lines are the result.
int Library(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, uint8_t& resultKind) {
    auto report = std::make_unique<TLines>();
    const std::string name = slots.empty() ? std::string() : slots[0].text;
    const int code = LoadModelLibrary(ctx, name, report->lines);
    if (!name.empty()) resultKind = KLines;
    result = std::move(report);
    return code;
}

}  // namespace

void AddLibraryHandlers(HandlerMap& handlers) { handlers["library"] = Library; }

}  // namespace zarn
