// main.cpp: zarn-cli, the interpreter with a terminal front end, for scripts,
// batch runs and tests.
//
// A run goes: seed, workspace (FILE.zws), the -e statements, then the script
// (FILE.zarn) or the lines of standard input; then, when asked, the workspace
// is saved and the record written. Only an interactive session reads the
// user's files (hist.ini, the settings); replicates run side by side on a
// shared home folder must not depend on them, and none writes them.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/cli/build_info.h"
#include "app/cli/line_input.h"
#include "app/cli/options.h"
#include "app/cli/run_record.h"
#include "app/cli/terminal_frontend.h"
#include "interp/console.h"
#include "interp/context.h"
#include "interp/evaluator.h"
#include "interp/language.h"
#include "interp/messages.h"
#include "interp/settings.h"
#include "interp/variable_table.h"
#include "library/builtin_function.h"
#include "library/plugin_host.h"
#include "library/random.h"
#include "text/text_encoding.h"
#include "text/text_format.h"
#include "values/atomic_file.h"
#include "values/memory.h"
#include "values/sha256.h"

namespace {

namespace fs = std::filesystem;

bool HasExtension(const std::string& path, const char* ext) {
    std::string e = fs::path(path).extension().string();
    for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
    return e == ext;
}

// Relative to the folder the program started in, whatever setwd does later.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.string();
}

// Prints a message of the catalogue as a failure.
void ReportError(zarn::Context& ctx, int number, const std::string& param = {}) {
    if (param.empty())
        ctx.params.Clear();
    else
        ctx.params.Set(param);
    ctx.ui().PrintError(ctx.Message(number));
}

// The interpreter's context with the built-in functions, printing through `ui`.
struct CliContext : zarn::Context {
    explicit CliContext(zarn::Frontend& ui) {
        zarn::RegisterBuiltins(*this);
        frontend = &ui;
    }
};

// A run of the interpreter as the command line asks for it.
class CliRun {
public:
    CliRun(const zarn::CliOptions& options, bool interactive)
        : opt_(options), interactive_(interactive), ui_(options.quiet), ctx_(ui_), console_(ctx_) {}

    zarn::Context& context() { return ctx_; }

    // The exit status: 0 when everything ran, 1 when something failed.
    int Run() {
        const bool script = !opt_.file.empty() && !IsWorkspaceFile();
        // Found before anything runs, and named from the starting folder.
        if (script && !fs::is_regular_file(opt_.file)) {
            ReportError(ctx_, zarn::kMsgFileNotOpened, opt_.file);
            return 1;
        }
        const std::string scriptPath = script ? Absolute(opt_.file) : "";
        if (!LoadWorkspaceFile()) return 1;
        if (!RunStatements()) return 1;
        if (console_.quitRequest() != zarn::QuitMode::None) return 0;
        if (script) return RunScript(scriptPath) ? 0 : 1;
        // With -e and no file the statements were the work.
        if (!opt_.statements.empty() && opt_.file.empty()) return 0;
        return ReadEvalLoop() ? 0 : 1;
    }

    // Saves the workspace to `path` after a successful run; false when that
    // failed (a message names the file as the user gave it).
    bool SaveWorkspace(const std::string& path, const std::string& given) {
        switch (ctx_.globals->SaveWorkspace(path)) {
        case zarn::VariableTable::SaveResult::Saved:
            return true;
        case zarn::VariableTable::SaveResult::Empty:
            ReportError(ctx_, zarn::kMsgNoVariables);
            return false;
        case zarn::VariableTable::SaveResult::Failed:
            ReportError(ctx_, zarn::kMsgCannotCreate, zarn::ToLatin1(given));
            return false;
        }
        return false;
    }

private:
    bool IsWorkspaceFile() const { return HasExtension(opt_.file, ".zws"); }

    // Loaded directly: a path is never spliced into a statement. A batch run
    // without its workspace stops; a person at the terminal goes on.
    bool LoadWorkspaceFile() {
        if (!IsWorkspaceFile() || ctx_.globals->LoadWorkspace(opt_.file)) return true;
        ReportError(ctx_, zarn::kMsgFileNotOpened, zarn::ToLatin1(opt_.file));
        return interactive_;
    }

    // The -e statements, each as a line of its own; the first failure ends the run.
    bool RunStatements() {
        for (size_t i = 0; i < opt_.statements.size(); ++i) {
            const std::string line = zarn::ToLatin1(opt_.statements[i]);
            if (opt_.echo) ui_.PrintLine(console_.Prompt() + line, zarn::TextColour::Red);
            const std::string header = zarn::FormatText(
                std::string(ctx_.InLanguage("Error in -e [ %s ]:", "Error en -e [ %s ]:")), {std::to_string(i + 1)});
            if (!console_.ExecuteWithHeader(line, {header, line})) return false;
            if (console_.quitRequest() != zarn::QuitMode::None) return true;
        }
        return !opt_.statements.empty() ? DefinitionClosed() : true;
    }

    // A definition left open where the input ends is dropped, and that is a failure.
    bool DefinitionClosed() {
        if (!console_.interpreter().InDefinition()) return true;
        console_.AbandonDefinition();
        ReportError(ctx_, zarn::kMsgExpectedCloseBrace);
        return false;
    }

    bool RunScript(const std::string& path) {
        zarn::SourceRequest request;
        request.file = path;
        request.stop = true;
        return console_.RunSource(request);
    }

    // Lines of standard input, each run as if typed at the console. Read from
    // a pipe or a file, the run fails when any line failed.
    bool ReadEvalLoop() {
        const bool terminal = isatty(STDIN_FILENO);
        zarn::LineInput input(terminal && isatty(STDOUT_FILENO), ctx_.history.entries());
        bool ok = true;
        std::string line;
        while (input.Read(console_.Prompt(), terminal, line)) {
            line = zarn::ToLatin1(line);
            if (opt_.echo) ui_.PrintLine(console_.Prompt() + line, zarn::TextColour::Red);
            ok = console_.ExecuteLine(line) && ok;
            if (console_.quitRequest() != zarn::QuitMode::None) return ok || terminal;
        }
        ok = DefinitionClosed() && ok;
        return ok || terminal;
    }

    const zarn::CliOptions& opt_;
    const bool interactive_;
    zarn::TerminalFrontend ui_;
    CliContext ctx_;
    zarn::Console console_;
};

std::string LanguageCode(const zarn::Context& ctx) { return ctx.language == "ES" ? "es" : "en"; }

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::system_clock::now();
    zarn::TuneAllocator();
    zarn::CliOptions opt;
    std::string problem;
    switch (zarn::ParseCliOptions(argc, argv, opt, problem)) {
    case zarn::CliRequest::Help:
        std::fputs(zarn::CliUsage(), stdout);
        return 0;
    case zarn::CliRequest::Version:
        std::printf("zarn-cli %s (%s), built %s\n", zarn::ProgramVersion().c_str(),
                    zarn::ProgramBuildText().c_str(), zarn::ProgramBuildDate().c_str());
        return 0;
    case zarn::CliRequest::Invalid:
        std::fprintf(stderr, "zarn-cli: %s\nTry 'zarn-cli --help' for the options.\n", problem.c_str());
        return 2;
    case zarn::CliRequest::Run: break;
    }
    if (opt.file == "-") opt.file.clear();

    // A person at the terminal, not a run of a script or a pipe.
    const bool interactive = isatty(STDIN_FILENO) && opt.statements.empty() &&
                             (opt.file.empty() || HasExtension(opt.file, ".zws"));
    zarn::RunRecord record;
    record.started = started;
    for (int i = 1; i < argc; ++i) record.arguments.emplace_back(argv[i]);
    record.workingDirectory = fs::current_path().string();
    record.statements = opt.statements;
    if (!opt.file.empty()) {
        record.file = opt.file;
        record.fileAbsolute = Absolute(opt.file);
        record.fileIsWorkspace = HasExtension(opt.file, ".zws");
        if (!opt.record.empty()) record.fileSha256 = zarn::FileSha256Hex(opt.file);
    }
    // Named from where the program started: the script may change folder.
    const std::string savePath = opt.saveWorkspace.empty() ? "" : Absolute(opt.saveWorkspace);
    const std::string recordPath = opt.record.empty() ? "" : Absolute(opt.record);

    CliRun run(opt, interactive);
    zarn::Context& ctx = run.context();
    // As the console does at start; a run that must repeat gives --seed or calls set.seed.
    ctx.randSeed = opt.seed ? uint32_t(*opt.seed) : zarn::ClockSeed();
    record.seed = int32_t(ctx.randSeed);
    record.seedGiven = opt.seed.has_value();

    if (interactive) ctx.history.LoadFromFile("hist.ini");
    std::string lang = zarn::ToLatin1(opt.lang);
    const char* config = std::getenv("ZARN_CONFIG");
    if (lang.empty() && (interactive || (config && *config))) lang = zarn::ReadLanguageSetting();
    if (lang.empty() || zarn::LoadLanguage(ctx, lang) != zarn::LanguageLoad::Done) zarn::LoadLanguage(ctx, "EN");
    record.language = LanguageCode(ctx);

    int status = run.Run();
    if (status == 0 && !savePath.empty()) {
        if (run.SaveWorkspace(savePath, opt.saveWorkspace))
            record.savedWorkspace = savePath;
        else
            status = 1;
    }
    if (!recordPath.empty()) {
        record.plugins = zarn::PluginFilesLoaded();
        record.ended = std::chrono::system_clock::now();
        record.exitStatus = status;
        if (!zarn::WriteFileAtomically(recordPath, zarn::RunRecordJson(record))) {
            ReportError(ctx, zarn::kMsgCannotCreate, zarn::ToLatin1(opt.record));
            status = 1;
        }
    }
    std::fflush(stdout);
    return status;
}
