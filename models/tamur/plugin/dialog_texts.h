// dialog_texts.h: the captions and hints of the species and disturbance
// dialogs' components, by object name, as the catalogue sections
// `FormTamurEspecies` and `FormTamurDisturbance` hold them. They live apart
// from the dialogs so that the current language's texts are kept, and written
// out, where no display exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/catalogue.h"

namespace zarn::tamur {

struct ComponentText {
    std::string name, caption, hint;
};

// The texts of one dialog in the current language, English until a language loads.
class DialogTexts {
public:
    DialogTexts(const char* section, std::vector<ComponentText> english);
    // Takes the section's texts from a catalogue; a missing key keeps English.
    void Load(const Catalogue& catalogue);
    // Writes the "<name>Caption" and "<name>Hint" keys of every component.
    void Save(Catalogue& catalogue) const;
    const std::string& Caption(std::string_view name) const;
    const std::string& Hint(std::string_view name) const;
    const std::vector<ComponentText>& components() const { return texts_; }

private:
    const ComponentText* Find(std::string_view name) const;
    const char* section_;
    std::vector<ComponentText> english_, texts_;
};

DialogTexts& SpeciesDialogTexts();
DialogTexts& DisturbanceDialogTexts();

}  // namespace zarn::tamur
