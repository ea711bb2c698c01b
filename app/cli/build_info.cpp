// build_info.cpp: the version and build of zarn-cli.
#include "app/cli/build_info.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <string_view>

#ifndef ZARN_VERSION
// Used only when the build does not define ZARN_VERSION, so a version string is always available.
#define ZARN_VERSION "unknown"
#endif
#ifndef ZARN_BUILD_TYPE
#define ZARN_BUILD_TYPE "unknown"
#endif

namespace zarn {

std::string ProgramVersion() { return ZARN_VERSION; }

std::string ProgramPath() {
    char exe[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned count; on
    // failure it returns -1 and the result is empty.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::string(exe, size_t(n)) : std::string();
}

std::string ProgramBuildDate() {
    struct stat st;
    std::tm utc;
    // The date is the program file's modification time in seconds, read as UTC; if stat or
    // gmtime_r fails, the result is empty.
    if (stat("/proc/self/exe", &st) != 0 || !gmtime_r(&st.st_mtim.tv_sec, &utc)) return {};
    char text[40];
    // strftime returns the number of characters it wrote, or 0 when they do not fit, so that count
    // alone sets the string's length.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc));
}

// dl_iterate_phdr visits the program itself first: its notes hold the build-id.
static int FindBuildId(dl_phdr_info* info, size_t, void* data) {
    std::string& hex = *static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
        const char* end = p + segment.p_memsz;
        // Each note is a header followed by its name and its descriptor, each padded to a multiple
        // of 4 bytes: a name size of 4 stays 4, and a descriptor size of 5 takes 8.
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            const char* desc = name + ((note->n_namesz + 3) & ~3u);
            const char* next = desc + ((note->n_descsz + 3) & ~3u);
            // A note that would run past the end of the segment ends the search of this segment.
            if (next > end) break;
            // The name size counts the terminating null, so "GNU" has size 4 and all four bytes
            // are compared.
            const bool gnu = note->n_namesz == 4 && std::string_view(name, 4) == std::string_view("GNU", 4);
            if (gnu && note->n_type == NT_GNU_BUILD_ID) {
                static const char kDigits[] = "0123456789abcdef";
                // Each byte becomes two lowercase hex digits, high half first; a 20-byte
                // identifier gives 40 characters.
                for (uint32_t k = 0; k < note->n_descsz; ++k) {
                    const auto b = static_cast<unsigned char>(desc[k]);
                    hex += kDigits[b >> 4];
                    hex += kDigits[b & 15];
                }
                // A nonzero return ends dl_iterate_phdr at once, so no later object is searched.
                return 1;
            }
            p = next;
        }
    }
    // Also nonzero when nothing is found, so only the first object visited is searched and the
    // result stays empty.
    return 1;
}

std::string ProgramBuildId() {
    std::string hex;
    dl_iterate_phdr(FindBuildId, &hex);
    return hex;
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
