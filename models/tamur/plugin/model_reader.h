// model_reader.h: description lists into model objects: the species, the
// landscape, the disturbances and the placement of plants. Every value the
// engine uses as a count, index or size is range-checked here; a failing
// field refuses the object with 506 naming it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/landscape.h"
#include "values/list.h"

namespace zarn::tamur {

// A refused object: the message and its parameters are set.
struct Refusal {
    int32_t code;
};

// The list held by a workspace variable: 510 naming it when there is none.
const List& FindList(const std::string& name);
// The species of the list (named `name` in messages).
Species SpeciesFromList(const List* list, const std::string& name);
// The species held by the workspace variable `name`.
Species SpeciesOfVariable(const std::string& name);
// A new landscape, all cells empty, from its description list.
std::unique_ptr<Landscape> LandscapeFromList(const List& land, const std::string& name);
// The disturbance of the list: its time, space and propagation parameters.
Disturbance DisturbanceFromList(const List* list, const std::string& name);
// The names in the landscape's `species` field (first row).
std::vector<std::string> SpeciesNames(const List& land);
// Plants of the `distribution` field for the selected species (selected[k - 1] for code k).
void PlacePlants(Landscape& model, const List& land, const std::vector<bool>& selected);

}  // namespace zarn::tamur
