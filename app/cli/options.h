// options.h: the command line of zarn-cli.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

struct CliOptions {
    bool echo = false;
    bool quiet = false;
    std::string lang;                     // "en" or "es"; empty: the settings or English
    std::string file;                     // a script (.zarn) or a workspace (.zws); empty: none
    std::vector<std::string> statements;  // -e, in order, run before the file
    std::optional<int32_t> seed;
    std::string saveWorkspace;            // saved when the run ends with status 0
    std::string record;                   // the provenance record, written as the run ends
};

enum class CliRequest { Run, Help, Version, Invalid };

// Reads argv; on Invalid, `problem` says what was wrong.
CliRequest ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& problem);

// The text of --help.
const char* CliUsage();

}  // namespace zarn
