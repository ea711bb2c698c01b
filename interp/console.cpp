// console.cpp: running entered lines and source files through the interpreter.
#include "interp/console.h"

#include <fstream>
#include <sstream>

#include "interp/messages.h"
#include "interp/text_encoding.h"

namespace zarn {

namespace {

// Source files calling `source` on themselves must not exhaust the stack.
constexpr int kMaxSourceDepth = 64;

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = ToLatin1(buffer.str());
    lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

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

TConsole::TConsole(Context& ctx) : ctx_(ctx), interpreter_(ctx, false) {}

bool TConsole::ExecuteLine(const std::string& line, bool addToHistory) {
    if (interpreter_.busy()) {
        // A line entered while a statement runs (during long work) is refused.
        ctx_.params.Clear();
        ctx_.ui().PrintLine(ctx_.Message(kMsgBusy), TextColour::Black);
        return false;
    }
    if (addToHistory) ctx_.history.AddLine(line);
    ctx_.ui().Progress(0, 1, 0);
    return RunStatements(line, {});
}

bool TConsole::RunStatements(const std::string& line, const std::string& header) {
    interpreter_.SetLine(line);
    int e = 0;
    while (!interpreter_.ExecuteNext(e)) {
        if (e < 0) {
            quitRequest_ = e;
            return true;
        }
        if (e == kMsgExpectedCloseBrace) e = 0;  // the definition goes on in the next line
        if (e != 0) {
            if (!header.empty()) ctx_.ui().PrintLine(header, TextColour::Black);
            ctx_.ui().PrintLine(ctx_.Message(e), TextColour::Black);
            return false;
        }
        if (ctx_.sourceRequest) {
            // The file's lines run in this interpreter: the rest of this line is dropped.
            return RunPendingSource();
        }
        for (const std::string& out : interpreter_.output()) ctx_.ui().PrintLine(out, TextColour::Black);
    }
    return true;
}

bool TConsole::RunPendingSource() {
    SourceRequest request = *ctx_.sourceRequest;
    ctx_.sourceRequest.reset();
    if (sourceDepth_ >= kMaxSourceDepth) {
        ctx_.params.Set("Source files nested too deeply");
        ctx_.ui().PrintLine(ctx_.Message(kMsgInternalError), TextColour::Black);
        return false;
    }
    ++sourceDepth_;
    bool ok = RunSource(request);
    --sourceDepth_;
    return ok;
}

bool TConsole::RunSource(const SourceRequest& request) {
    const MessageTables& msg = ctx_.messages;
    const bool echoLines = request.echo || request.ask;
    bool ok = true;
    for (int r = 1; r <= request.repetitions; ++r) {
        std::vector<std::string> lines;
        if (!ReadLines(request.file, lines)) {
            ctx_.params.Set(request.file);
            ctx_.ui().PrintLine(ctx_.Message(131), TextColour::Black);
            return false;
        }
        ctx_.ui().SetStatus(0, FormatText(msg.info[0], {"1"}));
        if (request.repetitions != 1)
            ctx_.ui().PrintLine(FormatText(msg.info[2], {request.file, std::to_string(r)}), TextColour::Green);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string line = ReplacePercent(lines[i], r);
            if (echoLines) ctx_.ui().PrintLine(">" + line + " ", TextColour::Blue);
            if (request.ask && !line.empty()) {
                SourceKey key = ctx_.ui().WaitSourceKey();
                if (key != SourceKey::Run) {
                    ctx_.ui().RemoveLastLine();
                    if (key == SourceKey::Stop) return ok;
                    continue;
                }
            }
            std::string header;
            if (!echoLines)
                header = FormatText(msg.errorFunc[132 - 101], {std::to_string(i + 1)}) + "\r\n" + line;
            if (!RunStatements(line, header)) {
                ok = false;
                if (request.stop) return false;
            }
            if (quitRequest_) return ok;
            ctx_.ui().SetStatus(0, FormatText(msg.info[0], {std::to_string(i + 2)}));
        }
    }
    return ok;
}

}  // namespace zarn
