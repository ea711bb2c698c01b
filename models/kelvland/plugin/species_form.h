// species_form.h: what the species editor holds, without its windows: the
// values of its controls, how a species or response object fills them, how
// they become the objects `species` and `species.disturbance` make (by calling
// those very functions), the command texts of its "Copy" buttons, the rules
// between its fields and the points of its dispersal chart.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/list.h"

namespace zarn::kelvland {

// Level names of the kill, resprout and propagule cells (0..4).
inline constexpr std::array<const char*, 5> kLevelNames = {"None", "Low", "Medium", "High", "All"};
// Dispersal level texts (0..3), as `sdisp`, `mdisp` and `ldisp` hold them.
inline constexpr std::array<const char*, 4> kDispersalLevels = {"no", "low", "med", "high"};
// The disturbance column's text for the generic response.
inline constexpr const char* kAnyDisturbance = "---ANY---";
// The model keeps maturation ages and lifespans in 16 bits.
inline constexpr int kMaxAge = 65535;
// Characters of the species name box.
inline constexpr size_t kMaxNameShown = 15;
// Number of age ranges of a response.
inline constexpr int kMinRanges = 1, kMaxRanges = 50;

// One row of the response list: the disturbance ("" for the generic
// response) and the name of the response variable.
struct ResponseRow {
    std::string disturbance, response;
};

// The controls of the dialog, decimal boxes as typed.
struct SpeciesForm {
    std::string name;
    int maxab = 3;
    int matureAge = 50, ageMax = 100;
    std::string matureAgeCv = "0", ageMaxCv = "0";
    int size = 1;
    int strImm = 1, strMat = 2;
    int active = 0, dormant = 0;
    std::string activeCv = "0", dormantCv = "0";
    bool innateDormancy = true;
    std::array<int, 3> germ = {2, 2, 2};
    // Rows germinants, immatures, matures; columns low, medium, high resources.
    std::array<std::array<bool, 3>, 3> survival = {{{true, true, true}, {true, true, true}, {true, true, true}}};
    std::array<int, 3> color = {255, 0, 0};
    int sdisp = 0, mdisp = 0, ldisp = 0;
    int l1 = 10, l2 = 100, l3 = 105;
    bool useL3 = true;
    std::string wind = "0", kdisp = "2", kdispCv = "0";
    int landscapeWind = 0;
    std::string rgrowth = "0", rgrowthCv = "0";
    int fecund = 5, fecundFire = 0;
    std::string fecundCv = "0", fecundFireCv = "0";
    bool masting = false, synchronous = true;
    int mast = 0, mastInterval = 0, mastInitial = 0;
    std::string mastCv = "0", mastIntervalCv = "0";
    std::string fuel = "50", canopy = "100";
    std::vector<ResponseRow> responses;
};

// A decimal text read with "." whatever the locale; false when it is no finite number.
bool ParseDecimal(std::string_view text, double& value);
// The "%1.3f" and "%1.2f" forms the dialog shows decimals in.
std::string Decimal3(double value);
std::string Decimal2(double value);
// A decimal box stepped by the arrow keys: +-0.1 shown "%1.2f"; down leaves 0
// at "0"; an unreadable text becomes "0".
std::string StepDecimal(std::string_view text, bool up);

// Fills the form from a species object. Returns the fields that were missing,
// unreadable or outside the dialog's ranges; the others are read.
std::vector<std::string> LoadSpecies(const List& species, SpeciesForm& form);

// A decimal box of the form that must hold a number: its object name, the
// word that names it in messages, its page and the form text it edits.
struct DecimalField {
    const char* control;
    const char* word;
    int page;
    std::string SpeciesForm::*text;
};
// Every decimal box read when the species is built.
const std::vector<DecimalField>& DecimalFields();

// The species object of the form, made by `species` itself. 0, or the
// plug-in message `species` answered (its parameters are set).
int32_t BuildSpecies(const SpeciesForm& form, std::unique_ptr<List>& species);
// The command that makes the same species at the console.
std::string SpeciesCopyText(const SpeciesForm& form);

// One age range of a response: the upper age limit (empty for the last
// range), kill and resprout levels (-1 unchosen), resprout age.
struct ResponseRange {
    std::string limit;
    int kill = -1, resprout = -1;
    std::string respAge;
};

struct ResponseForm {
    std::string name;
    bool generic = false;
    std::string disturbance;
    int seedBroken = -1, propKill = -1;
    std::vector<ResponseRange> ranges = std::vector<ResponseRange>(3);
};

// Reads a response object; false when a field is missing or unreadable.
bool LoadResponse(const List& response, ResponseForm& form);
// What is missing before a response can be saved: the word for message 125
// ("Response", "Disturbance", "Seed Broken", "Prop Kill"), "ranges" for
// message 129, or empty when it is complete.
std::string MissingInResponse(const ResponseForm& form);
// The response object of a complete form, made by `species.disturbance`
// itself: 0, or its message (parameters set).
int32_t BuildResponse(const ResponseForm& form, std::unique_ptr<List>& response);
std::string ResponseCopyText(const ResponseForm& form);

// A level chosen in the kill or resprout cell of a row: the other cell of the
// pair and the unaffected level follow (the three always add up to 4).
void ChooseLevel(int chosen, int& other, int& unaffected);

// A name the language accepts for a variable: 1..25 characters, a letter or
// "_" first, then letters, digits or "_", not a logical constant or keyword.
bool IsVariableName(std::string_view name);

// The limit box just left (1, 2 or 3) pulls the other limits into order.
void KeepLimitsInOrder(int changed, int& l1, int& l2, int& l3);

// The dispersal chart: survival probability of a seed by distance.
struct DispersalCurves {
    std::vector<double> x, low, high, wind;  // wind is empty when the species feels no wind
};
// At most kMaxChartPoints distances (plus the two limits), whatever L3 is.
inline constexpr int kMaxChartPoints = 2000;
DispersalCurves DispersalChart(const SpeciesForm& form);

}  // namespace zarn::kelvland
