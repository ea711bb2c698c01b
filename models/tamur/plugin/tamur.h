// tamur.h: what the parts of the Tamur plug-in share: the model functions it
// registers, the parameter definitions they read their arguments with, and
// the one landscape the plug-in keeps.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/landscape.h"
#include "run_outputs.h"
#include "plugin/contract.h"
#include "plugin/plugin_model.h"

namespace zarn::tamur {

// The registered functions, in the order of the function table.
enum class Function { Distribution, Disturbance, Landscape, Run, Species, SpeciesEdit, DisturbanceEdit, RunLoad, Count };

// Parameter definition `index` (0-based) of a function.
const ParameterDefinition& Param(Function f, int index);
zarn::plugin::ModelPlugin& Plugin();

// The one model of the plug-in.
struct PluginState {
    std::unique_ptr<Landscape> land;
    bool headlessNoticeShown = false;
    RunOutputs outputs;        // maps and files of the runs
    std::string summaryName;  // receives the summary when the run stops
};
PluginState& State();

// Model functions.
int32_t DistributionFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t DisturbanceFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t LandscapeFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t RunFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t SpeciesFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t SpeciesEditFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t DisturbanceEditFunction(ArgumentList* args, Value** result, Kind* kind);
int32_t RunLoadFunction(ArgumentList* args, Value** result, Kind* kind);

// Runs the years left of the plug-in's landscape (one when oneYear) with its
// outputs and the host's progress; false when an output could not be written
// (the run then ended, its summary emptied).
bool RunPluginYears(Landscape& land, bool oneYear);

// Messages of the plug-in (the error section, 500..522).
enum Message : int32_t {
    kNotAllowed = 501, kSize = 503, kBadField = 506, kNoSpecies = 507, kNoLocations = 508, kNoLevels = 509,
    kNoVariable = 510, kBadPlants = 511, kSpeciesUndefined = 512, kNoRadius = 513, kDivisionByZero = 515,
    kCantWrite = 521, kCantOpen = 522,
};

}  // namespace zarn::tamur
