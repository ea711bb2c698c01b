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
#include "interp/variables.h"
#include "library/builtins.h"
#include "library/process.h"
#include "library/readwrite.h"
#include "text/text_encoding.h"

namespace zarn {

namespace {

// Widest fixed form `write` produces: beyond this a double has no more digits to show.
constexpr int kMaxDecimals = 340;


// A message's text as a line of output, not as an error.
std::string MessageLine(const Context& ctx, int number, std::string_view param = {}) {
    const std::string* text = ctx.messages.Find(number);
    return text ? FormatText(*text, {param}) : std::string();
}

int ReturnLines(std::unique_ptr<TObject>& result, Kind& kind, std::vector<std::string> lines) {
    result = std::make_unique<TLines>(std::move(lines));
    kind = Kind::Lines;
    return 0;
}

int ReturnNothing(Kind& kind) {
    kind = Kind::Nothing;
    return 0;
}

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

std::string SystemName(std::string_view latin1) { return Latin1ToUtf8(latin1); }

// ---------------------------------------------------------------- workspace

int Ls(Context& ctx, Slots&, std::unique_ptr<TObject>& result, Kind& kind) {
    const auto vars = ctx.globals->Listing();
    if (vars.empty()) return ReturnLines(result, kind, {MessageLine(ctx, kMsgNoVariables)});
    auto m = NewStringMatrix(int64_t(vars.size()), 2);
    for (size_t i = 0; i < vars.size(); ++i) {
        m->at(int32_t(i + 1), 1).assign(vars[i].name);
        m->at(int32_t(i + 1), 2).assign(vars[i].value ? vars[i].value->className() : "");
    }
    result = std::move(m);
    kind = Kind::MatrixString;
    return 0;
}

// The variable an argument names: a variable's own name (a one-cell string
// variable arrives with its text, so it is found by its value), else the text.
std::string NamedVariable(const Context& ctx, const Operand& slot) {
    if (slot.origin == OriginVariable && slot.object) {
        for (const auto& v : ctx.globals->Listing())
            if (v.value == slot.object) return v.name;
    }
    return slot.text;
}

int Rm(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& kind) {
    std::vector<std::string> warnings;
    for (const Operand& slot : slots) {
        const std::string name = NamedVariable(ctx, slot);
        if (!ctx.globals->Remove(name)) warnings.push_back(MessageLine(ctx, kMsgRmWarning, name));
    }
    if (warnings.empty()) return ReturnNothing(kind);
    return ReturnLines(result, kind, std::move(warnings));
}

int RmAll(Context& ctx, Slots&, std::unique_ptr<TObject>&, Kind& kind) {
    ctx.globals->Clear();
    return ReturnNothing(kind);
}

int LoadWorkspace(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& kind) {
    const std::string& file = slots[0].text;
    if (!ctx.globals->LoadWorkspace(SystemName(file))) return Refuse(ctx, kMsgFileNotOpened, file);
    return ReturnNothing(kind);
}

int SaveWorkspace(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& kind) {
    const std::string& file = slots[0].text;
    switch (ctx.globals->SaveWorkspace(SystemName(file))) {
    case 0: return ReturnNothing(kind);
    case 1: return Refuse(ctx, kMsgNoVariables, {});
    default: return Refuse(ctx, kMsgCannotCreate, file);
    }
}

// ---------------------------------------------------------------- console

int Lf(Context& ctx, Slots&, std::unique_ptr<TObject>& result, Kind& kind) {
    return ReturnLines(result, kind, SplitLines(ctx.functions->ListNames()));
}

int Help(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& kind) {
    const std::string& name = slots[0].text;
    if (!ctx.functions->Lookup(name))
        return ReturnLines(result, kind, {MessageLine(ctx, kMsgHelpUnknown, name)});
    const std::string text = ctx.functions->HelpText(name);
    const size_t split = text.rfind("\r\nfunction (");
    return ReturnLines(result, kind, {text.substr(0, split), text.substr(split + 2) + "."});
}

// The history goes to a new file in the temporary folder, which the front end
// opens; a front end that cannot show documents (zarn-cli) gets the file's
// path printed instead.
int History(Context& ctx, Slots&, std::unique_ptr<TObject>& result, Kind& kind) {
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    if (ec || dir.empty()) dir = "/tmp";
    std::string path = dir + "/~XXXXXX.txt";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) return Refuse(ctx, kMsgCannotCreate, ToLatin1(path));
    close(fd);
    if (!ctx.history.SaveToFile(path)) {
        std::remove(path.c_str());
        return Refuse(ctx, kMsgCannotCreate, ToLatin1(path));
    }
    if (ctx.ui().OpenDocument(path)) return ReturnNothing(kind);
    return ReturnLines(result, kind, {ToLatin1(path)});
}

int Quit(Context&, Slots& slots, std::unique_ptr<TObject>&, Kind& kind) {
    kind = Kind::Nothing;
    return IsTrue(slots[0]) ? -1 : -2;
}

int Source(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& kind) {
    const std::string& file = slots[0].text;
    const int32_t times = TruncToInt32(slots[1].number);
    if (times < 1) return Refuse(ctx, kMsgValueRefused, std::to_string(times), "ntimes >= 1");
    SourceRequest request;
    request.file = SystemName(file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(request.file, ec)) return Refuse(ctx, kMsgFileNotOpened, file);
    request.repetitions = times;
    request.echo = IsTrue(slots[2]);
    request.ask = IsTrue(slots[3]);
    request.stop = IsTrue(slots[4]);
    ctx.sourceRequest = std::move(request);
    return ReturnNothing(kind);
}

// ---------------------------------------------------------------- operating system

int Getwd(Context&, Slots&, std::unique_ptr<TObject>& result, Kind& kind) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::current_path(ec);
    if (ec) throw TFault("The current directory is not available: " + ec.message());
    auto m = NewStringMatrix(1, 1);
    m->at(1, 1).assign(ToLatin1(dir.string()));
    result = std::move(m);
    kind = Kind::MatrixString;
    return 0;
}

int Setwd(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& kind) {
    const std::string& dir = slots[0].text;
    if (dir.empty() || chdir(SystemName(dir).c_str()) != 0) return Refuse(ctx, kMsgDirectoryInvalid, dir);
    return ReturnNothing(kind);
}

int Exec(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& kind) {
    const std::string prog = SystemName(slots[0].text);
    const std::string params = SystemName(slots[1].text);
    const std::string failure = IsTrue(slots[2]) ? RunAndWait(prog + " " + params, ctx.ui())
                                                 : OpenOrStart(prog, params, ctx.ui());
    if (!failure.empty()) return Refuse(ctx, kMsgFreeText, ToLatin1(failure));
    return ReturnNothing(kind);
}

int Beep(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& kind) {
    // 1 information, 2 warning, 3 error, 4 question; anything else the default sound.
    const double n = std::trunc(slots[0].number);
    ctx.ui().Beep(n >= 1 && n <= 4 ? int(n) : 0);
    return ReturnNothing(kind);
}

int Tick(Context&, Slots&, std::unique_ptr<TObject>& result, Kind& kind) {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    // A 32-bit count of milliseconds: it wraps after about 49.7 days.
    const uint32_t ms = uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
    auto m = NewMatrix(1, 1);
    m->at(1, 1) = ms;
    result = std::move(m);
    kind = Kind::Matrix;
    return 0;
}

// ---------------------------------------------------------------- delimited text files

int Read(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& kind) {
    const std::string& file = slots[0].text;
    ReadOptions o;
    o.header = IsTrue(slots[1]);
    o.sep = slots[2].text;
    o.dec = slots[3].text.empty() ? '.' : slots[3].text[0];
    o.thousand = slots[4].text.empty() ? 0 : slots[4].text[0];
    o.skip = std::max(0, TruncToInt32(slots[5].number));
    o.comment = slots[6].text;
    o.skipBlank = IsTrue(slots[7]);
    ReadOutcome r = ReadDelimitedFile(SystemName(file), o);
    if (r.message) return Refuse(ctx, r.message, r.message == kMsgReadLine ? r.detail : file);
    kind = IsMatrix(r.matrix.get()) ? Kind::Matrix : Kind::MatrixString;
    result = std::move(r.matrix);
    return 0;
}

int Write(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& kind) {
    const TMatrixAbstract* m = AsAnyMatrix(slots[0].object);
    if (!m) return Refuse(ctx, kMsgParamType, "[matrix]", "write");
    Selection s = slots[0].ResolvedSelection();
    s.rowFrom = std::clamp(s.rowFrom, 1, m->rows());
    s.rowTo = std::clamp(s.rowTo, s.rowFrom, m->rows());
    s.colFrom = std::clamp(s.colFrom, 1, m->cols());
    s.colTo = std::clamp(s.colTo, s.colFrom, m->cols());
    const std::string& file = slots[1].text;
    WriteOptions o;
    o.sep = slots[2].text;
    o.decimals = TruncToInt32(slots[3].number);
    if (o.decimals < 0 || o.decimals > kMaxDecimals)
        return Refuse(ctx, kMsgValueRefused, std::to_string(o.decimals),
                      std::string("0 <= dec <= ") + std::to_string(kMaxDecimals));
    o.header = IsTrue(slots[4]);
    if (!WriteDelimitedFile(SystemName(file), *m, s, o)) return Refuse(ctx, kMsgCannotCreate, file);
    return ReturnNothing(kind);
}

}  // namespace

BuiltinTable SystemFunctions() {
    return {
        {"ls", Kind::MatrixString, "List the variables.", {},
         Legacy(Ls)},
        {"lf", Kind::Lines, "Show the names of all available functions.", {},
         Legacy(Lf)},
        {"history", Kind::Nothing, "Show last input command.", {},
         Legacy(History)},
        {"quit", Kind::Nothing, "Sale de ZARN.",
         {Def("confirm", kBoolean, "TRUE")},
         Legacy(Quit)},
        {"load.workspace", Kind::Nothing, "Load a pre-saved workspace",
         {Req("file", kString)},
         Legacy(LoadWorkspace)},
        {"save.workspace", Kind::Nothing, "Save variables to a file",
         {Req("file", kString)},
         Legacy(SaveWorkspace)},
        {"help", Kind::Lines, "Shows help for a function.",
         {Def("Func", kName | kLines, "help")},
         Legacy(Help)},
        // Text lines too: a variable holding a user function's body is removed with it.
        {"rm", Kind::Lines, "Remove a variable",
         {Rep("p1", kNumber | kName | kString | kLines | kAnyMatrix | kList | kMixed)},
         Legacy(Rm)},
        {"rm.all", Kind::Nothing, "Remove all variables in the workspace.", {},
         Legacy(RmAll)},
        {"source", Kind::Nothing, "source causes zarn to accept its input from the named file.",
         {Req("file", kString), Def("ntimes", kNumber, 1), Def("echo", kBoolean, "FALSE"),
          Def("ask", kBoolean, "FALSE"), Def("stop", kBoolean, "TRUE")},
         Legacy(Source)},
        {"getwd", Kind::MatrixString, "Get working directory.", {},
         Legacy(Getwd)},
        {"tick", Kind::Matrix,
         "Retrieves the number of milliseconds that have elapsed since Windows was "
         "started.", {},
         Legacy(Tick)},
        {"beep", Kind::Nothing, "Sound a beep.",
         {Def("n", kNumber, 0)},
         Legacy(Beep)},
        {"setwd", Kind::Nothing, "Set working directory.",
         {Req("dir", kString)},
         Legacy(Setwd)},
        {"write", Kind::Nothing, "Writes a matrix from a ASCII file.",
         {Req("matrix", kAnyMatrix), Req("file", kString), Def("sep", kString, " "),
          Def("dec", kNumber, 3), Def("header", kBoolean, "FALSE")},
         Legacy(Write)},
        {"read", Kind::Matrix, "Read a matrix from an ASCII file.",
         {Req("file", kString), Def("header", kBoolean, "FALSE"), Def("sep", kString, ""),
          Def("dec", kString, "."), Def("thousand", kString, ""), Def("skip", kNumber, 0),
          Def("comment", kString, "#"), Def("skipblank", kBoolean, "TRUE")},
         Legacy(Read)},
        {"exec", Kind::Nothing, "Executes an external program.",
         {Req("prog", kString), Def("params", kString, ""), Def("wait", kBoolean, "FALSE")},
         Legacy(Exec)},
    };
}

}  // namespace zarn
