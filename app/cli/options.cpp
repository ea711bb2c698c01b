// options.cpp: reading the command line of zarn-cli.
#include "app/cli/options.h"

#include <charconv>
#include <string_view>

namespace zarn {

const char* CliUsage() {
    // Each option listed here is handled by ParseCliOptions below, and so are the short forms -h
    // and -q.
    return "usage: zarn-cli [OPTION]... [FILE.zarn | FILE.zws]\n"
           "Runs the script FILE.zarn, or loads the workspace FILE.zws and reads statements;\n"
           "without a file, statements are read from standard input.\n"
           "\n"
           "  -e STATEMENT            run STATEMENT before the file (repeatable, in order);\n"
           "                          with -e and no file, nothing is read from standard input\n"
           "  --seed N                seed the random generator with N (as set.seed(N) would)\n"
           "                          before anything runs; N from -2147483648 to 2147483647\n"
           "  --save-workspace FILE   save the workspace to FILE when the run succeeds\n"
           "  --record FILE.json      write what produced the run (program, seed, statements,\n"
           "                          script and plug-ins with their SHA-256, times, status)\n"
           "  --quiet                 print nothing but errors\n"
           "  --echo                  print each line read from standard input before running it\n"
           "  --lang en|es            language of messages (otherwise English; an interactive\n"
           "                          session, or a run with ZARN_CONFIG set, reads the settings)\n"
           "  --help                  print this help\n"
           "  --version               print the version and the build date\n"
           "\n"
           "Exit status: 0 success, 1 a statement failed, 2 a wrong command line.\n"
           "Errors go to standard error. Only an interactive session reads hist.ini and the\n"
           "settings file; a batch run writes neither.\n"
           "Environment: ZARN_PLUGIN_PATH (folders searched by library), ZARN_CONFIG (settings file).\n";
}

namespace {

bool ParseSeed(std::string_view text, int32_t& seed) {
    const char* end = text.data() + text.size();
    // from_chars into an int32_t reports an error for values outside its range and accepts a
    // leading '-' but not a '+' or spaces; the stop == end test rejects trailing text such as
    // "12x".
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    return !text.empty() && error == std::errc() && stop == end;
}

bool IsLanguage(std::string_view lang) {
    // Lower-cases ASCII letters without the locale, so "EN" and "Es" pass too; the text is stored
    // as the user gave it.
    auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    return lang.size() == 2 && ((lower(lang[0]) == 'e' && lower(lang[1]) == 'n') ||
                                (lower(lang[0]) == 'e' && lower(lang[1]) == 's'));
}

}  // namespace

CliRequest ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& problem) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An argument that is empty, is "-" alone, does not start with '-', or comes after "--" is
        // the file; a second such argument makes the command line invalid.
        if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!options.file.empty()) {
                problem = "only one file can be given (" + options.file + ", " + arg + ")";
                return CliRequest::Invalid;
            }
            options.file = arg;
            continue;
        }
        // After "--", every argument is taken as a file name, even one that begins with '-'.
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        // --name=value is --name value.
        std::optional<std::string> attached;
        // Only a long option is split, at its first '=': "--seed=5" gives "--seed" and "5", and
        // "--lang=" gives an empty value. "-e=x" is not split and is rejected as an unknown
        // option.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            attached = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // The value is the attached text or the next argument, whatever it is, so "-e --quiet"
        // runs the statement "--quiet". Advancing i keeps the value from being read again as an
        // argument.
        auto value = [&](std::string& out) {
            if (attached) {
                out = *attached;
                return true;
            }
            if (i + 1 >= argc) {
                problem = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A flag given a value, as in "--quiet=1", is an error.
        auto flag = [&](bool& out) {
            if (attached) {
                problem = arg + " takes no value";
                return false;
            }
            out = true;
            return true;
        };
        std::string text;
        // Help and version return as soon as they are met, so "--help --bogus" prints help, while
        // "--bogus --help" is invalid because the loop stops at "--bogus" first.
        if (arg == "--help" || arg == "-h") {
            return CliRequest::Help;
        } else if (arg == "--version") {
            return CliRequest::Version;
        } else if (arg == "--echo") {
            if (!flag(options.echo)) return CliRequest::Invalid;
        } else if (arg == "--quiet" || arg == "-q") {
            if (!flag(options.quiet)) return CliRequest::Invalid;
        } else if (arg == "-e") {
            if (!value(text)) return CliRequest::Invalid;
            // Every -e adds a statement, so repeated statements run in the order given.
            options.statements.push_back(text);
        } else if (arg == "--lang") {
            if (!value(text)) return CliRequest::Invalid;
            if (!IsLanguage(text)) {
                problem = "--lang must be en or es, not '" + text + "'";
                return CliRequest::Invalid;
            }
            // A repeated --lang or --seed overrides the earlier one.
            options.lang = text;
        } else if (arg == "--seed") {
            if (!value(text)) return CliRequest::Invalid;
            int32_t seed = 0;
            if (!ParseSeed(text, seed)) {
                problem = "--seed needs a whole number from -2147483648 to 2147483647, not '" + text + "'";
                return CliRequest::Invalid;
            }
            options.seed = seed;
        } else if (arg == "--save-workspace" || arg == "--record") {
            // Both options store a file name in their own field; an empty name, as in "--record=",
            // is rejected.
            std::string& target = arg == "--record" ? options.record : options.saveWorkspace;
            if (!value(target)) return CliRequest::Invalid;
            if (target.empty()) {
                problem = arg + " needs a file name";
                return CliRequest::Invalid;
            }
        } else {
            problem = "unknown option " + arg;
            return CliRequest::Invalid;
        }
    }
    // With no arguments the request is still Run, with no file and no statements.
    return CliRequest::Run;
}

}  // namespace zarn
