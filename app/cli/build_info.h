// build_info.h: what zarn-cli says of itself: version, build, program file.
#pragma once

#include <string>

namespace zarn {

// The release, e.g. "0.1.0".
std::string ProgramVersion();
// The absolute path of the running program file.
std::string ProgramPath();
// When the program file was made (its modification time), "YYYY-MM-DD HH:MM:SS UTC";
// empty when unknown. Taken from the file, so that an unchanged build keeps its date.
std::string ProgramBuildDate();
// The linker's identifier of this build (its GNU build-id note) in
// hexadecimal; empty when the program has none. Unlike a digest of the
// program file it costs nothing to get.
std::string ProgramBuildId();
// Compiler and build type, e.g. "GCC 12.2.0, RelWithDebInfo".
std::string ProgramBuildText();

}  // namespace zarn
