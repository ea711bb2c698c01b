// regular_file.h: opening a file for reading only when it is a regular file.
#pragma once

#include <cstdint>
#include <string>

namespace zarn {

// A descriptor open for reading, or -1 when the path names no regular file.
// Opening never waits for a pipe's writer; a device or a pipe has no size to
// check counts against (/dev/zero never ends), so it is refused.
int OpenRegularFile(const std::string& path, uint64_t& size);

}  // namespace zarn
