// run_outputs.cpp: maps and landscape files written at the save years, and
// the landscape file read back.
#include "run_outputs.h"

#include <algorithm>

#include "engine/landscape_file.h"
#include "plugin/plugin_files.h"
#include "plugin/plugin_services.h"
#include "values/atomic_file.h"
#include "values/stream.h"

namespace zarn::tamur {

using namespace zarn::plugin;

// Takes its arguments by value and moves them in. Each run resets the save index and any earlier
// failed path.
void RunOutputs::Configure(std::vector<bool> saveSet, bool toFile, std::vector<double> saveYears, int32_t nyears,
                           std::string prefix) {
    saveSet_ = std::move(saveSet);
    // Padded or cut to one flag per SaveText, so indexing by any SaveText stays in range.
    saveSet_.resize(kSaveTextCount);
    toFile_ = toFile;
    saveYears_ = std::move(saveYears);
    for (double& y : saveYears_)
        if (y == -1) y = nyears;
    saveIndex_ = 0;
    digits_ = YearDigits(nyears);
    prefix_ = std::move(prefix);
    failedPath_.clear();
}

bool RunOutputs::Failed(const std::string& path) {
    failedPath_ = path;
    // Records the path and returns false, so a call can end a `||` chain as its failure result.
    return false;
}

bool RunOutputs::WriteMap(const Landscape& land, MapKind kind) {
    const std::string name = MapName(prefix_, kind, digits_, land.year);
    const std::vector<int32_t> values = MapValues(land, kind);
    if (toFile_) {
        const std::string path = InCurrentFolder(name + ".txt");
        // A file that cannot be written records its path instead of returning true.
        return WriteFileAtomically(path, MapText(MapHeader(land, kind), values, land.nr(), land.nc())) ||
               Failed(path);
    }
    auto m = NewMatrix(land.nr(), land.nc());
    std::copy(values.begin(), values.end(), m->data());
    // The variable name is cut to 25 characters, and ownership of the matrix passes to the host.
    Host().SetVariable(name.substr(0, 25).c_str(), m.release());
    return true;
}

bool RunOutputs::WriteLandscape(const Landscape& land, const std::string& path) {
    try {
        FileStream out(path, FileStream::Write);
        if (out.ok()) {
            WriteLandscapeFile(land, out);
            if (out.close()) return true;
        }
    } catch (const Fault&) {
        // the stream refused bytes: the old file stays
    }
    return Failed(path);
}

bool RunOutputs::SaveYear(const Landscape& land) {
    auto chosen = [&](SaveText t) { return bool(saveSet_[t]); };
    // Chained with &&, so once one write fails the later ones are not attempted.
    bool result = !chosen(kSaveDist) || WriteMap(land, MapKind::Dist);
    result = result && (!chosen(kSaveDistRec) || WriteMap(land, MapKind::DistRec));
    result = result && (!chosen(kSaveMap) || WriteMap(land, MapKind::Species));
    result = result && (!chosen(kSaveBinary) ||
                        WriteLandscape(land, InCurrentFolder(LandscapeFileName(digits_, land.year))));
    return result;
}

bool RunOutputs::WriteYearOutputs(const Landscape& land, bool fireThisYear) {
    // When "" is the only chosen text, nothing is written at all.
    const bool onlyNothing = saveSet_[kSaveNothing] && std::count(saveSet_.begin(), saveSet_.end(), true) == 1;
    if (onlyNothing) return true;
    bool result = true;
    if (fireThisYear && saveSet_[kSaveDist]) result = WriteMap(land, MapKind::Dist);
    // Only the next unconsumed save year is compared, by exact equality, so entries are met in the
    // order given.
    if (saveIndex_ < saveYears_.size() && saveYears_[saveIndex_] == land.year) {
        ++saveIndex_;
        // A failed burnt-cell map is not hidden by the save year's writes.
        result = SaveYear(land) && result;
    }
    return result;
}

std::unique_ptr<Landscape> LoadLandscapeFile(const std::string& path) {
    FileStream in(path, FileStream::Read);
    if (!in.ok()) return nullptr;
    std::unique_ptr<Landscape> land = ReadLandscapeFile(in);
    // A failed close discards the landscape, even when it was read.
    return in.close() ? std::move(land) : nullptr;
}

}  // namespace zarn::tamur
