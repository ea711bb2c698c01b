// model_reader.cpp: description lists into model objects.
#include "model_reader.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "plugin/plugin_services.h"
#include "tamur.h"

namespace zarn::tamur {

using namespace zarn::plugin;

namespace {

// The largest int32_t as a double. A value truncated and checked against ±kLargest fits in
// int32_t, so the casts that follow cannot overflow.
constexpr double kLargest = 2147483647.0;
constexpr int64_t kMaxCells = 50'000'000;  // 20 bytes a cell: 1 GB at most

// Sets the message parameters before throwing, so the code carried by Refusal and its parameters
// reach whoever catches it together. A helper that calls this never returns normally.
[[noreturn]] void Refuse(int32_t code, std::string_view first = {}, std::string_view second = {}) {
    SetParams(first, second);
    throw Refusal{code};
}

using Texts = std::span<const std::string_view>;
// The position of a matching text becomes the stored value, so the order matters: "med" gives 2 in
// kFiveLevels and in kFourLevels.
constexpr std::string_view kFiveLevels[] = {"no", "low", "med", "high", "all"};
constexpr std::string_view kFourLevels[] = {"no", "low", "med", "high"};
constexpr std::string_view kLifeForms[] = {"herb", "shrub", "tree", "pinus"};
constexpr std::string_view kShadeLevels[] = {"low", "med", "high"};
constexpr std::string_view kWindDirections[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
constexpr std::string_view kWindLevels[] = {"none", "low", "med", "high"};

// The fields of one description list; Fail refuses the object naming a field.
class Fields {
public:
    // Keeps references only, so the list and the name must outlive the Fields object; each caller
    // here builds it as a local.
    Fields(const List& list, const std::string& name) : list_(list), name_(name) {}

    [[noreturn]] void Fail(std::string_view field) const { Refuse(kBadField, name_, field); }
    const MatrixBase* Field(std::string_view field) const {
        // Field positions count from 1; a result of 0 or below means the list has no such field.
        const int32_t at = list_.FindField(field);
        return at > 0 ? list_.GetField(at) : nullptr;
    }
    // Element k of a numeric field: its cell (1, k).
    bool Has(std::string_view field, int k, double& out) const {
        const Matrix* m = AsMatrix(Field(field));
        // False when the field is absent, is not numeric, or has fewer than k columns. `out` is
        // then left as it was, which is why callers set their defaults before calling.
        if (!m || m->rows() < 1 || m->cols() < k) return false;
        out = m->at(1, k);
        return true;
    }
    // The whole part of a required element, within lo..hi.
    int64_t Whole(std::string_view field, int k, double lo, double hi, std::string_view reported = {}) const {
        double v;
        // The range is checked on the truncated value, so fuel 9.7 passes as 9 and -0.5 passes as
        // 0; NaN fails every comparison. `reported` lets the refusal name another field, as
        // matureage does with "maxage".
        if (!Has(field, k, v) || !(std::trunc(v) >= lo && std::trunc(v) <= hi)) Fail(reported.empty() ? field : reported);
        return int64_t(std::trunc(v));
    }
    // A standard deviation: base × (element k, a percentage, 0 when missing) / 100.
    double Deviation(std::string_view field, int k, double base, std::string_view reported = {}) const {
        double cv = 0;
        Has(field, k, cv);
        // For fuel 4 and a second element of 25, the deviation is 4 × 25 / 100 = 1. A missing
        // element gives 0, and an infinite or NaN product refuses the field.
        const double sd = base * cv / 100;
        if (!std::isfinite(sd)) Fail(reported.empty() ? field : reported);
        return sd;
    }
    // The position of a 1 x 1 text field among the allowed texts.
    int Level(std::string_view field, Texts allowed) const {
        const StringMatrix* s = AsMatrixString(Field(field));
        // The comparison is exact and case-sensitive. A missing field, a non-text field or an
        // unmatched text all fall through to Fail, which never returns.
        if (s && s->count() >= 1) {
            int i = 0;
            for (std::string_view a : allowed) {
                if (s->at(1, 1).view() == a) return i;
                ++i;
            }
        }
        Fail(field);
    }

private:
    const List& list_;
    const std::string& name_;
};


}  // namespace

const List& FindList(const std::string& name) {
    // A host without FindVariable is treated as having no such variable.
    const Value* v = Host().FindVariable ? Host().FindVariable(name.c_str()) : nullptr;
    const List* list = AsList(v);
    if (!list) Refuse(kNoVariable, name);
    return *list;
}

Species SpeciesFromList(const List* list, const std::string& name) {
    if (!list) Refuse(kNoVariable, name);
    const Fields o(*list, name);
    Species s;
    const StringMatrix* text = AsMatrixString(o.Field("name"));
    // The name is required and must not be empty; only its first 15 characters are kept.
    if (!text || text->count() < 1 || text->at(1, 1).view().empty()) o.Fail("name");
    s.name = std::string(text->at(1, 1).view().substr(0, 15));
    s.recruiter = uint8_t(o.Level("recr", kFiveLevels));
    s.resprouter = uint8_t(o.Level("respr", kFiveLevels));
    s.fuel = uint8_t(o.Whole("fuel", 1, 0, 9));
    // The base is the truncated fuel value, whereas seedlong, kdisp and rgrowth use their raw
    // first element. For example, seedlong 10.5 with a percentage of 20 gives 2.1.
    s.fuelSd = o.Deviation("fuel", 2, s.fuel);
    s.seedLongevity = uint16_t(o.Whole("seedlong", 1, 0, 65535));
    double seedlong = 0;
    o.Has("seedlong", 1, seedlong);
    s.seedLongevitySd = o.Deviation("seedlong", 2, seedlong);
    s.maxAge = uint16_t(o.Whole("maxage", 1, 1, 65535));
    // Mature age must lie between 0 and the maximum age just read. A failure is reported against
    // "maxage".
    s.matureAge = uint16_t(o.Whole("matureage", 1, 0, s.maxAge, "maxage"));
    s.maxAgeSd = o.Deviation("maxage", 2, s.maxAge);
    s.matureAgeSd = o.Deviation("matureage", 2, s.matureAge, "maxage");
    // Runs only after both ages and their deviations are set.
    s.DeriveAgeThirds();
    s.lifeForm = uint8_t(o.Level("lform", kLifeForms));
    s.shortDispersal = uint8_t(o.Level("sdisp", kFourLevels));
    s.mediumDispersal = uint8_t(o.Level("mdisp", kFourLevels));
    s.longDispersal = uint8_t(o.Level("ldisp", kFourLevels));
    s.dispersalK = uint16_t(o.Whole("kdisp", 1, 0, 65535));
    double kdisp = 0;
    o.Has("kdisp", 1, kdisp);
    s.dispersalKSd = o.Deviation("kdisp", 2, kdisp);
    // The first two limits are required within 0..kLargest. A third is optional and becomes -1
    // when absent.
    s.limit1 = int32_t(o.Whole("limits", 1, 0, kLargest));
    s.limit2 = int32_t(o.Whole("limits", 2, 0, kLargest));
    double third;
    s.limit3 = o.Has("limits", 3, third) ? int32_t(o.Whole("limits", 3, -kLargest, kLargest)) : -1;
    // With limits (10, 20, 30) the check passes and with (20, 10) it fails. A third limit of 0 or
    // below skips the second comparison.
    if (s.limit1 > s.limit2 || (s.limit3 > 0 && s.limit2 > s.limit3)) o.Fail("limits");
    double wind;
    // A percentage in 0..100, where NaN fails, stored as a fraction: 35 gives 0.35.
    if (!o.Has("wind", 1, wind) || !(wind >= 0 && wind <= 100)) o.Fail("wind");
    s.windFraction = wind / 100;
    s.fecundity = uint8_t(o.Level("fecund", kFourLevels));
    s.radialGrowth = uint16_t(o.Whole("rgrowth", 1, 0, 65535));
    double rgrowth = 0;
    o.Has("rgrowth", 1, rgrowth);
    s.radialGrowthSd = o.Deviation("rgrowth", 2, rgrowth);
    // Shifted by one, so tolerance is stored as 1..3 rather than as the index 0..2.
    s.shadeTolerance = uint8_t(o.Level("shadetol", kShadeLevels) + 1);
    const Matrix* col = AsMatrix(o.Field("col"));
    // At least 3 rows and 2 columns are needed. Column 1 gives the mature colour and column 2 the
    // immature one.
    if (!col || col->rows() < 3 || col->cols() < 2) o.Fail("col");
    uint32_t colours[2] = {0, 0};
    for (int32_t c = 1; c <= 2; ++c)
        for (int32_t r = 3; r >= 1; --r) {
            const double v = std::trunc(col->at(r, c));
            if (!(std::abs(v) <= kLargest)) o.Fail("col");
            // Rows are read from 3 down to 1, so row 1 ends in the low byte and row 3 in bits
            // 16..23. Each cell keeps only its low 8 bits: 300 gives 44 and -1 gives 255.
            colours[c - 1] = colours[c - 1] * 256 + (uint32_t(int64_t(v)) & 255u);
        }
    s.matureColour = colours[0];
    s.immatureColour = colours[1];
    return s;
}

Species SpeciesOfVariable(const std::string& name) {
    const Value* v = Host().FindVariable ? Host().FindVariable(name.c_str()) : nullptr;
    // A missing or non-list variable reaches SpeciesFromList as null, which refuses it with
    // kNoVariable.
    return SpeciesFromList(AsList(v), name);
}

std::unique_ptr<Landscape> LandscapeFromList(const List& land, const std::string& name) {
    const Fields o(land, name);
    const auto nr = int32_t(o.Whole("nr", 1, 1, 65535));
    const auto nc = int32_t(o.Whole("nc", 1, 1, 65535));
    // Each side can be up to 65535, so the product is taken in 64 bits. For example, 10000 × 6000
    // = 60 million exceeds kMaxCells and is reported against "nr".
    if (int64_t(nr) * nc > kMaxCells) o.Fail("nr");
    // Defaults to 10 only when the field is absent; a field that is present must be valid.
    const auto psize = int32_t(o.Field("psize") ? o.Whole("psize", 1, 1, 65535) : 10);
    const int maxcover = int(o.Field("maxcover") ? o.Whole("maxcover", 1, 0, 255) : 100);
    double cv = 0;
    // cv is optional. When present, it needs a numeric first element with |cv| ≤ 1e6, and NaN
    // fails.
    if (o.Field("cv") && (!o.Has("cv", 1, cv) || !(std::abs(cv) <= 1e6))) o.Fail("cv");
    const int wd = o.Level("wd", kWindDirections);
    const int wi = o.Level("wi", kWindLevels);
    // The constructor takes the columns before the rows.
    return std::make_unique<Landscape>(nc, nr, psize, maxcover, cv, wd, wi);
}

namespace {

// Each position is cast straight to its enum, so an index here is the enum's value.
constexpr std::string_view kTimeTypes[] = {"rand", "syst", "weib"};
constexpr std::string_view kSpaceTypes[] = {"rand", "syst", "fuel"};
constexpr std::string_view kBooleans[] = {"FALSE", "TRUE"};
constexpr std::string_view kPropagations[] = {"fuel", "prob", "radius", "matrix", "all", "hier"};

NumberGrid GridOf(const Matrix& m) {
    // Copies row by row: all of row 1 first, then row 2, and so on.
    NumberGrid g{m.rows(), m.cols(), {}};
    g.cells.reserve(size_t(m.rows()) * size_t(m.cols()));
    for (int32_t r = 1; r <= m.rows(); ++r)
        for (int32_t c = 1; c <= m.cols(); ++c) g.cells.push_back(m.at(r, c));
    return g;
}

}  // namespace

Disturbance DisturbanceFromList(const List* list, const std::string& name) {
    if (!list) Refuse(kNoVariable, name);
    const Fields o(*list, name);
    Disturbance d;
    d.name = name;
    d.timeType = TimeType(o.Level("ttype", kTimeTypes));
    double tpar, cv = 0;
    // The first element of tpar is required for every time type. The second is optional and stays
    // 0 when missing.
    if (!o.Has("tpar", 1, tpar)) o.Fail("tpar");
    o.Has("tpar", 2, cv);
    d.first = int32_t(o.Whole("first", 1, 0, kLargest));
    switch (d.timeType) {
    case TimeType::Random:
        if (!(tpar >= 0 && tpar <= 1)) o.Fail("tpar");
        d.probability = tpar;
        break;
    case TimeType::Systematic:
        // The period must be at least 1. Its deviation is a percentage of the period, and the
        // counter starts at `first`, or at 1 when `first` is 0.
        d.period = int32_t(o.Whole("tpar", 1, 1, kLargest));
        d.periodSd = o.Deviation("tpar", 2, d.period);
        d.counter = d.first == 0 ? 1 : d.first;
        break;
    case TimeType::Weibull:
        // A scale below a year would make every year certain or undefined.
        d.period = int32_t(o.Whole("tpar", 1, 1, kLargest));
        if (!std::isfinite(cv)) o.Fail("tpar");
        // Unlike the systematic case, the second element is used as it stands, not as a
        // percentage.
        d.periodSd = cv;
        break;
    }
    d.spaceType = SpaceType(o.Level("stype", kSpaceTypes));
    double sn = 0, snCv = 0;
    o.Has("sn", 1, sn);
    o.Has("sn", 2, snCv);
    const bool around = o.Level("around", kBooleans) == 1;
    if (d.spaceType == SpaceType::Systematic) {
        const Matrix* loc = AsMatrix(o.Field("loc"));
        // Each row gives one start as a pair of its two columns. A matrix with no rows gives 0
        // starts.
        if (!loc || loc->cols() != 2) o.Fail("Space pars.");
        for (int32_t r = 1; r <= loc->rows(); ++r) d.locations.push_back({loc->at(r, 1), loc->at(r, 2)});
        d.starts = loc->rows();
        d.startsSd = 0;
        d.around = around;
    } else {
        // The number of starts must be at least 1 after truncation; an absent sn stays 0 and
        // fails. For example, 5 starts with a percentage of 40 gives a deviation of 2.
        if (!(std::trunc(sn) >= 1 && std::trunc(sn) <= kLargest)) o.Fail("Space pars.");
        d.starts = int32_t(std::trunc(sn));
        d.startsSd = d.starts * snCv / 100;
        if (!std::isfinite(d.startsSd)) o.Fail("Space pars.");
        // `around` is kept only for random placement and is dropped for fuel placement.
        d.around = d.spaceType == SpaceType::Random && around;
    }
    d.propagation = Propagation(o.Level("ptype", kPropagations));
    double ppar = 0;
    const bool hasValue = o.Has("ppar", 1, ppar);
    // Only probability and radius propagation require a numeric first element of ppar.
    if ((d.propagation == Propagation::Probability || d.propagation == Propagation::Radius) && !hasValue)
        o.Fail("ppar");
    switch (d.propagation) {
    case Propagation::Probability:
        if (!(ppar >= 0 && ppar <= 1)) o.Fail("Propag. pars.");
        d.propagationValue = ppar;
        break;
    case Propagation::Radius:
        // The spread keeps the radius within the landscape.
        if (std::isnan(ppar)) o.Fail("Propag. pars.");
        // Clamped before truncation, so 3.7 becomes 3 and 1e12 becomes kLargest.
        d.propagationValue = std::trunc(std::clamp(ppar, -kLargest, kLargest));
        break;
    case Propagation::Matrix:
        // Named variables are read row by row. A missing or non-numeric variable leaves an empty
        // slot, so each map keeps its position. When ppar is neither text nor numeric, there are
        // no maps and the count is 0.
        if (const StringMatrix* names = AsMatrixString(o.Field("ppar"))) {
            for (int32_t r = 1; r <= names->rows(); ++r)
                for (int32_t c = 1; c <= names->cols(); ++c) {
                    const std::string variable = names->at(r, c).str();
                    const Value* v = Host().FindVariable ? Host().FindVariable(variable.c_str()) : nullptr;
                    const Matrix* map = AsMatrix(v);
                    d.burnMaps.push_back(map ? std::optional<NumberGrid>(GridOf(*map)) : std::nullopt);
                }
        } else if (const Matrix* map = AsMatrix(o.Field("ppar"))) {
            d.burnMaps.push_back(GridOf(*map));
        }
        // The map index starts equal to the number of maps.
        d.mapCount = d.mapIndex = int32_t(d.burnMaps.size());
        break;
    case Propagation::Hierarchy: {
        const Matrix* levels = AsMatrix(o.Field("ppar"));
        // Exactly 3 columns are needed. A matrix with no rows gives no levels.
        if (!levels || levels->cols() != 3) o.Fail("Propag. pars.");
        for (int32_t r = 1; r <= levels->rows(); ++r) {
            const HierarchyLevel level{levels->at(r, 1), levels->at(r, 2), levels->at(r, 3)};
            // Every level cuts its blocks into one band or more each way.
            if (!(level.across >= 1 && level.down >= 1) || std::isnan(level.survival)) o.Fail("Propag. pars.");
            d.levels.push_back(level);
        }
        break;
    }
    case Propagation::Fuel:
    case Propagation::All: break;
    }
    return d;
}

std::vector<std::string> SpeciesNames(const List& land) {
    std::vector<std::string> names;
    const int32_t at = land.FindField("species");
    // A missing or non-text species field gives an empty list. Only the first row is read.
    const StringMatrix* s = at > 0 ? AsMatrixString(land.GetField(at)) : nullptr;
    if (!s) return names;
    for (int32_t c = 1; c <= s->cols(); ++c) names.push_back(s->at(1, c).str());
    return names;
}

void PlacePlants(Landscape& model, const List& land, const std::vector<bool>& selected) {
    const int32_t at = land.FindField("distribution");
    // A landscape without this field places no plants.
    if (at <= 0) return;
    const Matrix* m = AsMatrix(land.GetField(at));
    if (!m || m->cols() != 4) Refuse(kBadPlants);
    for (int32_t r = 1; r <= m->rows(); ++r) {
        const double x = std::trunc(m->at(r, 1)), y = std::trunc(m->at(r, 2));
        const double age = std::trunc(m->at(r, 3)), sp = std::trunc(m->at(r, 4));
        // Rows whose truncated coordinates fall outside 1..nc and 1..nr are skipped; NaN
        // coordinates are skipped too.
        if (!(x >= 1 && x <= model.nc() && y >= 1 && y <= model.nr())) continue;
        // A code of 0 or below is always placed. A positive code is placed only when it is within
        // `selected` and marked there; NaN codes are skipped.
        if (!(sp <= 0 || (sp <= double(selected.size()) && selected[size_t(sp) - 1]))) continue;
        const int code = sp < -1 ? -1 : int(sp);
        // For example, the row (3, 5, 70000, 2) with selected[1] set gives SetPlant(2, 4, 2,
        // 65535). Ages are held to 0..65535, and codes below -1 become -1.
        const int32_t years = age >= 65535 ? 65535 : age >= 0 ? int32_t(age) : 0;
        model.SetPlant(int32_t(x) - 1, int32_t(y) - 1, code, years);
    }
}

}  // namespace zarn::tamur
