// dialog_texts.cpp: the English captions and hints of the species and
// disturbance dialogs and the copy of them in the current language.
#include "dialog_texts.h"

namespace zarn::tamur {

// texts_ is copied from english_ after the move; this works because english_ is declared before
// texts_, so it is already filled when texts_ is built.
DialogTexts::DialogTexts(const char* section, std::vector<ComponentText> english)
    : section_(section), english_(std::move(english)), texts_(english_) {}

void DialogTexts::Load(const Catalogue& catalogue) {
    // Resetting to English first means that a key the new catalogue lacks falls back to English
    // and not to the text of an earlier language.
    texts_ = english_;
    // When the catalogue has no section for this dialog, every component stays in English.
    if (!catalogue.HasSection(section_)) return;
    for (ComponentText& t : texts_) {
        // The key joins the component name and a suffix, so "LabelEditName" is read from
        // "LabelEditNameCaption". The default passed in is the English text that was just
        // restored.
        t.caption = catalogue.GetString(section_, t.name + "Caption", t.caption);
        t.hint = catalogue.GetString(section_, t.name + "Hint", t.hint);
    }
}

// Writes the current language's texts, not the English ones. Empty captions and hints are written
// as well, so each component gets both keys.
void DialogTexts::Save(Catalogue& catalogue) const {
    for (const ComponentText& t : texts_) {
        catalogue.SetString(section_, t.name + "Caption", t.caption);
        catalogue.SetString(section_, t.name + "Hint", t.hint);
    }
}

// A linear search that returns the first component with this name, or nullptr when no component
// has it.
const ComponentText* DialogTexts::Find(std::string_view name) const {
    for (const ComponentText& t : texts_)
        if (t.name == name) return &t;
    return nullptr;
}

const std::string& DialogTexts::Caption(std::string_view name) const {
    // A function-local static empty string lets an unknown name still return a reference that
    // stays valid after the call.
    static const std::string none;
    const ComponentText* t = Find(name);
    return t ? t->caption : none;
}

const std::string& DialogTexts::Hint(std::string_view name) const {
    // Same fallback as Caption: an unknown name returns an empty hint.
    static const std::string none;
    const ComponentText* t = Find(name);
    return t ? t->hint : none;
}

// Components in the order the dialogs show them. A label that captions a
// field is named "Label" followed by the field's name.
DialogTexts& SpeciesDialogTexts() {
    // A function-local static, built on the first call and shared by every caller afterwards, so a
    // Load keeps its language for later callers. The section name is also the first component, so
    // the window's own caption is looked up under "FormTamurEspeciesCaption".
    static DialogTexts texts("FormTamurEspecies",
                             {
                                 {"FormTamurEspecies", "Species", ""},
                                 {"TabGeneral", "General Properties", ""},
                                 {"LabelEditName", "&Name:", ""},
                                 {"LabelComboBoxRecr", "Re&crutier:", ""},
                                 {"LabelComboBoxRespr", "R&esprouting:", ""},
                                 {"LabelComboBoxLForm", "&Life Form:", ""},
                                 {"LabelComboBoxShadeTol", "S&hade Tol:", ""},
                                 {"LabelColorMature", "&Color Mat.:", ""},
                                 {"ColorMature", "", "Colour of the mature plants"},
                                 {"LabelColorImmature", "Color &Imm.:", ""},
                                 {"ColorImmature", "", "Colour of the immature plants"},
                                 {"ColorMore", "More...", ""},
                                 {"LabelEditRGrowth", "R.Growth (m/year):", ""},
                                 {"LabelEditRGrowthCv", "CV:", ""},
                                 {"LabelEditFuel", "&Fuel (0-9):", ""},
                                 {"LabelEditFuelCv", "CV:", ""},
                                 {"LabelEditSeedLong", "See&dlong (years):", ""},
                                 {"LabelEditSeedLongCv", "CV:", ""},
                                 {"LabelEditMaxAge", "Ma&xAge (years):", ""},
                                 {"LabelEditMaxAgeCv", "CV:", ""},
                                 {"LabelEditMatureAge", "M&atureAge (years):", ""},
                                 {"LabelEditMatureAgeCv", "CV:", ""},
                                 {"TabDispersal", "Dispersal", ""},
                                 {"LabelComboBoxShort", "&Short:", ""},
                                 {"LabelComboBoxMed", "&Medium:", ""},
                                 {"LabelComboBoxLong", "L&ong:", ""},
                                 {"LabelEditL1", "Limit 1 (m):", ""},
                                 {"LabelEditL2", "Limit 2 (m):", ""},
                                 {"GroupL3", "Limit 3 (m)", ""},
                                 {"CheckBoxNoL3", "No Limit 3", ""},
                                 {"LabelEditKdisp", "KDisp:", ""},
                                 {"LabelEditKdispCv", "CV:", ""},
                                 {"LabelComboBoxFecund", "Fecundity:", ""},
                                 {"LabelEditWind", "Wind (%):", ""},
                                 {"LabelComboBoxWindIntensity", "Landscape wind:", ""},
                                 {"DispersalCurve", "",
                                  "Probability that a seed arrives by distance; drag to zoom, double click to restore"},
                                 {"BtOk", "OK", ""},
                                 {"BtCancel", "Cancel", ""},
                             });
    // Returns the shared instance by reference, so callers can Load into it and Save from it.
    return texts;
}

DialogTexts& DisturbanceDialogTexts() {
    // Built the same way as the species texts. Its grid columns carry their hints in English from
    // the start, while most fields have an empty hint.
    static DialogTexts texts("FormTamurDisturbance",
                             {
                                 {"FormTamurDisturbance", "Disturbance", ""},
                                 {"GroupTime", "Time", ""},
                                 {"LabelComboBoxTType", "Type:", ""},
                                 {"LabelEditFirst", "&First:", ""},
                                 {"GroupSpace", "Space", ""},
                                 {"LabelComboBoxSType", "Type:", ""},
                                 {"LabelEditPoints", "Number of inicial points:", ""},
                                 {"LabelEditPointsCv", "CV:", ""},
                                 {"GridLocations", "", "Starting points of the disturbance, one per row"},
                                 {"ColumnX", "X", ""},
                                 {"ColumnY", "Y", ""},
                                 {"CheckBoxAround", "Around", ""},
                                 {"GroupPropagation", "Propagation", ""},
                                 {"LabelComboBoxPType", "Type:", ""},
                                 {"GridLevels", "", ""},
                                 {"ColumnXl", "xl", "Divisions x"},
                                 {"ColumnYl", "yl", "Divisions y"},
                                 {"ColumnPl", "pl", "Probabilily"},
                                 {"LabelEditMaps", "Maps:", ""},
                                 {"EditMaps", "", "Names of the variables holding the maps of the years, one map a year in turn"},
                                 {"BtOk", "OK", ""},
                                 {"BtCancel", "Cancel", ""},
                             });
    // Returns the single shared instance for the disturbance dialog.
    return texts;
}

}  // namespace zarn::tamur
