// model_reader.cpp: description objects into model objects.
#include "model_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "kelvland.h"
#include "plugin/plugin_services.h"

namespace zarn::kelvland {

using namespace zarn::plugin;

namespace {

// The default bounds for numbers read from objects. The range check also turns away infinities.
constexpr double kLargest = 2147483647.0;  // counts and fecundities stay below 2^31

// Stores the message parameters before throwing, so the refusal names the object and field. Every
// caller relies on this never returning.
[[noreturn]] void Refuse(int32_t code, std::string_view first = {}, std::string_view second = {}) {
    SetParams(first, second);
    throw Refusal{code};
}

// Fields of one description object; a missing or invalid field refuses the
// object with 506 naming it.
class ObjectReader {
public:
    // The reader keeps a reference to the list, so the list must outlive the reader.
    ObjectReader(const List& list, std::string name) : list_(list), name_(std::move(name)) {}

    // FindField gives a positive 1-based position for a present field. Zero or less means absent,
    // and that yields null.
    const MatrixBase* Field(std::string_view field) const {
        const int32_t at = list_.FindField(field);
        return at > 0 ? list_.GetField(at) : nullptr;
    }
    bool Has(std::string_view field) const { return Field(field) != nullptr; }
    [[noreturn]] void Fail(std::string_view field) const { Refuse(kBadField, name_, field); }

    // Element k (1-based, row by row) of a numeric field, when there.
    bool TryNumber(std::string_view field, int k, double& out) const {
        // Returns false when the field is absent, not a numeric matrix, or has fewer than k
        // elements.
        const Matrix* m = AsMatrix(Field(field));
        if (!m || k > m->count()) return false;
        out = m->data()[k - 1];
        return true;
    }
    // A required element, finite and within lo..hi.
    double Number(std::string_view field, int k = 1, double lo = -kLargest, double hi = kLargest) const {
        double v;
        // The negated range test also refuses NaN, because every comparison with NaN is false.
        if (!TryNumber(field, k, v) || !(v >= lo && v <= hi)) Fail(field);
        return v;
    }
    // An optional element (its absence gives fallback), within lo..hi when there.
    double Optional(std::string_view field, int k, double fallback, double lo = -kLargest,
                    double hi = kLargest) const {
        double v;
        if (!TryNumber(field, k, v)) return fallback;
        if (!(v >= lo && v <= hi)) Fail(field);
        return v;
    }
    int32_t Integer(std::string_view field, int k, double lo, double hi) const {
        // Truncates toward zero after the range check. This is why callers pass bounds like 3.999:
        // 3.7 passes and becomes 3, while 4 is refused.
        return int32_t(std::trunc(Number(field, k, lo, hi)));
    }
    // The text of a 1 x 1 string field, or -1 when it is not one of the allowed texts.
    int TextIndex(std::string_view field, std::initializer_list<std::string_view> allowed) const {
        // Only element (1,1) is compared. The result is the position in `allowed`, so "med" among
        // {"no","low","med","high"} gives 2.
        const StringMatrix* s = AsMatrixString(Field(field));
        if (!s) return -1;
        int i = 0;
        for (std::string_view a : allowed) {
            if (s->at(1, 1).view() == a) return i;
            ++i;
        }
        return -1;
    }
    std::string Text(std::string_view field, int row = 1, int col = 1) const {
        const StringMatrix* s = AsMatrixString(Field(field));
        // A missing field, a non-string field or a cell outside the matrix all refuse the object.
        if (!s || row > s->rows() || col > s->cols()) Fail(field);
        return s->at(row, col).str();
    }
    // A mean and its CV (percent, 0 when absent) as a trait.
    Trait MeanAndCv(std::string_view field, int k = 1, double lo = -kLargest, double hi = kLargest) const {
        Trait t;
        t.mean = Number(field, k, lo, hi);
        // Element k is the mean and element k+1 the CV in percent. For example, mean 80 with CV 25
        // gives sd 20.
        t.sd = t.mean * Optional(field, k + 1, 0) / 100;
        if (!(std::abs(t.sd) <= kLargest)) Fail(field);
        return t;
    }
    const std::string& name() const { return name_; }

private:
    const List& list_;
    std::string name_;
};

void ReadResponse(Species& sp, const std::string& disturbance, const std::string& variable) {
    // The disturbance name is cut to 20 characters. A named response that the species already has
    // is kept, and a repeat is skipped without reading its object.
    const std::string name = disturbance.substr(0, 20);
    if (!name.empty())
        for (const Response& r : sp.responses)
            if (r.name == name) return;
    const ObjectReader o(FindObject(variable), variable);
    Response r;
    r.name = name;
    r.seedbroken = uint8_t(o.Integer("seedbroken", 1, 0, 4));
    r.propkill = uint8_t(o.Integer("propkill", 1, 0, 4));
    const Matrix* killresp = AsMatrix(o.Field("killresp"));
    if (!killresp || killresp->cols() < 2) o.Fail("killresp");
    // Without age limits (`agelim` left at its [0]) the one range covers every age.
    const Matrix* agelim = AsMatrix(o.Field("agelim"));
    // For example, killresp with one row and agelim [0] gives one range with no upper age.
    const bool everyAge = killresp->rows() == 1 && agelim && agelim->count() == 1 && agelim->data()[0] == 0;
    for (int32_t i = 1; i <= killresp->rows(); ++i) {
        AgeRange range;
        double limit;
        if (everyAge) {
            range.upperAge = kNoLimit;
        } else if (o.TryNumber("agelim", i, limit)) {
            if (!(limit >= -kLargest && limit <= kLargest)) o.Fail("agelim");
            range.upperAge = int32_t(std::trunc(limit));
        } else if (i != killresp->rows()) {
            o.Fail("agelim");
        }
        range.resproutAge = o.Integer("respage", i, 0, 65535);
        // Both columns are truncated before the check. For example, 1.6 and 2.9 become 1 and 2,
        // which sum to 3 and pass; a sum above 4 refuses the object.
        const double kill = std::trunc(killresp->at(i, 1)), resprout = std::trunc(killresp->at(i, 2));
        if (!(kill >= 0 && resprout >= 0 && kill + resprout <= 4)) o.Fail("killresp");
        range.kill = uint8_t(kill);
        range.resprout = uint8_t(resprout);
        r.ranges.push_back(range);
    }
    // An unnamed response, from a single distresp name, replaces the species' first response. A
    // named one is appended.
    if (r.name.empty())
        sp.responses[0] = std::move(r);
    else
        sp.responses.push_back(std::move(r));
}

void ReadSpecies(Model& model, const std::string& variable) {
    const ObjectReader o(FindObject(variable), variable);
    Species& sp = model.list.species.emplace_back();
    // Names are cut to 20 characters. An empty name refuses the object.
    sp.name = o.Text("name").substr(0, 20);
    if (sp.name.empty()) o.Fail("name");
    // The bounds 1..3.999 leave maxab at 1, 2 or 3 after truncation.
    sp.maxab = uint8_t(o.Integer("maxab", 1, 1, 3.999));
    for (int i = 0; i < 3; ++i) sp.germ[size_t(i)] = uint8_t(o.Integer("germ", i + 1, 0, 4.999));
    sp.immatureStratum = uint8_t(o.Integer("stratum", 1, 0, 4.999));
    // Element 1 is the immature stratum and element 2 the mature one. An immature stratum above
    // the mature one is refused.
    sp.matureStratum = uint8_t(o.Integer("stratum", 2, 0, 4.999));
    if (sp.immatureStratum > sp.matureStratum) o.Fail("stratum");
    sp.ComputeStratumAgeLimits();
    sp.size = uint8_t(o.Integer("size", 1, 1, 4.999));
    // Lifespans and maturation times are 16-bit in the groups.
    sp.agemax = o.MeanAndCv("agemax", 1, 1, 65535);
    sp.matureage = o.MeanAndCv("matureage", 1, 0, 65535);
    // The means are truncated before comparing and before the sd is recomputed. For example,
    // agemax 120.7 with CV 10 becomes mean 120 and sd 12.
    sp.agemax.mean = std::trunc(sp.agemax.mean);
    sp.matureage.mean = std::trunc(sp.matureage.mean);
    if (sp.agemax.mean < sp.matureage.mean) o.Fail("agemax");
    sp.agemax.sd = sp.agemax.mean * o.Optional("agemax", 2, 0) / 100;
    sp.matureage.sd = sp.matureage.mean * o.Optional("matureage", 2, 0) / 100;
    // The stratum age limits are computed again now that the truncated ages are known.
    sp.ComputeStratumAgeLimits();
    sp.activeLife = o.MeanAndCv("proppool", 1, 0, 65535);
    double dormant;
    // A third proppool element turns on innate dormancy. Its mean and CV come from elements 3 and
    // 4.
    sp.innateDormancy = o.TryNumber("proppool", 3, dormant);
    if (sp.innateDormancy) sp.dormantLife = o.MeanAndCv("proppool", 3, 0, 65535);
    for (int stage = 0; stage < 3; ++stage)
        for (int level = 0; level < 3; ++level)
            sp.survival[size_t(stage + 1)][size_t(level)] = o.Number("survival", stage * 3 + level + 1) != 0;
    // Packs the three col elements into one colour. For example, 10, 20, 30 gives 10 + 5120 +
    // 1966080 = 1971210.
    sp.colour = o.Integer("col", 1, 0, 255) + 256 * o.Integer("col", 2, 0, 255) + 65536 * o.Integer("col", 3, 0, 255);
    const char* dispersal[3] = {"sdisp", "mdisp", "ldisp"};
    uint8_t* levels[3] = {&sp.sdisp, &sp.mdisp, &sp.ldisp};
    for (int i = 0; i < 3; ++i) {
        const int level = o.TextIndex(dispersal[i], {"no", "low", "med", "high"});
        if (level < 0) o.Fail(dispersal[i]);
        *levels[i] = uint8_t(level);
    }
    sp.kdisp = o.MeanAndCv("kdisp");
    sp.l1 = o.Integer("limits", 1, 0, kLargest);
    sp.l2 = o.Integer("limits", 2, 0, kLargest);
    // L3 defaults to the landscape diagonal, capped at kLargest. It is then raised to at least L2.
    sp.l3 = int32_t(std::trunc(o.Optional("limits", 3, std::min(model.land.diagonal(), kLargest), 0, kLargest)));
    if (sp.l2 < sp.l1) o.Fail("limits");
    // Long-distance seeds decay over L2: it cannot be 0 for them.
    if (sp.l2 == 0 && sp.ldisp != 0) o.Fail("limits");
    sp.l3 = std::max(sp.l2, sp.l3);
    sp.wind = o.Number("wind");
    sp.fecund = o.MeanAndCv("fecund", 1, -kLargest, kLargest);
    sp.fecundfire = o.MeanAndCv("fecundfire", 1, -kLargest, kLargest);
    // fecundmast holds a mean, its CV, the masting interval, that interval's CV and the first
    // masting year. Each part after the mean is optional.
    if (o.Has("fecundmast")) {
        sp.fecundmast.mean = o.Number("fecundmast", 1);
        sp.fecundmast.sd = sp.fecundmast.mean * o.Optional("fecundmast", 2, 0) / 100;
        sp.mastInterval.mean = std::trunc(o.Optional("fecundmast", 3, -1));
        sp.mastInterval.sd = sp.mastInterval.mean * o.Optional("fecundmast", 4, 0) / 100;
        const double first = o.Optional("fecundmast", 5, -1);
        sp.mastStart = sp.mastCounter = int32_t(std::trunc(first));
        // A first masting year above 0 makes the masting synchronous, and it starts the counter
        // there.
        sp.synchronousMasting = first > 0;
        if (!(std::abs(sp.fecundmast.sd) <= kLargest && std::abs(sp.mastInterval.sd) <= kLargest))
            o.Fail("fecundmast");
    }
    sp.rgrowth = o.MeanAndCv("rgrowth");
    // Percentages become fractions, so 50 gives 0.5.
    sp.fuel = o.Number("fuel", 1, 0, 100) / 100;
    sp.canopy = o.Number("canopy", 1, 0, 100) / 100;
    const StringMatrix* distresp = AsMatrixString(o.Field("distresp"));
    if (!distresp) return;
    // A single name is the response object used for every disturbance. Otherwise each row pairs a
    // disturbance name with its response object's variable.
    if (distresp->count() == 1) {
        ReadResponse(sp, "", distresp->at(1, 1).str());
        return;
    }
    if (distresp->cols() < 2) o.Fail("distresp");
    for (int32_t r = 1; r <= distresp->rows(); ++r) ReadResponse(sp, distresp->at(r, 1).str(), distresp->at(r, 2).str());
}

// A numeric field as a map over the cells, or none when it is no numeric matrix.
std::optional<CellMap> MapOf(const MatrixBase* field) {
    // The values are copied in the matrix's storage order, and its row and column counts are kept
    // with them.
    const Matrix* m = AsMatrix(field);
    if (!m) return std::nullopt;
    CellMap map;
    map.rows = m->rows();
    map.cols = m->cols();
    map.values.assign(m->data(), m->data() + m->count());
    return map;
}

// When a disturbance happens: `ttype`, `tpar`, `first`.
void ReadTime(const ObjectReader& o, Disturbance& d) {
    // The position in this list becomes the time type, so the order must match TimeType.
    const int ttype = o.TextIndex("ttype", {"rand", "syst", "weib", "speci"});
    if (ttype < 0) o.Fail("ttype");
    d.time = TimeType(ttype);
    const double tpar1 = o.Number("tpar", 1);
    const double tpar2 = o.Optional("tpar", 2, 0);
    d.first = o.Integer("first", 1, 0, kLargest);
    // The second element of `first` is the last year, -1 when absent.
    d.last = int32_t(std::trunc(o.Optional("first", 2, -1)));
    switch (d.time) {
    case TimeType::Random:
        if (!(tpar1 >= 0 && tpar1 <= 1)) o.Fail("tpar");
        d.probability = tpar1;
        break;
    case TimeType::Systematic:
    case TimeType::Weibull:
        if (!(tpar1 >= 1)) o.Fail("tpar");
        d.meanInterval = int32_t(std::trunc(tpar1));
        // For "syst" the second tpar is a CV in percent of the interval: tpar {20, 10} gives sd 2.
        // For "weib" the second tpar is used as given.
        d.intervalSd = d.time == TimeType::Systematic ? d.meanInterval * tpar2 / 100 : tpar2;
        if (!(std::abs(d.intervalSd) <= kLargest)) o.Fail("tpar");
        // Systematic disturbances are first due in year `first`, and at year 1 when `first` is 0.
        d.nextYear = d.time == TimeType::Systematic ? std::max(d.first, 1) : 0;
        break;
    case TimeType::Specified: {
        const Matrix* years = AsMatrix(o.Field("tpar"));
        if (!years || years->rows() != 1) o.Fail("tpar");
        d.years.assign(years->data(), years->data() + years->count());
        break;
    }
    }
}

// Where it starts: `stype`, `sn`, `sscope`, `loc`, `around`.
void ReadSpace(const ObjectReader& o, Disturbance& d) {
    // The position in this list becomes the space type, so the order must match SpaceType.
    const int stype = o.TextIndex("stype", {"rand", "syst", "fuel"});
    if (stype < 0) o.Fail("stype");
    d.space = SpaceType(stype);
    const double sn = o.Optional("sn", 1, 0);
    const double cv = o.Optional("sn", 2, 0);
    const int around = o.TextIndex("around", {"TRUE", "FALSE"});
    if (around < 0) o.Fail("around");
    d.around = around == 0;
    constexpr std::string_view kSpace = "Space pars.";
    if (d.space == SpaceType::Systematic) {
        const Matrix* loc = AsMatrix(o.Field("loc"));
        // Systematic starts need a two-column loc. Its coordinates become 0-based and are clamped
        // to -1..kMaxSide, and sn is not used.
        if (!loc || loc->cols() != 2) o.Fail(kSpace);
        d.pointsMean = loc->rows();
        for (int32_t r = 1; r <= loc->rows(); ++r)
            d.locations.push_back({TruncClamp(loc->at(r, 1) - 1, -1, kMaxSide), TruncClamp(loc->at(r, 2) - 1, -1, kMaxSide)});
        return;
    }
    // Random and fuel starts need sn of at least 1. The CV in element 2 is in percent of sn.
    if (!(sn >= 1 && sn <= kLargest)) o.Fail(kSpace);
    d.pointsMean = int32_t(std::trunc(sn));
    d.pointsSd = sn * cv / 100;
    if (!(std::abs(d.pointsSd) <= kLargest)) o.Fail(kSpace);
    if (d.space == SpaceType::Fuel) {
        // Fuel starts never spread to the cells around them, whatever `around` says.
        d.around = false;
        return;
    }
    if (const MatrixBase* scope = o.Field("sscope")) {
        d.scope = MapOf(scope);
        if (!d.scope) o.Fail(kSpace);
        // Zero cells of sscope are counted as excluded from the starts.
        d.excludedCells = std::count(d.scope->values.begin(), d.scope->values.end(), 0.0);
    }
}

// How it spreads: `ptype`, `ppar`, `pscope`.
void ReadPropagation(const ObjectReader& o, Disturbance& d) {
    // The position in this list becomes the propagation type, so the order must match
    // PropagationType.
    const int ptype = o.TextIndex("ptype", {"fuel", "prob", "radius", "matrix", "all", "hier"});
    if (ptype < 0) o.Fail("ptype");
    d.propagation = PropagationType(ptype);
    const bool needsValue = d.propagation == PropagationType::Probability || d.propagation == PropagationType::Radius;
    // Only "prob" and "radius" require a value. The other types default it to 0.
    const double ppar1 = needsValue ? o.Number("ppar", 1) : o.Optional("ppar", 1, 0);
    // The second ppar defaults to 0 for fuel and to 4 for the other types.
    const double ppar2 = o.Optional("ppar", 2, d.propagation == PropagationType::Fuel ? 0 : 4);
    constexpr std::string_view kPropagation = "Propag. pars.";
    switch (d.propagation) {
    case PropagationType::Fuel:
        d.value = ppar1;
        d.valueSd = ppar1 * ppar2 / 100;
        if (!(std::abs(d.valueSd) <= kLargest)) o.Fail(kPropagation);
        break;
    case PropagationType::Probability:
        // The probability must lie in 0..1 and the tries in 0..255.
        if (!(ppar1 >= 0 && ppar1 <= 1 && ppar2 >= 0 && ppar2 < 256)) o.Fail(kPropagation);
        d.value = ppar1;
        d.tries = int32_t(std::trunc(ppar2));
        break;
    case PropagationType::Radius: d.value = std::trunc(ppar1); break;
    case PropagationType::Matrix:
        if (const StringMatrix* names = AsMatrixString(o.Field("ppar"))) {
            // A name that holds no numeric matrix leaves its turn without a map.
            for (int64_t i = 0; i < names->count(); ++i) {
                // FindVariable is checked for null before it is called. A missing service gives no
                // map for that name.
                const Value* v = Host().FindVariable ? Host().FindVariable(names->data()[i].str().c_str()) : nullptr;
                d.maps.push_back(MapOf(AsMatrix(v)));
            }
        } else {
            d.maps.push_back(MapOf(o.Field("ppar")));
        }
        // currentMap starts at the number of maps.
        d.currentMap = int32_t(d.maps.size());
        break;
    case PropagationType::All: break;
    case PropagationType::Hierarchy: {
        const Matrix* levels = AsMatrix(o.Field("ppar"));
        if (!levels || levels->cols() != 3) o.Fail(kPropagation);
        for (int32_t r = 1; r <= levels->rows(); ++r)
            d.hierarchy.push_back({levels->at(r, 1), levels->at(r, 2), levels->at(r, 3)});
        break;
    }
    }
    if (const MatrixBase* scope = o.Field("pscope")) {
        d.propagationScope = MapOf(scope);
        if (!d.propagationScope) o.Fail(kPropagation);
    }
}

}  // namespace

// A disturbance object, read in the order its failures are reported.
Disturbance ReadDisturbance(const List& object, const std::string& variable) {
    const ObjectReader o(object, variable);
    Disturbance d;
    ReadTime(o, d);
    ReadSpace(o, d);
    ReadPropagation(o, d);
    // Each whole stratum 0..5 in the first row sets its bit, and other values are skipped. For
    // example, {1, 3} gives 2 + 8 = 10.
    if (const Matrix* strata = AsMatrix(o.Field("stratum"))) {
        d.strataReached = 0;
        for (int32_t c = 1; c <= strata->cols(); ++c) {
            const double s = strata->at(1, c);
            if (s >= 0 && s <= 5 && s == std::trunc(s)) d.strataReached |= uint8_t(1 << int(s));
        }
    }
    return d;
}

// Refuses with kNoVariable when the workspace has no such variable, and with kNotAList when the
// variable is not a list.
const List& FindObject(const std::string& name) {
    const Value* v = Host().FindVariable ? Host().FindVariable(name.c_str()) : nullptr;
    if (!v) Refuse(kNoVariable, name);
    const List* list = AsList(v);
    if (!list) Refuse(kNotAList, name);
    return *list;
}

std::unique_ptr<Model> ReadLandscape(const List& land, const std::string& landName) {
    const ObjectReader o(land, landName);
    const int32_t rows = o.Integer("nr", 1, 1, kMaxSide);
    const int32_t cols = o.Integer("nc", 1, 1, kMaxSide);
    // The product is taken in 64 bits, so two large sides cannot overflow before the cell limit is
    // checked. Exceeding the limit is reported on nr.
    if (int64_t(rows) * cols > kMaxCells) o.Fail("nr");
    const int32_t psize = o.Has("psize") ? o.Integer("psize", 1, 1, 65535) : 10;
    const int wd = o.TextIndex("wd", {"n", "ne", "e", "se", "s", "sw", "w", "nw"});
    if (wd < 0) o.Fail("wd");
    const int wi = o.TextIndex("wi", {"none", "low", "med", "high"});
    if (wi < 0) o.Fail("wi");
    int32_t heights[4];
    // Up to four stratum heights. A missing element reads as 0.
    for (int i = 0; i < 4; ++i) heights[i] = int32_t(std::trunc(o.Optional("stratumh", i + 1, 0, 0, kLargest)));
    const Matrix* topo = nullptr;
    if (o.Has("topo")) {
        const StringMatrix* name = AsMatrixString(o.Field("topo"));
        // topo holds the name of a workspace variable, and the numeric matrix it names becomes the
        // elevation.
        const Value* v = name && Host().FindVariable ? Host().FindVariable(name->at(1, 1).str().c_str()) : nullptr;
        topo = AsMatrix(v);
        if (!topo) o.Fail("topo");
    }
    auto model = std::make_unique<Model>(rows, cols, psize);
    Landscape& l = model->land;
    l.SetWind(wd, wi);
    // Heights must rise, and a 0 repeats the stratum below. For example, {5, 0, 12, 0} gives {0,
    // 5, 5, 12, 12}, while {5, 4} is refused.
    l.strata = {0, heights[0], 0, 0, 0};
    for (int s = 2; s <= 4; ++s) {
        if (heights[s - 1] == 0)
            l.strata[size_t(s)] = l.strata[size_t(s - 1)];
        else if (heights[s - 1] > l.strata[size_t(s - 1)])
            l.strata[size_t(s)] = heights[s - 1];
        else
            o.Fail("stratumh");
    }
    if (topo) {
        // Only the part of topo that overlaps the landscape is copied. Cells outside it keep their
        // elevation.
        for (int32_t i = 1; i <= std::min(rows, topo->rows()); ++i)
            for (int32_t j = 1; j <= std::min(cols, topo->cols()); ++j) {
                const double z = topo->at(i, j);
                l.cell(i - 1, j - 1).elevation = z;
                l.highest = std::max(l.highest, z);
                l.lowest = std::min(l.lowest, z);
            }
        // Scales the elevation range onto 0..254. For example, 100..300 gives 1.27, and a flat map
        // gives 0.
        l.elevationFactor = l.highest > l.lowest ? 254 / (l.highest - l.lowest) : 0;
    }
    return model;
}

std::vector<std::string> SpeciesNames(const List& land) {
    std::vector<std::string> names;
    // A missing or non-string species field gives no names.
    const int32_t at = land.FindField("species");
    if (const StringMatrix* s = at > 0 ? AsMatrixString(land.GetField(at)) : nullptr)
        for (int64_t i = 0; i < s->count(); ++i) names.push_back(s->data()[i].str());
    return names;
}

void ReadSpeciesList(Model& model, const List& land, const std::string& landName) {
    const std::vector<std::string> names = SpeciesNames(land);
    // Too many species refuses the landscape before any species object is read.
    if (names.size() > size_t(kMaxSpecies)) Refuse(kBadField, landName, "species");
    for (const std::string& name : names) ReadSpecies(model, name);
    // Statistics and derived responses are set up only after every species is read, so they see
    // the whole list.
    model.list.ResetStatistics();
    model.DeriveResponses();
}

DisturbanceList ReadDisturbances(const std::vector<std::string>& names) {
    DisturbanceList list;
    // The list key is cut to 20 characters, but the object is looked up by its full variable name.
    for (const std::string& name : names) list.Add(name.substr(0, 20), ReadDisturbance(FindObject(name), name));
    return list;
}

void PlaceInitialVegetation(Model& model, const List& land, const std::string& landName,
                            const std::vector<bool>& selected) {
    const ObjectReader o(land, landName);
    const int count = model.list.count();
    // Columns 1 and 2 are 1-based x (column) and y (row). Fractions inside a cell are accepted, so
    // x 3.5 gives column 2. Rows outside the landscape or of unselected species are skipped
    // without refusing.
    auto rowOf = [&](const Matrix& m, int32_t r, int32_t& row, int32_t& col, int& species) {
        const double x = m.at(r, 1), y = m.at(r, 2), sp = std::trunc(m.at(r, 3));
        if (!(x >= 1 && x < model.land.cols() + 1 && y >= 1 && y < model.land.rows() + 1)) return false;
        if (!(sp >= 1 && sp <= count) || !selected[size_t(sp - 1)]) return false;
        row = int32_t(y) - 1;
        col = int32_t(x) - 1;
        species = int(sp) - 1;
        return true;
    };
    if (const MatrixBase* plants = o.Field("distplants")) {
        const Matrix* m = AsMatrix(plants);
        // Plant rows need six columns: position, species, category, and two ages in columns 5 and
        // 6.
        if (!m || m->cols() != 6) Refuse(kBadPlants);
        for (int32_t r = 1; r <= m->rows(); ++r) {
            int32_t row, col;
            int species;
            if (!rowOf(*m, r, row, col, species)) continue;
            const double ay = std::trunc(m->at(r, 5)), ao = std::trunc(m->at(r, 6));
            if (!(ay >= 0 && ay <= 65535 && ao >= 0 && ao <= 65535)) o.Fail("distplants");
            const double category = m->at(r, 4);
            // Any category other than 1, 2 or 3 is placed as category 0.
            model.PlacePlants(row, col, species, category == 1 || category == 2 || category == 3 ? int(category) : 0, int32_t(ay),
                              int32_t(ao));
        }
    }
    if (const MatrixBase* props = o.Field("distprop")) {
        const Matrix* m = AsMatrix(props);
        if (!m || m->cols() != 4) Refuse(kBadPropagules);
        for (int32_t r = 1; r <= m->rows(); ++r) {
            int32_t row, col;
            int species;
            if (!rowOf(*m, r, row, col, species)) continue;
            const double state = std::trunc(m->at(r, 4));
            // Column 4 is the propagule state, truncated and required to be 0..3.
            if (!(state >= 0 && state <= 3)) o.Fail("distprop");
            model.PlacePropagules(row, col, species, int(state));
        }
    }
}

}  // namespace zarn::kelvland
