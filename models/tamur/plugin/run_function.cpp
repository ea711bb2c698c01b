// run_function.cpp: `run` and `run.load`: the start sequence of a simulation
// (checks of the output selections, the model built from the description
// lists), the run, and the summary table handed back to the host.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin/plugin_values.h"
#include "model_reader.h"
#include "plugin/plugin_services.h"
#include "summary.h"
#include "tamur.h"

namespace zarn::tamur {

using namespace zarn::plugin;
using plugin::Return;

namespace {

enum RunArg { kT, kLand, kSp, kDist, kTstep, kGrid, kPlot, kOut, kSave, kSavet, kSavef };

// The model is replaced or freed only between runs: a call made while one
// runs or is paused changes nothing ("Library in use.").
constexpr int32_t kModelInUse = 135;

bool Playing() { return State().land && (State().land->running || State().land->paused); }

// The windows come with the model's window issue; without a display they are
// never shown, and the run says so once.
void NoteMissingWindows() {
    PluginState& state = State();
    if (state.headlessNoticeShown) return;
    state.headlessNoticeShown = true;
    std::fflush(stdout);
    std::fputs("Tamur: no display here; the simulation runs without its grid and plot windows.\n", stderr);
    std::fflush(stderr);
}

int32_t YearsOf(double v) {
    const double t = std::trunc(v);
    return t >= 2147483647.0 ? 2147483647 : t <= -2147483647.0 ? -2147483647 : std::isnan(t) ? 0 : int32_t(t);
}

// What the start reads besides the model: years, step, summary groups,
// windows and the outputs.
struct RunOptions {
    int32_t years = 0;
    int32_t step = 0;
    char out = 'b';
    bool windows = false;
    std::vector<bool> saveSet;
    std::vector<double> saveYears;
    bool toFile = false;
};

// Step 1 of the start: the output selections (501 when refused). The
// parameters after the model sit `offset` places further in run.load.
bool ReadOptions(ArgumentList* args, Function f, int offset, RunOptions& options) {
    auto arg = [&](int i) -> const ArgumentRecord& { return args->records[i + offset]; };
    auto param = [&](int i) -> const ParameterDefinition& { return Param(f, i + offset); };
    if (!AllowedSet(arg(kSave), param(kSave), {"", "final", "dist", "distrec", "map", "binaryland"},
                    options.saveSet))
        return false;
    int out = 2;
    if (!AllowedIndex(arg(kOut), param(kOut), {"s", "t", "b"}, out)) return false;
    options.out = "stb"[out];
    options.years = YearsOf(args->records[kT].number);
    options.step = YearsOf(arg(kTstep).number);
    options.windows = arg(kGrid).text.view() == "TRUE" || arg(kPlot).text.view() == "TRUE";
    options.saveYears = Numbers(arg(kSavet));
    options.toFile = arg(kSavef).text.view() == "TRUE";
    return true;
}

// Maps and files are named after the variable the statement assigns to.
std::string AssignmentPrefix() {
    const char* target = Host().AssignTargetName ? Host().AssignTargetName() : "";
    return std::string(target ? target : "").substr(0, 8);
}

// Steps 5 to 7 of the start: the years, the run and its summary.
int32_t RunModel(Landscape& land, const RunOptions& options, Value** result, Kind* kind) {
    if (options.windows && !Plugin().HasDisplay()) NoteMissingWindows();
    land.yearsDone = 0;
    if (options.step > 0) {
        land.step = options.step;
        land.nextUpdate = int64_t(land.step) + land.yearsDone;
    }
    if (options.years >= 0) land.nyears = options.years == 0 ? 100 : options.years;
    *kind = Kind::Nothing;
    if (options.years <= 0) return 0;
    land.ConfigureOutputs(options.out);
    RunOutputs& outputs = State().outputs;
    outputs.Configure(options.saveSet, options.toFile, options.saveYears, land.nyears, AssignmentPrefix());
    if (!RunPluginYears(land, false)) {
        SetParams(outputs.failedPath());
        return kCantWrite;
    }
    return Return(result, kind, SummaryMatrix(land.summary), Kind::Matrix);
}

// The names an argument gives: the cells of a string matrix, or its one text.
std::vector<std::string> NamesOf(const ArgumentRecord& a) {
    std::vector<std::string> names;
    const Block b = SelectedBlock(a);
    if (const StringMatrix* s = AsMatrixString(b.matrix)) {
        for (int32_t r = b.rowFrom; r <= b.rowTo; ++r)
            for (int32_t c = b.colFrom; c <= b.colTo; ++c) names.push_back(s->at(r, c).str());
    } else if (a.kind == Kind::String) {
        names.push_back(a.text.str());
    }
    return names;
}

// The disturbances `dist` gives: one disturbance list, or the variables a
// string matrix names (a single text names one when oneText is true, none otherwise).
void AddDisturbances(Landscape& model, const ArgumentRecord& dist, bool oneText) {
    std::vector<Disturbance> disturbances;
    if (const List* one = AsList(dist.object))
        disturbances.push_back(DisturbanceFromList(one, dist.text.str()));
    if (dist.kind != Kind::String || oneText)
        for (const std::string& name : NamesOf(dist)) {
            const Value* v = Host().FindVariable ? Host().FindVariable(name.c_str()) : nullptr;
            disturbances.push_back(DisturbanceFromList(AsList(v), name));
        }
    for (Disturbance& d : disturbances) model.AddDisturbance(std::move(d));
}

// Step 3: the landscape, its species, the selection, the plants, the disturbances.
std::unique_ptr<Landscape> BuildModel(ArgumentList* args) {
    const ArgumentRecord& landArg = args->records[kLand];
    const std::string landName = landArg.text.str();
    const List* landList = AsList(landArg.object);
    if (!landList) {
        SetParams(landName, "Object");
        throw Refusal{kNoVariable};
    }
    const List& land = *landList;
    std::unique_ptr<Landscape> model = LandscapeFromList(land, landName);
    if (land.FindField("species") <= 0) {
        SetParams({});
        throw Refusal{kNoSpecies};
    }
    const std::vector<std::string> names = SpeciesNames(land);
    for (const std::string& name : names)
        if (!model->AddSpecies(SpeciesOfVariable(name))) {
            SetParams(landName, "species");
            throw Refusal{kBadField};
        }
    const ArgumentRecord& sp = args->records[kSp];
    // A text selects its one species (a one-element c() arrives as a text too).
    std::vector<std::string> wanted;
    if (sp.kind == Kind::MatrixString || sp.kind == Kind::String)
        wanted = NamesOf(sp);
    else if (AsList(sp.object))
        wanted.push_back(sp.text.str());
    std::vector<bool> selected(names.size(), wanted.empty());
    for (const std::string& name : wanted) {
        size_t k = 0;
        while (k < names.size() && names[k] != name) ++k;
        if (k == names.size()) {
            SetParams(name);
            throw Refusal{kSpeciesUndefined};
        }
        selected[k] = true;
    }
    PlacePlants(*model, land, selected);
    AddDisturbances(*model, args->records[kDist], true);
    return model;
}

// Steps 5 to 8 for the model just built: the run, the random state handed
// back, and the model released (no window keeps it).
int32_t RunAndRelease(const RunOptions& options, SharedSeed& shared, Value** result, Kind* kind) {
    PluginState& state = State();
    Landscape& land = *state.land;
    land.rng.set_state(shared.seed());
    int32_t code;
    try {
        code = RunModel(land, options, result, kind);
    } catch (...) {
        // Out of memory for the summary: the host says so; the model goes.
        state.land.reset();
        throw;
    }
    shared.seed() = land.rng.state();
    state.land.reset();
    return code;
}

}  // namespace

int32_t RunFunction(ArgumentList* args, Value** result, Kind* kind) {
    PluginState& state = State();
    if (Playing()) return kModelInUse;
    RunOptions options;
    if (!ReadOptions(args, Function::Run, 0, options)) return kNotAllowed;
    SharedSeed shared;
    state.land.reset();
    try {
        state.land = BuildModel(args);
    } catch (const Refusal& refusal) {
        return refusal.code;
    }
    return RunAndRelease(options, shared, result, kind);
}

// The landscape of a file replaces the current one only once the whole file
// was read and its disturbances were built.
int32_t RunLoadFunction(ArgumentList* args, Value** result, Kind* kind) {
    PluginState& state = State();
    if (Playing()) return kModelInUse;
    RunOptions options;
    if (!ReadOptions(args, Function::RunLoad, -1, options)) return kNotAllowed;
    SharedSeed shared;
    const std::string file = args->records[1].text.str();
    std::unique_ptr<Landscape> model = LoadLandscapeFile(file);
    if (!model) {
        SetParams(file);
        return kCantOpen;
    }
    try {
        AddDisturbances(*model, args->records[kDist - 1], false);
    } catch (const Refusal& refusal) {
        return refusal.code;
    }
    state.land = std::move(model);
    return RunAndRelease(options, shared, result, kind);
}

bool RunPluginYears(Landscape& land, bool oneYear) {
    PluginState& state = State();
    // The host answers a stop request (Ctrl+Q) by throwing out of ShowProgress;
    // its type is the host's, so any exception there means "stop after this year".
    const auto progress = [](int32_t year, int32_t maximum, int32_t position) {
        if (!Host().ShowProgress) return true;
        try {
            Host().ShowProgress(year, maximum, position);
        } catch (...) {
            return false;
        }
        return true;
    };
    const bool written =
        land.RunYears(oneYear, progress, [&](bool fire) { return state.outputs.WriteYearOutputs(land, fire); });
    if (written) {
        StoreSummaryAtStop(land);
    } else {
        land.summary.Clear();
        state.summaryName.clear();
    }
    return written;
}

}  // namespace zarn::tamur
