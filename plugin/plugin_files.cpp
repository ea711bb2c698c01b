// plugin_files.cpp: where a plug-in's output files go.
#include "plugin/plugin_files.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace zarn::plugin {

namespace {

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    // getcwd is retried with a doubled buffer on ERANGE, starting at 4096 bytes. Any other error,
    // or a buffer past 1 MiB, gives ".".
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

std::string InCurrentFolder(std::string_view fileName) {
    std::string path = CurrentFolder();
    // A trailing '/' is added only when missing, so "/" gives "/name" and "." gives "./name".
    if (path.empty() || path.back() != '/') path += '/';
    path += fileName;
    return path;
}

}  // namespace zarn::plugin
