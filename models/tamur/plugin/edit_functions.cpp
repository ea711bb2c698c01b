// edit_functions.cpp: `species.edit` and `disturbance.edit`, which open the
// species and disturbance dialogs where a display exists and answer the
// host's message where none does.
#include "dialog_forms.h"
#include "plugin/plugin_values.h"
#include "tamur.h"
#ifdef TAMUR_WINDOWS
#include "windows/dialogs.h"
#endif

namespace zarn::tamur {

using plugin::Return;

namespace {

// The host's codes: a window function without a display, a failure inside the model.
constexpr int32_t kNoDisplay = 109, kModelFailure = 121;

#ifdef TAMUR_WINDOWS
template <class Show, class Form>
int32_t ShowDialog(Show show, const Form& form, Value** result, Kind* kind) {
    try {
        std::unique_ptr<List> made = show(form);
        if (!made) return Return(result, kind, nullptr, Kind::Nothing);
        return Return(result, kind, std::move(made), Kind::List);
    } catch (...) {
        return kModelFailure;
    }
}
#endif

}  // namespace

int32_t SpeciesEditFunction([[maybe_unused]] ArgumentList* args, [[maybe_unused]] Value** result,
                            [[maybe_unused]] Kind* kind) {
#ifdef TAMUR_WINDOWS
    if (!Plugin().HasDisplay() || !ApplicationShowsDialogs()) return kNoDisplay;
    SpeciesForm form;
    if (const List* given = AsList(args->records[0].object)) LoadSpecies(*given, form);
    return ShowDialog(ShowSpeciesDialog, form, result, kind);
#else
    return kNoDisplay;
#endif
}

int32_t DisturbanceEditFunction([[maybe_unused]] ArgumentList* args, [[maybe_unused]] Value** result,
                                [[maybe_unused]] Kind* kind) {
#ifdef TAMUR_WINDOWS
    if (!Plugin().HasDisplay() || !ApplicationShowsDialogs()) return kNoDisplay;
    DisturbanceForm form;
    // A list the dialog cannot show is refused before the dialog opens.
    if (const List* given = AsList(args->records[0].object); given && !LoadDisturbance(*given, form))
        return kModelFailure;
    return ShowDialog(ShowDisturbanceDialog, form, result, kind);
#else
    return kNoDisplay;
#endif
}

}  // namespace zarn::tamur
