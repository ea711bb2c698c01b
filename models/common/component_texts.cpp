// component_texts.cpp: captions and hints by component name.
#include "component_texts.h"

namespace zarn::modelwin {

// texts_ starts as a copy of the English table, so lookups work before any Load.
ComponentTexts::ComponentTexts(std::string section, std::vector<ComponentText> english)
    : section_(std::move(section)), english_(std::move(english)), texts_(english_) {}

void ComponentTexts::Load(const Catalogue& catalogue) {
    // Resetting first means a language loaded after another never keeps the earlier one's texts. A
    // catalogue without the section leaves plain English.
    texts_ = english_;
    if (!catalogue.HasSection(section_)) return;
    for (ComponentText& t : texts_) {
        // Each key is the component name plus "Caption" or "Hint", and the current text is passed
        // as the fallback.
        t.caption = catalogue.GetString(section_, t.name + "Caption", t.caption);
        t.hint = catalogue.GetString(section_, t.name + "Hint", t.hint);
    }
}

void ComponentTexts::Save(Catalogue& catalogue) const {
    for (const ComponentText& t : texts_) {
        catalogue.SetString(section_, t.name + "Caption", t.caption);
        catalogue.SetString(section_, t.name + "Hint", t.hint);
    }
}

const ComponentText* ComponentTexts::Find(std::string_view name) const {
    // The search is linear, and with duplicate names the first entry wins.
    for (const ComponentText& t : texts_)
        if (t.name == name) return &t;
    return nullptr;
}

const std::string& ComponentTexts::Caption(std::string_view name) const {
    // The static empty string lets an unknown name return a reference that stays valid.
    static const std::string none;
    const ComponentText* t = Find(name);
    return t ? t->caption : none;
}

const std::string& ComponentTexts::Hint(std::string_view name) const {
    static const std::string none;
    const ComponentText* t = Find(name);
    return t ? t->hint : none;
}

// With no "|", find gives npos and substr(0, npos) keeps the whole hint.
std::string ShortHint(std::string_view hint) { return std::string(hint.substr(0, hint.find('|'))); }

std::string LongHint(std::string_view hint) {
    const size_t bar = hint.find('|');
    // For example, "a|b long" gives "b long" here and "a" from ShortHint. Without a bar, both give
    // the whole hint.
    return std::string(bar == std::string_view::npos ? hint : hint.substr(bar + 1));
}

}  // namespace zarn::modelwin
