// model_windows.h: the grid and plot windows as the plug-in's functions and
// its play loop see them. No Qt here: where the windows are not built, or
// no display exists, every call does nothing and no window is ever open.
// The windows never keep the model: they read State().model when they need it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/model.h"
#include "text/catalogue.h"

namespace zarn::kelvland::windows {

// An application that shows windows runs in this process.
bool Available();
// Some model window is open.
bool AnyOpen();

// After a model was built or read: creates the windows when `create` and
// they are absent, prepares every open one for the model (views, series),
// then shows the grid and the plot, each minimised unless asked for.
void Open(bool create, bool showGrid, bool showPlot);

// The play loop's calls: the play starts (running state; the plot gets the
// current statistics); a year was simulated; between two years (handles the
// window messages and waits while paused; false ends the play); the play
// ended, early or after all its years.
void PlayStarted();
void YearDone(bool update, bool last, bool disturbed);
bool BetweenYears();
void PlayEnded(bool endedEarly);

// The model's settings changed: the boxes and the toggle follow.
void ShowYears(int32_t years);
void ShowStep(int32_t step);
void ShowHiddenUpdates(bool hidden);
// A save failed during a play the windows started.
void ShowWriteFailure(const std::string& text);

// The close query of the open windows (false while a play runs), and closing
// them without asking; the model is then freed by the caller.
bool MayClose();
void CloseAll();

// Captions and hints: a language was loaded; the current texts written out.
void LoadTexts(const Catalogue& catalogue);
void SaveTexts(Catalogue& catalogue);
// Placement and options in the host's settings file.
void WriteSettings(const std::string& path);

}  // namespace zarn::kelvland::windows
