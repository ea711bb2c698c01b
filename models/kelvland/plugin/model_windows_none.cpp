// model_windows_none.cpp: the model windows where the plug-in is built
// without Qt: none is ever open and every call does nothing.
#ifndef KELVLAND_WINDOWS
#include "model_windows.h"

namespace zarn::kelvland::windows {

bool Available() { return false; }
bool AnyOpen() { return false; }
void Open(bool, bool, bool) {}
void PlayStarted() {}
void YearDone(bool, bool, bool) {}
bool BetweenYears() { return true; }
void PlayEnded(bool) {}
void ShowYears(int32_t) {}
void ShowStep(int32_t) {}
void ShowHiddenUpdates(bool) {}
void ShowWriteFailure(const std::string&) {}
bool MayClose() { return true; }
void CloseAll() {}
void LoadTexts(const Catalogue&) {}
void SaveTexts(Catalogue&) {}
void WriteSettings(const std::string&) {}

}  // namespace zarn::kelvland::windows
#endif
