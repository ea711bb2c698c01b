// species_editor_texts.h: the captions and hints of the species editor's
// components, by object name, as the catalogue section `FormSKEspecies` holds
// them. They live apart from the dialog so that the current language's texts
// can be kept and written out where no display exists.
#pragma once

#include "common/component_texts.h"

namespace zarn::kelvland {

inline constexpr const char* kSpeciesEditorSection = "FormSKEspecies";

// The texts of the current language, the English ones until a language loads.
modelwin::ComponentTexts& EditorTexts();

}  // namespace zarn::kelvland
