// run_function.cpp: `run` and `run.load`: the start sequence of a simulation
// (checks of the output selections, the model built from the description
// objects), the play, and the statistics matrix handed back to the host.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin/plugin_values.h"
#include "kelvland.h"
#include "map_outputs.h"
#include "model_reader.h"
#include "model_windows.h"
#include "common/play_state.h"
#include "plugin/plugin_services.h"

namespace zarn::kelvland {

using namespace zarn::plugin;

namespace {

enum RunArg { kT, kLand, kSp, kDist, kTstep, kGrid, kPlot, kSave, kSave2, kSavet, kSavef };

// The names an argument gives: the cells of a string matrix, the variable of
// an object, or a single text; none when absent.
std::vector<std::string> NamesOf(const ArgumentRecord& a) {
    std::vector<std::string> names;
    if (Absent(a)) return names;
    const Block b = SelectedBlock(a);
    if (const StringMatrix* s = AsMatrixString(b.matrix)) {
        for (int32_t r = b.rowFrom; r <= b.rowTo; ++r)
            for (int32_t c = b.colFrom; c <= b.colTo; ++c) names.push_back(s->at(r, c).str());
        return names;
    }
    names.push_back(a.text.str());
    return names;
}

// A line on the status channel, after whatever the console printed.
void Notice(const std::string& text) {
    std::fflush(stdout);
    std::fputs((text + "\n").c_str(), stderr);
    std::fflush(stderr);
}

// The windows come with the model's window issue; without a display they are
// never shown, and the run says so once.
void NoteMissingWindows() {
    PluginState& state = State();
    if (state.headlessNoticeShown) return;
    state.headlessNoticeShown = true;
    Notice("KelvLand: no display here; the simulation runs without its grid and plot windows.");
}

// The run's `dist`: one disturbance object, or the variables a string matrix names.
DisturbanceList DisturbancesOf(const ArgumentRecord& a) {
    if (const List* object = AsList(a.object)) {
        DisturbanceList list;
        const std::string name = a.text.str();
        list.Add(name.substr(0, 20), ReadDisturbance(*object, name));
        return list;
    }
    return ReadDisturbances(NamesOf(a));
}

std::unique_ptr<Matrix> StatisticsMatrix(const Model& model) {
    const std::vector<std::string> header = model.StatisticsHeader();
    const auto cols = int32_t(header.size());
    auto m = NewMatrix(model.statisticsRowCount(), cols);
    std::copy(model.statisticsRows().begin(), model.statisticsRows().end(), m->data());
    for (int32_t c = 0; c < cols; ++c) m->SetColName(c + 1, header[size_t(c)]);
    return m;
}

struct RunOptions {
    int32_t years = 0;
    int32_t step = 0;
    bool windows = false;
    bool showGrid = false, showPlot = false;
    StatisticsSelection statistics;
    std::vector<bool> maps;  // save2 bits
    std::vector<double> saveTimes;
    bool toFiles = false;
};

// Step 1 of the start: the output selections. False with 501 set. The
// parameters after `land` sit `offset` places further in run.load.
bool ReadOptions(ArgumentList* args, Function f, int offset, RunOptions& options) {
    auto arg = [&](int i) -> const ArgumentRecord& { return args->records[i + offset]; };
    auto param = [&](int i) -> const ParameterDefinition& { return Param(f, i + offset); };
    std::vector<bool> save, maps;
    if (!AllowedSet(arg(kSave), param(kSave), {"ctotal", "cspp", "cdist"}, save)) return false;
    if (!AllowedSet(arg(kSave2), param(kSave2),
                    {"", "spp", "topview", "stratum0", "stratum1", "stratum2", "stratum3", "stratum4", "richness",
                     "distrec", "dist", "xyall", "binary"},
                    maps))
        return false;
    int grid = 1, plot = 1, files = 1;
    if (!AllowedIndex(arg(kGrid), param(kGrid), {"TRUE", "FALSE"}, grid)) return false;
    if (!AllowedIndex(arg(kPlot), param(kPlot), {"TRUE", "FALSE"}, plot)) return false;
    if (!AllowedIndex(arg(kSavef), param(kSavef), {"TRUE", "FALSE"}, files)) return false;
    const double t = std::trunc(args->records[kT].number);
    options.years = t >= 2147483647.0 ? 2147483647 : t < 1 ? 0 : int32_t(t);
    const double step = std::trunc(arg(kTstep).number);
    options.step = step >= 2147483647.0 ? 2147483647 : step > 0 ? int32_t(step) : 0;
    options.windows = grid == 0 || plot == 0 || options.years < 1;
    options.showGrid = grid == 0;
    options.showPlot = plot == 0;
    options.statistics = {save[0], save[1], save[2]};
    options.maps = maps;
    options.saveTimes = Numbers(arg(kSavet));
    options.toFiles = files == 0;
    return true;
}

// Maps and files are named after the variable the statement assigns to.
std::string AssignmentPrefix() {
    const char* target = Host().AssignTargetName ? Host().AssignTargetName() : "";
    return std::string(target ? target : "").substr(0, 8) + "_";
}

// Plays the model with its windows following: the grid's refresh and the
// plot's points after each year, the window messages between years. The
// host answers a stop request (Ctrl+Q) by throwing out of ShowProgress; its
// type is the host's, so any exception there means "stop after this year".
void PlayWithWindows(Model& model, bool singleStep) {
    PluginState& state = State();
    bool stopRequested = false;
    const auto progress = [&stopRequested](int32_t year, int32_t maximum, int32_t position) {
        if (!Host().ShowProgress) return;
        try {
            Host().ShowProgress(year, maximum, position);
        } catch (...) {
            stopRequested = true;
        }
    };
    const int32_t years = singleStep ? 1 : model.nYears;
    if (state.outputs) state.outputs->StartPlay(years);
    model.running = true;
    model.paused = false;
    windows::PlayStarted();
    const bool saved = !state.outputs || state.outputs->Check(model, false);
    int32_t reached = 0;
    if (saved)
        model.Play(singleStep, progress, [&] {
            reached = model.playYear;
            // The engine has just advanced the next update past this year when it was one.
            const bool last = model.playYear == years;
            const bool update = model.playYear == model.nextUpdate - model.step;
            const bool disturbed = model.disturbances.disturbedTotal > 0;
            windows::YearDone(update, last, disturbed);
            if (state.outputs && !state.outputs->Check(model, disturbed)) return false;
            if (stopRequested) return false;
            return windows::BetweenYears();
        });
    const bool endedEarly = reached < years;
    model.running = model.paused = model.recording = false;
    model.playYear = 0;
    windows::PlayEnded(endedEarly);
}

// Steps 5..10 of the start: the windows, the play and its statistics.
int32_t PlayModel(Model& model, const RunOptions& options, Value** result, Kind* kind) {
    PluginState& state = State();
    if (options.windows && !Plugin().HasDisplay()) NoteMissingWindows();
    model.nYears = options.years >= 1 ? options.years : 10;
    model.playYear = 0;
    if (options.step > 0) model.step = options.step;
    state.outputs = std::make_unique<MapOutputs>(options.maps, options.saveTimes, options.toFiles, AssignmentPrefix());
    windows::Open(options.windows, options.showGrid, options.showPlot || options.years < 1);
    windows::ShowYears(model.nYears);
    windows::ShowStep(model.step);
    *kind = Kind::Nothing;
    if (options.years < 1) return 0;
    model.SelectStatistics(options.statistics);
    PlayWithWindows(model, false);
    const std::string failed = state.outputs->failedFile();
    if (!failed.empty()) {
        SetParams(failed);
        return kCantWrite;
    }
    return Return(result, kind, StatisticsMatrix(model), Kind::Matrix);
}

}  // namespace

namespace {

// The model is replaced or freed only between plays: a call made while one
// runs or is paused changes nothing ("Library in use.").
constexpr int32_t kModelInUse = 135;

bool Playing() { return State().model && (State().model->running || State().model->paused); }

// Plays the plug-in's model and hands the random state back. The model
// stays while a window shows it, and goes with a failure.
int32_t PlayAndRelease(const RunOptions& options, SharedSeed& shared, Value** result, Kind* kind) {
    Model& model = *State().model;
    const int32_t code = PlayModel(model, options, result, kind);
    shared.seed() = model.rng.state();
    if (code != 0 || !windows::AnyOpen()) FreeModel();
    return code;
}

}  // namespace

void FreeModel() {
    if (Playing()) return;
    windows::CloseAll();
    State().model.reset();
    State().outputs.reset();
}

void PlayFromWindows(WindowPlay kind) {
    PluginState& state = State();
    if (!state.model || Playing()) return;
    Model& model = *state.model;
    SetHideUpdates(kind == WindowPlay::NYearsHidden);
    // The windows' plays draw from the host's generator and hand it back.
    SharedSeed shared;
    model.rng.set_state(shared.seed());
    PlayWithWindows(model, kind == WindowPlay::OneYear);
    shared.seed() = model.rng.state();
    if (state.outputs && !state.outputs->failedFile().empty()) {
        SetParams(state.outputs->failedFile());
        windows::ShowWriteFailure(Plugin().MsgInfo(kCantWrite));
    }
}

void SetYears(int64_t years) {
    if (!State().model) return;
    if (const auto n = modelwin::AcceptedYears(State().model->nYears, years)) {
        State().model->nYears = *n;
        windows::ShowYears(*n);
    }
}

void SetStep(int64_t step) {
    if (!State().model) return;
    if (const auto n = modelwin::AcceptedStep(State().model->step, step)) {
        State().model->step = *n;
        windows::ShowStep(*n);
    }
}

void SetHideUpdates(bool hidden) {
    State().hideUpdates = hidden;
    windows::ShowHiddenUpdates(hidden);
}

int32_t RunFunction(ArgumentList* args, Value** result, Kind* kind) {
    PluginState& state = State();
    if (Playing()) return kModelInUse;
    RunOptions options;
    if (!ReadOptions(args, Function::Run, 0, options)) return kNotAllowed;
    SharedSeed shared;
    state.model.reset();
    try {
        const ArgumentRecord& landArg = args->records[kLand];
        const std::string landName = landArg.text.str();
        const List* land = AsList(landArg.object);
        if (!land) land = &FindObject(landName);
        DisturbanceList disturbances = DisturbancesOf(args->records[kDist]);
        std::unique_ptr<Model> model = ReadLandscape(*land, landName);
        model->rng.set_state(shared.seed());
        model->disturbances = std::move(disturbances);
        model->fire = state.fire;
        model->notice = Notice;
        if (!land->FindField("species")) {
            SetParams({});
            return kNoSpecies;
        }
        ReadSpeciesList(*model, *land, landName);
        const std::vector<std::string> names = SpeciesNames(*land);
        std::vector<bool> selected(names.size(), Absent(args->records[kSp]));
        for (const std::string& wanted : NamesOf(args->records[kSp])) {
            size_t k = 0;
            while (k < names.size() && names[k] != wanted) ++k;
            if (k == names.size()) {
                SetParams(wanted);
                return kSpeciesUndefined;
            }
            selected[k] = true;
        }
        PlaceInitialVegetation(*model, *land, landName, selected);
        state.model = std::move(model);
    } catch (const Refusal& refusal) {
        return refusal.code;
    }
    return PlayAndRelease(options, shared, result, kind);
}

// The model of a file replaces the current one only once the whole file was read.
int32_t RunLoadFunction(ArgumentList* args, Value** result, Kind* kind) {
    PluginState& state = State();
    if (Playing()) return kModelInUse;
    RunOptions options;
    if (!ReadOptions(args, Function::RunLoad, -1, options)) return kNotAllowed;
    SharedSeed shared;
    try {
        // The disturbances are read before the model file.
        DisturbanceList disturbances = DisturbancesOf(args->records[kDist - 1]);
        const std::string file = args->records[1].text.str();
        std::unique_ptr<Model> model = LoadModelFile(file);
        if (!model) {
            SetParams(file);
            return kCantOpen;
        }
        model->rng.set_state(shared.seed());
        model->disturbances = std::move(disturbances);
        model->fire = state.fire;
        model->notice = Notice;
        model->DeriveResponses();
        state.model = std::move(model);
    } catch (const Refusal& refusal) {
        return refusal.code;
    }
    return PlayAndRelease(options, shared, result, kind);
}

}  // namespace zarn::kelvland
