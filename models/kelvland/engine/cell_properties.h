// cell_properties.h: the texts the grid window shows about the model: the
// properties trees of a cell, of the species and of the disturbances, the
// hint line of a group, and what the cohort panel draws for a group. Plain
// text trees, so that tests read them without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model.h"

namespace zarn::kelvland {

struct TreeNode {
    std::string text;
    std::vector<TreeNode> children;
};

// Names of levels: cover categories ("None", "Low", "Medium", "High") and
// pool or seed-input states ("None", "Low", "High").
const char* CoverName(int category);
const char* PoolStateName(int state);

// The cell tree (row and column 0-based; the texts count from 1). Its size
// categories draw random numbers and hand the state back.
TreeNode CellTree(Model& model, int32_t row, int32_t col);
// "Species :%d" and one node per species.
TreeNode SpeciesTree(const Model& model);
// "Diturbance :%d" and one node per disturbance.
TreeNode DisturbanceTree(const Model& model);

// One group's line of the cell hint; `formatted` adds the "<b>" tags.
std::string GroupHintLine(const Model& model, const Group& group, bool formatted);

// What the cohort panel draws for a group.
struct CohortBar {
    int32_t youngest = 0, oldest = 0;
    int size = 0;  // 0..3
};
struct ResponseBand {
    int32_t from = 0, to = 0;  // ages; `open` when the range has no upper limit
    bool open = false;
    int unaffected = 0;        // 0..4
};
struct CohortPanelData {
    int axisMaximum = 1;   // agemax mean + SD, rounded up, at least 1
    int32_t maturationAge = 0;
    int immatureStratum = 0, matureStratum = 0;
    std::vector<int32_t> stratumLimits;  // ages ending strata immature .. mature - 1
    std::vector<CohortBar> bars;
    uint8_t activeState = 0, dormantState = 0;
    int32_t activeAge = 0, dormantAge = 0;
};
CohortPanelData CohortPanel(Model& model, const Group& group);
// The species' response to disturbance d as age bands.
std::vector<ResponseBand> ResponseBands(const Model& model, int species, int disturbance);

}  // namespace zarn::kelvland
