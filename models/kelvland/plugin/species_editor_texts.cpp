// species_editor_texts.cpp: the English captions and hints of the species
// editor and the copy of them in the current language.
#include "species_editor_texts.h"

namespace zarn::kelvland {

namespace {

// Components in the order the dialog shows them. A label that captions a
// control is named "Label" followed by the control's name.
const modelwin::ComponentText kEnglish[] = {
    {"TabGeneral", "General Properties", ""},
    {"LabelEditname", "&Name:", ""},
    {"LabelComboBoxAbundance", "Max. Abundance:", ""},
    {"LabelSpinEditMatureAge", "Maturation time:", ""},
    {"LabelEditMatureAgeCV", "CV:", ""},
    {"LabelSpinEditAgeMax", "Lifespan:", ""},
    {"LabelEditAgeMaxCV", "CV:", ""},
    {"LabelComboBoxSize", "Size of immatures:", ""},
    {"LabelColorPickerMature", "Color:", ""},
    {"ColorPickerMature", "", "Colour of the species in the model's windows"},
    {"GroupStratum", "Stratum", ""},
    {"LabelSpinEditStrImm", "Immatures:", ""},
    {"LabelSpinEditStrMat", "Matures:", ""},
    {"GroupPropagules", "Lifespan of Propagules:", ""},
    {"LabelSpinEditActive", "Active:", ""},
    {"LabelEditActiveCV", "CV:", ""},
    {"CheckBoxImmDormancy", "Innate Dormancy", ""},
    {"LabelSpinEditDorm", "Dormancy:", ""},
    {"LabelEditDormancyCv", "CV:", ""},
    {"GroupResources", "Response to Resources", ""},
    {"LabelResourceLow", "Low", ""},
    {"LabelResourceMedium", "Medium", ""},
    {"LabelResourceHigh", "High", ""},
    {"LabelGermination", "Germination rate:", ""},
    {"LabelSurvivalGerminants", "Survival of Germinants:", ""},
    {"LabelSurvivalImmatures", "Immatures:", ""},
    {"LabelSurvivalMatures", "Matures:", ""},
    {"TabDispersal", "Dispersal", ""},
    {"LabelComboBoxShort", "&Short:", ""},
    {"LabelComboBoxMed", "&Medium:", ""},
    {"LabelComboBoxLong", "L&ong:", ""},
    {"LabelSpinEditL1", "Limit 1 (m):", ""},
    {"LabelSpinEditL2", "Limit 2 (m):", ""},
    {"CheckBoxL3", "Limit 3  (m):", ""},
    {"LabelEditWind", "Wind (%):", ""},
    {"LabelEditKdisp", "KDisp:", ""},
    {"LabelEditCVKdisp", "CV:", ""},
    {"LabelComboBoxWindIntensity", "Landscape wind:", ""},
    {"LabelEditRGrowth", "R.Growth (m/year):", ""},
    {"LabelEditRGrowthCV", "CV:", ""},
    {"ChartDispersal", "", "Survival of a seed by distance; drag to zoom, double click to restore"},
    {"TabResponses", "Disturbance responses", ""},
    {"LabelEditFuel", "Fuel:", ""},
    {"LabelEditCanopy", "Canopy:", ""},
    {"GroupResponse", "Species.disturbance", ""},
    {"LabelEdNameResp", "Name Response:", ""},
    {"RgDistub", "Disturb", ""},
    {"RbGeneric", "Generic", ""},
    {"RbSpecific", "Specific:", ""},
    {"LabelSeNRangos", "Number of ranges:", ""},
    {"LabelCbSeedBroken", "Seed Broken:", ""},
    {"LabelCbPropKill", "Prop Kill:", ""},
    {"BtSaveResp", "<--", "Keep the response in the list"},
    {"BtNewResp", "New", "Start a new response"},
    {"BtOpenResp", "Open", "Load a response from a variable"},
    {"BtDelResp", "Del", "Remove the selected response from the list"},
    {"BtCopyResp", "Copy", "Copy the response as a command"},
    {"TabFecund", "Fecund", ""},
    {"LabelSpinEditFecund", "Fecundity:", ""},
    {"LabelEditFecundCv", "CV:", ""},
    {"LabelSpinEditFecundFire", "Fecundity Fire:", ""},
    {"LabelEditFecundFireCv", "CV:", ""},
    {"ChFecundMasting", "Fecund Masting", ""},
    {"LabelSEFecundMast", "Fecundity Masting:", ""},
    {"LabelEditFecundMastCv", "CV:", ""},
    {"LabelSEFecundMastInterval", "Interval:", ""},
    {"LabelEditFecundMastIntervalCv", "CV:", ""},
    {"LabelSEFecundMastIni", "Initial:", ""},
    {"ChSynchronic", "Synchronic", ""},
    {"BtCopy", "Copy", "Copy the species as a command"},
    {"BtOk", "OK", ""},
    {"BtCancel", "Cancel", ""},
};

}  // namespace

// Holds the species editor's captions and hints as one object shared by every caller. Each entry
// of the table pairs a component name with its English caption and hint, and an empty string gives
// that entry no text for that part. The object is built on the first call, under the section name
// kSpeciesEditorSection and from the whole table, first entry to last. Later calls return that
// same object, so anything changed through the returned reference is seen by each later caller.
// C++ runs that first construction only once, even when the first calls race.
modelwin::ComponentTexts& EditorTexts() {
    static modelwin::ComponentTexts texts(kSpeciesEditorSection, {std::begin(kEnglish), std::end(kEnglish)});
    return texts;
}

}  // namespace zarn::kelvland
