// species_editor_texts.h: the captions and hints of the species editor's
// components, by object name, as the catalogue section `FormSKEspecies` holds
// them. They live apart from the dialog so that the current language's texts
// can be kept and written out where no display exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/catalogue.h"

namespace zarn::kelvland {

inline constexpr const char* kSpeciesEditorSection = "FormSKEspecies";

struct ComponentText {
    std::string name, caption, hint;
};

// The texts of the current language, the English ones until a language loads.
class SpeciesEditorTexts {
public:
    SpeciesEditorTexts();
    // Takes the section's texts from a catalogue; a missing key keeps English.
    void Load(const Catalogue& catalogue);
    // Writes the "<name>Caption" and "<name>Hint" keys of every component.
    void Save(Catalogue& catalogue) const;
    const std::string& Caption(std::string_view name) const;
    const std::string& Hint(std::string_view name) const;
    const std::vector<ComponentText>& components() const { return texts_; }

private:
    const ComponentText* Find(std::string_view name) const;
    std::vector<ComponentText> texts_;
};

SpeciesEditorTexts& EditorTexts();

}  // namespace zarn::kelvland
