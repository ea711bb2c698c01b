// host_services.cpp: the seventeen services a model plug-in reaches the host
// through, and the handler that calls a model function with argument records.
#include "library/host_services.h"

#include "interp/builtin_call.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "interp/context.h"
#include "interp/function_table.h"
#include "interp/messages.h"
#include "interp/settings.h"
#include "interp/variable_table.h"
#include "library/builtins.h"
#include "values/fault.h"

namespace zarn {

static_assert(kDefNullDefault == kMaskMixed && kDefScalarAsMatrix == kMaskScalarAsMatrix,
              "plug-in parameter masks are the function table's");

namespace {

Context* boundContext = nullptr;
std::vector<std::string> modelFunctions;

// A zero-terminated text from the plug-in, cut to max characters.
std::string Text(const char* s, size_t max) { return s ? std::string(s, strnlen(s, max)) : std::string(); }

bool IsModelFunction(const std::string& name) {
    return std::find(modelFunctions.begin(), modelFunctions.end(), name) != modelFunctions.end();
}

ArgumentRecord ToRecord(const Operand& op) {
    ArgumentRecord r;
    r.text.assign(op.text);
    r.rowFrom = op.rowFrom;
    r.rowTo = op.rowTo;
    r.colFrom = op.colFrom;
    r.colTo = op.colTo;
    r.fieldFrom = op.fieldFrom;
    r.fieldTo = op.fieldTo;
    r.number = op.number;
    r.object = op.object;
    r.kind = op.kind;
    r.owned = op.owns();
    return r;
}

Handler ModelHandler(ModelFunction fn) {
    return [fn](BuiltinCall& call) {
        const Slots& slots = call.slots();
        std::vector<ArgumentRecord> records;
        records.reserve(slots.size());
        for (const Operand& op : slots) records.push_back(ToRecord(op));
        ArgumentList list{int32_t(records.size()), records.data()};
        Value* made = nullptr;
        Kind madeKind = call.resultKind();
        // Whatever the plug-in left in the result slot is the host's to release.
        struct Keeper {
            Value*& p;
            ~Keeper() { delete p; }
        } keeper{made};
        const int32_t code = GuardedCall([&] { return fn(&list, &made, &madeKind); });
        // A model's window function answers 109 where it cannot show its
        // window; the text is the host's own, in the host's language.
        if (code == kMsgFreeText) RefuseNoDisplay(call.ctx);
        // The model words its own messages: the host's parameters stay out of it.
        if (code != 0) Refuse(code);
        call.Return(std::unique_ptr<Value>(std::exchange(made, nullptr)), madeKind);
    };
}

// --- the services, in table order ---

List* SvNewList() { return new List(); }

Matrix* SvNewMatrix(int32_t rows, int32_t cols) { return NewMatrix(rows, cols).release(); }

StringMatrix* SvNewStringMatrix(int32_t rows, int32_t cols) {
    return NewStringMatrix(rows, cols).release();
}

void SvListAdd(List* list, const char* name, MatrixBase* value) {
    std::unique_ptr<MatrixBase> owned(value);
    if (list && owned) list->AddField(Text(name, ShortName::kMax), std::move(owned));
}

void SvGrowMatrix(MatrixBase* matrix, int32_t n) {
    if (matrix && n > 0) matrix->AddRows(n);
}

uint32_t SvGetRandSeed() { return boundContext ? boundContext->randSeed : 0; }

void SvSetRandSeed(uint32_t seed) {
    if (boundContext) boundContext->randSeed = seed;
}

Value* SvFindVariable(const char* name) {
    if (!boundContext) return nullptr;
    return boundContext->globals->Find(Text(name, ShortName::kMax));
}

void SvSetVariable(const char* name, Value* value) {
    std::unique_ptr<Value> owned(value);
    const std::string key = Text(name, ShortName::kMax);
    if (!boundContext || !owned || key.empty()) return;
    VariableTable& globals = *boundContext->globals;
    if (globals.Find(key) == value) {
        owned.release();  // already stored there
        return;
    }
    globals.Remove(key);
    globals.Store(key, std::move(owned));
}

// A stop request (Ctrl+Q) leaves as WorkStopped: the plug-in ends its play
// after the current year and returns what it has.
void SvShowProgress(int32_t year, int32_t maximum, int32_t position) {
    if (!boundContext) return;
    Frontend& ui = boundContext->ui();
    ui.Progress(year, maximum, position);
    if (!ui.KeepAlive()) throw WorkStopped();
}

bool SvRegisterFunction(const char* name, Kind resultKind, ModelFunction fn, const char* help) {
    const std::string key = Text(name, 31);
    if (!boundContext || !fn || key.empty()) return false;
    if (!boundContext->functions->Register(key, resultKind, ModelHandler(fn), Text(help, 4096), false))
        return false;
    modelFunctions.push_back(key);
    return true;
}

// Only the plug-in's own functions take parameters from it.
bool SvRegisterParameter(const char* function, const char* name, uint16_t mask, bool hasDefault,
                         double defaultNumber, const char* defaultText, bool repeating) {
    const std::string key = Text(function, 31);
    if (!boundContext || !IsModelFunction(key)) return false;
    return boundContext->functions->AddParam(key, Text(name, ShortName::kMax), mask, hasDefault,
                                             defaultNumber, Text(defaultText, ShortName::kMax),
                                             repeating);
}

// Only the plug-in's own functions can be removed by it.
bool SvUnregisterFunction(const char* name) {
    const std::string key = Text(name, 31);
    if (!boundContext || !IsModelFunction(key)) return false;
    std::erase(modelFunctions, key);
    return boundContext->functions->Unregister(key);
}

const char* SvConfigFileName() {
    static std::string path;
    path = ConfigFileName();
    return path.c_str();
}

const char* SvAssignTargetName() {
    return boundContext ? boundContext->assignmentTarget.c_str() : "";
}

void SvGetFunctionHelp(const char* name, char* out) {
    if (!out) return;
    const std::string help =
        boundContext ? boundContext->functions->GetDescription(Text(name, 31)) : std::string();
    const size_t n = std::min<size_t>(help.size(), HostServiceTable::kHelpMax);
    std::memcpy(out, help.data(), n);
    out[n] = '\0';
}

void SvSetFunctionHelp(const char* name, const char* text) {
    if (boundContext) boundContext->functions->SetDescription(Text(name, 31), Text(text, 4096));
}

const HostServiceTable services = {
    SvNewList,          SvNewMatrix,         SvNewStringMatrix,    SvListAdd,
    SvGrowMatrix,       SvGetRandSeed,       SvSetRandSeed,        SvFindVariable,
    SvSetVariable,      SvShowProgress,      SvRegisterFunction,   SvRegisterParameter,
    SvUnregisterFunction, SvConfigFileName,  SvAssignTargetName,   SvGetFunctionHelp,
    SvSetFunctionHelp,
};

}  // namespace

const HostServiceTable& HostServices() { return services; }

void BindServiceContext(Context* ctx) { boundContext = ctx; }

Context* ServiceContext() { return boundContext; }

std::vector<std::string>& ModelFunctionNames() { return modelFunctions; }

}  // namespace zarn
