// testmodel.cpp: a tiny model plug-in for the loader's tests. It reaches every
// host service and every argument helper. Variants come from one source:
//   TESTMODEL_DUPLICATE  also defines `sum`, a name the host already owns
//   TESTMODEL_NO_LANG    exports no LangLoadDll
//   TESTMODEL_BROKEN     exports neither MsgInfo nor SyncApp
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/contract.h"
#include "plugin/plugin_arguments.h"
#include "plugin/plugin_model.h"
#include "plugin/plugin_services.h"

using namespace zarn;
using namespace zarn::plugin;

namespace {

// Each mask joins the DefAccepts bits of the kinds a parameter takes, and kAny joins all seven
// kinds.
constexpr uint16_t kNum = DefAccepts(Kind::Integer) | DefAccepts(Kind::Real);
constexpr uint16_t kStr = DefAccepts(Kind::String);
constexpr uint16_t kBool = DefAccepts(Kind::Boolean);
constexpr uint16_t kMat = DefAccepts(Kind::Matrix);
constexpr uint16_t kStrMat = DefAccepts(Kind::MatrixString);
constexpr uint16_t kAny = kNum | DefAccepts(Kind::Name) | kStr | kBool | kMat | kStrMat | DefAccepts(Kind::List);

bool locked = false;     // DesRegFunciones refuses while set
double placedLeft = -1;  // the "Left" read back by ReadIniDll

// Declared ahead because Check is defined before the params table that CheckParam indexes.
const ParameterDefinition& CheckParam();

// Records follow the function's parameter order, with no check on i.
ArgumentRecord& Arg(ArgumentList* args, int i) { return args->records[i]; }

// Hands ownership of value to the host through *result, sets the kind and returns 0.
int32_t Return(Value** result, Kind* kind, std::unique_ptr<Value> value, Kind k) {
    *result = value.release();
    *kind = k;
    return 0;
}

// tm.make(rows, cols): a list of a grown numeric matrix and a string matrix.
int32_t Make(ArgumentList* args, Value** result, Kind* kind) {
    const auto rows = int32_t(Arg(args, 0).number), cols = int32_t(Arg(args, 1).number);
    auto m = NewMatrix(rows, cols);
    Host().GrowMatrix(m.get(), 1);
    // The matrix passes through the host's GrowMatrix twice, by 1 and then by -3, before it is
    // filled. So count() reflects the host's resizing, and the cells get 1, 2, 3 and so on by
    // linear index.
    Host().GrowMatrix(m.get(), -3);
    for (int64_t i = 0; i < m->count(); ++i) m->SetByIndex(i, double(i + 1));
    m->SetColName(1, "first");
    auto s = NewStringMatrix(1, 2);
    s->SetText(1, 1, "a");
    s->SetText(1, 2, "b");
    auto list = NewList();
    ListAdd(*list, "m", std::move(m));
    ListAdd(*list, "s", std::move(s));
    // A third field holds an empty 0 x 0 matrix under a name longer than 25 characters.
    ListAdd(*list, "a_field_name_longer_than_25", NewMatrix(0, 0));
    return Return(result, kind, std::move(list), Kind::List);
}

// tm.args(x, y, w, flag): the arguments as a list.
int32_t Args(ArgumentList* args, Value** result, Kind* kind);

// tm.record(x): the fields of the argument record.
int32_t Record(ArgumentList* args, Value** result, Kind* kind) {
    const ArgumentRecord& a = Arg(args, 0);
    auto m = NewMatrix(1, 9);
    // Nine values in a fixed order: the row, column and field ranges, the number, then the kind
    // and owned as numbers.
    const double cells[] = {double(a.rowFrom), double(a.rowTo), double(a.colFrom), double(a.colTo),
                            double(a.fieldFrom), double(a.fieldTo), a.number, double(a.kind),
                            double(a.owned)};
    for (int i = 0; i < 9; ++i) m->SetByIndex(i, cells[i]);
    return Return(result, kind, std::move(m), Kind::Matrix);
}

// tm.rand(n): n uniform draws from the host's generator state.
int32_t Rand(ArgumentList* args, Value** result, Kind* kind) {
    SharedSeed shared;
    auto m = NewMatrix(1, int32_t(Arg(args, 0).number));
    for (int64_t i = 0; i < m->count(); ++i) {
        // Each draw advances the shared seed by a multiply-and-add with unsigned 32-bit
        // wraparound, and the next draw starts from the advanced value.
        shared.seed() = shared.seed() * 134775813u + 1u;
        m->SetByIndex(i, shared.seed() * 2.3283064365386963e-10);
    }
    return Return(result, kind, std::move(m), Kind::Matrix);
}

// tm.var(name, value): stores a row copy of value, or returns one of the variable.
int32_t Var(ArgumentList* args, Value** result, Kind* kind) {
    const std::string name = Arg(args, 0).text.str();
    // A second argument that is present and either an object or of a kind up to Real is stored.
    // Anything else makes the call a read.
    if (Arg(args, 1).kind != Kind::Nothing && (Arg(args, 1).object || Arg(args, 1).kind <= Kind::Real)) {
        Host().SetVariable(name.c_str(), AsRowVector(Arg(args, 1)).release());
        *kind = Kind::Nothing;
        return 0;
    }
    // A fresh record carries only the found object, so AsRowVector reads from the variable.
    ArgumentRecord found;
    found.object = Host().FindVariable(name.c_str());
    // A missing variable, or one that is not a matrix, puts the name in the message parameters and
    // returns error 502.
    if (!AsMatrix(found.object)) {
        SetParams(name);
        return 502;
    }
    return Return(result, kind, AsRowVector(found), Kind::Matrix);
}

// tm.progress(year, maximum, position)
int32_t Progress(ArgumentList* args, Value**, Kind* kind) {
    // The three numbers are truncated to int32_t before they reach the host.
    Host().ShowProgress(int32_t(Arg(args, 0).number), int32_t(Arg(args, 1).number),
                        int32_t(Arg(args, 2).number));
    *kind = Kind::Nothing;
    return 0;
}

// tm.info(help): settings file, assignment target, own help text, placement read back.
int32_t Info(ArgumentList* args, Value** result, Kind* kind) {
    const std::string help = Arg(args, 0).text.str();
    // Only a non-empty help text replaces the function's help, so the text read back is the
    // current one either way.
    if (!help.empty()) Host().SetFunctionHelp("tm.info", help.c_str());
    // One extra byte leaves room for the terminating null after kHelpMax characters.
    char text[HostServiceTable::kHelpMax + 1];
    Host().GetFunctionHelp("tm.info", text);
    auto s = NewStringMatrix(1, 4);
    s->SetText(1, 1, Host().ConfigFileName());
    s->SetText(1, 2, Host().AssignTargetName());
    s->SetText(1, 3, text);
    // placedLeft stays -1 until ReadPlacements loads a file holding a Left value, and Release sets
    // it back to -1.
    s->SetText(1, 4, std::to_string(int(placedLeft)));
    return Return(result, kind, std::move(s), Kind::MatrixString);
}

// tm.check(x, how): the word and size helpers.
int32_t Check(ArgumentList* args, Value** result, Kind* kind) {
    const ArgumentRecord& x = Arg(args, 0);
    const ParameterDefinition& p = CheckParam();
    const std::string how = Arg(args, 1).text.str();
    const Allowed words = {"red", "green", "blue"};
    auto out = NewMatrix(1, 3);
    // The "allowed" branch leaves out untouched, "index" writes the found index at (1, 1), and
    // "set" writes a 1 or 0 for each of the three words. Any other text falls through to
    // CheckSize, and a failure returns its error code without a result.
    if (how == "allowed") {
        if (!IsAllowed(x, p, words)) return kModelErrorNotAllowed;
    } else if (how == "index") {
        int index = -1;
        if (!AllowedIndex(x, p, words, index)) return kModelErrorNotAllowed;
        out->at(1, 1) = index;
    } else if (how == "set") {
        std::vector<bool> set;
        if (!AllowedSet(x, p, words, set)) return kModelErrorNotAllowed;
        for (int i = 0; i < 3; ++i) out->at(1, i + 1) = set[size_t(i)];
    } else if (!CheckSize(x, p, 2, 3, 1, 0)) {
        return kModelErrorSize;
    }
    return Return(result, kind, std::move(out), Kind::Matrix);
}

// tm.fail(code): returns the code, with both message parameters set.
int32_t Fail(ArgumentList* args, Value** result, Kind*) {
    // The matrix stays in *result even though the returned code may be an error, and kind is left
    // unset.
    SetParams("first", "second");
    *result = NewMatrix(1, 1).release();  // left behind for the host to release
    return int32_t(Arg(args, 0).number);
}

int32_t Lock(ArgumentList* args, Value**, Kind* kind) {
    // Only the exact text TRUE locks, and anything else unlocks.
    locked = Arg(args, 0).text.view() == "TRUE";
    *kind = Kind::Nothing;
    return 0;
}

int32_t Throw(ArgumentList*, Value** result, Kind*) {
    *result = NewList().release();
    throw std::runtime_error("The test model gave up");
}

// Each parameter's first field is the 1-based position of its function here, so entries must keep
// this order. tm.none has no routine, and tm.throw has no parameters.
const FunctionDefinition functions[] = {
    {"tm.make", Make, "Makes values through the host services."},
    {"tm.args", Args, "Returns its arguments as a list."},
    {"tm.record", Record, "Shows an argument record."},
    {"tm.rand", Rand, "Draws uniform numbers from the shared generator."},
    {"tm.var", Var, "Reads or writes a workspace variable."},
    {"tm.progress", Progress, "Shows progress."},
    {"tm.info", Info, "Host texts."},
    {"tm.check", Check, "Checks words and sizes."},
    {"tm.fail", Fail, "Fails with a code."},
    {"tm.lock", Lock, "Refuses to be released."},
    {"tm.throw", Throw, "Throws."},
    {"tm.none", nullptr, ""},
#ifdef TESTMODEL_DUPLICATE
    {"sum", Make, "A name the host owns."},
#endif
};

// Entries are grouped by function number. Index 13 is an entry with function number 0, and index
// 19 belongs to tm.none.
const ParameterDefinition params[] = {
    {1, "rows", kNum, true, 2, "", false},                            // 0
    {1, "cols", kNum, true, 3, "", false},                            // 1
    {2, "x", kAny, false, 0, "", false},                              // 2
    {2, "y", kMat | kDefScalarAsMatrix, true, 7, "", false},          // 3
    {2, "w", kStrMat | kDefScalarAsMatrix, true, 0, "abc", false},    // 4
    {2, "flag", kBool, true, 0, "FALSE", false},                      // 5
    {3, "x", kAny, false, 0, "", false},                              // 6
    {4, "n", kNum, false, 0, "", false},                              // 7
    {5, "name", kStr, false, 0, "", false},                           // 8
    {5, "value", kNum | kMat, true, 0, "", false},                    // 9
    {6, "year", kNum, false, 0, "", false},                           // 10
    {6, "maximum", kNum, false, 0, "", false},                        // 11
    {6, "position", kNum, false, 0, "", false},                       // 12
    {0, "", 0, false, 0, "", false},                                  // 13: an empty entry
    {7, "help", kStr, true, 0, "", false},                            // 14
    {9, "code", kNum, false, 0, "", false},                           // 15
    {10, "on", kBool, true, 0, "TRUE", false},                        // 16
    {8, "x", kNum | kStr | kMat | kStrMat, false, 0, "", false},      // 17
    {8, "how", kStr, true, 0, "allowed", false},                      // 18
    {12, "unused", kNum, false, 0, "", false},                        // 19: its function has none
#ifdef TESTMODEL_DUPLICATE
    {13, "extra", kNum, false, 0, "", false},
#endif
};

// Index 17 is the x of tm.check, so inserting entries before it would point this at another
// parameter.
const ParameterDefinition& CheckParam() { return params[17]; }

int32_t Args(ArgumentList* args, Value** result, Kind* kind) {
    // params[2] is the first parameter of function 2, so ArgumentsToList reads the definitions of
    // x, y, w and flag.
    return Return(result, kind, ArgumentsToList(*args, &params[2]), Kind::List);
}

class TestModelExtension : public ModelExtension {
public:
    // Refuses release while tm.lock has set locked. Release clears placedLeft so tm.info shows -1
    // again.
    bool MayRelease() override { return !locked; }
    void Release() override { placedLeft = -1; }
    void WritePlacements(const std::string& path) override {
        // The file is loaded first so other sections survive the save, and then Left 10 and Top 20
        // are written.
        Catalogue settings;
        settings.LoadFile(path);
        settings.SetString("TestModelWindow", "Left", "10");
        settings.SetString("TestModelWindow", "Top", "20");
        settings.SaveFile(path);
    }
    void ReadPlacements(const std::string& path) override {
        Catalogue settings;
        // Only a file that loads changes placedLeft. A missing key yields -1 through the default,
        // and std::stod throws on text that is not a number.
        if (settings.LoadFile(path)) placedLeft = std::stod(settings.GetString("TestModelWindow", "Left", "-1"));
    }
    void ExtractTexts(Catalogue& catalogue) override {
        catalogue.SetString("FormTestModel", "BtnOkCaption", "OK");
    }
};

// The hooks object lives for the whole library, since model keeps a pointer to it.
TestModelExtension hooks;

ModelPlugin model({.functions = functions,
               .functionCount = int(std::size(functions)),
               .params = params,
               .paramCount = int(std::size(params)),
               .errorSection = "TestModelMsgError",
               .infoSection = "TestModelMsgInfo",
               .helpSection = "TestModelMsgFunc",
               .infoLast = 2},
              &hooks);

}  // namespace

ZARN_PLUGIN_EXPORT const char FileVersion[] = "1.0.0.1";

#ifndef TESTMODEL_BROKEN
// Built with TESTMODEL_BROKEN, neither SyncApp nor MsgInfo is exported.
ZARN_PLUGIN_EXPORT void SyncApp(const HostApplication* application, FocusConsoleRoutine focusConsole) {
    model.SyncApp(application, focusConsole);
}

ZARN_PLUGIN_EXPORT const char* MsgInfo(int32_t code) { return model.MsgInfo(code); }
#endif

// The first pointer is ignored, and failedNames goes straight to the model.
ZARN_PLUGIN_EXPORT bool RegFunciones(int32_t*, const char** failedNames, const HostServiceTable* services) {
    return model.RegFunciones(failedNames, services);
}

// All arguments are ignored, and the model decides whether release goes ahead.
ZARN_PLUGIN_EXPORT bool DesRegFunciones(int32_t*, const char**, const HostServiceTable*) {
    return model.DesRegFunciones();
}

ZARN_PLUGIN_EXPORT bool WriteIniDll(const char* path) { return model.WriteIni(path); }

ZARN_PLUGIN_EXPORT bool ReadIniDll(const char* path) { return model.ReadIni(path); }

#ifndef TESTMODEL_NO_LANG
// LangLoadDll disappears under TESTMODEL_NO_LANG, while LangGetDll below is always exported.
ZARN_PLUGIN_EXPORT bool LangLoadDll(const char* language) { return model.LangLoad(language); }
#endif

ZARN_PLUGIN_EXPORT bool LangGetDll(const char* path) { return model.LangGet(path); }
