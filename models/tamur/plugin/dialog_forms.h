// dialog_forms.h: what the species and disturbance dialogs hold, without
// their windows: the texts of their fields, how a description list fills
// them, the keys each field takes, the rules between fields, the checks OK
// makes and the description list built from them (by calling `species` and
// `disturbance` themselves), and the points of the dispersal preview.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/list.h"

namespace zarn::tamur {

// The texts the drop-down lists offer, as the description lists hold them.
inline constexpr std::array<const char*, 5> kFiveLevels = {"no", "low", "med", "high", "all"};
inline constexpr std::array<const char*, 4> kFourLevels = {"no", "low", "med", "high"};
inline constexpr std::array<const char*, 4> kLifeForms = {"herb", "shrub", "tree", "pinus"};
inline constexpr std::array<const char*, 3> kShadeLevels = {"low", "med", "high"};
inline constexpr std::array<const char*, 4> kLandscapeWinds = {"None", "Low", "Med", "High"};
inline constexpr std::array<const char*, 3> kTimeTypes = {"rand", "syst", "weib"};
inline constexpr std::array<const char*, 3> kSpaceTypes = {"rand", "syst", "fuel"};
inline constexpr std::array<const char*, 6> kPropagationTypes = {"fuel", "prob", "radius", "matrix", "all", "hier"};
enum TimeChoice { kTimeRand, kTimeSyst, kTimeWeib };
enum SpaceChoice { kSpaceRand, kSpaceSyst, kSpaceFuel };
enum PropagationType { kPropFuel, kPropProb, kPropRadius, kPropMatrix, kPropAll, kPropHier };

// Characters of the species name.
inline constexpr size_t kMaxNameLength = 15;
// Rows of the locations and levels tables.
inline constexpr int kMaxTableRows = 10000;
// Distances of the dispersal preview.
inline constexpr int kMaxPreviewPoints = 2000;

// --- numbers as typed ---

// A decimal text read with "." whatever the locale; false when it is no finite number.
bool ParseDecimal(std::string_view text, double& value);
// A number shown with printf's form ("%1.3f", "%1.0f", ...), "." as separator.
std::string Shown(const char* format, double value);
// The up/down step of a decimal field: +-0.1 shown "%1.2f"; a text that is no number becomes "0".
std::string StepDecimal(std::string_view text, bool up);

// The keys a text field takes (backspace and Enter always pass).
enum class KeySet { Digits, Decimal, Any };
bool KeyAccepted(KeySet keys, char typed);

// A refusal of OK: the message, the field to focus (an object name of the
// dialog), the page holding it and, for a table, the cell to select.
struct Refusal {
    bool info = false;   // information text `number` with `first` as its parameter
    int32_t number = 0;  // else plug-in error `number` with both parameters
    std::string first, second;
    std::string field;
    int page = 0;
    int row = -1, column = -1;
};

// --- the species dialog ---

struct SpeciesForm {
    std::string name;
    int recr = 0, respr = 0;  // positions in kFiveLevels
    int lform = 1;            // kLifeForms
    int shadetol = -1;        // kShadeLevels; none chosen
    std::array<int, 3> mature = {255, 0, 0}, immature = {255, 150, 150};
    std::string rgrowth = "0", rgrowthCv = "0";
    std::string fuel, fuelCv = "0";
    std::string seedlong, seedlongCv = "0";
    std::string maxage, maxageCv = "0";
    std::string matureage, matureageCv = "0";
    int sdisp = 0, mdisp = 0, ldisp = 0;  // kFourLevels
    std::string l1 = "10", l2 = "100", l3 = "0";
    bool noLimit3 = true;
    std::string kdisp = "2", kdispCv = "0";
    int fecund = 2;  // kFourLevels
    std::string wind = "0";
    int landscapeWind = 0;  // kLandscapeWinds, the preview only
};
enum SpeciesPage { kGeneralPage, kDispersalPage };

// A text field of the species dialog: its object name, the word that names
// it in messages, its page, the keys it takes, whether OK refuses it empty
// and its text. Every field but the name must hold a number.
struct SpeciesField {
    const char* control;
    const char* word;
    SpeciesPage page;
    KeySet keys;
    bool required;
    std::string SpeciesForm::*text;
};
// Every text field, in the order OK checks them.
const std::vector<SpeciesField>& SpeciesFields();

// Fills the fields from a species list; a missing or unreadable field keeps its content.
void LoadSpecies(const List& species, SpeciesForm& form);
// The first reason OK must keep the dialog open, or none (false).
bool CheckSpecies(const SpeciesForm& form, Refusal& refusal);
// The species list of a checked form, made by `species` itself with the
// third limit kept: 0, or the message `species` answered (its parameters set).
int32_t BuildSpecies(const SpeciesForm& form, std::unique_ptr<List>& species);

// The limit field just edited (1, 2 or 3) pulls the others into order; 0 changes nothing.
void KeepLimitsInOrder(int changed, std::string& l1, std::string& l2, std::string& l3);

// The dispersal preview: seed-arrival probability by distance for kdisp -
// and + its spread, and with the landscape's wind (empty without wind).
struct DispersalPreview {
    std::vector<double> distance, low, high, wind;
};
DispersalPreview PreviewDispersal(const SpeciesForm& form);

// --- the disturbance dialog ---

struct DisturbanceForm {
    int ttype = kTimeRand;
    std::string time1, time2 = "0", first = "1";
    int stype = kSpaceRand;
    std::string points = "1", pointsCv = "0";
    std::vector<std::array<std::string, 2>> locations = std::vector<std::array<std::string, 2>>(1);
    bool around = true;
    int ptype = kPropFuel;
    std::string value, levelCount = "1";
    std::vector<std::array<std::string, 3>> levels = std::vector<std::array<std::string, 3>>(1);
    std::string maps;  // "matrix": the names of the map variables, separated by blanks or commas
};

// What the three type lists show: the information texts of the labels that
// change (0: no text) and the fields that are visible.
struct DisturbanceLayout {
    int time1Label = 10;
    const char* time2Label = "";
    bool time2 = false, locations = false, pointsCv = true, around = true;
    int valueLabel = 0;  // the value field is shown when it has a label
    bool levels = false, maps = false;
};
DisturbanceLayout LayoutOf(const DisturbanceForm& form);

// A text field of the disturbance dialog, as SpeciesField.
struct DisturbanceField {
    const char* control;
    const char* word;
    std::string DisturbanceForm::*text;
};
const std::vector<DisturbanceField>& DisturbanceFields();
// The keys a field takes under the current types.
KeySet DisturbanceKeys(const DisturbanceForm& form, std::string DisturbanceForm::*text);
// The keys of a cell of the locations (false) or levels (true) table.
KeySet TableKeys(bool levels, int column);
// Whether a field is shown under the current types.
bool DisturbanceFieldShown(const DisturbanceForm& form, std::string DisturbanceForm::*text);

// The rows a count field asks for: its whole number, or 1 (and the field
// reset to "1") when that is no whole number above 0; at most kMaxTableRows.
int RowsOfCount(std::string& count);
// The locations table follows the number of points (space type "syst"), the
// levels table the level count (propagation type "hier").
void FitLocations(DisturbanceForm& form);
void FitLevels(DisturbanceForm& form);

// Fills the fields from a disturbance list: false when a required field is
// missing or a table is larger than the dialog holds.
bool LoadDisturbance(const List& disturbance, DisturbanceForm& form);
// As CheckSpecies; the tables are fitted to their counts first.
bool CheckDisturbance(DisturbanceForm& form, Refusal& refusal);
int32_t BuildDisturbance(const DisturbanceForm& form, std::unique_ptr<List>& disturbance);

}  // namespace zarn::tamur
