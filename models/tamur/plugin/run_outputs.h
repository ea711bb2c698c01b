// run_outputs.h: what a Tamur run leaves besides its summary: maps of burnt
// cells, fire counts and species as workspace variables or text files in the
// current folder, and landscape files, written at the save years of the run
// and (burnt-cell maps) in every fire year; and the landscape file read back
// by `run.load`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/landscape.h"
#include "engine/map_output.h"

namespace zarn::tamur {

// The texts of `save` (`save2` of run.load), in the order of their flags.
enum SaveText { kSaveNothing, kSaveFinal, kSaveDist, kSaveDistRec, kSaveMap, kSaveBinary, kSaveTextCount };

class RunOutputs {
public:
    // saveSet[k] for SaveText k; saveYears: years of the maps, each -1 standing
    // for nyears; prefix: the first 8 characters of the variable being assigned.
    void Configure(std::vector<bool> saveSet, bool toFile, std::vector<double> saveYears, int32_t nyears,
                   std::string prefix);
    // The outputs due once the landscape reached its year: the burnt cells in
    // a fire year, everything chosen in a save year. False when a write failed.
    bool WriteYearOutputs(const Landscape& land, bool fireThisYear);
    // The path of the last output that could not be written; empty when none.
    const std::string& failedPath() const { return failedPath_; }

private:
    bool SaveYear(const Landscape& land);
    bool WriteMap(const Landscape& land, MapKind kind);
    bool WriteLandscape(const Landscape& land, const std::string& path);
    bool Failed(const std::string& path);

    std::vector<bool> saveSet_ = std::vector<bool>(kSaveTextCount);
    bool toFile_ = false;
    std::vector<double> saveYears_;
    size_t saveIndex_ = 0;
    int digits_ = 1;
    std::string prefix_;
    std::string failedPath_;
};

// The landscape of a landscape file, or null when the file is missing, is
// not a regular file, or holds no whole landscape.
std::unique_ptr<Landscape> LoadLandscapeFile(const std::string& path);

}  // namespace zarn::tamur
