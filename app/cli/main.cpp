// main.cpp: zarn-cli, the interpreter with a terminal front end, for scripts,
// batch runs and tests.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/cli/terminal_frontend.h"
#include "interp/console.h"
#include "interp/context.h"
#include "interp/language.h"
#include "interp/messages.h"
#include "interp/settings.h"
#include "interp/variable_table.h"
#include "library/builtin_function.h"
#include "library/random.h"
#include "text/text_encoding.h"
#include "values/memory.h"

namespace {

struct Options {
    bool echo = false;
    std::string lang;
    std::string file;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: zarn-cli [--echo] [--lang en|es] [FILE.zarn | FILE.zws]\n"
                 "  without a file, statements are read from standard input\n");
    return 2;
}

bool HasExtension(const std::string& path, const char* ext) {
    std::string e = std::filesystem::path(path).extension().string();
    for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
    return e == ext;
}

// Reads lines from standard input and runs each as if typed at the console.
void ReadEvalLoop(zarn::Console& console, zarn::TerminalFrontend& ui, bool echo) {
    const bool interactive = isatty(STDIN_FILENO);
    std::string line;
    for (;;) {
        if (interactive) {
            std::fputs(console.Prompt().c_str(), stdout);
            std::fflush(stdout);
        }
        if (!std::getline(std::cin, line)) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = zarn::ToLatin1(line);
        if (echo) ui.PrintLine(console.Prompt() + line, zarn::TextColour::Red);
        console.ExecuteLine(line);
        if (console.quitRequest() != zarn::QuitMode::None) break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    zarn::TuneAllocator();
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--echo") {
            opt.echo = true;
        } else if (a == "--lang" && i + 1 < argc) {
            opt.lang = argv[++i];
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (opt.file.empty()) {
            opt.file = a;
        } else {
            return Usage();
        }
    }

    zarn::TerminalFrontend ui;
    zarn::Context ctx;
    zarn::RegisterBuiltins(ctx);
    ctx.frontend = &ui;
    zarn::Console console(ctx);
    // As the console does at start; scripts that must repeat call set.seed.
    ctx.randSeed = zarn::ClockSeed();

    ctx.history.LoadFromFile("hist.ini");
    const std::string lang = opt.lang.empty() ? zarn::ReadLanguageSetting() : zarn::ToLatin1(opt.lang);
    if (zarn::LoadLanguage(ctx, lang) != zarn::LanguageLoad::Done) zarn::LoadLanguage(ctx, "EN");

    if (!opt.file.empty() && HasExtension(opt.file, ".zws")) {
        // Loaded directly: a path is never spliced into a statement.
        if (!ctx.globals->LoadWorkspace(opt.file)) {
            ctx.params.Set(zarn::ToLatin1(opt.file));
            ui.PrintLine(ctx.Message(zarn::kMsgFileNotOpened), zarn::TextColour::Black);
        }
    } else if (!opt.file.empty()) {
        zarn::SourceRequest request;
        request.file = opt.file;
        request.stop = true;
        if (!std::filesystem::is_regular_file(opt.file)) {
            ctx.params.Set(opt.file);
            ui.PrintLine(ctx.Message(zarn::kMsgFileNotOpened), zarn::TextColour::Black);
            return 1;
        }
        return console.RunSource(request) ? 0 : 1;
    }
    ReadEvalLoop(console, ui, opt.echo);
    return 0;
}
