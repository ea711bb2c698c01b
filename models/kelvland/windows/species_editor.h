// species_editor.h: the species editor dialog as the plug-in calls it. The
// interface shows no Qt: the plug-in's functions stay free of windows.
#pragma once

#include <memory>

#include "values/list.h"

namespace zarn::kelvland {

// An application that can show windows is running in this process.
bool CanShowWindows();

// Shows the dialog modally, filled from `species` (null: a new species).
// Returns the species object made on OK, null on Cancel; the response
// variables the dialog saved are written to the workspace on OK only.
std::unique_ptr<List> EditSpecies(const List* species);

}  // namespace zarn::kelvland
