// summary.cpp: the summary matrix and the summaries kept in variables.
#include "summary.h"

#include <algorithm>

#include "plugin/plugin_services.h"
#include "tamur.h"

namespace zarn::tamur {

using namespace zarn::plugin;

std::unique_ptr<Matrix> SummaryMatrix(const Summary& summary) {
    // Cells are copied in the summary's own order, and the columns are named from Header.
    auto m = NewMatrix(summary.rows(), summary.cols());
    std::copy(summary.cells().begin(), summary.cells().end(), m->data());
    const std::vector<std::string> header = summary.Header();
    for (size_t c = 0; c < header.size(); ++c) m->SetColName(int32_t(c + 1), header[c]);
    return m;
}

void SaveSummaryNow(Landscape& land, const std::string& name) {
    Summary now;
    // A one-row summary of the current year only. CountSpecies runs first so that counts()
    // reflects the landscape now.
    now.Configure(0, land.speciesCount());
    land.CountSpecies();
    now.Append(land.year, land.burntThisYear, land.counts());
    Host().SetVariable(name.c_str(), SummaryMatrix(now).release());
}

void SaveSummaryNext(Landscape& land, const std::string& name) {
    PluginState& state = State();
    // The name is cut to 14 characters. StoreSummaryAtStop later stores under it and clears it.
    state.summaryName = name.substr(0, 14);
    land.ConfigureOutputs('b');
    std::vector<bool> finalOnly(kSaveTextCount);
    finalOnly[kSaveFinal] = true;
    // Selects the final output only, written to a file, with no save years and no prefix.
    state.outputs.Configure(finalOnly, true, {}, land.nyears, "");
}

void StoreSummaryAtStop(const Landscape& land) {
    PluginState& state = State();
    // Nothing is stored unless SaveSummaryNext left a name pending.
    if (state.summaryName.empty()) return;
    Host().SetVariable(state.summaryName.c_str(), SummaryMatrix(land.summary).release());
    state.summaryName.clear();
}

}  // namespace zarn::tamur
