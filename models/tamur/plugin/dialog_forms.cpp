// dialog_forms.cpp: the species and disturbance dialogs' fields without their
// windows: filling them from description lists, their keys and rules, the
// checks of OK and the lists built through `species` and `disturbance`.
#include "dialog_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/species.h"
#include "plugin/plugin_services.h"
#include "plugin/plugin_values.h"
#include "tamur.h"

namespace zarn::tamur {

using namespace zarn::plugin;

namespace {

// Information texts and plug-in errors of the dialogs.
constexpr int32_t kDisturbanceEmpty = 1, kSpeciesEmpty = 20;
// The second text of a refusal for a field that does not parse as a number.
constexpr const char* kNumberWanted = "a number, with \".\" for decimals";
constexpr const char* kProbabilityRange = "(0<= prob <=1)";

// Only spaces and tabs are trimmed; other whitespace stays.
std::string Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// A text that does not parse gives 0, so later range checks treat it as 0.
double NumberOf(std::string_view text) {
    double x = 0;
    ParseDecimal(text, x);
    return x;
}

// --- reading description lists ---

const MatrixBase* FieldOf(const List& list, std::string_view name) {
    // Only a positive index counts as found; anything else gives null.
    const int32_t at = list.FindField(name);
    return at > 0 ? list.GetField(at) : nullptr;
}

// The numbers of a numeric field in element order; empty when absent or text.
std::vector<double> NumbersOf(const List& list, std::string_view name) {
    const Matrix* m = AsMatrix(FieldOf(list, name));
    if (!m) return {};
    return std::vector<double>(m->data(), m->data() + m->count());
}

// Element i shown in `format`, when the field has it.
void ShowElement(const List& list, std::string_view name, size_t i, const char* format, std::string& out) {
    const std::vector<double> v = NumbersOf(list, name);
    // A missing element leaves out unchanged, so the form keeps what it had.
    if (i < v.size()) out = Shown(format, v[i]);
}

// A value and its CV: "%1.0f" or "%1.3f" for the value, "%1.3f" for the CV.
void ShowPair(const List& list, std::string_view name, const char* format, std::string& value, std::string& cv) {
    ShowElement(list, name, 0, format, value);
    ShowElement(list, name, 1, "%1.3f", cv);
}

// The entry of a drop-down list equal to the field's text.
template <size_t N>
void ChooseEntry(const List& list, std::string_view name, const std::array<const char*, N>& entries, int& chosen) {
    const StringMatrix* s = AsMatrixString(FieldOf(list, name));
    // Only the first cell is compared, exactly; no match leaves chosen as it was.
    if (!s || s->count() < 1) return;
    for (size_t i = 0; i < N; ++i)
        if (s->at(1, 1).view() == entries[i]) chosen = int(i);
}

// --- calling the construction functions ---

Refusal Refuse(bool info, int32_t number, std::string first, std::string second, std::string field, int page = 0) {
    Refusal r;
    r.info = info;
    r.number = number;
    r.first = std::move(first);
    r.second = std::move(second);
    r.field = std::move(field);
    r.page = page;
    return r;
}

// The names of the map variables: the words of the text, split at blanks and commas.
std::vector<std::string> MapNames(std::string_view text) {
    std::vector<std::string> names;
    std::string word;
    // Appending a blank flushes the last word. Blanks, tabs and commas all separate, and empty
    // words are dropped, so "a,, b" gives a and b.
    for (char c : std::string(text) + ' ') {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!word.empty()) names.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return names;
}

// Every cell of a table holds a number (`probability` columns within 0..1).
template <size_t N>
bool CheckTable(const std::vector<std::array<std::string, N>>& rows, const char* control, const char* word,
                int probabilityColumn, Refusal& refusal) {
    // Returns at the first bad cell in row order, filling refusal with its row and column, both
    // from 0. An empty cell gives an information refusal; a non-number or an out-of-range
    // probability gives kNotAllowed. A column of -1 checks no probability.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < N; ++c) {
            const std::string& cell = rows[r][c];
            double x = 0;
            if (Trimmed(cell).empty())
                refusal = Refuse(true, kDisturbanceEmpty, word, {}, control);
            else if (!ParseDecimal(cell, x))
                refusal = Refuse(false, kNotAllowed, word, kNumberWanted, control);
            else if (int(c) == probabilityColumn && !(x >= 0 && x <= 1))
                refusal = Refuse(false, kNotAllowed, "prob", kProbabilityRange, control);
            else
                continue;
            // Reached only when one of the branches above has set refusal.
            refusal.row = int(r);
            refusal.column = int(c);
            return true;
        }
    return false;
}

}  // namespace

// --- numbers as typed ---

bool ParseDecimal(std::string_view text, double& value) {
    // Spaces and tabs at both ends are removed before the typed-decimal parse.
    return ParseTypedDecimal(Trimmed(text), value);
}

std::string Shown(const char* format, double value) {
    char text[400];
    // snprintf cuts anything longer than the 400 characters given.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Steps a typed decimal by 0.1 and shows it with two decimals; an unparsable text becomes "0".
// Example: "2" up gives "2.10".
std::string StepDecimal(std::string_view text, bool up) {
    double x = 0;
    if (!ParseDecimal(text, x)) return "0";
    return Shown("%1.2f", x + (up ? 0.1 : -0.1));
}

bool KeyAccepted(KeySet keys, char typed) {
    // Backspace and Enter pass in every set, and Any passes every key. Digits passes only 0-9, and
    // Decimal also passes ".".
    if (typed == '\b' || typed == '\r' || typed == '\n' || keys == KeySet::Any) return true;
    if (typed >= '0' && typed <= '9') return true;
    return keys == KeySet::Decimal && typed == '.';
}

// --- the species dialog ---

const std::vector<SpeciesField>& SpeciesFields() {
    using F = SpeciesForm;
    // This order is the order of CheckSpecies' empty-field and number checks. The flag marks a
    // field that must not be empty, which the three limits are not.
    static const std::vector<SpeciesField> fields = {
        {"EditName", "Name", kGeneralPage, KeySet::Any, true, &F::name},
        {"EditRGrowth", "RGrowth", kGeneralPage, KeySet::Decimal, true, &F::rgrowth},
        {"EditRGrowthCv", "Cv RGrowth", kGeneralPage, KeySet::Decimal, true, &F::rgrowthCv},
        {"EditFuel", "fuel", kGeneralPage, KeySet::Digits, true, &F::fuel},
        {"EditFuelCv", "CV fuel", kGeneralPage, KeySet::Decimal, true, &F::fuelCv},
        {"EditSeedLong", "SeedLong", kGeneralPage, KeySet::Digits, true, &F::seedlong},
        {"EditSeedLongCv", "Cv SeedLong", kGeneralPage, KeySet::Decimal, true, &F::seedlongCv},
        {"EditMaxAge", "MaxAge", kGeneralPage, KeySet::Digits, true, &F::maxage},
        {"EditMaxAgeCv", "CV MaxAge", kGeneralPage, KeySet::Decimal, true, &F::maxageCv},
        {"EditMatureAge", "MatureAge", kGeneralPage, KeySet::Digits, true, &F::matureage},
        {"EditMatureAgeCv", "CV", kGeneralPage, KeySet::Decimal, true, &F::matureageCv},
        {"EditKdisp", "Kdisp", kDispersalPage, KeySet::Decimal, true, &F::kdisp},
        {"EditKdispCv", "CV", kDispersalPage, KeySet::Any, true, &F::kdispCv},
        {"EditWind", "Wind", kDispersalPage, KeySet::Decimal, true, &F::wind},
        {"EditL1", "Limit 1", kDispersalPage, KeySet::Digits, false, &F::l1},
        {"EditL2", "Limit 2", kDispersalPage, KeySet::Digits, false, &F::l2},
        {"EditL3", "Limit 3", kDispersalPage, KeySet::Digits, false, &F::l3},
    };
    return fields;
}

void LoadSpecies(const List& list, SpeciesForm& f) {
    // The name comes from the first cell of a text field; a missing name leaves the form's.
    if (const StringMatrix* name = AsMatrixString(FieldOf(list, "name")); name && name->count() >= 1)
        f.name = name->at(1, 1).str();
    ChooseEntry(list, "recr", kFiveLevels, f.recr);
    ChooseEntry(list, "respr", kFiveLevels, f.respr);
    ChooseEntry(list, "lform", kLifeForms, f.lform);
    ChooseEntry(list, "shadetol", kShadeLevels, f.shadetol);
    ChooseEntry(list, "sdisp", kFourLevels, f.sdisp);
    ChooseEntry(list, "mdisp", kFourLevels, f.mdisp);
    ChooseEntry(list, "ldisp", kFourLevels, f.ldisp);
    ChooseEntry(list, "fecund", kFourLevels, f.fecund);
    // Colours are read only from a matrix of at least 3 x 2. Each part is cut to a whole 0..255
    // and a non-finite one becomes 0. Example: 300.7 gives 255, -4 gives 0.
    if (const Matrix* col = AsMatrix(FieldOf(list, "col")); col && col->rows() >= 3 && col->cols() >= 2)
        for (int32_t r = 1; r <= 3; ++r) {
            auto part = [&](int32_t c) {
                const double v = col->at(r, c);
                return std::isfinite(v) ? int(std::clamp(std::trunc(v), 0.0, 255.0)) : 0;
            };
            f.mature[size_t(r - 1)] = part(1);
            f.immature[size_t(r - 1)] = part(2);
        }
    ShowPair(list, "rgrowth", "%1.3f", f.rgrowth, f.rgrowthCv);
    ShowPair(list, "fuel", "%1.0f", f.fuel, f.fuelCv);
    ShowPair(list, "seedlong", "%1.0f", f.seedlong, f.seedlongCv);
    ShowPair(list, "maxage", "%1.0f", f.maxage, f.maxageCv);
    ShowPair(list, "matureage", "%1.0f", f.matureage, f.matureageCv);
    ShowPair(list, "kdisp", "%1.3f", f.kdisp, f.kdispCv);
    ShowElement(list, "wind", 0, "%1.3f", f.wind);
    // Without a limits field the three limit texts stay as they are. With one, fewer than three
    // numbers marks no third limit and l3 shows "0".
    if (FieldOf(list, "limits")) {
        ShowElement(list, "limits", 0, "%1.0f", f.l1);
        ShowElement(list, "limits", 1, "%1.0f", f.l2);
        f.noLimit3 = NumbersOf(list, "limits").size() < 3;
        f.l3 = "0";
        if (!f.noLimit3) ShowElement(list, "limits", 2, "%1.0f", f.l3);
    }
}

// Refuses at the first problem, in three rounds: empty required fields, then fields that are not
// numbers, then the matureage and wind ranges. Returns true when refusing.
bool CheckSpecies(const SpeciesForm& f, Refusal& refusal) {
    // Empty fields in the order the dialog shows them, shade tolerance before the dispersal page.
    for (const SpeciesField& field : SpeciesFields()) {
        // Triggers on reaching kdisp, the first dispersal-page field; a shadetol below 0 means
        // nothing is chosen.
        if (field.text == &SpeciesForm::kdisp && f.shadetol < 0) {
            refusal = Refuse(true, kSpeciesEmpty, "ShadeTol", {}, "ComboBoxShadeTol", kGeneralPage);
            return true;
        }
        if (field.required && Trimmed(f.*field.text).empty()) {
            refusal = Refuse(true, kSpeciesEmpty, field.word, {}, field.control, field.page);
            return true;
        }
    }
    for (const SpeciesField& field : SpeciesFields()) {
        double x;
        // The name is free text, and l3 is skipped when there is no third limit.
        if (field.text == &SpeciesForm::name || (field.text == &SpeciesForm::l3 && f.noLimit3) ||
            ParseDecimal(f.*field.text, x))
            continue;
        refusal = Refuse(false, kNotAllowed, field.word, kNumberWanted, field.control, field.page);
        return true;
    }
    // These range checks compare parsed values; every field read here has already parsed.
    if (NumberOf(f.matureage) > NumberOf(f.maxage)) {
        refusal = Refuse(false, kNotAllowed, "matureage", "(matureage<= maxage)", "EditMatureAge", kGeneralPage);
        return true;
    }
    const double wind = NumberOf(f.wind);
    if (wind < 0 || wind > 100) {
        refusal = Refuse(false, kNotAllowed, "wind", "(0 <= wind <= 100)", "EditWind", kDispersalPage);
        return true;
    }
    return false;
}

// Passes the form through `species` as typed arguments, each value paired with its CV as a 1 x 2
// matrix, so the list gets the same checks as one built by hand. Returns that function's code. The
// level indexes in the form must each hold a valid entry here, since they index the level tables
// directly.
int32_t BuildSpecies(const SpeciesForm& f, std::unique_ptr<List>& species) {
    auto pair = [](const std::string& value, const std::string& cv) {
        return std::vector<double>{NumberOf(value), NumberOf(cv)};
    };
    // The parameters of `species`, in its order.
    CallArguments a;
    a.Text(f.name);
    a.Text(kFiveLevels[size_t(f.recr)]);
    a.Text(kFiveLevels[size_t(f.respr)]);
    a.Numbers(1, 2, pair(f.fuel, f.fuelCv));
    a.Numbers(1, 2, pair(f.seedlong, f.seedlongCv));
    a.Numbers(1, 2, pair(f.maxage, f.maxageCv));
    a.Numbers(1, 2, pair(f.matureage, f.matureageCv));
    a.Text(kLifeForms[size_t(f.lform)]);
    // An unchosen shade tolerance goes through as an empty text.
    a.Text(f.shadetol >= 0 ? kShadeLevels[size_t(f.shadetol)] : "");
    for (int level : {f.sdisp, f.mdisp, f.ldisp}) a.Text(kFourLevels[size_t(level)]);
    a.Numbers(1, 2, pair(f.kdisp, f.kdispCv));
    std::vector<double> limits = {NumberOf(f.l1), NumberOf(f.l2)};
    if (!f.noLimit3) limits.push_back(NumberOf(f.l3));
    a.Numbers(1, int32_t(limits.size()), limits);
    a.Text(kFourLevels[size_t(f.fecund)]);
    a.Number(NumberOf(f.wind));
    a.Numbers(1, 2, pair(f.rgrowth, f.rgrowthCv));
    const auto& m = f.mature;
    const auto& i = f.immature;
    // Each of the three colour parts contributes its mature value and then its immature value.
    a.Numbers(3, 2, {double(m[0]), double(i[0]), double(m[1]), double(i[1]), double(m[2]), double(i[2])});
    const int32_t code = a.Call(SpeciesFunction, species);
    // `species` keeps two limits; the dialog's third one is what the model reads.
    if (code == 0 && limits.size() == 3) ReplaceField(*species, "limits", HostMatrix(1, 3, limits));
    return code;
}

// After limit `changed` (1..3) is edited, moves the others so that l1 <= l2 <= l3. A limit of 0
// counts as unset: editing a limit to 0 changes nothing, and a zero l3 is never raised. Example:
// l1 set to 40 with l2 30 and l3 0 gives l2 40, and l3 stays 0.
void KeepLimitsInOrder(int changed, std::string& l1, std::string& l2, std::string& l3) {
    double a = NumberOf(l1), b = NumberOf(l2), c = NumberOf(l3);
    const double was[3] = {a, b, c};
    switch (changed) {
    case 1:
        if (a == 0) return;
        b = std::max(b, a);
        if (c != 0) c = std::max(c, a);
        break;
    case 2:
        if (b == 0) return;
        a = std::min(a, b);
        if (c != 0) c = std::max(c, b);
        break;
    case 3:
        if (c == 0) return;
        a = std::min(a, c);
        b = std::min(b, c);
        break;
    default: return;
    }
    // Only the fields that moved are rewritten.
    std::string* texts[3] = {&l1, &l2, &l3};
    const double now[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        if (now[k] != was[k]) *texts[k] = Shown("%1.0f", now[k]);
}

// Samples the arrival probability of DisperseSeeds over distance for K one CV-spread below and
// above kdisp. When wind is set it adds a curve for K cut by the landscape's wind level. The curve
// ends at l3, or at 1.2 * l2 without a third limit.
DispersalPreview PreviewDispersal(const SpeciesForm& f) {
    const double k = NumberOf(f.kdisp), cv = NumberOf(f.kdispCv), wind = NumberOf(f.wind);
    const double l1 = NumberOf(f.l1), l2 = NumberOf(f.l2), l3 = f.noLimit3 ? 0 : NumberOf(f.l3);
    const double shortP = kDispersalProbability[f.sdisp], mediumP = kDispersalProbability[f.mdisp],
                 longP = kDispersalProbability[f.ldisp];
    auto arrival = [&](double K, double d) {
        if (d <= l1) return shortP;
        if (d <= l2) return mediumP * std::exp(-K * (d - l1) / l2);
        // Past l2 the probability is flat: the long band's level times the decay reached at l2.
        return l2 == 0 ? longP : longP * std::exp(-K * (l2 - l1) / l2);
    };
    const double spread = cv * k / 100;
    const double end = l3 > 0 ? l3 : 1.2 * l2;
    // Quarter metres, coarser when the end is far.
    const double step = std::max(0.25, end / kMaxPreviewPoints);
    DispersalPreview p;
    for (int i = 0; i < kMaxPreviewPoints && i * step < end; ++i) {
        const double d = i * step;
        p.distance.push_back(d);
        p.low.push_back(arrival(k - spread, d));
        p.high.push_back(arrival(k + spread, d));
        if (wind != 0) p.wind.push_back(arrival(k - k * kWindReduction[f.landscapeWind], d));
    }
    return p;
}

// --- the disturbance dialog ---

DisturbanceLayout LayoutOf(const DisturbanceForm& f) {
    // Derives which disturbance controls show, and their labels, from the three type choices
    // alone. Random timing has one time field, and syst space shows the locations table instead of
    // the points CV. Fuel space hides around, and only prob and radius have a value field.
    DisturbanceLayout l;
    if (f.ttype == kTimeSyst) {
        l.time1Label = 13;
        l.time2Label = "Cv:";
    } else if (f.ttype == kTimeWeib) {
        l.time1Label = 14;
        l.time2Label = "K:";
    }
    l.time2 = f.ttype != kTimeRand;
    l.locations = f.stype == kSpaceSyst;
    l.pointsCv = f.stype != kSpaceSyst;
    l.around = f.stype != kSpaceFuel;
    l.valueLabel = f.ptype == kPropProb ? 10 : f.ptype == kPropRadius ? 11 : 0;
    l.levels = f.ptype == kPropHier;
    l.maps = f.ptype == kPropMatrix;
    return l;
}

const std::vector<DisturbanceField>& DisturbanceFields() {
    using F = DisturbanceForm;
    // This order is the order of CheckDisturbance's empty-field and number checks.
    static const std::vector<DisturbanceField> fields = {
        {"EditTime1", "tpar", &F::time1},       {"EditTime2", "tpar 2", &F::time2},
        {"EditFirst", "first", &F::first},      {"EditPoints", "sn", &F::points},
        {"EditPointsCv", "sn CV", &F::pointsCv}, {"EditValue", "ppar", &F::value},
        {"EditLevelCount", "Number Levels", &F::levelCount}, {"EditMaps", "Maps", &F::maps},
    };
    return fields;
}

KeySet DisturbanceKeys(const DisturbanceForm& f, std::string DisturbanceForm::*text) {
    using F = DisturbanceForm;
    if (text == &F::maps) return KeySet::Any;
    // With random timing the first time value is a probability, so it takes decimals; otherwise it
    // is whole, like first and points.
    if (text == &F::first || text == &F::points || (text == &F::time1 && f.ttype != kTimeRand)) return KeySet::Digits;
    return KeySet::Decimal;
}

// Only the third column of the levels table, its probability, takes decimals; the locations and
// the first two level columns are whole numbers.
KeySet TableKeys(bool levels, int column) { return levels && column == 2 ? KeySet::Decimal : KeySet::Digits; }

bool DisturbanceFieldShown(const DisturbanceForm& f, std::string DisturbanceForm::*text) {
    using F = DisturbanceForm;
    const DisturbanceLayout l = LayoutOf(f);
    if (text == &F::time2) return l.time2;
    if (text == &F::pointsCv) return l.pointsCv;
    if (text == &F::value) return l.valueLabel != 0;
    if (text == &F::levelCount) return l.levels;
    if (text == &F::maps) return l.maps;
    // Fields without a rule in the layout are always shown.
    return true;
}

// Turns a typed row count into 1..kMaxTableRows, rewriting the text when it has to change it.
// Anything that is not all digits, or is 0, becomes 1; a count that is too large becomes the
// maximum. Example: "0" and "3a" both give 1.
int RowsOfCount(std::string& count) {
    double n = 0;
    const std::string s = Trimmed(count);
    const bool digits = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || !ParseDecimal(s, n) || n <= 0) {
        count = "1";
        return 1;
    }
    if (n > kMaxTableRows) {
        count = std::to_string(kMaxTableRows);
        return kMaxTableRows;
    }
    return int(n);
}

void FitLocations(DisturbanceForm& f) {
    // Resizing keeps the rows already typed and adds empty ones.
    if (f.stype == kSpaceSyst) f.locations.resize(size_t(RowsOfCount(f.points)));
}

void FitLevels(DisturbanceForm& f) {
    if (f.ptype == kPropHier) f.levels.resize(size_t(RowsOfCount(f.levelCount)));
}

// Fills the form from a disturbance list. Returns false when one of the six required fields is
// missing or a table has more than kMaxTableRows rows; some fields may already be filled by then.
bool LoadDisturbance(const List& list, DisturbanceForm& f) {
    for (const char* field : {"ttype", "tpar", "first", "stype", "sn", "ptype"})
        if (!FieldOf(list, field)) return false;
    ChooseEntry(list, "ttype", kTimeTypes, f.ttype);
    ChooseEntry(list, "stype", kSpaceTypes, f.stype);
    ChooseEntry(list, "ptype", kPropagationTypes, f.ptype);
    // tpar's two numbers go to the two time fields; a one-number tpar fills only the first.
    ShowPair(list, "tpar", "%1.3f", f.time1, f.time2);
    ShowElement(list, "first", 0, "%1.0f", f.first);
    ShowPair(list, "sn", "%1.0f", f.points, f.pointsCv);
    if (const StringMatrix* around = AsMatrixString(FieldOf(list, "around")); around && around->count() >= 1)
        f.around = around->at(1, 1).view() == "TRUE";
    // The locations of a "syst" disturbance; the other space types keep a placeholder there.
    const Matrix* loc = AsMatrix(FieldOf(list, "loc"));
    if (f.stype == kSpaceSyst && loc && loc->cols() >= 2) {
        if (loc->rows() > kMaxTableRows) return false;
        // The table is replaced whole, and the point count follows its rows.
        f.locations.assign(size_t(loc->rows()), {});
        for (int32_t r = 1; r <= loc->rows(); ++r)
            for (int32_t c = 1; c <= 2; ++c) f.locations[size_t(r - 1)][size_t(c - 1)] = Shown("%1.0f", loc->at(r, c));
        f.points = std::to_string(loc->rows());
    }
    const MatrixBase* ppar = FieldOf(list, "ppar");
    const Matrix* numbers = AsMatrix(ppar);
    // ppar is read by the propagation type. hier takes it as a 3-column level table and matrix as
    // map names joined by ", ". Any other numeric value fills the single value field with two
    // decimals.
    if (f.ptype == kPropHier && numbers && numbers->cols() >= 3) {
        if (numbers->rows() > kMaxTableRows) return false;
        static const char* const formats[] = {"%1.0f", "%1.0f", "%1.3f"};
        f.levels.assign(size_t(numbers->rows()), {});
        for (int32_t r = 1; r <= numbers->rows(); ++r)
            for (int32_t c = 1; c <= 3; ++c)
                f.levels[size_t(r - 1)][size_t(c - 1)] = Shown(formats[c - 1], numbers->at(r, c));
        f.levelCount = std::to_string(numbers->rows());
    } else if (const StringMatrix* names = AsMatrixString(ppar); f.ptype == kPropMatrix && names) {
        std::string joined;
        // Blank names are dropped.
        for (int32_t i = 0; i < names->count(); ++i)
            if (const std::string name = Trimmed(names->data()[i].view()); !name.empty())
                joined += (joined.empty() ? "" : ", ") + name;
        f.maps = joined;
    } else if (numbers && numbers->count() >= 1) {
        f.value = Shown("%1.2f", numbers->data()[0]);
    }
    return true;
}

// Fits the tables to their typed counts first, rewriting bad counts. Then it refuses at the first
// empty shown field, non-numeric shown field, out-of-range probability or bad table cell. Returns
// true when refusing.
bool CheckDisturbance(DisturbanceForm& f, Refusal& refusal) {
    FitLocations(f);
    FitLevels(f);
    for (const DisturbanceField& field : DisturbanceFields())
        if (DisturbanceFieldShown(f, field.text) && Trimmed(f.*field.text).empty()) {
            refusal = Refuse(true, kDisturbanceEmpty, field.word, {}, field.control);
            return true;
        }
    for (const DisturbanceField& field : DisturbanceFields()) {
        double x;
        // maps is free text, and hidden fields are not checked.
        if (field.text == &DisturbanceForm::maps || !DisturbanceFieldShown(f, field.text) ||
            ParseDecimal(f.*field.text, x))
            continue;
        refusal = Refuse(false, kNotAllowed, field.word, kNumberWanted, field.control);
        return true;
    }
    const double time1 = NumberOf(f.time1);
    if (f.ttype == kTimeRand && !(time1 >= 0 && time1 <= 1)) {
        refusal = Refuse(false, kNotAllowed, "prob", kProbabilityRange, "EditTime1");
        return true;
    }
    const double value = NumberOf(f.value);
    if (f.ptype == kPropProb && !(value >= 0 && value <= 1)) {
        refusal = Refuse(false, kNotAllowed, "prob", kProbabilityRange, "EditValue");
        return true;
    }
    // The locations table has no probability column.
    if (f.stype == kSpaceSyst && CheckTable(f.locations, "GridLocations", "loc", -1, refusal)) return true;
    if (f.ptype == kPropHier && CheckTable(f.levels, "GridLevels", "ppar", 2, refusal)) return true;
    return false;
}

// Passes the form through `disturbance` in its parameter order. loc and ppar are passed as omitted
// when the chosen types do not use them, so its own checks see the same arguments as a hand-built
// call.
int32_t BuildDisturbance(const DisturbanceForm& f, std::unique_ptr<List>& disturbance) {
    constexpr Function fn = Function::Disturbance;
    // The parameters of `disturbance`, in its order.
    CallArguments a;
    // Random timing passes a lone probability; the other time types pass both time values as 1 x
    // 2.
    if (f.ttype == kTimeRand)
        a.Number(NumberOf(f.time1));
    else
        a.Numbers(1, 2, {NumberOf(f.time1), NumberOf(f.time2)});
    a.Text(kTimeTypes[size_t(f.ttype)]);
    a.Number(NumberOf(f.first));
    a.Numbers(1, 2, {NumberOf(f.points), NumberOf(f.pointsCv)});
    a.Text(kSpaceTypes[size_t(f.stype)]);
    if (f.stype == kSpaceSyst) {
        std::vector<double> cells;
        for (const auto& row : f.locations)
            for (const std::string& cell : row) cells.push_back(NumberOf(cell));
        // Cells are gathered row after row, and the columns are named x and y.
        a.Numbers(int32_t(f.locations.size()), 2, cells, {"x", "y"});
    } else {
        a.Omitted(Param(fn, 5));
    }
    // around is always FALSE for fuel space, where the dialog hides it.
    a.Text(f.around && f.stype != kSpaceFuel ? "TRUE" : "FALSE", Kind::Boolean);
    a.Text(kPropagationTypes[size_t(f.ptype)]);
    if (f.ptype == kPropProb || f.ptype == kPropRadius) {
        a.Number(NumberOf(f.value));
    } else if (f.ptype == kPropHier) {
        std::vector<double> cells;
        for (const auto& row : f.levels)
            for (const std::string& cell : row) cells.push_back(NumberOf(cell));
        a.Numbers(int32_t(f.levels.size()), 3, cells, {"x", "y", "p"});
    } else if (const std::vector<std::string> names = MapNames(f.maps); f.ptype == kPropMatrix && !names.empty()) {
        auto table = NewStringMatrix(1, int32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i) table->SetText(1, int32_t(i + 1), names[i]);
        a.Object(std::move(table), Kind::MatrixString);
    } else {
        a.Omitted(Param(fn, 8));
    }
    return a.Call(DisturbanceFunction, disturbance);
}

}  // namespace zarn::tamur
