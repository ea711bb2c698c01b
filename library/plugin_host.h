// plugin_host.h: the host side of the model plug-ins: the one loaded model of
// the process, `library`, and the calls the configuration and language
// commands make into it.
#pragma once

#include <string>
#include <vector>

#include "interp/context.h"

namespace zarn {

struct Context;

// library(name): releases the loaded model (if any), then loads `name` (a
// plain name: name.so is looked for in the plug-in folders). The report lines
// are appended to `lines`. 0, or the message 110, 113, 114, 115, 120 or 135.
int LoadModelLibrary(Context& ctx, const std::string& name, std::vector<std::string>& lines);

bool IsModelLoaded();
// "name.so" as loaded, empty when nothing is loaded.
std::string LoadedModelFile();
// The absolute path of every plug-in file loaded since the program started,
// in the order of their first loading (for the record of a batch run).
const std::vector<std::string>& PluginFilesLoaded();

// The interpreter `ctx` ends: a model it loaded is released. If the model
// refuses, its functions are removed and it stays mapped without a context.
void ReleaseModelAtEnd(Context& ctx);

// The model's settings, after the host has written or read its own file.
void CallWriteIni(const std::string& settingsPath);
void CallReadIni(const std::string& settingsPath);
// The model's language switch; on a rejected translation the message
// parameters are the model's first and second parameter.
ModelLanguageLoad CallLangLoad(Context& ctx, const std::string& language);
// False when no model (or its export) is there, or the file was not written.
bool CallLangGet(const std::string& path);
// The text of a code the host does not own: the model's, or message 0.
std::string WordCode(Context& ctx, int code);

// The folders of ZARN_PLUGIN_PATH (empty entries skipped), then the program's
// own folder; never the current directory.
std::vector<std::string> PluginFolders();
// The first regular file of that name in the plug-in folders; empty if none.
std::string FindPluginFile(const std::string& fileName);

}  // namespace zarn
