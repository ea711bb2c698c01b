// species_form.cpp: the species editor's values without its windows: loading
// objects into them, building objects from them through `species` and
// `species.disturbance`, the "Copy" texts and the rules between fields.
#include "species_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "plugin/plugin_values.h"
#include "kelvland.h"
#include "plugin/plugin_services.h"

namespace zarn::kelvland {

using namespace zarn::plugin;

namespace {

// Formats one double through snprintf into a 64-byte buffer, so output beyond 63 characters is cut
// off.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Strips spaces only, not tabs or other blanks, from both ends, so " 2.5 " parses while a
// tab-padded text reaches ParseTypedDecimal unchanged.
std::string Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// --- reading objects ---

// The numbers of a numeric field in element order (row by row); empty when
// the field is absent or holds text.
std::vector<double> FieldNumbers(const List& list, std::string_view name) {
    // Only a positive position counts as found; a null from AsMatrix, for a field that is not
    // numeric, gives the empty vector.
    const int32_t at = list.FindField(name);
    const Matrix* m = at > 0 ? AsMatrix(list.GetField(at)) : nullptr;
    if (!m) return {};
    return std::vector<double>(m->data(), m->data() + m->count());
}

// Collects the names of the fields that could not be read.
class FieldReader {
public:
    // Holds the list by reference, so the reader must not outlive the list it reads.
    explicit FieldReader(const List& list) : list_(list) {}

    // Element i (0-based) of a numeric field, whole or decimal. A missing
    // required element marks the field; an optional one gives `fallback`.
    bool Number(std::string_view field, size_t i, double& out, bool required = true, double fallback = 0) {
        // Each call copies the whole field afresh; nothing is cached between calls.
        const std::vector<double> v = FieldNumbers(list_, field);
        // A NaN or infinite element counts as unreadable, just like a missing one.
        if (i < v.size() && std::isfinite(v[i])) {
            out = v[i];
            return true;
        }
        // Worked cases: a required element past the end marks the field and returns false; an
        // optional one past the end gives the fallback and true with no mark; an optional element
        // that exists but is not finite gives the fallback and true, yet still marks the field.
        out = fallback;
        if (required || (i < v.size())) Bad(field);
        return !required;
    }
    // A whole number (truncated) within lo..hi.
    bool Whole(std::string_view field, size_t i, int lo, int hi, int& out, bool required = true, double fallback = 0) {
        double v;
        if (!Number(field, i, v, required, fallback)) return false;
        // Truncates before the range check: 4.9 becomes 4 and passes 0..4, while -0.5 becomes -0,
        // which equals 0 and passes a lower bound of 0.
        v = std::trunc(v);
        // On any failure `out` is left untouched, so the form keeps the value it held before
        // loading.
        if (v < lo || v > hi) {
            Bad(field);
            return false;
        }
        out = int(v);
        return true;
    }
    void Decimal(std::string_view field, size_t i, std::string& out, bool required = false) {
        double v;
        // An optional Number returns true with fallback 0, so an absent optional element writes
        // "0.000"; a required one that fails leaves `out` as it was.
        if (Number(field, i, v, required)) out = Decimal3(v);
    }
    size_t Count(std::string_view field) const { return FieldNumbers(list_, field).size(); }
    bool Text(std::string_view field, std::string& out) {
        const int32_t at = list_.FindField(field);
        const StringMatrix* s = at > 0 ? AsMatrixString(list_.GetField(at)) : nullptr;
        if (!s) {
            Bad(field);
            return false;
        }
        // Only the first cell is read, with 1-based indices; further cells of a string field are
        // ignored.
        out = std::string(s->Text(1, 1));
        return true;
    }
    void Bad(std::string_view field) {
        // Each name is listed once, in the order it first failed.
        if (std::find(bad_.begin(), bad_.end(), field) == bad_.end()) bad_.emplace_back(field);
    }
    const List& list() const { return list_; }
    std::vector<std::string> bad() const { return bad_; }

private:
    const List& list_;
    std::vector<std::string> bad_;
};

// A value followed by its CV: [value, CV], the CV 0 when absent.
void WholeAndCv(FieldReader& in, std::string_view field, int lo, int hi, int& value, std::string& cv) {
    // The value is required and its CV optional, so an absent CV reads as "0.000" instead of
    // marking the field.
    in.Whole(field, 0, lo, hi, value);
    in.Decimal(field, 1, cv);
}

void DecimalAndCv(FieldReader& in, std::string_view field, std::string& value, std::string& cv) {
    // As WholeAndCv but for a decimal value: the value must exist, and the CV falls back to
    // "0.000".
    in.Decimal(field, 0, value, true);
    in.Decimal(field, 1, cv);
}

void ReadDispersal(FieldReader& in, std::string_view field, int& level) {
    std::string text;
    if (!in.Text(field, text)) return;
    // The text must match one of kDispersalLevels exactly, case included, and its index 0..3
    // becomes the level; a missing or unknown text marks the field and leaves `level` unchanged.
    const auto it = std::find(kDispersalLevels.begin(), kDispersalLevels.end(), text);
    if (it == kDispersalLevels.end()) return in.Bad(field);
    level = int(it - kDispersalLevels.begin());
}

void ReadResponses(FieldReader& in, std::vector<ResponseRow>& rows) {
    const int32_t at = in.list().FindField("distresp");
    // An absent `distresp` is no error, and the rows stay as the caller left them.
    if (at <= 0) return;
    const StringMatrix* s = AsMatrixString(in.list().GetField(at));
    // Accepts either a single cell, read as the generic response with an empty disturbance, or any
    // two-column table, read as (disturbance, response) rows; a 3x1 table, for instance, is marked
    // bad.
    if (!s || !((s->rows() == 1 && s->cols() == 1) || s->cols() == 2)) return in.Bad("distresp");
    if (s->cols() == 1) {
        rows.push_back({"", std::string(s->Text(1, 1))});
        return;
    }
    for (int32_t r = 1; r <= s->rows(); ++r) rows.push_back({std::string(s->Text(r, 1)), std::string(s->Text(r, 2))});
}

// --- building objects through the construction functions ---

double Number(std::string_view text) {
    double x = 0;
    ParseDecimal(text, x);
    return x;
}

std::vector<double> MastValues(const SpeciesForm& f) {
    // Five values: mast, its CV, interval, interval CV and first year. Without masting, interval
    // and first year are -1, and non-synchronous masting also sends -1 as first year; LoadSpecies
    // reads interval > 0 as masting and first > 0 as synchronous, so the values round-trip.
    if (!f.masting) return {0, 0, -1, 0, -1};
    return {double(f.mast), Number(f.mastCv), double(f.mastInterval), Number(f.mastIntervalCv),
            f.synchronous ? double(f.mastInitial) : -1.0};
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    // The separator goes before every item but the first: {"10","20"} with "," gives "10,20", and
    // an empty list gives an empty text.
    for (size_t i = 0; i < items.size(); ++i) text += (i ? std::string(separator) : "") + items[i];
    return text;
}

}  // namespace

bool ParseDecimal(std::string_view text, double& value) {
    return ParseTypedDecimal(Trimmed(text), value);
}

// For example, 0.5 shows as "0.500" here and as "0.50" in Decimal2.
std::string Decimal3(double value) { return Format("%1.3f", value); }
std::string Decimal2(double value) { return Format("%1.2f", value); }

std::string StepDecimal(std::string_view text, bool up) {
    double x = 0;
    // Trace: "0.2" up gives 0.30000000000000004, shown "0.30"; "0" down stays "0", but "0.05" down
    // gives -0.05, shown "-0.05", because only an exact 0 is held.
    if (!ParseDecimal(text, x)) return "0";
    if (!up && x == 0) return "0";
    return Decimal2(x + (up ? 0.1 : -0.1));
}

std::vector<std::string> LoadSpecies(const List& species, SpeciesForm& f) {
    FieldReader in(species);
    // The name box holds 15 characters: a longer name is shown cut and listed.
    if (in.Text("name", f.name) && f.name.size() > kMaxNameShown) {
        f.name.resize(kMaxNameShown);
        in.Bad("name");
    }
    // Each Whole call below keeps the form's previous value when its element is missing or out of
    // range, and adds the field to the returned list.
    in.Whole("maxab", 0, 1, 3, f.maxab);
    for (size_t i = 0; i < 3; ++i) in.Whole("germ", i, 0, 4, f.germ[i]);
    in.Whole("stratum", 0, 0, 4, f.strImm);
    in.Whole("stratum", 1, 0, 4, f.strMat);
    in.Whole("size", 0, 0, 4, f.size);
    WholeAndCv(in, "agemax", 1, kMaxAge, f.ageMax, f.ageMaxCv);
    WholeAndCv(in, "matureage", 0, kMaxAge, f.matureAge, f.matureAgeCv);
    WholeAndCv(in, "proppool", 0, kMaxAge, f.active, f.activeCv);
    // Three or more proppool elements switch innate dormancy on. The dormant values are reset
    // first, so a species without them does not keep those of the previous one.
    f.innateDormancy = in.Count("proppool") >= 3;
    f.dormant = 0;
    f.dormantCv = "0";
    if (f.innateDormancy) {
        in.Whole("proppool", 2, 0, kMaxAge, f.dormant);
        in.Decimal("proppool", 3, f.dormantCv);
    }
    // Survival needs exactly nine elements, or the grid keeps its previous values. Element i goes
    // to row i / 3, column i % 3 (element 5 lands at row 1, column 2), and any nonzero number
    // reads as true.
    if (in.Count("survival") != 9) {
        in.Bad("survival");
    } else {
        for (size_t i = 0; i < 9; ++i) {
            double v = 0;
            in.Number("survival", i, v);
            f.survival[i / 3][i % 3] = v != 0;
        }
    }
    for (size_t i = 0; i < 3; ++i) in.Whole("col", i, 0, 255, f.color[i]);
    ReadDispersal(in, "sdisp", f.sdisp);
    ReadDispersal(in, "mdisp", f.mdisp);
    ReadDispersal(in, "ldisp", f.ldisp);
    WholeAndCv(in, "fecund", 0, INT32_MAX, f.fecund, f.fecundCv);
    WholeAndCv(in, "fecundfire", 0, INT32_MAX, f.fecundFire, f.fecundFireCv);
    // Absent masting values read as -1, which the spin boxes show as 0.
    double interval = -1, first = -1;
    in.Whole("fecundmast", 0, 0, INT32_MAX, f.mast);
    in.Decimal("fecundmast", 1, f.mastCv);
    in.Number("fecundmast", 2, interval, false, -1);
    in.Decimal("fecundmast", 3, f.mastIntervalCv);
    in.Number("fecundmast", 4, first, false, -1);
    // Trace: fecundmast = c(3, 0.2, 5, 0, -1) gives interval 5 and first -1, so mastInterval is 5,
    // mastInitial is clamped to 0, masting is true and synchronous is false.
    f.mastInterval = int(std::clamp(std::trunc(interval), 0.0, double(INT32_MAX)));
    f.mastInitial = int(std::clamp(std::trunc(first), 0.0, double(INT32_MAX)));
    f.masting = interval > 0;
    f.synchronous = first > 0;
    DecimalAndCv(in, "kdisp", f.kdisp, f.kdispCv);
    in.Whole("limits", 0, 0, INT32_MAX, f.l1);
    in.Whole("limits", 1, 0, INT32_MAX, f.l2);
    // A third limit element turns L3 on; otherwise l3 is reset to 0.
    f.useL3 = in.Count("limits") >= 3;
    f.l3 = 0;
    if (f.useL3) in.Whole("limits", 2, 0, INT32_MAX, f.l3);
    f.wind = "0";
    in.Decimal("wind", 0, f.wind);
    DecimalAndCv(in, "rgrowth", f.rgrowth, f.rgrowthCv);
    in.Decimal("fuel", 0, f.fuel, true);
    in.Decimal("canopy", 0, f.canopy, true);
    // ReadResponses appends, so the list is emptied first.
    f.responses.clear();
    ReadResponses(in, f.responses);
    return in.bad();
}

const std::vector<DecimalField>& DecimalFields() {
    // Built once, on the first call. Each entry points at the SpeciesForm text it checks, and two
    // pairs of entries share a message word ("proppool CV", "fecundmast CV").
    static const std::vector<DecimalField> fields = {
        {"EditMatureAgeCV", "matureage CV", 0, &SpeciesForm::matureAgeCv},
        {"EditAgeMaxCV", "agemax CV", 0, &SpeciesForm::ageMaxCv},
        {"EditActiveCV", "proppool CV", 0, &SpeciesForm::activeCv},
        {"EditDormancyCv", "proppool CV", 0, &SpeciesForm::dormantCv},
        {"EditWind", "Wind", 1, &SpeciesForm::wind},
        {"EditKdisp", "Kdisp", 1, &SpeciesForm::kdisp},
        {"EditCVKdisp", "Kdisp CV", 1, &SpeciesForm::kdispCv},
        {"EditRGrowth", "RGrowth", 1, &SpeciesForm::rgrowth},
        {"EditRGrowthCV", "RGrowth CV", 1, &SpeciesForm::rgrowthCv},
        {"EditFuel", "Fuel", 2, &SpeciesForm::fuel},
        {"EditCanopy", "Canopy", 2, &SpeciesForm::canopy},
        {"EditFecundCv", "fecund CV", 3, &SpeciesForm::fecundCv},
        {"EditFecundFireCv", "fecundfire CV", 3, &SpeciesForm::fecundFireCv},
        {"EditFecundMastCv", "fecundmast CV", 3, &SpeciesForm::mastCv},
        {"EditFecundMastIntervalCv", "fecundmast CV", 3, &SpeciesForm::mastIntervalCv},
    };
    return fields;
}

int32_t BuildSpecies(const SpeciesForm& f, std::unique_ptr<List>& species) {
    // The parameters of `species`, in its order.
    CallArguments a;
    // Arguments are positional, so their order here must stay that of the parameters of `species`;
    // Numbers takes rows, columns and then the values.
    a.Text(f.name);
    a.Number(f.maxab);
    a.Numbers(1, 2, {double(f.matureAge), Number(f.matureAgeCv)});
    a.Numbers(1, 2, {double(f.ageMax), Number(f.ageMaxCv)});
    a.Number(f.size);
    a.Numbers(1, 2, {double(f.strImm), double(f.strMat)});
    // proppool is 1x4 with innate dormancy and 1x2 otherwise, and LoadSpecies reads this back from
    // the element count.
    if (f.innateDormancy)
        a.Numbers(1, 4, {double(f.active), Number(f.activeCv), double(f.dormant), Number(f.dormantCv)});
    else
        a.Numbers(1, 2, {double(f.active), Number(f.activeCv)});
    a.Numbers(1, 3, {double(f.germ[0]), double(f.germ[1]), double(f.germ[2])});
    std::vector<double> survival;
    // Flattens the grid row by row into nine 0/1 values for the 3x3 argument.
    for (const auto& row : f.survival)
        for (bool alive : row) survival.push_back(alive ? 1 : 0);
    a.Numbers(3, 3, survival);
    // With no responses an empty argument is passed. Otherwise a string table with columns "dist"
    // and "resp" is passed, one 1-based row per response, where the generic response has an empty
    // disturbance.
    if (f.responses.empty()) {
        a.Nothing();
    } else {
        auto table = NewStringMatrix(int32_t(f.responses.size()), 2);
        table->SetColName(1, "dist");
        table->SetColName(2, "resp");
        for (size_t i = 0; i < f.responses.size(); ++i) {
            table->SetText(int32_t(i + 1), 1, f.responses[i].disturbance);
            table->SetText(int32_t(i + 1), 2, f.responses[i].response);
        }
        a.Object(std::move(table), Kind::MatrixString);
    }
    a.Numbers(3, 1, {double(f.color[0]), double(f.color[1]), double(f.color[2])});
    // The three dispersal levels index kDispersalLevels, so each must be within 0..3.
    for (int level : {f.sdisp, f.mdisp, f.ldisp}) a.Text(kDispersalLevels[size_t(level)]);
    a.Numbers(1, 2, {Number(f.kdisp), Number(f.kdispCv)});
    // limits is 1x3 with L3 and 1x2 otherwise, matching how LoadSpecies sets useL3.
    if (f.useL3)
        a.Numbers(1, 3, {double(f.l1), double(f.l2), double(f.l3)});
    else
        a.Numbers(1, 2, {double(f.l1), double(f.l2)});
    a.Numbers(1, 2, {double(f.fecund), Number(f.fecundCv)});
    a.Numbers(1, 2, {double(f.fecundFire), Number(f.fecundFireCv)});
    a.Numbers(1, 5, MastValues(f));
    a.Number(Number(f.wind));
    a.Numbers(1, 2, {Number(f.rgrowth), Number(f.rgrowthCv)});
    a.Number(Number(f.fuel));
    a.Number(Number(f.canopy));
    return a.Call(SpeciesFunction, species);
}

std::string SpeciesCopyText(const SpeciesForm& f) {
    char buffer[512];
    std::string t;
    // Each piece is formatted into the 512-byte buffer and then appended, so a single piece longer
    // than 511 characters is cut; the values must match the types in their format.
    auto add = [&](const char* format, auto... values) {
        std::snprintf(buffer, sizeof buffer, format, values...);
        t += buffer;
    };
    add("species(name=\"%s\", ", f.name.c_str());
    add("maxab=%d, ", f.maxab);
    add("matureage=c(%d, %s), ", f.matureAge, f.matureAgeCv.c_str());
    add("agemax=c(%d, %s), ", f.ageMax, f.ageMaxCv.c_str());
    add("size= %d, ", f.size);
    add("stratum=c(%d, %d)  , ", f.strImm, f.strMat);
    if (f.innateDormancy)
        add("proppool= c(%d, %s, %d, %s), ", f.active, f.activeCv.c_str(), f.dormant, f.dormantCv.c_str());
    else
        add("proppool= c(%d, %s), ", f.active, f.activeCv.c_str());
    add("germ=c(%d, %d, %d), ", f.germ[0], f.germ[1], f.germ[2]);
    const auto& s = f.survival;
    // The survival bools are promoted to int, so %d prints 0 or 1.
    add("survival=matrix.row(c(%d, %d, %d), c(%d, %d, %d),c(%d, %d, %d)) , ", s[0][0], s[0][1], s[0][2], s[1][0],
        s[1][1], s[1][2], s[2][0], s[2][1], s[2][2]);
    // The response table binds to `distresp` by position; without one, no
    // empty argument may be left between the commas.
    if (!f.responses.empty()) {
        // Trace with two rows: ` matrix.row( c("fire", "r1") ,c("", "r2")) , `.
        t += " matrix.row(";
        for (size_t i = 0; i < f.responses.size(); ++i)
            add(i == 0 ? " c(\"%s\", \"%s\")" : " ,c(\"%s\", \"%s\")", f.responses[i].disturbance.c_str(),
                f.responses[i].response.c_str());
        t += ")";
        t += " , ";
    }
    add("col=t(c( %d, %d, %d)) , ", f.color[0], f.color[1], f.color[2]);
    add("sdisp= \"%s\", ", kDispersalLevels[size_t(f.sdisp)]);
    add("mdisp= \"%s\", ", kDispersalLevels[size_t(f.mdisp)]);
    add("ldisp= \"%s\", ", kDispersalLevels[size_t(f.ldisp)]);
    add("kdisp= c(%s, %s), ", f.kdisp.c_str(), f.kdispCv.c_str());
    if (f.useL3)
        add("limits= c(%d, %d, %d), ", f.l1, f.l2, f.l3);
    else
        add("limits= c(%d, %d), ", f.l1, f.l2);
    add("fecund=c(%d, %s), ", f.fecund, f.fecundCv.c_str());
    add("fecundfire=c(%d, %s), ", f.fecundFire, f.fecundFireCv.c_str());
    const std::vector<double> m = MastValues(f);
    // %f prints six decimals, so without masting this gives c(0.000000, 0.000000, -1.000000,
    // 0.000000, -1.000000).
    add("fecundmast=c(%f, %f, %f, %f, %f), ", m[0], m[1], m[2], m[3], m[4]);
    add("wind= %s, ", f.wind.c_str());
    add("rgrowth= c(%s, %s), ", f.rgrowth.c_str(), f.rgrowthCv.c_str());
    add("fuel= %s, ", f.fuel.c_str());
    add("canopy= %s ", f.canopy.c_str());
    // Closes the species( call opened by the first piece.
    return t + ")";
}

bool LoadResponse(const List& response, ResponseForm& f) {
    FieldReader in(response);
    // Works on a copy, so a failed load leaves the form as it was; name, generic and disturbance
    // are carried over unchanged.
    ResponseForm read = f;
    in.Whole("seedbroken", 0, 0, 4, read.seedBroken);
    in.Whole("propkill", 0, 0, 4, read.propKill);
    const int32_t at = response.FindField("killresp");
    const Matrix* levels = at > 0 ? AsMatrix(response.GetField(at)) : nullptr;
    // killresp must be a numeric two-column matrix with 1..50 rows, and its row count sets the
    // number of ranges.
    if (!levels || levels->cols() != 2 || levels->rows() < kMinRanges || levels->rows() > kMaxRanges) return false;
    const size_t n = size_t(levels->rows());
    const std::vector<double> limits = FieldNumbers(response, "agelim");
    const std::vector<double> ages = FieldNumbers(response, "respage");
    // Every range needs a resprout age, and every range but the last an upper limit, so n ranges
    // need n ages and n - 1 limits.
    if (ages.size() < n || (n > 1 && limits.size() < n - 1)) return false;
    read.ranges.assign(n, {});
    for (size_t i = 0; i < n; ++i) {
        ResponseRange& r = read.ranges[i];
        const double kill = levels->at(int32_t(i + 1), 1), resprout = levels->at(int32_t(i + 1), 2);
        // Each level must be 0..4 and the two together at most 4, so kill 3 with resprout 2 is
        // refused; a NaN fails every comparison and is refused too.
        if (!(kill >= 0 && kill <= 4 && resprout >= 0 && resprout <= 4 && kill + resprout <= 4)) return false;
        // The int casts truncate, so 2.5 becomes 2.
        r.kill = int(kill);
        r.resprout = int(resprout);
        if (!std::isfinite(ages[i])) return false;
        // Ages and limits become whole-number texts truncated towards zero, so 12.7 becomes "12";
        // the last range's limit stays empty.
        r.respAge = std::to_string(int64_t(ages[i]));
        if (i + 1 < n) {
            if (!std::isfinite(limits[i])) return false;
            r.limit = std::to_string(int64_t(limits[i]));
        }
    }
    // Failures in seedbroken or propkill are checked only here, after the ranges.
    if (!in.bad().empty()) return false;
    f = std::move(read);
    return true;
}

std::string MissingInResponse(const ResponseForm& f) {
    // The checks run in order and the first gap wins. A generic response needs no disturbance, -1
    // marks an unchosen level, and the last range needs no limit.
    if (f.name.empty()) return "Response";
    if (!f.generic && f.disturbance.empty()) return "Disturbance";
    if (f.seedBroken < 0) return "Seed Broken";
    if (f.propKill < 0) return "Prop Kill";
    for (size_t i = 0; i < f.ranges.size(); ++i) {
        const ResponseRange& r = f.ranges[i];
        double x;
        const bool limitOk = i + 1 == f.ranges.size() || ParseDecimal(r.limit, x);
        if (!limitOk || r.kill < 0 || r.resprout < 0 || !ParseDecimal(r.respAge, x)) return "ranges";
    }
    return {};
}

int32_t BuildResponse(const ResponseForm& f, std::unique_ptr<List>& response) {
    const auto n = int32_t(f.ranges.size());
    std::vector<double> limits, levels, ages;
    for (const ResponseRange& r : f.ranges) {
        // Collects the first n - 1 limits: with three ranges, ranges 0 and 1 add theirs and range
        // 2 does not.
        if (limits.size() + 1 < f.ranges.size()) limits.push_back(Number(r.limit));
        // Kill and resprout are interleaved per range before they become the n x 2 killresp
        // matrix.
        levels.push_back(r.kill);
        levels.push_back(r.resprout);
        ages.push_back(Number(r.respAge));
    }
    // The parameters of `species.disturbance`, in its order; one range has no limits.
    CallArguments a;
    // A single range passes Default() for agelim instead of an empty vector.
    if (limits.empty())
        a.Default();
    else
        a.Numbers(1, int32_t(limits.size()), limits);
    a.Number(f.seedBroken);
    a.Number(f.propKill);
    auto killresp = HostMatrix(n, 2, levels);
    killresp->SetColName(1, "kill");
    killresp->SetColName(2, "resp");
    a.Object(std::move(killresp), Kind::Matrix);
    a.Numbers(1, n, ages);
    return a.Call(SpeciesDisturbanceFunction, response);
}

std::string ResponseCopyText(const ResponseForm& f) {
    std::vector<std::string> limits, kills, resprouts, ages;
    for (size_t i = 0; i < f.ranges.size(); ++i) {
        const ResponseRange& r = f.ranges[i];
        // Takes the same n - 1 limits as BuildResponse, so a single range gives "agelim= c()".
        if (i + 1 < f.ranges.size()) limits.push_back(r.limit);
        kills.push_back(std::to_string(r.kill));
        resprouts.push_back(std::to_string(r.resprout));
        ages.push_back(r.respAge);
    }
    // Trace: name "r", limits "10" and "", kills 4 and 1, resprouts 0 and 2, ages "0" and "3",
    // seedbroken 2 and propkill 1 give r <- species.disturbance(agelim= c(10), seedbroken= 2,
    // propkill= 1, killresp=matrix.col(c(4, 1) ,c(0, 2) ), respage= c(0, 3)).
    return f.name + " <- species.disturbance(" + "agelim= c(" + Join(limits, ",") + "), " +
           "seedbroken= " + std::to_string(f.seedBroken) + ", " + "propkill= " + std::to_string(f.propKill) + ", " +
           "killresp=matrix.col(" + "c(" + Join(kills, ", ") + ") " + "," + "c(" + Join(resprouts, ", ") + ") " +
           "), respage= c(" + Join(ages, ", ") + "))";
}

void ChooseLevel(int chosen, int& other, int& unaffected) {
    // The other cell is kept when it is chosen and fits: chosen 1 with other 2 gives unaffected 1.
    // Otherwise the other cell takes the rest, so chosen 3 with other 2, or with other -1, gives
    // other 1 and unaffected 0.
    if (other >= 0 && other + chosen < 5) {
        unaffected = 4 - chosen - other;
        return;
    }
    other = 4 - chosen;
    unaffected = 0;
}

bool IsVariableName(std::string_view name) {
    auto letter = [](unsigned char c) {
        // Works on single bytes: ASCII letters, "_" and two further byte values count as letters.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == 0xD1 || c == 0xF1;
    };
    // Length is capped at ShortName::kMax, and the first byte must be a letter or "_".
    if (name.empty() || name.size() > ShortName::kMax || !letter(name[0])) return false;
    for (unsigned char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    // The reserved words compare exactly, so "T" is refused but "t" is accepted.
    for (std::string_view word : {"TRUE", "T", "FALSE", "F", "function"})
        if (name == word) return false;
    return true;
}

void KeepLimitsInOrder(int changed, int& l1, int& l2, int& l3) {
    // A changed limit of 0 leaves all three limits as they are, and an l3 of 0 is never raised.
    switch (changed) {
    case 1:
        if (l1 == 0) return;
        // Trace: l1 set to 150 with l2 100 and l3 105 raises both to 150; a negative l1 becomes 0
        // first.
        l1 = std::max(l1, 0);
        l2 = std::max(l2, l1);
        if (l3 != 0) l3 = std::max(l3, l1);
        return;
    case 2:
        if (l2 == 0) return;
        // Trace: l2 set to 5 with l1 10 lowers l1 to 5, and a nonzero l3 below l2 is raised to it.
        l1 = std::min(l1, l2);
        if (l3 != 0) l3 = std::max(l3, l2);
        return;
    case 3:
        if (l3 == 0) return;
        // Trace: l3 set to 50 with l1 10 and l2 100 lowers l2 to 50 and leaves l1 alone.
        l1 = std::min(l1, l3);
        l2 = std::min(l2, l3);
        return;
    default: return;
    }
}

DispersalCurves DispersalChart(const SpeciesForm& f) {
    // Dispersal levels 0..3 index kLevel and landscapeWind 0..3 indexes kWindShare, so all four
    // values must stay in range.
    static constexpr double kLevel[] = {0, 0.3, 0.6, 0.9};
    static constexpr double kWindShare[] = {0, 0.25, 0.5, 0.75};
    double k = 0, cv = 0, wind = 0;
    ParseDecimal(f.kdisp, k);
    ParseDecimal(f.kdispCv, cv);
    ParseDecimal(f.wind, wind);
    const double l1 = f.l1, l2 = f.l2;
    const double shortP = kLevel[f.sdisp], mediumP = kLevel[f.mdisp], longP = kLevel[f.ldisp];
    // The curve is flat at the short level up to l1. Between l1 and l2 the medium level decays
    // with (x - l1) / l2. Beyond l2 it is the long level times the decay reached at l2, constant
    // from there on, so the curve can jump at l2; the l2 == 0 test avoids dividing by zero.
    auto p = [&](double decay, double x) {
        if (x <= l1) return shortP;
        // Trace: k 2, l1 10, l2 100 and mdisp 2 give 0.6 * exp(-0.9), about 0.244, at x = 55;
        // beyond l2 with ldisp 1 the value is 0.3 * exp(-1.8), about 0.050.
        if (x <= l2) return mediumP * std::exp(-decay * (x - l1) / l2);
        return l2 == 0 ? longP : longP * std::exp(-decay * (l2 - l1) / l2);
    };
    // The chart ends at L3 when it is on and positive, else at 1.2 * l2 (120 for l2 = 100); an end
    // of 0 gives empty curves.
    const double end = f.useL3 && f.l3 > 0 ? f.l3 : 1.2 * l2;
    // Quarter metres, coarser when L3 is far, with the two limits kept.
    const double step = std::max(0.25, end / kMaxChartPoints);
    DispersalCurves c;
    for (int i = 0; i * step < end; ++i) c.x.push_back(i * step);
    for (double limit : {l1, l2})
        if (limit > 0 && limit < end) c.x.push_back(limit);
    std::sort(c.x.begin(), c.x.end());
    // Sorting and then erasing duplicates drops a limit that already lies on the grid, such as l1
    // = 10 at i = 40.
    c.x.erase(std::unique(c.x.begin(), c.x.end()), c.x.end());
    // The CV is a percentage of k: cv 20 with k 2 gives a spread of 0.4, so the two curves use
    // decays 1.6 and 2.4.
    const double spread = cv * k / 100;
    for (double x : c.x) {
        c.low.push_back(p(k - spread, x));
        c.high.push_back(p(k + spread, x));
        // The wind curve lowers the decay by the landscape's share, so landscapeWind 2 halves k;
        // it is filled only when the wind box reads as nonzero.
        if (wind != 0) c.wind.push_back(p(k - k * kWindShare[f.landscapeWind], x));
    }
    return c;
}

}  // namespace zarn::kelvland
