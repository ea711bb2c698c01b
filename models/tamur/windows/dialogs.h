// dialogs.h: the species and disturbance dialogs as the plug-in's functions
// call them. The interface shows no Qt: the plug-in's functions stay free of windows.
#pragma once

#include <memory>

#include "plugin/dialog_forms.h"
#include "values/list.h"

namespace zarn::tamur {

// An application that can show dialogs is running in this process.
bool ApplicationShowsDialogs();

// Show the dialog modally, filled from the form. Return the description list
// made on OK, null on Cancel; throw when something failed inside the dialog.
std::unique_ptr<List> ShowSpeciesDialog(const SpeciesForm& form);
std::unique_ptr<List> ShowDisturbanceDialog(const DisturbanceForm& form);

}  // namespace zarn::tamur
