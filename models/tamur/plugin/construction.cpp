// construction.cpp: the functions that build description lists (landscape,
// species, disturbance) and check them as they are made.
#include <cmath>
#include <string>

#include "plugin/plugin_values.h"
#include "plugin/plugin_services.h"
#include "tamur.h"

namespace zarn::tamur {

using namespace zarn::plugin;
using plugin::Absent;
using plugin::ArgCols;
using plugin::Defaulted;
using plugin::FirstNumber;
using plugin::HostMatrix;
using plugin::Numbers;
using plugin::Return;

namespace {

const ArgumentRecord& Arg(ArgumentList* args, int i) { return args->records[i]; }

// The argument's first value lies within lo..hi, else 501 naming the range.
bool ValueIn(const ArgumentRecord& a, const char* name, double lo, double hi, const char* range) {
    // A NaN fails both comparisons and is refused.
    const double v = FirstNumber(a);
    if (v >= lo && v <= hi) return true;
    // Before refusing, the field name and range text go to SetParams for the error message.
    SetParams(name, range);
    return false;
}

// A list field: a number or a text as a 1 x 1 matrix, a numeric matrix as its
// first row's first two cells, a matrix left at its default as its default number.
std::unique_ptr<MatrixBase> SpeciesField(const ArgumentRecord& a, const ParameterDefinition& p) {
    switch (a.kind) {
    case Kind::Integer:
    case Kind::Real: return HostMatrix(1, 1, {a.number});
    case Kind::String: return plugin::HostText(a.text.view());
    default: break;
    }
    if (Defaulted(a)) {
        // A defaulted limits field becomes two numbers: 10 as the first limit and the parameter's
        // default as the second.
        if (std::string_view(p.name) == "limits") return HostMatrix(1, 2, {10, p.defaultNumber});
        return HostMatrix(1, 1, {p.defaultNumber});
    }
    const Block b = SelectedBlock(a);
    const Matrix* m = AsMatrix(b.matrix);
    // A selected matrix that is not numeric becomes a single 0.
    if (!m) return HostMatrix(1, 1, {0});
    std::vector<double> cells;
    // Only the selected block's first row is read, and at most two of its columns.
    for (int32_t c = b.colFrom; c <= b.colTo && c < b.colFrom + 2; ++c) cells.push_back(m->at(b.rowFrom, c));
    return HostMatrix(1, int32_t(cells.size()), cells);
}

}  // namespace

// Only the wind direction (argument 5) and the wind level (argument 6) are checked. All arguments
// then go into the list, named by the landscape parameters from 0 on.
int32_t LandscapeFunction(ArgumentList* args, Value** result, Kind* kind) {
    constexpr Function f = Function::Landscape;
    if (!IsAllowed(Arg(args, 5), Param(f, 5), {"n", "ne", "e", "se", "s", "sw", "w", "nw"})) return kNotAllowed;
    if (!IsAllowed(Arg(args, 6), Param(f, 6), {"none", "low", "med", "high"})) return kNotAllowed;
    return Return(result, kind, ArgumentsToList(*args, &Param(f, 0)), Kind::List);
}

// Checks every text level, then the fuel range, then each matrix's shape, before anything is
// built; the first failure decides the code returned.
int32_t SpeciesFunction(ArgumentList* args, Value** result, Kind* kind) {
    constexpr Function f = Function::Species;
    enum { kName, kRecr, kRespr, kFuel, kSeedlong, kMaxage, kMatureage, kLform, kShadetol, kSdisp, kMdisp, kLdisp,
           kKdisp, kLimits, kFecund, kWind, kRgrowth, kCol };
    const Allowed levels = {"no", "low", "med", "high", "all"};
    const struct {
        int arg;
        Allowed allowed;
    } texts[] = {{kRecr, levels},
                 {kRespr, levels},
                 {kLform, {"herb", "shrub", "tree", "pinus"}},
                 {kShadetol, {"low", "med", "high"}},
                 {kSdisp, levels},
                 {kMdisp, levels},
                 {kLdisp, levels},
                 {kFecund, {"no", "low", "med", "high"}}};
    for (const auto& t : texts)
        if (!IsAllowed(Arg(args, t.arg), Param(f, t.arg), t.allowed)) return kNotAllowed;
    if (!ValueIn(Arg(args, kFuel), "fuel", 0, 9, "(0<= par <= 9)")) return kNotAllowed;
    const struct {
        int arg, minRows, maxRows, minCols, maxCols;
    } shapes[] = {{kFuel, 1, 1, 1, 2},    {kSeedlong, 1, 1, 1, 2}, {kMaxage, 1, 1, 1, 2}, {kMatureage, 1, 1, 1, 2},
                  {kKdisp, 1, 1, 1, 2},   {kLimits, 1, 1, 1, 3},   {kRgrowth, 1, 1, 1, 2}, {kCol, 3, 3, 2, 2}};
    for (const auto& s : shapes)
        if (!CheckSize(Arg(args, s.arg), Param(f, s.arg), s.minRows, s.maxRows, s.minCols, s.maxCols)) return kSize;
    auto list = NewList();
    // Every field from name to rgrowth goes through SpeciesField, so limits keep at most two
    // numbers even though three columns pass the shape check.
    for (int i = kName; i <= kRgrowth; ++i) ListAdd(*list, Param(f, i).name, SpeciesField(Arg(args, i), Param(f, i)));
    const ArgumentRecord& col = Arg(args, kCol);
    // Colours are a 3 x 2 matrix with a column for mature and one for immature; the fixed defaults
    // are used only when the argument was left at its default.
    auto colours = Defaulted(col) ? HostMatrix(3, 2, {255, 255, 0, 150, 0, 150})
                                  : HostMatrix(3, 2, Numbers(col));
    colours->SetColName(1, "Mature");
    colours->SetColName(2, "Immature");
    ListAdd(*list, "col", std::move(colours));
    return Return(result, kind, std::move(list), Kind::List);
}

// Validates the type words first. Then tpar is checked by time type, sn or loc by space type, and
// ppar by propagation type.
int32_t DisturbanceFunction(ArgumentList* args, Value** result, Kind* kind) {
    constexpr Function f = Function::Disturbance;
    enum { kTpar, kTtype, kFirst, kSn, kStype, kLoc, kAround, kPtype, kPpar };
    int ttype = 0, stype = 0, ptype = 0;
    if (!AllowedIndex(Arg(args, kTtype), Param(f, kTtype), {"rand", "syst", "weib"}, ttype)) return kNotAllowed;
    if (!AllowedIndex(Arg(args, kStype), Param(f, kStype), {"rand", "syst", "fuel"}, stype)) return kNotAllowed;
    if (!IsAllowed(Arg(args, kAround), Param(f, kAround), {"FALSE", "TRUE"})) return kNotAllowed;
    if (!AllowedIndex(Arg(args, kPtype), Param(f, kPtype), {"fuel", "prob", "radius", "matrix", "all", "hier"}, ptype))
        return kNotAllowed;
    const ArgumentRecord& tpar = Arg(args, kTpar);
    if (ttype == 0) {
        // With random timing tpar is a probability and must be a plain number, not an object.
        if (tpar.object || !ValueIn(tpar, "tpar", 0, 1, "(0<= par <= 1)")) {
            SetParams("tpar", "(0<= par <= 1)");
            return kNotAllowed;
        }
    } else if (!CheckSize(tpar, Param(f, kTpar), 1, 1, 1, 2)) {
        return kSize;
    }
    // Space type 1 (syst) needs a location matrix of two columns; the other space types check sn's
    // shape instead.
    if (stype == 1) {
        if (!Arg(args, kLoc).object) return kNoLocations;
        if (!CheckSize(Arg(args, kLoc), Param(f, kLoc), 1, 0, 2, 2)) return kSize;
    } else if (!CheckSize(Arg(args, kSn), Param(f, kSn), 1, 1, 1, 2)) {
        return kSize;
    }
    const ArgumentRecord& ppar = Arg(args, kPpar);
    const bool pparNumeric = ppar.kind == Kind::Integer || ppar.kind == Kind::Real || AsMatrix(ppar.object);
    // Propagation type 5 (hier) needs a numeric matrix of three columns.
    if (ptype == 5) {
        if (!AsMatrix(ppar.object)) return kNoLevels;
        if (!CheckSize(ppar, Param(f, kPpar), 1, 0, 3, 3)) return kSize;
    } else if (ptype == 1) {
        if (!pparNumeric || !ValueIn(ppar, "ppar", 0, 1, "(0<= par <= 1)")) {
            SetParams("ppar", "(0<= par <= 1)");
            return kNotAllowed;
        }
    } else if (ptype == 2 && (Absent(ppar) || (!ppar.object && ppar.kind != Kind::Integer && ppar.kind != Kind::Real))) {
        return kNoRadius;
    }
    return Return(result, kind, ArgumentsToList(*args, &Param(f, 0)), Kind::List);
}

}  // namespace zarn::tamur
