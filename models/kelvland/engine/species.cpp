// species.cpp: stratum age limits and the statistics rows of the species list.
#include "species.h"

namespace zarn::kelvland {

void Species::ComputeStratumAgeLimits() {
    stratumAgeLimit.fill(0);
    const int i = immatureStratum, m = matureStratum;
    const auto mature = int32_t(matureage.mean);
    if (i == m) {
        stratumAgeLimit[size_t(m)] = mature;
        return;
    }
    if (m < i) return;
    const int32_t step = mature / (m - i);
    for (int s = i; s < m; ++s) stratumAgeLimit[size_t(s)] = step * (s - i + 1);
    stratumAgeLimit[size_t(m)] = kNoLimit;
}

void SpeciesList::ResetStatistics() {
    statistics.assign(species.size() + 1, {});
    if (columns.size() != species.size() + 1) columns.assign(species.size() + 1, {});
}

}  // namespace zarn::kelvland
