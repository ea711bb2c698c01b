// model_reader.h: building the model of a run from description objects: the
// landscape, its species list with their responses, the disturbances, and
// the initial plants and propagules. Every value the engine uses as a count,
// index or size is range-checked here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model.h"
#include "values/list.h"

namespace zarn::kelvland {

// A refused object: the message and its parameters are set.
struct Refusal {
    int32_t code;
};

// The list held by a workspace variable (510 when missing, 514 when no list).
const List& FindObject(const std::string& name);

// The landscape of `land` (named landName) with its wind, strata and elevations.
std::unique_ptr<Model> ReadLandscape(const List& land, const std::string& landName);
// Every species named by the landscape's `species` field, in order, with
// their responses derived for the model's disturbances.
void ReadSpeciesList(Model& model, const List& land, const std::string& landName);
// One disturbance object (named after the variable that holds it).
Disturbance ReadDisturbance(const List& object, const std::string& variable);
// The disturbance objects named, in order (before the landscape and species are read).
DisturbanceList ReadDisturbances(const std::vector<std::string>& names);
// Initial plants and propagules of the selected species (selected[k] for species k).
void PlaceInitialVegetation(Model& model, const List& land, const std::string& landName,
                            const std::vector<bool>& selected);
// The names in the landscape's `species` field.
std::vector<std::string> SpeciesNames(const List& land);

}  // namespace zarn::kelvland
