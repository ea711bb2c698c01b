// species_edit.cpp: `species.edit`, which opens the species editor where a
// display exists and answers the host's messages where it cannot.
#include "plugin/plugin_values.h"
#include "kelvland.h"
#ifdef KELVLAND_WINDOWS
#include "windows/species_editor.h"
#endif

namespace zarn::kelvland {

using plugin::Return;

namespace {

// The host's codes: a window function without a display, a failure inside the model.
constexpr int32_t kNoDisplay = 109, kModelFailure = 121;

}  // namespace

int32_t SpeciesEditFunction(ArgumentList* args, Value** result, Kind* kind) {
#ifdef KELVLAND_WINDOWS
    if (!Plugin().HasDisplay() || !CanShowWindows()) return kNoDisplay;
    const List* species = AsList(args->records[0].object);
    try {
        std::unique_ptr<List> made = EditSpecies(species);
        if (!made) return Return(result, kind, nullptr, Kind::Nothing);
        return Return(result, kind, std::move(made), Kind::List);
    } catch (...) {
        return kModelFailure;
    }
#else
    return kNoDisplay;
#endif
}

}  // namespace zarn::kelvland
