// window_texts.cpp: the English captions and hints of the model windows.
#include "window_texts.h"

namespace zarn::kelvland {

namespace {

using modelwin::ComponentText;

// The common frame's components, then the window's own. A hint's long part
// (after "|") is what the status bar shows.
std::vector<ComponentText> FrameTexts(const char* caption, const char* switchCaption, const char* switchHint) {
    // Each entry gives an object name, its caption and its hint. The entry with an empty object
    // name carries the window's own caption, and only the window-switch action takes its caption
    // and hint from the caller, so each window can name the other. An entry may hold just a
    // caption or just a hint, the other left as an empty text.
    return {
        {"", caption, ""},
        {"MenuFile", "&File", ""},
        {"MenuView", "&View", ""},
        {"MenuToolBar", "Tool bar", ""},
        {"MenuSimulation", "&Simulation", ""},
        {"ToolBarMenu", "Menu", ""},
        {"ToolBarSimulacion", "Simulation", ""},
        {"AcPlay", "Play", "Run 1 year|Execute one year."},
        {"AcPlayN", "Run n years", "Run n year|Execute n year."},
        {"AcPlayNx", "Run without grid update", "Run without grid update"},
        {"AcPausa", "Pausa", "Pause|Pause courent simulation"},
        {"AcStop", "Stop", "Stop|Stop current simulation"},
        {"AcVer", "View", "Show grid update"},
        {"AcOcultar", "Hide", "Hide grid update"},
        {"AcCambiar", switchCaption, switchHint},
        {"AcConsole", "View &Zarn command interface", ""},
        {"LabelSpinEditNYears", "N years:", ""},
        {"SpinEditNYears", "", "n years for simulation"},
        {"LabelSpinEditStep", "Step:", ""},
        {"SpinEditStep", "", "Update/Save time step"},
    };
}

// Takes the frame entries by value and appends the window's own entries after them, so the common
// frame stays first; entries with the same object name are not merged, and both would remain.
std::vector<ComponentText> Joined(std::vector<ComponentText> a, std::initializer_list<ComponentText> b) {
    // Inserting an initializer list copies its entries in the order they are written.
    a.insert(a.end(), b);
    return a;
}

}  // namespace

// Built once, on the first call, as a function-local static, and every call returns that same
// object, so changes made through the reference last for the rest of the run.
modelwin::ComponentTexts& GridTexts() {
    // The first argument is a name in the same form as kSpeciesEditorSection; here the switch
    // action is captioned to show the plot.
    static modelwin::ComponentTexts texts(
        "FormSKelvDisplay",
        Joined(FrameTexts("KelvLand Grid", "Shox &Plot", "Show Plot"),
               {
                   {"MenuMovement", "&Movement", ""},
                   {"MenuProperties", "Properties", ""},
                   {"ToolBarMovement", "Movement", ""},
                   {"ToolBarEdition", "Edition", ""},
                   {"AcArribaTop", "&Top up", "Move to top"},
                   {"AcArriba", "&Up", "Move up"},
                   {"AcIzquierdaTop", "T&op left", "Move to top letf"},
                   {"AcIzquierda", "&Left", "Move to left"},
                   {"AcDerecha", "&Right", "Move to right"},
                   {"AcDerechaTop", "Top R&ight", "Move to top right"},
                   {"AcAbajo", "&Down", "Move down"},
                   {"AcAbajoTop", "&Bottom", "Move Bottom"},
                   {"AcEdit", "Edit Landscape", "Edit Landscape"},
                   {"ComboBoxVista", "", "Select View"},
                   {"LabelComboBoxSpecies", "Species:", ""},
                   {"LabelSpinEditAy", "Ages:", ""},
                   {"LabelComboBoxAbund", "Abund:", ""},
                   {"AcMarkCell", "Mark Cell", ""},
                   {"AcRemoveMark", "Remove Mark", ""},
                   {"AcSaveMatrix", "Save view as matrix...", ""},
                   {"AcSaveTxt", "Save view as txt file...", ""},
                   {"AcSaveBinary", "Save Binary...", ""},
                   {"AcCopy", "Copy", ""},
                   {"AcSavePicture", "Save picture...", ""},
                   {"AcFontTree", "Select Font Tree...", ""},
                   {"AcCellProperties", "Cell Properties", ""},
                   {"AcSpeciesProperties", "Species Properties", ""},
                   {"AcDisturbanceProperties", "Disturbance Properties", ""},
                   {"AcHideProperties", "Hide Properties", ""},
                   {"AcCohorts", "View Cohorts of Cell", ""},
                   {"LabelComboBoxDistrubance", "Distrubance:", ""},
                   {"ViewItemTop", "Top View", ""},
                   {"ViewItemStratum", "Stratum :", ""},
                   {"ViewItemFuel", "Fuel :", ""},
                   {"ViewItemTopography", "Topography", ""},
                   {"ViewItemRichness", "Richness", ""},
                   {"ViewItemDistRec", "Dist.Rec", ""},
                   {"ViewItemShared", "", "Species after the 36th share the colours of the 36th"},
                   {"EditItemRemove", "Remove", ""},
                   {"EditItemStatic", "Static", ""},
                   {"AbundLow", "Low", ""},
                   {"AbundMedium", "Medium", ""},
                   {"AbundHigh", "High", ""},
                   {"MarginsTooLarge", "margins too large", ""},
               }));
    // Returns a reference to the static, never a copy.
    return texts;
}

// Built like GridTexts under its own name. Its switch action points back to the grid, and the
// plot's own actions, buttons, axes and total row follow the frame entries.
modelwin::ComponentTexts& PlotTexts() {
    static modelwin::ComponentTexts texts(
        "FormSKelvPlot", Joined(FrameTexts("KelvLand Plot", "Show Grid", "Show Grid"),
                                {
                                    {"AcSave", "Save...", ""},
                                    {"AcViewButtons", "View Buttons", ""},
                                    {"AcCopyWmf", "Copy to WMF", ""},
                                    {"AcClearPlot", "Clear Plot", ""},
                                    {"AcViewLegend", "View Legend", ""},
                                    {"AcRestoreZoom", "Restore Zoom Plot", ""},
                                    {"ComboBoxSpecies", "", "Species"},
                                    {"BtPlant", "Plant", ""},
                                    {"BtImm", "Immamture", ""},
                                    {"BtMat", "Mature", ""},
                                    {"BtMatHigh", "Mature High", ""},
                                    {"BtSeedOnly", "Seed Only", ""},
                                    {"BtSeed", "Seed", ""},
                                    {"BtAbundance", "Abundance", ""},
                                    {"AxisYears", "Years", ""},
                                    {"AxisCells", "% Cells", ""},
                                    {"RowTotal", "Total", ""},
                                }));
    return texts;
}

}  // namespace zarn::kelvland
