// system.cpp: the workspace, console and operating-system functions: ls, lf,
// rm, rm.all, history, help, quit, load.workspace, save.workspace, getwd,
// setwd, source, exec, beep, tick, read and write.
//
// Names of files and programs are Latin-1 inside; the system is given them in
// UTF-8 and what it gives back is decoded again.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "interp/context.h"
#include "interp/variable_table.h"
#include "library/builtins.h"
#include "library/process.h"
#include "library/readwrite.h"
#include "library/work_progress.h"
#include "text/text_encoding.h"

namespace zarn {

namespace {

// Widest fixed form `write` produces: beyond this a double has no more digits to show.
constexpr int kMaxDecimals = 340;


// A message's text as a line of output, not as an error.
std::string MessageLine(const Context& ctx, int number, std::string_view param = {}) {
    // The message is looked up by number, and an unknown number gives an empty line instead of a
    // failure. param is passed to FormatText as its only argument.
    const std::string* text = ctx.messages.Find(number);
    return text ? FormatText(*text, {param}) : std::string();
}

// The lines are wrapped in a TextLines object and returned with the Lines kind, which is how the
// console functions give back printable output.
void ReturnLines(BuiltinCall& call, std::vector<std::string> lines) {
    call.Return(std::make_unique<TextLines>(std::move(lines)), Kind::Lines);
}

// Only the result kind is set; no object is returned.
void ReturnNothing(BuiltinCall& call) { call.SetResultKind(Kind::Nothing); }

// Only CRLF pairs split the text, so a lone "\n" stays inside a line. For example, "a\r\nb" gives
// {"a","b"}. "a\r\n" gives just {"a"}, because the loop stops once the rest is empty, and an empty
// text gives no lines at all.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t eol = text.find("\r\n");
        lines.emplace_back(text.substr(0, eol));
        if (eol == std::string_view::npos) break;
        text.remove_prefix(eol + 2);
    }
    return lines;
}

// The internal Latin-1 name is turned into UTF-8 before it reaches the file system or a program.
std::string SystemName(std::string_view latin1) { return Latin1ToUtf8(latin1); }

// ---------------------------------------------------------------- workspace

void Ls(BuiltinCall& call) {
    // The result has one row per global: the name goes in column 1 and the class name in column 2.
    // A variable with no value gets an empty class.
    const auto vars = call.ctx.globals->Listing();
    // With no variables, a single message line is returned instead of a matrix with no rows.
    if (vars.empty()) return ReturnLines(call, {MessageLine(call.ctx, kMsgNoVariables)});
    auto m = NewStringMatrix(int64_t(vars.size()), 2);
    for (size_t i = 0; i < vars.size(); ++i) {
        // Matrix indices are 1-based, so entry i of the listing goes to row i + 1.
        m->at(int32_t(i + 1), 1).assign(vars[i].name);
        m->at(int32_t(i + 1), 2).assign(vars[i].value ? vars[i].value->className() : "");
    }
    call.Return(std::move(m), Kind::MatrixString);
}

// The variable an argument names: a variable's own name (a one-cell string
// variable arrives with its text, so it is found by its value), else the text.
std::string NamedVariable(const Context& ctx, const Operand& slot) {
    // An operand that came from a variable is matched by comparing object pointers with each
    // global, and the first global that holds the same object wins. Any other operand, or a
    // variable that is not found, falls back to the operand's text.
    if (slot.origin == Origin::Variable && slot.object) {
        for (const auto& v : ctx.globals->Listing())
            if (v.value == slot.object) return v.name;
    }
    return slot.text;
}

void Rm(BuiltinCall& call) {
    std::vector<std::string> warnings;
    // Each repeated argument is removed on its own. A name that Remove cannot find adds a warning
    // line, and the other names are still removed.
    for (const Operand& slot : call.Repeated()) {
        const std::string name = NamedVariable(call.ctx, slot);
        if (!call.ctx.globals->Remove(name)) warnings.push_back(MessageLine(call.ctx, kMsgRmWarning, name));
    }
    // Nothing is printed when every name was removed; otherwise the warnings are the result.
    if (warnings.empty()) return ReturnNothing(call);
    ReturnLines(call, std::move(warnings));
}

void RmAll(BuiltinCall& call) {
    // rm.all empties the global table without asking and without a report.
    call.ctx.globals->Clear();
    ReturnNothing(call);
}

void LoadWorkspace(BuiltinCall& call) {
    const std::string& file = call.Text("file");
    // The workspace is opened under its UTF-8 name, but the message shows the name as it was
    // typed.
    if (!call.ctx.globals->LoadWorkspace(SystemName(file))) Refuse(kMsgFileNotOpened, file);
    ReturnNothing(call);
}

void SaveWorkspace(BuiltinCall& call) {
    const std::string& file = call.Text("file");
    // There are three outcomes. A save returns nothing, an empty table gets the no-variables
    // message, and a write failure gets the cannot-create message with the file name.
    switch (call.ctx.globals->SaveWorkspace(SystemName(file))) {
    case VariableTable::SaveResult::Saved: return ReturnNothing(call);
    case VariableTable::SaveResult::Empty: Refuse(kMsgNoVariables, {});
    case VariableTable::SaveResult::Failed: Refuse(kMsgCannotCreate, file);
    }
}

// ---------------------------------------------------------------- console

void Lf(BuiltinCall& call) { ReturnLines(call, SplitLines(call.ctx.functions->ListNames())); }

void Help(BuiltinCall& call) {
    const std::string& name = call.Text("Func");
    // An unknown function is answered with a message line, not a refusal.
    if (!call.ctx.functions->Lookup(name))
        return ReturnLines(call, {MessageLine(call.ctx, kMsgHelpUnknown, name)});
    const std::string text = call.ctx.functions->HelpText(name);
    // The last "\r\nfunction (" in the help text marks where the description ends and the
    // signature begins. The two parts become two lines, and a period is added after the signature.
    // For example, "Sum values.\r\nfunction (x)" gives "Sum values." and "function (x).".
    const size_t split = text.rfind("\r\nfunction (");
    ReturnLines(call, {text.substr(0, split), text.substr(split + 2) + "."});
}

// The history goes to a new file in the temporary folder, which the front end
// opens; a front end that cannot show documents (zarn-cli) gets the file's
// path printed instead.
void History(BuiltinCall& call) {
    std::error_code ec;
    // If the temporary folder cannot be found, /tmp is used.
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    if (ec || dir.empty()) dir = "/tmp";
    std::string path = dir + "/~XXXXXX.txt";
    // mkstemps swaps the six X's for a unique suffix, keeps the 4-character ".txt" ending, and
    // creates the file. This reserves the name before SaveToFile writes to it.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) Refuse(kMsgCannotCreate, ToLatin1(path));
    // Only the name is needed, so the descriptor is closed and SaveToFile is given the path.
    close(fd);
    if (!call.ctx.history.SaveToFile(path)) {
        // When the save fails, the reserved file is removed so no empty temporary file is left
        // behind.
        std::remove(path.c_str());
        Refuse(kMsgCannotCreate, ToLatin1(path));
    }
    // If the front end opens the document, nothing is printed. Otherwise the path, turned back
    // into Latin-1, is returned as a line.
    if (call.ctx.ui().OpenDocument(path)) return ReturnNothing(call);
    ReturnLines(call, {ToLatin1(path)});
}

void Quit(BuiltinCall& call) {
    // quit returns no value: it throws a QuitRequest. The user is asked to confirm only when
    // confirm is TRUE, which is the default.
    throw QuitRequest{call.IsTrue("confirm") ? QuitMode::Confirm : QuitMode::Immediately};
}

void Source(BuiltinCall& call) {
    const std::string& file = call.Text("file");
    // ntimes goes through TruncToInt32 and must come out at least 1; a lower value is refused, and
    // the message shows the bound.
    const int32_t times = TruncToInt32(call.Number("ntimes"));
    if (times < 1) Refuse(kMsgValueRefused, std::to_string(times), "ntimes >= 1");
    SourceRequest request;
    request.file = SystemName(file);
    std::error_code ec;
    // The file must be a regular file before anything is queued. Directories and missing files are
    // refused under the Latin-1 name.
    if (!std::filesystem::is_regular_file(request.file, ec)) Refuse(kMsgFileNotOpened, file);
    request.repetitions = times;
    request.echo = call.IsTrue("echo");
    request.ask = call.IsTrue("ask");
    request.stop = call.IsTrue("stop");
    // The file is not read here. The request is only left in the context's sourceRequest, for
    // whatever reads it after this call.
    call.ctx.sourceRequest = std::move(request);
    ReturnNothing(call);
}

// ---------------------------------------------------------------- operating system

void Getwd(BuiltinCall& call) {
    std::error_code ec;
    // A current directory that cannot be read raises a Fault with the system's message, not a
    // refusal.
    const std::filesystem::path dir = std::filesystem::current_path(ec);
    if (ec) throw Fault("The current directory is not available: " + ec.message());
    auto m = NewStringMatrix(1, 1);
    // The path is returned in Latin-1 as a 1x1 string matrix.
    m->SetText(1, 1, ToLatin1(dir.string()));
    call.Return(std::move(m), Kind::MatrixString);
}

void Setwd(BuiltinCall& call) {
    const std::string& dir = call.Text("dir");
    // An empty name is refused before chdir is tried, and a failing chdir is refused with the same
    // message.
    if (dir.empty() || chdir(SystemName(dir).c_str()) != 0) Refuse(kMsgDirectoryInvalid, dir);
    ReturnNothing(call);
}

void Exec(BuiltinCall& call) {
    const std::string prog = SystemName(call.Text("prog"));
    const std::string params = SystemName(call.Text("params"));
    // With wait, the program and its parameters are joined by one space into a single command line
    // for RunAndWait. Without wait, they go separately to OpenOrStart. Either call gives an empty
    // string on success; any other text is refused in Latin-1.
    const std::string failure = call.IsTrue("wait") ? RunAndWait(prog + " " + params, call.ctx.ui())
                                                    : OpenOrStart(prog, params, call.ctx.ui());
    if (!failure.empty()) Refuse(kMsgFreeText, ToLatin1(failure));
    ReturnNothing(call);
}

void Beep(BuiltinCall& call) {
    // 1 information, 2 warning, 3 error, 4 question; anything else the default sound.
    const double n = std::trunc(call.Number("n"));
    // n is truncated first, so 2.7 selects 2 and 4.9 selects 4. Any value outside 1..4 after
    // truncation, NaN included, passes 0.
    call.ctx.ui().Beep(n >= 1 && n <= 4 ? int(n) : 0);
    ReturnNothing(call);
}

void Tick(BuiltinCall& call) {
    timespec ts{};
    // CLOCK_BOOTTIME counts from boot and keeps running while the system is suspended.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    // A 32-bit count of milliseconds: it wraps after about 49.7 days.
    const uint32_t ms = uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
    // The count is returned as a 1x1 numeric matrix.
    auto m = NewMatrix(1, 1);
    m->at(1, 1) = ms;
    call.Return(std::move(m), Kind::Matrix);
}

// ---------------------------------------------------------------- delimited text files

void Read(BuiltinCall& call) {
    const std::string& file = call.Text("file");
    ReadOptions o;
    o.header = call.IsTrue("header");
    o.sep = call.Text("sep");
    const std::string& dec = call.Text("dec");
    // Only the first character of dec or thousand is used. An empty dec falls back to '.', and an
    // empty thousand is passed as the character 0.
    o.dec = dec.empty() ? '.' : dec[0];
    const std::string& thousand = call.Text("thousand");
    o.thousand = thousand.empty() ? 0 : thousand[0];
    // A negative skip becomes 0.
    o.skip = std::max(0, TruncToInt32(call.Number("skip")));
    o.comment = call.Text("comment");
    o.skipBlank = call.IsTrue("skipblank");
    // The progress sink lives on this frame, so its destructor clears anything it showed when Read
    // returns or leaves early.
    FrontendProgress progress(call.ctx.ui());
    o.progress = &progress;
    ReadOutcome r = ReadDelimitedFile(SystemName(file), o);
    // Any message from the reader is refused. The read-line message shows the reader's detail;
    // every other message shows the file name.
    if (r.message) Refuse(r.message, r.message == kMsgReadLine ? r.detail : file);
    // A result that IsMatrix accepts is returned as numeric; anything else is returned as a string
    // matrix.
    const Kind kind = IsMatrix(r.matrix.get()) ? Kind::Matrix : Kind::MatrixString;
    call.Return(std::move(r.matrix), kind);
}

void Write(BuiltinCall& call) {
    const Operand& matrix = call.Arg("matrix");
    // Anything AsAnyMatrix does not accept is refused as a parameter type error.
    const MatrixBase* m = AsAnyMatrix(matrix.object);
    if (!m) Refuse(kMsgParamType, "[matrix]", "write");
    // Only the selection that BoundedSelection works out from the operand and the matrix is
    // written.
    const Selection s = BoundedSelection(matrix, *m);
    const std::string& file = call.Text("file");
    WriteOptions o;
    o.sep = call.Text("sep");
    // dec must lie in 0..kMaxDecimals after TruncToInt32, so 3 gives three decimals and 341 is
    // refused.
    o.decimals = TruncToInt32(call.Number("dec"));
    if (o.decimals < 0 || o.decimals > kMaxDecimals)
        Refuse(kMsgValueRefused, std::to_string(o.decimals),
               std::string("0 <= dec <= ") + std::to_string(kMaxDecimals));
    o.header = call.IsTrue("header");
    if (!WriteDelimitedFile(SystemName(file), *m, s, o)) Refuse(kMsgCannotCreate, file);
    ReturnNothing(call);
}

}  // namespace

BuiltinTable SystemFunctions() {
    return {
        {"ls", Kind::MatrixString, "List the variables.", {},
         Ls},
        {"lf", Kind::Lines, "Show the names of all available functions.", {},
         Lf},
        {"history", Kind::Nothing, "Show last input command.", {},
         History},
        {"quit", Kind::Nothing, "Sale de ZARN.",
         {Def("confirm", kBoolean, "TRUE")},
         Quit},
        {"load.workspace", Kind::Nothing, "Load a pre-saved workspace",
         {Req("file", kString)},
         LoadWorkspace},
        {"save.workspace", Kind::Nothing, "Save variables to a file",
         {Req("file", kString)},
         SaveWorkspace},
        {"help", Kind::Lines, "Shows help for a function.",
         {Def("Func", kName | kLines, "help")},
         Help},
        // Text lines too: a variable holding a user function's body is removed with it.
        {"rm", Kind::Lines, "Remove a variable",
         {Rep("p1", kNumber | kName | kString | kLines | kAnyMatrix | kList | kMixed)},
         Rm},
        {"rm.all", Kind::Nothing, "Remove all variables in the workspace.", {},
         RmAll},
        {"source", Kind::Nothing, "source causes zarn to accept its input from the named file.",
         {Req("file", kString), Def("ntimes", kNumber, 1), Def("echo", kBoolean, "FALSE"),
          Def("ask", kBoolean, "FALSE"), Def("stop", kBoolean, "TRUE")},
         Source},
        {"getwd", Kind::MatrixString, "Get working directory.", {},
         Getwd},
        {"tick", Kind::Matrix,
         "Retrieves the number of milliseconds that have elapsed since Windows was "
         "started.", {},
         Tick},
        {"beep", Kind::Nothing, "Sound a beep.",
         {Def("n", kNumber, 0)},
         Beep},
        {"setwd", Kind::Nothing, "Set working directory.",
         {Req("dir", kString)},
         Setwd},
        {"write", Kind::Nothing, "Writes a matrix from a ASCII file.",
         {Req("matrix", kAnyMatrix), Req("file", kString), Def("sep", kString, " "),
          Def("dec", kNumber, 3), Def("header", kBoolean, "FALSE")},
         Write},
        {"read", Kind::Matrix, "Read a matrix from an ASCII file.",
         {Req("file", kString), Def("header", kBoolean, "FALSE"), Def("sep", kString, ""),
          Def("dec", kString, "."), Def("thousand", kString, ""), Def("skip", kNumber, 0),
          Def("comment", kString, "#"), Def("skipblank", kBoolean, "TRUE")},
         Read},
        {"exec", Kind::Nothing, "Executes an external program.",
         {Req("prog", kString), Def("params", kString, ""), Def("wait", kBoolean, "FALSE")},
         Exec},
    };
}

}  // namespace zarn
