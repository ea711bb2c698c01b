// cell_edit.h: what the grid window does to and reads from one cell: the
// edits by hand (remove everything, make static, plant a species), the
// resource levels and the cohort size categories of the properties tree. The
// reads that need random draws give the generator its state back, so that
// looking at a cell never changes the run's sequence.
#pragma once

#include <cstdint>

#include "model.h"

namespace zarn::kelvland {

// The grid's edit list: "Remove", "Static", then the species (index + 2).
enum class CellEdit { Remove, Static, Plant };

// Deletes every group of the cell and clears its static mark.
void RemoveEverything(Model& model, int32_t row, int32_t col);
// Makes the cell static, which deletes its groups.
void MakeStatic(Model& model, int32_t row, int32_t col);
// Every age from `youngest` to `oldest` of the species' group (found or made)
// gets the plants `distplants` gives for the abundance category 1..3, with
// fresh draws. A static cell holds no plants: false, nothing changes.
bool PlantSpecies(Model& model, int32_t row, int32_t col, int species, int abundanceCategory, int32_t youngest,
                  int32_t oldest);

// Size category 1..3 of a cohort record with n plants per age, from the
// group's recruitment counts for levels 2, 1 and 3 (in that order); the draws
// are undone.
int CohortSizeCategory(Model& model, const Group& group, int32_t plantsPerAge);

}  // namespace zarn::kelvland
