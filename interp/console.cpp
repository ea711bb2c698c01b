// console.cpp: running entered lines and source files through the interpreter.
#include "interp/console.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "interp/messages.h"
#include "text/text_encoding.h"

namespace zarn {

namespace {

// Source files calling `source` on themselves must not exhaust the stack.
constexpr int kMaxSourceDepth = 64;

// Messages of a source run.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    // Binary mode keeps the bytes as they are, so '\r' is removed below rather than by the stream;
    // false only when the file cannot be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = ToLatin1(buffer.str());
    lines.clear();
    size_t start = 0;
    // Splits at '\n'. A final line break adds no empty last line, because start then equals the
    // size; an empty file yields no lines. For example, "a\r\nb\n" gives "a" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Lines ending in CRLF and in LF read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

// The file's identity whatever name reaches it; none when it cannot be found.
std::optional<std::pair<uint64_t, uint64_t>> FileIdentity(const std::string& path) {
    // stat follows symbolic links, and hard links share an inode, so every name that reaches one
    // file gives the same device and inode pair.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::pair<uint64_t, uint64_t>(st.st_dev, st.st_ino);
}

std::string AlreadySourcedText(const Context& ctx, const std::string& file) {
    return FormatText(ctx.InLanguage("The file [ %s ] is already being run by source.",
                                     "El archivo [ %s ] ya se est\xE1 ejecutando con source."),
                      {file});
}

// Each '%' becomes the decimal repetition number, and no escape keeps a literal '%'. For example,
// "x% = %*2" with r = 3 gives "x3 = 3*2".
std::string ReplacePercent(const std::string& line, int r) {
    std::string out;
    const std::string n = std::to_string(r);
    for (char c : line) {
        if (c == '%')
            out += n;
        else
            out += c;
    }
    return out;
}

}  // namespace

// The console's interpreter is not nested, so its statements work directly on the global
// variables.
Console::Console(Context& ctx) : ctx_(ctx), interpreter_(ctx, false) {}

bool Console::ExecuteLine(const std::string& line, bool addToHistory) {
    // A source run is still on the stack while sourceDepth_ > 0, and the front end can hand over a
    // line during KeepAlive. The parameters are cleared so the busy message carries none left
    // over.
    if (interpreter_.busy() || sourceDepth_ > 0) {
        ctx_.params.Clear();
        ctx_.ui().PrintError(ctx_.Message(kMsgBusy));
        return false;
    }
    // Recorded before running, so a line that fails is still in the history.
    if (addToHistory) ctx_.history.AddLine(line);
    ctx_.ui().Progress(0, 1, 0);
    return RunStatements(interpreter_, line, {});
}

bool Console::ExecuteWithHeader(const std::string& line, const std::vector<std::string>& errorHeader) {
    // No busy check and no history entry, unlike ExecuteLine.
    return RunStatements(interpreter_, line, errorHeader);
}

bool Console::ExecuteNext(Evaluator& interpreter, int& errorNumber) {
    // A quit is turned into an ordinary end of statement with no error; RunStatements then sees
    // quitRequest_.
    try {
        return interpreter.ExecuteNext(errorNumber);
    } catch (const QuitRequest& request) {
        quitRequest_ = request.mode;
        errorNumber = 0;
        return false;
    }
}

bool Console::RunStatements(Evaluator& interpreter, const std::string& line,
                             const std::vector<std::string>& header) {
    // ExecuteNext returns false after each statement and true once the line is finished, so each
    // pass of the loop runs one statement.
    interpreter.SetLine(line);
    int e = 0;
    while (!ExecuteNext(interpreter, e)) {
        // A quit ends this line, and the returns that follow end every enclosing source run; a
        // pending source request is dropped.
        if (quitRequest_ != QuitMode::None) {
            ctx_.sourceRequest.reset();
            return true;
        }
        // The definition goes on in the next line (an 18 from within a call is an error).
        if (e == kMsgExpectedCloseBrace && interpreter.InDefinition()) e = 0;
        if (e != 0) {
            // A request recorded by a statement that then failed is dropped with it.
            ctx_.sourceRequest.reset();
            for (const std::string& h : header) ctx_.ui().PrintError(h);
            ctx_.ui().PrintError(ctx_.Message(e));
            return false;
        }
        // A source recorded by this statement runs before the next statement of the same line, so
        // "source f; x" runs f and then x. The source statement's own output is not printed.
        if (ctx_.sourceRequest) {
            const SourceRequest request = std::move(*ctx_.sourceRequest);
            ctx_.sourceRequest.reset();
            if (!RunSource(request)) return false;
            if (quitRequest_ != QuitMode::None) return true;
            continue;
        }
        for (const std::string& out : interpreter.output()) ctx_.ui().PrintLine(out, TextColour::Black);
    }
    return true;
}

bool Console::RunSource(const SourceRequest& request) {
    // Zero or negative repetitions run nothing and count as success.
    if (request.repetitions <= 0) return true;
    // Caps nesting even for files whose identity cannot be found, which escape the repeat check
    // below.
    if (sourceDepth_ >= kMaxSourceDepth) {
        ctx_.params.Set("Source files nested too deeply");
        ctx_.ui().PrintError(ctx_.Message(kMsgInternalError));
        return false;
    }
    const auto identity = FileIdentity(request.file);
    // Compared against every file open on this stack, not just the innermost, so A running B
    // running A is refused.
    if (identity && std::find(sourcing_.begin(), sourcing_.end(), *identity) != sourcing_.end()) {
        ctx_.params.Set(AlreadySourcedText(ctx_, ToLatin1(request.file)));
        ctx_.ui().PrintError(ctx_.Message(kMsgFreeText));
        return false;
    }
    // Pushed only when an identity exists; the pop flag below records this, so pushes and pops
    // stay paired.
    if (identity) sourcing_.push_back(*identity);
    ++sourceDepth_;
    // Unwound also when the run ends by an exception.
    struct Leave {
        Console& c;
        bool pop;
        // Restores the depth and pops exactly what was pushed, on a normal return or when an
        // exception leaves.
        ~Leave() {
            --c.sourceDepth_;
            if (pop) c.sourcing_.pop_back();
        }
    } leave{*this, identity.has_value()};
    // One runner serves every repetition and line, so a definition opened on one line of the file
    // continues on the next. Being non-nested, it also writes the global variables.
    Evaluator runner(ctx_, false);
    bool ok = true;
    for (int r = 1; r <= request.repetitions; ++r)
        if (!RunRepetition(runner, request, r, ok)) break;
    return ok;
}

// One pass over the file; false when the run ends here (a failure with `stop`,
// the user's Ctrl+C or stop request, quit, or a file that cannot be read).
bool Console::RunRepetition(Evaluator& runner, const SourceRequest& request, int repetition, bool& ok) {
    const MessageTables& msg = ctx_.messages;
    Frontend& ui = ctx_.ui();
    std::vector<std::string> lines;
    // The file is read again on each pass, so changes made between passes are seen.
    if (!ReadLines(request.file, lines)) {
        ctx_.params.Set(ToLatin1(request.file));
        ui.PrintError(ctx_.Message(kMsgFileNotOpened));
        ok = false;
        return false;
    }
    // ask implies echo, so the user sees the line before choosing.
    const bool echoLines = request.echo || request.ask;
    ui.SetStatus(0, FormatText(msg.info[0], {"1"}));
    if (request.repetitions != 1)
        ui.PrintLine(FormatText(msg.info[2], {ToLatin1(request.file), std::to_string(repetition)}),
                     TextColour::Green);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = ReplacePercent(lines[i], repetition);
        if (echoLines) ui.PrintLine(">" + line + " ", TextColour::Blue);
        bool run = true;
        if (request.ask && !line.empty()) {
            const SourceKey key = ui.WaitSourceKey();
            // Any key but Run erases the echoed line. Stop ends the whole run without marking a
            // failure; other keys skip only this line.
            if (key != SourceKey::Run) {
                ui.RemoveLastLine();
                if (key == SourceKey::Stop) return false;
                run = false;
            }
        }
        if (run) {
            std::vector<std::string> header;
            // When lines are echoed they are already on screen, so the 1-based line number and
            // text are printed only when not echoing.
            if (!echoLines)
                header = {FormatText(msg.errorFunc[kMsgErrorInLine - 101], {std::to_string(i + 1)}), line};
            if (!RunStatements(runner, line, header)) {
                ok = false;
                // Without stop, the failure is recorded and the next line runs.
                if (request.stop) return false;
            }
            if (quitRequest_ != QuitMode::None) return false;
        }
        ui.SetStatus(0, FormatText(msg.info[0], {std::to_string(i + 2)}));
        if (!ui.KeepAlive()) return false;
    }
    // The runner is discarded after the run, but the open name stays registered in the function
    // table; abandoning unregisters it. The next repetition runs unless stop is set.
    if (runner.InDefinition()) {
        // A definition the file leaves open is not carried into the console.
        runner.AbandonDefinition();
        ctx_.params.Clear();
        ui.PrintError(ctx_.Message(kMsgExpectedCloseBrace));
        ok = false;
        return !request.stop;
    }
    return true;
}

}  // namespace zarn
