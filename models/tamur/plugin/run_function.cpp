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

// What the start reads besides the model: years, step, summary groups, windows.
struct RunOptions {
    int32_t years = 0;
    int32_t step = 0;
    char out = 'b';
    bool windows = false;
};

// Step 1 of the start: the output selections (501 when refused). The
// parameters after the model sit `offset` places further in run.load.
bool ReadOptions(ArgumentList* args, Function f, RunOptions& options) {
    auto arg = [&](int i) -> const ArgumentRecord& { return args->records[i]; };
    auto param = [&](int i) -> const ParameterDefinition& { return Param(f, i); };
    std::vector<bool> saved;
    if (!AllowedSet(arg(kSave), param(kSave), {"", "final", "dist", "distrec", "map", "binaryland"}, saved))
        return false;
    int out = 2;
    if (!AllowedIndex(arg(kOut), param(kOut), {"s", "t", "b"}, out)) return false;
    options.out = "stb"[out];
    options.years = YearsOf(arg(kT).number);
    options.step = YearsOf(arg(kTstep).number);
    options.windows = arg(kGrid).text.view() == "TRUE" || arg(kPlot).text.view() == "TRUE";
    return true;
}

std::unique_ptr<Matrix> SummaryMatrix(const Summary& summary) {
    auto m = NewMatrix(summary.rows(), summary.cols());
    std::copy(summary.cells().begin(), summary.cells().end(), m->data());
    const std::vector<std::string> header = summary.Header();
    for (size_t c = 0; c < header.size(); ++c) m->SetColName(int32_t(c + 1), header[c]);
    return m;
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
    // The host answers a stop request (Ctrl+Q) by throwing out of ShowProgress;
    // its type is the host's, so any exception there means "stop after this year".
    land.RunYears(false, [](int32_t year, int32_t maximum, int32_t position) {
        if (!Host().ShowProgress) return true;
        try {
            Host().ShowProgress(year, maximum, position);
        } catch (...) {
            return false;
        }
        return true;
    });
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
    const ArgumentRecord& dist = args->records[kDist];
    std::vector<Disturbance> disturbances;
    if (const List* one = AsList(dist.object))
        disturbances.push_back(DisturbanceFromList(one, dist.text.str()));
    for (const std::string& name : NamesOf(dist)) {
        const Value* v = Host().FindVariable ? Host().FindVariable(name.c_str()) : nullptr;
        disturbances.push_back(DisturbanceFromList(AsList(v), name));
    }
    for (Disturbance& d : disturbances) model->AddDisturbance(std::move(d));
    return model;
}

}  // namespace

int32_t RunFunction(ArgumentList* args, Value** result, Kind* kind) {
    PluginState& state = State();
    if (Playing()) return kModelInUse;
    RunOptions options;
    if (!ReadOptions(args, Function::Run, options)) return kNotAllowed;
    SharedSeed shared;
    state.land.reset();
    try {
        state.land = BuildModel(args);
    } catch (const Refusal& refusal) {
        return refusal.code;
    }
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
    // No window keeps the model: it lives only as long as the call.
    state.land.reset();
    return code;
}

// The landscape file comes with the model files; until then no file can be opened.
int32_t RunLoadFunction(ArgumentList* args, Value**, Kind*) {
    constexpr Function f = Function::RunLoad;
    enum { kT, kFile, kDist, kTstep, kGrid, kPlot, kOut, kSave2 };
    if (Playing()) return kModelInUse;
    std::vector<bool> saved;
    if (!AllowedSet(args->records[kSave2], Param(f, kSave2), {"", "final", "dist", "distrec", "map", "binaryland"},
                    saved))
        return kNotAllowed;
    if (!IsAllowed(args->records[kOut], Param(f, kOut), {"s", "t", "b"})) return kNotAllowed;
    SetParams(args->records[kFile].text.view());
    return kCantOpen;
}

}  // namespace zarn::tamur
