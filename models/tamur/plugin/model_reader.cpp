// model_reader.cpp: description lists into model objects.
#include "model_reader.h"

#include <cmath>
#include <span>
#include <string_view>

#include "plugin/plugin_services.h"
#include "tamur.h"

namespace zarn::tamur {

using namespace zarn::plugin;

namespace {

constexpr double kLargest = 2147483647.0;
constexpr int64_t kMaxCells = 50'000'000;  // 20 bytes a cell: 1 GB at most

[[noreturn]] void Refuse(int32_t code, std::string_view first = {}, std::string_view second = {}) {
    SetParams(first, second);
    throw Refusal{code};
}

using Texts = std::span<const std::string_view>;
constexpr std::string_view kFiveLevels[] = {"no", "low", "med", "high", "all"};
constexpr std::string_view kFourLevels[] = {"no", "low", "med", "high"};
constexpr std::string_view kLifeForms[] = {"herb", "shrub", "tree", "pinus"};
constexpr std::string_view kShadeLevels[] = {"low", "med", "high"};
constexpr std::string_view kWindDirections[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
constexpr std::string_view kWindLevels[] = {"none", "low", "med", "high"};

// The fields of one description list; Fail refuses the object naming a field.
class Fields {
public:
    Fields(const List& list, const std::string& name) : list_(list), name_(name) {}

    [[noreturn]] void Fail(std::string_view field) const { Refuse(kBadField, name_, field); }
    const MatrixBase* Field(std::string_view field) const {
        const int32_t at = list_.FindField(field);
        return at > 0 ? list_.GetField(at) : nullptr;
    }
    // Element k of a numeric field: its cell (1, k).
    bool Has(std::string_view field, int k, double& out) const {
        const Matrix* m = AsMatrix(Field(field));
        if (!m || m->rows() < 1 || m->cols() < k) return false;
        out = m->at(1, k);
        return true;
    }
    // The whole part of a required element, within lo..hi.
    int64_t Whole(std::string_view field, int k, double lo, double hi, std::string_view reported = {}) const {
        double v;
        if (!Has(field, k, v) || !(std::trunc(v) >= lo && std::trunc(v) <= hi)) Fail(reported.empty() ? field : reported);
        return int64_t(std::trunc(v));
    }
    // A standard deviation: base × (element k, a percentage, 0 when missing) / 100.
    double Deviation(std::string_view field, int k, double base, std::string_view reported = {}) const {
        double cv = 0;
        Has(field, k, cv);
        const double sd = base * cv / 100;
        if (!std::isfinite(sd)) Fail(reported.empty() ? field : reported);
        return sd;
    }
    // The position of a 1 x 1 text field among the allowed texts.
    int Level(std::string_view field, Texts allowed) const {
        const StringMatrix* s = AsMatrixString(Field(field));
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
    if (!text || text->count() < 1 || text->at(1, 1).view().empty()) o.Fail("name");
    s.name = std::string(text->at(1, 1).view().substr(0, 15));
    s.recruiter = uint8_t(o.Level("recr", kFiveLevels));
    s.resprouter = uint8_t(o.Level("respr", kFiveLevels));
    s.fuel = uint8_t(o.Whole("fuel", 1, 0, 9));
    s.fuelSd = o.Deviation("fuel", 2, s.fuel);
    s.seedLongevity = uint16_t(o.Whole("seedlong", 1, 0, 65535));
    double seedlong = 0;
    o.Has("seedlong", 1, seedlong);
    s.seedLongevitySd = o.Deviation("seedlong", 2, seedlong);
    s.maxAge = uint16_t(o.Whole("maxage", 1, 1, 65535));
    s.matureAge = uint16_t(o.Whole("matureage", 1, 0, s.maxAge, "maxage"));
    s.maxAgeSd = o.Deviation("maxage", 2, s.maxAge);
    s.matureAgeSd = o.Deviation("matureage", 2, s.matureAge, "maxage");
    s.DeriveAgeThirds();
    s.lifeForm = uint8_t(o.Level("lform", kLifeForms));
    s.shortDispersal = uint8_t(o.Level("sdisp", kFourLevels));
    s.mediumDispersal = uint8_t(o.Level("mdisp", kFourLevels));
    s.longDispersal = uint8_t(o.Level("ldisp", kFourLevels));
    s.dispersalK = uint16_t(o.Whole("kdisp", 1, 0, 65535));
    double kdisp = 0;
    o.Has("kdisp", 1, kdisp);
    s.dispersalKSd = o.Deviation("kdisp", 2, kdisp);
    s.limit1 = int32_t(o.Whole("limits", 1, 0, kLargest));
    s.limit2 = int32_t(o.Whole("limits", 2, 0, kLargest));
    double third;
    s.limit3 = o.Has("limits", 3, third) ? int32_t(o.Whole("limits", 3, -kLargest, kLargest)) : -1;
    if (s.limit1 > s.limit2 || (s.limit3 > 0 && s.limit2 > s.limit3)) o.Fail("limits");
    double wind;
    if (!o.Has("wind", 1, wind) || !(wind >= 0 && wind <= 100)) o.Fail("wind");
    s.windFraction = wind / 100;
    s.fecundity = uint8_t(o.Level("fecund", kFourLevels));
    s.radialGrowth = uint16_t(o.Whole("rgrowth", 1, 0, 65535));
    double rgrowth = 0;
    o.Has("rgrowth", 1, rgrowth);
    s.radialGrowthSd = o.Deviation("rgrowth", 2, rgrowth);
    s.shadeTolerance = uint8_t(o.Level("shadetol", kShadeLevels) + 1);
    const Matrix* col = AsMatrix(o.Field("col"));
    if (!col || col->rows() < 3 || col->cols() < 2) o.Fail("col");
    uint32_t colours[2] = {0, 0};
    for (int32_t c = 1; c <= 2; ++c)
        for (int32_t r = 3; r >= 1; --r) {
            const double v = std::trunc(col->at(r, c));
            if (!(std::abs(v) <= kLargest)) o.Fail("col");
            colours[c - 1] = colours[c - 1] * 256 + (uint32_t(int64_t(v)) & 255u);
        }
    s.matureColour = colours[0];
    s.immatureColour = colours[1];
    return s;
}

Species SpeciesOfVariable(const std::string& name) {
    const Value* v = Host().FindVariable ? Host().FindVariable(name.c_str()) : nullptr;
    return SpeciesFromList(AsList(v), name);
}

std::unique_ptr<Landscape> LandscapeFromList(const List& land, const std::string& name) {
    const Fields o(land, name);
    const auto nr = int32_t(o.Whole("nr", 1, 1, 65535));
    const auto nc = int32_t(o.Whole("nc", 1, 1, 65535));
    if (int64_t(nr) * nc > kMaxCells) o.Fail("nr");
    const auto psize = int32_t(o.Field("psize") ? o.Whole("psize", 1, 1, 65535) : 10);
    const int maxcover = int(o.Field("maxcover") ? o.Whole("maxcover", 1, 0, 255) : 100);
    double cv = 0;
    if (o.Field("cv") && (!o.Has("cv", 1, cv) || !(std::abs(cv) <= 1e6))) o.Fail("cv");
    const int wd = o.Level("wd", kWindDirections);
    const int wi = o.Level("wi", kWindLevels);
    return std::make_unique<Landscape>(nc, nr, psize, maxcover, cv, wd, wi);
}

Disturbance DisturbanceFromList(const List* list, const std::string& name) {
    if (!list) Refuse(kNoVariable, name);
    const Fields o(*list, name);
    for (const char* field : {"ttype", "tpar", "first", "stype", "sn", "ptype"})
        if (!o.Field(field)) o.Fail(field);
    return Disturbance{name};
}

std::vector<std::string> SpeciesNames(const List& land) {
    std::vector<std::string> names;
    const int32_t at = land.FindField("species");
    const StringMatrix* s = at > 0 ? AsMatrixString(land.GetField(at)) : nullptr;
    if (!s) return names;
    for (int32_t c = 1; c <= s->cols(); ++c) names.push_back(s->at(1, c).str());
    return names;
}

void PlacePlants(Landscape& model, const List& land, const std::vector<bool>& selected) {
    const int32_t at = land.FindField("distribution");
    if (at <= 0) return;
    const Matrix* m = AsMatrix(land.GetField(at));
    if (!m || m->cols() != 4) Refuse(kBadPlants);
    for (int32_t r = 1; r <= m->rows(); ++r) {
        const double x = std::trunc(m->at(r, 1)), y = std::trunc(m->at(r, 2));
        const double age = std::trunc(m->at(r, 3)), sp = std::trunc(m->at(r, 4));
        if (!(x >= 1 && x <= model.nc() && y >= 1 && y <= model.nr())) continue;
        if (!(sp <= 0 || (sp <= double(selected.size()) && selected[size_t(sp) - 1]))) continue;
        const int code = sp < -1 ? -1 : int(sp);
        const int32_t years = age >= 65535 ? 65535 : age >= 0 ? int32_t(age) : 0;
        model.SetPlant(int32_t(x) - 1, int32_t(y) - 1, code, years);
    }
}

}  // namespace zarn::tamur
