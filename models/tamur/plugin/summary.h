// summary.h: the summary table of a Tamur run as the host receives it, and
// the windows' two ways of keeping a summary in a workspace variable.
#pragma once

#include <memory>
#include <string>

#include "engine/landscape.h"
#include "values/matrix.h"

namespace zarn::tamur {

// A new host matrix holding the summary, its columns named.
std::unique_ptr<Matrix> SummaryMatrix(const Summary& summary);

// The counts of the landscape now, as a one-row summary of every group,
// stored under `name`. The run's own summary is left as it is.
void SaveSummaryNow(Landscape& land, const std::string& name);

// The next run of the landscape records every group, and its summary is
// stored under `name` (cut to 14 characters) when it stops.
void SaveSummaryNext(Landscape& land, const std::string& name);

// Stores the summary of the run that stopped under the name waiting for it, if any.
void StoreSummaryAtStop(const Landscape& land);

}  // namespace zarn::tamur
