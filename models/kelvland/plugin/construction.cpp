// construction.cpp: the functions that build description objects (landscape,
// species, responses, disturbances) and check them as they are made, plus the
// small functions `fuelconf` and `test`.
#include <cmath>
#include <string>

#include "plugin/plugin_values.h"
#include "kelvland.h"
#include "plugin/plugin_services.h"

namespace zarn::kelvland {

using namespace zarn::plugin;

namespace {

// Records are indexed from 0 in parameter order, so i must be a parameter position the function
// has.
const ArgumentRecord& Arg(ArgumentList* args, int i) { return args->records[i]; }

// An integer argument (truncated) within lo..hi, else 501 with the allowed values.
bool IntegerIn(const ArgumentRecord& a, const ParameterDefinition& p, int lo, int hi) {
    // Truncation lets 2.7 pass as 2 for the range 1..3, and a NaN fails both comparisons and is
    // rejected; for lo 1, hi 3 the allowed text is "1,2,3".
    const double v = std::trunc(FirstNumber(a));
    if (v >= lo && v <= hi) return true;
    std::string allowed;
    for (int i = lo; i <= hi; ++i) allowed += (i == lo ? "" : ",") + std::to_string(i);
    SetParams(p.name, allowed);
    return false;
}

// Row and column bounds for the argument at position `arg`, handed to CheckSize as given.
struct Shape {
    int arg, minRows, maxRows, minCols, maxCols;
};

// The first argument whose shape is wrong; true when all fit.
bool ShapesFit(ArgumentList* args, Function f, std::initializer_list<Shape> shapes) {
    // Shapes are checked in the listed order and the first failure stops the loop, so only that
    // parameter's message is set.
    for (const Shape& s : shapes)
        if (!CheckSize(Arg(args, s.arg), Param(f, s.arg), s.minRows, s.maxRows, s.minCols, s.maxCols))
            return false;
    return true;
}

}  // namespace

// Checks the direction and level words, then the optional stratum heights, before the arguments
// are turned into the returned list.
int32_t LandscapeFunction(ArgumentList* args, Value** result, Kind* kind) {
    constexpr Function f = Function::Landscape;
    if (!IsAllowed(Arg(args, 3), Param(f, 3), {"n", "ne", "e", "se", "s", "sw", "w", "nw"})) return kNotAllowed;
    if (!IsAllowed(Arg(args, 4), Param(f, 4), {"none", "low", "med", "high"})) return kNotAllowed;
    const ArgumentRecord& heights = Arg(args, 5);
    if (!Defaulted(heights)) {
        // Only a true matrix is rejected; a 1 x n or n x 1 shape passes as a vector.
        if (ArgRows(heights) > 1 && ArgCols(heights) > 1) {
            SetParams("stratumh");
            return kNotAVector;
        }
        const std::vector<double> h = Numbers(heights);
        if (h.empty() || h.size() > 4) {
            SetParams("stratumh", "de: 1 a 4 ");
            return kVectorSize;
        }
        double previous = 0;
        for (double v : h) {
            // Heights may repeat but not fall. The negated test also rejects NaN, and since
            // previous starts at 0 a negative first height fails.
            if (!(v >= previous)) return kHeightsDecrease;
            previous = v;
        }
    }
    auto list = ArgumentsToList(*args, &Param(f, 0));
    // Without heights the object gets four strata heights of 10, 20, 30 and 40.
    if (Defaulted(heights)) ReplaceField(*list, "stratumh", HostMatrix(1, 4, {10, 20, 30, 40}));
    // The object keeps the name of the elevation variable, not its cells.
    if (!Absent(Arg(args, 6))) ReplaceField(*list, "topo", HostText(Arg(args, 6).text.view()));
    return Return(result, kind, std::move(list), Kind::List);
}

int32_t SpeciesFunction(ArgumentList* args, Value** result, Kind* kind) {
    constexpr Function f = Function::Species;
    // Argument positions of the species function, in parameter order.
    enum { kName, kMaxab, kMatureage, kAgemax, kSizeCategory, kStratum, kProppool, kGerm, kSurvival, kDistresp, kCol,
           kSdisp, kMdisp, kLdisp, kKdisp, kLimits, kFecund, kFecundfire, kFecundmast, kWind, kRgrowth };
    // These ranges match the indices species.h uses for maxAbundance() (1..3) and sizeFactor()
    // (1..4).
    if (!IntegerIn(Arg(args, kMaxab), Param(f, kMaxab), 1, 3)) return kNotAllowed;
    if (!IntegerIn(Arg(args, kSizeCategory), Param(f, kSizeCategory), 1, 4)) return kNotAllowed;
    for (int d : {kSdisp, kMdisp, kLdisp})
        if (!IsAllowed(Arg(args, d), Param(f, d), {"no", "low", "med", "high", "all"})) return kNotAllowed;
    // Survival must be 3 x 3 and germ 1 x 3, and stratum must hold exactly two values; the others
    // take one or two values.
    if (!ShapesFit(args, f,
                   {{kMatureage, 1, 1, 1, 2}, {kAgemax, 1, 1, 1, 2}, {kKdisp, 1, 1, 1, 2}, {kFecund, 1, 1, 1, 2},
                    {kFecundfire, 1, 1, 1, 2}, {kRgrowth, 1, 1, 1, 2}, {kStratum, 1, 1, 2, 2},
                    {kProppool, 1, 1, 1, 4}, {kGerm, 1, 1, 3, 3}, {kSurvival, 3, 3, 3, 3}}))
        return kSize;
    // A single name (it may arrive as a 1 x 1 string matrix) is the generic response.
    const ArgumentRecord& distresp = Arg(args, kDistresp);
    const bool oneResponse = ArgRows(distresp) == 1 && ArgCols(distresp) == 1;
    // A distresp with more than one cell must be a matrix with two columns.
    if (!oneResponse && !ShapesFit(args, f, {{kDistresp, 1, 0, 2, 2}})) return kSize;
    if (!ShapesFit(args, f, {{kLimits, 1, 1, 2, 3}, {kFecundmast, 1, 1, 1, 5}})) return kSize;
    // Strata index the five layers of the landscape, immatures never above matures.
    const ArgumentRecord& stratum = Arg(args, kStratum);
    // The default 1, 2 equals the Species defaults for the immature and mature strata, and a
    // single number sets both strata to it.
    std::vector<double> strata = Defaulted(stratum) ? std::vector<double>{1, 2} : Numbers(stratum);
    if (strata.size() == 1) strata.push_back(strata[0]);
    for (double& s : strata) s = std::trunc(s);
    // Checked after truncation, so 2.9 counts as 2; NaN fails. The truncated pair is what gets
    // stored.
    if (!(strata[0] >= 0 && strata[1] <= 4 && strata[0] <= strata[1])) {
        SetParams("stratum", "0,1,2,3,4 (immature <= mature)");
        return kNotAllowed;
    }
    auto list = ArgumentsToList(*args, &Param(f, 0));
    ReplaceField(*list, "stratum", HostMatrix(1, 2, strata));
    // Defaults are written only for arguments the caller left out.
    if (Defaulted(Arg(args, kSurvival))) ReplaceField(*list, "survival", HostMatrix(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
    if (Defaulted(Arg(args, kCol))) ReplaceField(*list, "col", HostMatrix(3, 1, {255, 0, 0}));
    if (Defaulted(Arg(args, kLimits))) ReplaceField(*list, "limits", HostMatrix(1, 2, {10, 100}));
    if (Defaulted(Arg(args, kFecundfire))) ReplaceField(*list, "fecundfire", HostMatrix(1, 2, {0, 0}));
    if (Defaulted(Arg(args, kFecundmast)))
        ReplaceField(*list, "fecundmast", HostMatrix(1, 5, {0, 0, -1, 0, -1}));
    return Return(result, kind, std::move(list), Kind::List);
}

int32_t SpeciesDisturbanceFunction(ArgumentList* args, Value** result, Kind* kind) {
    constexpr Function f = Function::SpeciesDisturbance;
    // Argument positions of the species-disturbance function.
    enum { kAgelim, kSeedbroken, kPropkill, kKillresp, kRespage };
    if (!IntegerIn(Arg(args, kSeedbroken), Param(f, kSeedbroken), 0, 4)) return kNotAllowed;
    if (!IntegerIn(Arg(args, kPropkill), Param(f, kPropkill), 0, 4)) return kNotAllowed;
    if (!ShapesFit(args, f, {{kAgelim, 1, 1, 1, 0}})) return kSize;
    // Without age limits there is one range for all ages.
    const ArgumentRecord& agelim = Arg(args, kAgelim);
    const int k = Defaulted(agelim) ? 0 : int(Numbers(agelim).size());
    // k age limits give k + 1 ranges, so killresp needs k + 1 rows of two columns and respage one
    // row of k + 1 values.
    if (!ShapesFit(args, f, {{kKillresp, k + 1, k + 1, 2, 2}, {kRespage, 1, 1, k + 1, k + 1}})) return kSize;
    const std::vector<double> levels = Numbers(Arg(args, kKillresp));
    // Consecutive values are taken as a kill and resprout pair; a last odd value is not checked.
    for (size_t row = 0; row + 1 < levels.size(); row += 2) {
        const double kill = std::trunc(levels[row]), resprout = std::trunc(levels[row + 1]);
        if (!(kill >= 0 && kill <= 4 && resprout >= 0 && resprout <= 4)) {
            SetParams("killresp", "0,1,2,3,4");
            return kNotAllowed;
        }
        // The sum is capped at 4 so that AgeRange::unaffected(), 4 - kill - resprout, stays in
        // 0..4. With pairs (1,1) and (3,2), the second fails and "2" is reported.
        if (kill + resprout > 4) {
            SetParams("killresp", std::to_string(row / 2 + 1));
            return kRowNotAllowed;
        }
    }
    return Return(result, kind, ArgumentsToList(*args, &Param(f, 0)), Kind::List);
}

int32_t DisturbanceFunction(ArgumentList* args, Value** result, Kind* kind) {
    constexpr Function f = Function::Disturbance;
    enum { kTpar, kTtype, kFirst, kSn, kStype, kSscope, kLoc, kAround, kPtype, kPpar, kPscope, kStratum };
    // Set by AllowedIndex to the position of the matched word in its list.
    int stype = 0, ptype = 0;
    if (!IsAllowed(Arg(args, kTtype), Param(f, kTtype), {"rand", "syst", "weib", "speci"})) return kNotAllowed;
    if (!AllowedIndex(Arg(args, kStype), Param(f, kStype), {"rand", "syst", "fuel"}, stype)) return kNotAllowed;
    if (!IsAllowed(Arg(args, kAround), Param(f, kAround), {"TRUE", "FALSE"})) return kNotAllowed;
    if (!AllowedIndex(Arg(args, kPtype), Param(f, kPtype), {"fuel", "prob", "radius", "matrix", "all", "hier"}, ptype))
        return kNotAllowed;
    if (!ShapesFit(args, f, {{kTpar, 1, 1, 1, 0}})) return kSize;
    // Systematic placement ("syst", index 1) needs a two-column matrix of locations.
    if (stype == 1) {
        if (Absent(Arg(args, kLoc))) return kNoLocations;
        if (!ShapesFit(args, f, {{kLoc, 1, 0, 2, 2}})) return kSize;
    }
    // The "radius" pattern takes one number and "hier" a three-column matrix.
    if (ptype == 2 && !ShapesFit(args, f, {{kPpar, 1, 1, 1, 1}})) return kSize;
    if (ptype == 5 && !ShapesFit(args, f, {{kPpar, 1, 0, 3, 3}})) return kSize;
    auto list = ArgumentsToList(*args, &Param(f, 0));
    // By default the disturbance lists the values 1 to 5 as its strata.
    if (Defaulted(Arg(args, kStratum))) ReplaceField(*list, "stratum", HostMatrix(1, 5, {1, 2, 3, 4, 5}));
    return Return(result, kind, std::move(list), Kind::List);
}

int32_t FuelConfFunction(ArgumentList* args, Value**, Kind* kind) {
    // Every value is checked before any is stored, so a rejected call leaves the coefficients as
    // they were; an empty vector passes.
    const std::vector<double> v = Numbers(Arg(args, 0));
    for (double x : v)
        if (!std::isfinite(x)) {
            SetParams("v", "finite numbers");
            return kNotAllowed;
        }
    State().fire.Set(v);
    // A model kept between plays burns with the new coefficients too.
    if (State().model) State().model->fire = State().fire;
    *kind = Kind::Nothing;
    return 0;
}

// Always ends with kTest; the text is reported through SetParams.
int32_t TestFunction(ArgumentList*, Value**, Kind*) {
    const PluginState& state = State();
    std::string text = "Objetos creados:";
    if (state.model) text += " Land, ListSp, ListDist,";
    SetParams(state.model ? text : "No hay nigun objeto creado");
    return kTest;
}

}  // namespace zarn::kelvland
