// map_outputs.cpp: maps, xyall and model files written at the save times,
// and the model file read back.
#include "map_outputs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "plugin/plugin_values.h"
#include "engine/model_file.h"
#include "plugin/plugin_services.h"
#include "values/atomic_file.h"
#include "values/regular_file.h"

namespace zarn::kelvland {

using namespace zarn::plugin;

// Padding or cutting the selection to kSaveMapCount entries keeps every later bit lookup in range.
// Missing bits count as not selected.
MapOutputs::MapOutputs(std::vector<bool> selection, std::vector<double> saveTimes, bool toFiles, std::string prefix)
    : selection_(std::move(selection)), saveTimes_(std::move(saveTimes)), toFiles_(toFiles), prefix_(std::move(prefix)) {
    selection_.resize(kSaveMapCount);
}

// Each play walks the save times from the start again. A -1 is replaced in place, so with years 50
// the times {10, -1} become {10, 50}.
void MapOutputs::StartPlay(int32_t years) {
    position_ = 0;
    for (double& t : saveTimes_)
        if (t == -1) t = years;
}

// Records the path that could not be written and returns false. This lets `write || Failed(path)`
// give false and keep the path for failedFile().
bool MapOutputs::Failed(const std::string& path) {
    failedFile_ = path;
    return false;
}

// With toFiles_ the map is written as a text file named from the prefix, the map's name part and
// the year. Otherwise it becomes a workspace variable of the same kind of name.
bool MapOutputs::SaveMap(const Model& model, MapKind kind, int argument) {
    const std::vector<int32_t> values = MapValues(model, kind, argument);
    const int digits = YearDigits(model.nYears);
    const std::string part = MapNamePart(model, kind, argument);
    const int32_t rows = model.land.rows(), cols = model.land.cols();
    if (toFiles_) {
        const std::string path = InCurrentFolder(prefix_ + YearName(part, digits, model.year) + ".txt");
        // The text goes through an atomic write, so a failed write does not leave a partial map
        // under the final name.
        return WriteFileAtomically(path, MapText(values, rows, cols)) || Failed(path);
    }
    auto m = NewMatrix(rows, cols);
    std::copy(values.begin(), values.end(), m->data());
    Host().SetVariable(MapVariableName(prefix_, part, digits, model.year).c_str(), m.release());
    return true;
}

bool MapOutputs::SaveXyall(const Model& model) {
    const std::vector<std::array<int64_t, 10>> rows = XyallRows(model);
    const std::string name = YearName("xyall", YearDigits(model.nYears), model.year);
    if (toFiles_) {
        const std::string path = InCurrentFolder(name + ".txt");
        return WriteFileAtomically(path, XyallText(rows)) || Failed(path);
    }
    // The matrix row count is capped at INT32_MAX. The copy loop stops at whichever is shorter,
    // the rows or the listing.
    auto m = NewMatrix(int32_t(std::min<size_t>(rows.size(), INT32_MAX)), 10);
    for (size_t r = 0; r < rows.size() && r < size_t(m->rows()); ++r)
        std::copy(rows[r].begin(), rows[r].end(), m->data() + r * 10);
    // Column names are set 1-based, so listing column c is named in matrix column c + 1.
    for (int32_t c = 0; c < 10; ++c) m->SetColName(c + 1, kXyallColumns[c]);
    Host().SetVariable(name.c_str(), m.release());
    return true;
}

// The commit happens only after the open and every write of the model succeed. If any step fails,
// the commit is skipped and the path is recorded.
bool MapOutputs::SaveBinary(const Model& model, const std::string& path) {
    AtomicFile file(path);
    const bool written =
        file.ok() && WriteModelFile(model, [&](const char* data, size_t size) { return file.write(data, size); }) &&
        file.commit();
    return written || Failed(path);
}

// The outputs are written in a fixed order, and the first failure stops the rest. The species bit
// writes one map for each species index of the list.
bool MapOutputs::SaveSelected(const Model& model) {
    auto selected = [&](int bit) { return bool(selection_[size_t(bit)]); };
    if (selected(kSaveTopView) && !SaveMap(model, MapKind::TopView, 0)) return false;
    for (int s = 0; s < kStrata; ++s)
        if (selected(kSaveStratum0 + s) && !SaveMap(model, MapKind::Stratum, s)) return false;
    if (selected(kSaveRichness) && !SaveMap(model, MapKind::Richness, 0)) return false;
    if (selected(kSaveSpecies))
        for (int k = 0; k < model.list.count(); ++k)
            if (!SaveMap(model, MapKind::Species, k)) return false;
    if (selected(kSaveDisturbanceRecord) && !SaveMap(model, MapKind::DisturbanceRecord, 0)) return false;
    if (selected(kSaveLastDisturbance) && !SaveMap(model, MapKind::LastDisturbance, 0)) return false;
    if (selected(kSaveXyall) && !SaveXyall(model)) return false;
    if (selected(kSaveBinary) &&
        !SaveBinary(model, InCurrentFolder(YearName("bin", YearDigits(model.nYears), model.year) + ".zbn")))
        return false;
    return true;
}

// In a disturbed year the last-disturbance map is written whatever the save times are. Because
// only the entry at position_ is compared, save times must ascend: with {10, 20}, year 10 saves
// and advances to 20, and a later 5 would never match.
bool MapOutputs::Check(const Model& model, bool disturbedYear) {
    if (disturbedYear && selection_[kSaveLastDisturbance] && !SaveMap(model, MapKind::LastDisturbance, 0))
        return false;
    if (position_ >= saveTimes_.size() || saveTimes_[position_] != model.playYear) return true;
    ++position_;
    return SaveSelected(model);
}

// Reads the whole file into memory before parsing it. A file that cannot be opened gives null.
std::unique_ptr<Model> LoadModelFile(const std::string& path) {
    uint64_t size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0) return nullptr;
    std::string bytes;
    try {
        // A size too large to allocate gives null instead of an exception, once the descriptor is
        // closed.
        bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        close(fd);
        return nullptr;
    }
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // A read interrupted by a signal is retried. End of file or an error ends the loop, and
        // the short count then refuses the file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    if (got != bytes.size()) return nullptr;
    return ReadModelFile(bytes);
}

}  // namespace zarn::kelvland
