// plugin_files.h: where a plug-in's output files go.
#pragma once

#include <string>
#include <string_view>

namespace zarn::plugin {

// A file name in the current folder, joined with "/".
std::string InCurrentFolder(std::string_view fileName);

}  // namespace zarn::plugin
