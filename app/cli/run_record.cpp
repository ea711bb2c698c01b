// run_record.cpp: the provenance record of a batch run, as JSON.
#include "app/cli/run_record.h"

#include <unistd.h>

#include <climits>
#include <ctime>

#include "app/cli/build_info.h"
#include "text/text_encoding.h"
#include "values/sha256.h"

namespace zarn {

namespace {

std::string Quoted(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : AsUtf8(bytes)) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out + '"';
}

// A digest or an identifier, or null when there is none.
std::string QuotedOrNull(const std::string& hex) { return hex.empty() ? "null" : Quoted(hex); }

std::string QuotedList(const std::vector<std::string>& items) {
    std::string out = "[";
    // A comma goes only between items, so an empty list gives "[]".
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Quoted(items[i]);
    return out + "]";
}

// ISO 8601 in UTC with milliseconds.
std::string Timestamp(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Whole milliseconds since the epoch are split into seconds and a remainder: 1234 ms gives
    // second 1 and ".234Z".
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm utc;
    // The JSON literal null, without quotes, replaces a time that gmtime_r cannot convert.
    if (!gmtime_r(&seconds, &utc)) return "null";
    char text[48];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", int(ms % 1000));
    return Quoted(std::string(text, n) + millis);
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    // The zeroed buffer and the byte held back keep the name null-terminated even when it is cut
    // short; a failure gives an empty name.
    return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

std::string FileName(const std::string& path) {
    // The text after the last '/', or the whole path when it has none.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string RunRecordJson(const RunRecord& r) {
    std::string j = "{\n";
    j += "  \"program\": {\"name\": \"zarn-cli\", \"version\": " + Quoted(ProgramVersion()) +
         ", \"build\": " + Quoted(ProgramBuildText()) + ", \"build_date\": " + Quoted(ProgramBuildDate()) +
         ", \"build_id\": " + QuotedOrNull(ProgramBuildId()) + ", \"path\": " + Quoted(ProgramPath()) + "},\n";
    j += "  \"host\": " + Quoted(HostName()) + ",\n";
    j += "  \"working_directory\": " + Quoted(r.workingDirectory) + ",\n";
    j += "  \"arguments\": " + QuotedList(r.arguments) + ",\n";
    j += "  \"language\": " + Quoted(r.language) + ",\n";
    j += "  \"seed\": " + std::to_string(r.seed) + ",\n";
    j += "  \"seed_from\": " + Quoted(r.seedGiven ? "--seed" : "clock") + ",\n";
    j += "  \"statements\": " + QuotedList(r.statements) + ",\n";
    const std::string file = r.file.empty() ? "null"
        : "{\"path\": " + Quoted(r.file) + ", \"absolute_path\": " + Quoted(r.fileAbsolute) +
          ", \"sha256\": " + QuotedOrNull(r.fileSha256) + "}";
    // The one file object goes under "script" or under "workspace", depending on its extension,
    // and the other key is null.
    j += std::string("  \"script\": ") + (r.fileIsWorkspace ? "null" : file) + ",\n";
    j += std::string("  \"workspace\": ") + (r.fileIsWorkspace ? file : "null") + ",\n";
    j += "  \"plugins\": [";
    // Each plug-in's file is hashed now, when the record is written; QuotedOrNull writes null when
    // the digest is empty.
    for (size_t i = 0; i < r.plugins.size(); ++i)
        j += std::string(i ? ",\n    " : "\n    ") + "{\"file\": " + Quoted(FileName(r.plugins[i])) +
             ", \"path\": " + Quoted(r.plugins[i]) + ", \"sha256\": " + QuotedOrNull(FileSha256Hex(r.plugins[i])) + "}";
    // An empty list closes on the same line, as "[]".
    j += r.plugins.empty() ? "],\n" : "\n  ],\n";
    j += "  \"saved_workspace\": " + (r.savedWorkspace.empty() ? std::string("null") : Quoted(r.savedWorkspace)) + ",\n";
    j += "  \"started\": " + Timestamp(r.started) + ",\n";
    j += "  \"ended\": " + Timestamp(r.ended) + ",\n";
    // The last member has no trailing comma, which keeps the JSON valid.
    j += "  \"exit_status\": " + std::to_string(r.exitStatus) + "\n";
    return j + "}\n";
}

}  // namespace zarn
