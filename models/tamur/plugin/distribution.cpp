// distribution.cpp: `distribution`, which returns a copy of a landscape list
// with its species and a matrix of plants (x, y, age, species) drawn for the
// cells a matrix marks, in order of row, then column.
#include <cmath>
#include <string>
#include <vector>

#include "engine/binomial.h"
#include "engine/random.h"
#include "plugin/plugin_values.h"
#include "model_reader.h"
#include "plugin/plugin_services.h"
#include "tamur.h"

namespace zarn::tamur {

using namespace zarn::plugin;
using plugin::HostCopy;
using plugin::HostMatrix;
using plugin::Numbers;
using plugin::Return;

namespace {

enum DistributionArg { kLand, kSp, kMatrix, kStatus, kAgepar, kOver };

// How ages are drawn: the status letter and the parameters P1, P2.
struct AgeRule {
    char status = 'b';
    bool given = false;
    double p1 = 0, p2 = 0;
};

// Draws of the young- and old-biased ages that find no age give up.
constexpr int kMaxRejections = 1'000'000;

// The age of one plant of species s, or NaN when the parameters divide by zero.
double DrawAge(Random& rng, const AgeRule& rule, const Species& s) {
    const double a = s.maxAge, b = s.matureAge;
    double p1 = rule.p1, p2 = rule.p2;
    const char c = rule.status;
    if (!rule.given && (c == 'n' || c == 'o' || c == 'y')) {
        p1 = a / 2;
        p2 = c == 'n' ? p1 / 10 : 2;
    } else if (rule.given && c == 'n') {
        p2 = p1 * p2 / 100;
    }
    switch (c) {
    case 'b': return std::trunc(rng.Uniform() * a + 1);
    case 'i': return std::trunc(rng.Uniform() * b + 1);
    case 'm': return std::trunc(rng.Uniform() * (a - b + 1) + b);
    case 'r': return BinomialDeviate(rng, s.maxAge, p1);
    case 'n': return std::max(0.0, std::trunc(rng.Normal(p1, p2)));
    default: break;
    }
    // 'y' and 'o': a Weibull-like survival S of scale P1 and shape P2.
    if (!(p1 > 0)) return NAN;
    for (int i = 0; i < kMaxRejections; ++i) {
        const double u = rng.Uniform();
        const int32_t l = rng.Below(s.maxAge);
        const double survival = std::exp(-std::pow(l / p1, p2));
        if (!std::isfinite(survival)) return NAN;
        if ((c == 'y' ? survival : 1 - survival) > u) return l + 1;
    }
    return NAN;
}

// The species names of `sp`: one text, the first row of a string matrix, or
// the variable written for a list.
std::vector<std::string> SpeciesArgument(const ArgumentRecord& a) {
    std::vector<std::string> names;
    const Block b = SelectedBlock(a);
    if (const StringMatrix* s = AsMatrixString(b.matrix)) {
        for (int32_t c = b.colFrom; c <= b.colTo; ++c) names.push_back(s->at(b.rowFrom, c).str());
        return names;
    }
    names.push_back(a.text.str());
    return names;
}

}  // namespace

int32_t DistributionFunction(ArgumentList* args, Value** result, Kind* kind) {
    constexpr Function f = Function::Distribution;
    SharedSeed shared;
    Random rng(shared.seed());
    int status = 0;
    if (!AllowedIndex(args->records[kStatus], Param(f, kStatus), {"i", "m", "b", "y", "o", "n", "r"}, status))
        return kNotAllowed;
    if (!IsAllowed(args->records[kOver], Param(f, kOver), {"FALSE", "TRUE"})) return kNotAllowed;
    AgeRule rule;
    rule.status = "imbyonr"[status];
    const ArgumentRecord& agepar = args->records[kAgepar];
    if (agepar.object) {
        const std::vector<double> p = Numbers(agepar);
        rule.given = true;
        if (p.size() == 1 && rule.status != 'r' && rule.status != 'n') {
            rule.p2 = p[0];
        } else {
            if (!p.empty()) rule.p1 = p[0];
            if (p.size() > 1) rule.p2 = p[1];
        }
    }
    const List* land = AsList(args->records[kLand].object);
    if (!land) {
        SetParams(args->records[kLand].text.view());
        return kNoVariable;
    }
    auto out = NewList();
    for (const char* field : {"nr", "nc", "psize", "maxcover", "cv", "wd", "wi"})
        if (const int32_t at = land->FindField(field); at > 0 && land->GetField(at))
            ListAdd(*out, field, HostCopy(*land->GetField(at)));
    const std::vector<std::string> names = SpeciesArgument(args->records[kSp]);
    std::vector<Species> species;
    try {
        for (const std::string& name : names) species.push_back(SpeciesOfVariable(name));
    } catch (const Refusal& refusal) {
        return refusal.code;
    }
    auto nameMatrix = NewStringMatrix(1, int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) nameMatrix->SetText(1, int32_t(i + 1), names[i]);
    ListAdd(*out, "species", std::move(nameMatrix));

    std::vector<double> rows;
    const Block b = SelectedBlock(args->records[kMatrix]);
    if (const Matrix* m = AsMatrix(b.matrix)) {
        for (int32_t q = b.rowFrom; q <= b.rowTo; ++q)
            for (int32_t i = b.colFrom; i <= b.colTo; ++i) {
                const double v = m->at(q, i);
                if (!(v >= 1 && v <= double(species.size()))) continue;
                const double age = DrawAge(rng, rule, species[size_t(v) - 1]);
                if (std::isnan(age)) return kDivisionByZero;
                rows.insert(rows.end(), {double(i - b.colFrom + 1), double(q - b.rowFrom + 1), age, v});
            }
    }
    auto plants = HostMatrix(std::max<int32_t>(1, int32_t(rows.size() / 4)), 4, rows);
    int32_t c = 1;
    for (const char* column : {"x", "y", "age", "sp"}) plants->SetColName(c++, column);
    ListAdd(*out, "distribution", std::move(plants));
    shared.seed() = rng.state();
    return Return(result, kind, std::move(out), Kind::List);
}

}  // namespace zarn::tamur
