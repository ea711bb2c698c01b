// component_texts.h: the captions and hints of a window's components, by
// object name, as a catalogue section holds them ("<name>Caption" and
// "<name>Hint"). The English table is built in; a loaded language replaces
// what its section holds, and the current texts can be written out (the
// `langmodel.get` file) where no display exists. A hint may carry a long
// part after "|", which the status bar shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/catalogue.h"

namespace zarn::modelwin {

struct ComponentText {
    std::string name, caption, hint;
};

class ComponentTexts {
public:
    ComponentTexts(std::string section, std::vector<ComponentText> english);
    const std::string& section() const { return section_; }
    // Back to English, then the section's texts; a missing key keeps English.
    void Load(const Catalogue& catalogue);
    // Writes every component's two keys.
    void Save(Catalogue& catalogue) const;
    // Empty for an unknown name.
    const std::string& Caption(std::string_view name) const;
    const std::string& Hint(std::string_view name) const;
    const std::vector<ComponentText>& components() const { return texts_; }

private:
    const ComponentText* Find(std::string_view name) const;
    std::string section_;
    std::vector<ComponentText> english_, texts_;
};

// The short hint (before "|") and the status-bar text (after it, or the whole hint).
std::string ShortHint(std::string_view hint);
std::string LongHint(std::string_view hint);

}  // namespace zarn::modelwin
