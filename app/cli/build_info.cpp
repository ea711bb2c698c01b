// build_info.cpp: the version and build of zarn-cli.
#include "app/cli/build_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#ifndef ZARN_VERSION
#define ZARN_VERSION "unknown"
#endif
#ifndef ZARN_BUILD_TYPE
#define ZARN_BUILD_TYPE "unknown"
#endif

namespace zarn {

std::string ProgramVersion() { return ZARN_VERSION; }

std::string ProgramPath() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::string(exe, size_t(n)) : std::string();
}

std::string ProgramBuildDate() {
    struct stat st;
    std::tm utc;
    if (stat("/proc/self/exe", &st) != 0 || !gmtime_r(&st.st_mtim.tv_sec, &utc)) return {};
    char text[40];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc));
}

std::string ProgramBuildText() {
#if defined(__clang__)
    std::string compiler = "Clang " __clang_version__;
#elif defined(__GNUC__)
    std::string compiler = "GCC " __VERSION__;
#else
    std::string compiler = "unknown compiler";
#endif
    return compiler + ", " ZARN_BUILD_TYPE;
}

}  // namespace zarn
