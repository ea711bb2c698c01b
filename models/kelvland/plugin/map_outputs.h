// map_outputs.h: what a run leaves besides its statistics: maps of the
// landscape as text files in the current folder or as workspace variables,
// the xyall listing and the binary model file, written at the save times of
// the run; and the model file read back by `run.load`.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map_views.h"
#include "engine/model.h"
#include "plugin/plugin_files.h"

namespace zarn::kelvland {

// The values of `save2`, in the order of its bits.
enum SaveMap {
    kSaveNothing, kSaveSpecies, kSaveTopView, kSaveStratum0, kSaveRichness = kSaveStratum0 + kStrata,
    kSaveDisturbanceRecord, kSaveLastDisturbance, kSaveXyall, kSaveBinary, kSaveMapCount
};

using plugin::InCurrentFolder;

class MapOutputs {
public:
    // selection[k] for save2 bit k; save times in play years (-1 the last);
    // prefix: the first 8 characters of the variable being assigned, with "_".
    MapOutputs(std::vector<bool> selection, std::vector<double> saveTimes, bool toFiles, std::string prefix);

    // Replaces every -1 among the save times by the years of the play.
    void StartPlay(int32_t years);
    // The save check after play year playYear (the "dist" map first in a
    // disturbed year); false when an output could not be written.
    bool Check(const Model& model, bool disturbedYear);

    bool SaveMap(const Model& model, MapKind kind, int argument);
    bool SaveXyall(const Model& model);
    bool SaveBinary(const Model& model, const std::string& path);

    // The path of the output that could not be written; empty when none.
    const std::string& failedFile() const { return failedFile_; }

private:
    bool SaveSelected(const Model& model);
    bool Failed(const std::string& path);

    std::vector<bool> selection_;
    std::vector<double> saveTimes_;
    size_t position_ = 0;
    bool toFiles_;
    std::string prefix_;
    std::string failedFile_;
};

// The model of a binary model file, or null when the file is missing, is not
// a regular file, or holds no whole model.
std::unique_ptr<Model> LoadModelFile(const std::string& path);

}  // namespace zarn::kelvland
