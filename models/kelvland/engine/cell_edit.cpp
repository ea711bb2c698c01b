// cell_edit.cpp: edits of one cell by hand and reads for its properties.
#include "cell_edit.h"

#include <algorithm>

namespace zarn::kelvland {

void RemoveEverything(Model& model, int32_t row, int32_t col) {
    Cell& cell = model.land.cell(row, col);
    // Clears the groups and the static mark; MakeStatic below differs only in setting the mark.
    cell.groups.clear();
    cell.isStatic = false;
}

void MakeStatic(Model& model, int32_t row, int32_t col) {
    Cell& cell = model.land.cell(row, col);
    cell.groups.clear();
    cell.isStatic = true;
}

bool PlantSpecies(Model& model, int32_t row, int32_t col, int species, int abundanceCategory, int32_t youngest,
                  int32_t oldest) {
    // Refused for a species outside the list or a static cell. The abundance category is clamped
    // to 1..3 and negative ages are raised to 0.
    if (species < 0 || species >= model.list.count() || model.land.cell(row, col).isStatic) return false;
    // The ages may come in either order.
    model.PlacePlants(row, col, species, std::clamp(abundanceCategory, 1, 3), std::max(youngest, 0),
                      std::max(oldest, 0));
    return true;
}

int CohortSizeCategory(Model& model, const Group& group, int32_t n) {
    const uint32_t kept = model.rng.state();
    const int64_t c2 = model.RecruitmentCount(group, 2);
    const int64_t c1 = model.RecruitmentCount(group, 1);
    const int64_t c3 = model.RecruitmentCount(group, 3);
    // The three probes draw from the model's generator. Restoring its state keeps the random
    // sequence of the simulation as if they had never run.
    model.rng.set_state(kept);
    // `n` is compared with integer midpoints between the counts. With c1 = 10, c2 = 20 and c3 =
    // 40, n ≤ 15 gives 1, n > 30 gives 3, and anything between gives 2.
    if (n <= (c2 + c1) / 2) return 1;
    if (n > (c2 + c3) / 2) return 3;
    return 2;
}

}  // namespace zarn::kelvland
