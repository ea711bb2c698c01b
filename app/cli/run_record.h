// run_record.h: the provenance record of a batch run (--record FILE.json):
// which program, seed, statements, script and plug-ins produced it, when, and
// how it ended, so that each of a thousand replicates can be traced and rerun.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

struct RunRecord {
    std::vector<std::string> arguments;  // the command line after the program name
    std::string workingDirectory;
    std::string language;  // "en" or "es"
    int32_t seed = 0;      // the generator's seed at start: --seed N gives it back
    bool seedGiven = false;
    std::vector<std::string> statements;  // -e
    // The script or workspace given, as given and absolute, and its digest
    // taken before it ran; empty when none.
    std::string file, fileAbsolute, fileSha256;
    bool fileIsWorkspace = false;
    std::string savedWorkspace;  // absolute; empty when none was saved
    std::vector<std::string> plugins;  // absolute paths of the plug-in files loaded
    std::chrono::system_clock::time_point started, ended;
    int exitStatus = 0;
};

// The record as JSON (UTF-8, one field a line). The plug-in files are hashed
// now; the program is named by its build-id (hashing a program file of many
// megabytes would cost each replicate far more than its start).
std::string RunRecordJson(const RunRecord& record);

}  // namespace zarn
