// kelvland.h: what the parts of the KelvLand plug-in share: the model
// functions it registers, the parameter definitions they read their
// arguments with, and the one model the plug-in keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/model.h"
#include "map_outputs.h"
#include "plugin/contract.h"
#include "plugin/plugin_model.h"

namespace zarn::kelvland {

// The registered functions, in the order of the function table.
enum class Function {
    Landscape, Species, SpeciesDisturbance, Distribution, DistributionProp, Run, RunLoad,
    SpeciesEdit, Disturbance, FuelConf, Test, DisturbanceEdit, Count
};

// Parameter definition `index` (0-based) of a function.
const ParameterDefinition& Param(Function f, int index);
// The plug-in's texts (information text i of the current language).
zarn::plugin::ModelPlugin& Plugin();

// The one model of the plug-in, with the fire coefficients that `fuelconf` sets.
struct PluginState {
    std::unique_ptr<Model> model;
    FireCoefficients fire;
    bool headlessNoticeShown = false;
    // Grid updates are hidden during plays (the windows' toggle).
    bool hideUpdates = false;
    // The map outputs of the last `run`, which later plays keep checking.
    std::unique_ptr<MapOutputs> outputs;
};
PluginState& State();

// Plays the plug-in's model from the windows: one year, N years, or N years
// with grid updates hidden. Nothing happens while a play runs or without a model.
enum class WindowPlay { OneYear, NYears, NYearsHidden };
void PlayFromWindows(WindowPlay kind);
// The model's setters the windows call: a negative or unchanged N is
// ignored and 0 becomes 100; a step <= 0 or unchanged is ignored.
void SetYears(int64_t years);
void SetStep(int64_t step);
void SetHideUpdates(bool hidden);
// Frees the model and closes its windows (when no play runs).
void FreeModel();

// Model functions.
int32_t LandscapeFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t SpeciesFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t SpeciesDisturbanceFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t DisturbanceFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t DistributionFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t DistributionPropFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t SpeciesEditFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t FuelConfFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t TestFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t RunFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t RunLoadFunction(ArgumentList* args, Value** result, Kind* kind);

// Messages of the plug-in (the error section, 500..522).
enum Message : int32_t {
    kNotAllowed = 501, kSize = 503, kRowNotAllowed = 504, kBadField = 506, kNoSpecies = 507,
    kNoLocations = 508, kNoVariable = 510, kBadPlants = 511, kBadPropagules = 512,
    kSpeciesUndefined = 513, kNotAList = 514, kHeightsDecrease = 517, kVectorSize = 518,
    kNotAVector = 519, kTest = 520, kCantWrite = 521, kCantOpen = 522,
};

}  // namespace zarn::kelvland
