// contract.h: what crosses the boundary between the host and a model plug-in:
// the eight entry points, the host service table, the argument records, the
// definition tables and the message protocol. Host and plug-ins are built from
// this one declaration by the same toolchain.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "values/kind.h"
#include "values/list.h"
#include "values/matrix.h"

namespace zarn {

// --- message protocol ---

// A plug-in's own message codes; everything else is worded by the host.
constexpr int32_t kModelErrorFirst = 500;
constexpr int32_t kModelErrorLast = 522;
constexpr int kModelErrorCount = kModelErrorLast - kModelErrorFirst + 1;
// MsgInfo codes that are not messages: the description shown after loading
// and the plug-in's two message parameters.
constexpr int32_t kMsgInfoDescription = 0;
constexpr int32_t kMsgInfoFirstParam = -1;
constexpr int32_t kMsgInfoSecondParam = -2;
// Codes the argument helpers return: a text outside the allowed ones, a wrong size.
constexpr int32_t kModelErrorNotAllowed = 501;
constexpr int32_t kModelErrorSize = 503;

// --- argument records ---

// A length byte and up to 128 Latin-1 characters, as operand texts are.
struct ArgumentText {
    static constexpr int kMax = 128;
    uint8_t len = 0;
    char text[kMax] = {};

    void assign(std::string_view s) {
        len = static_cast<uint8_t>(s.size() < kMax ? s.size() : kMax);
        if (len) std::memcpy(text, s.data(), len);
    }
    std::string_view view() const { return {text, len}; }
    std::string str() const { return std::string(view()); }
};

// One argument of a model function call, after the host's binding. A matrix
// argument is the block rowFrom..rowTo x colFrom..colTo of its object (a bound
// of 0 is the whole extent). The object belongs to the host: read it during the
// call, copy what you keep, never release or store it.
struct ArgumentRecord {
    ArgumentText text;  // string or name argument, "TRUE"/"FALSE", or the variable's name
    int32_t rowFrom = 0;
    int32_t rowTo = 0;
    int32_t colFrom = 0;
    int32_t colTo = 0;
    int32_t fieldFrom = 0;
    int32_t fieldTo = 0;
    double number = 0;          // an integer or real argument
    Value* object = nullptr;  // matrix, string matrix or list, or none
    Kind kind = Kind::Nothing;    // value kind (values/kind.h): 0 integer .. 8 list, 10 nothing
    bool owned = false;         // the host releases the object after the call
};

// The argument records of a call: one per declared parameter, in declaration order.
struct ArgumentList {
    int32_t count = 0;
    ArgumentRecord* records = nullptr;
};

// A model function: 0 success (the host takes the result object, read by the
// kind stored in resultKind: 6, 7, 8 or 10), any other code a message (the host
// releases whatever is in *result). Results are made through the host services.
using ModelFunction = int32_t (*)(ArgumentList* args, Value** result, Kind* resultKind);

// --- host services ---

// Seventeen entries in a fixed order; the plug-in copies what it needs during
// RegFunciones. Texts are zero-terminated Latin-1.
struct HostServiceTable {
    List* (*NewList)();                                          // 0
    Matrix* (*NewMatrix)(int32_t rows, int32_t cols);             // 1: zeros, sizes below 1 become 1
    StringMatrix* (*NewStringMatrix)(int32_t rows, int32_t cols); // 2: empty cells
    // The list owns the value from then on, even when it cannot be added.
    void (*ListAdd)(List* list, const char* name, MatrixBase* value);  // 3
    void (*GrowMatrix)(MatrixBase* matrix, int32_t n);        // 4: n zero rows; n < 0 nothing
    uint32_t (*GetRandSeed)();                                     // 5
    void (*SetRandSeed)(uint32_t seed);                            // 6
    Value* (*FindVariable)(const char* name);                    // 7: the workspace keeps it
    void (*SetVariable)(const char* name, Value* value);         // 8: the workspace takes it
    void (*ShowProgress)(int32_t year, int32_t maximum, int32_t position);  // 9
    bool (*RegisterFunction)(const char* name, Kind resultKind, ModelFunction function,
                             const char* help);                    // 10: false if the name is taken
    bool (*RegisterParameter)(const char* function, const char* name, uint16_t mask,
                              bool hasDefault, double defaultNumber, const char* defaultText,
                              bool repeating);                     // 11
    bool (*UnregisterFunction)(const char* name);                  // 12
    const char* (*ConfigFileName)();                               // 13: the settings file
    const char* (*AssignTargetName)();                             // 14: empty outside an assignment
    // Copies the help text (at most kHelpMax characters and a zero) into out.
    void (*GetFunctionHelp)(const char* name, char* out);          // 15
    void (*SetFunctionHelp)(const char* name, const char* text);   // 16

    static constexpr int kHelpMax = 255;
};

static_assert(sizeof(HostServiceTable) == 17 * sizeof(void*), "seventeen service entries");

// --- definition tables of a plug-in ---

// One function of the plug-in. The fixed-size names make an over-long name a
// compile error in the plug-in's table.
struct FunctionDefinition {
    char name[32];           // up to 31 characters
    ModelFunction function;  // none: the entry is skipped
    const char* help;        // built-in help, replaced from the language file
};

// Mask bits of a parameter beside the value kinds (bit k accepts kind k).
constexpr uint16_t kDefNullDefault = 1024;     // repeating values may mix kinds; default shown as "null"
constexpr uint16_t kDefScalarAsMatrix = 2048;  // numbers and strings arrive as 1 x 1 matrices
constexpr uint16_t DefAccepts(Kind kind) { return KindBit(kind); }

// One parameter, grouped by function in declaration order.
struct ParameterDefinition {
    int32_t function;         // 1-based index into the FunctionDefinition table; 0 marks an empty entry
    char name[26];            // up to 25 characters
    uint16_t mask;            // bit k accepts kind k (k <= 8); 1024 null default; 2048 scalar as matrix
    bool hasDefault;
    double defaultNumber;
    char defaultText[26];     // up to 25 characters
    bool repeating;
};

// --- the host application as a plug-in sees it ---

struct HostApplication {
    // False in zarn-cli: the plug-in keeps its windows closed.
    bool hasDisplay = false;
};

// Brings the console window to the front.
using FocusConsoleRoutine = void (*)();

// --- entry points ---

// A plug-in exports exactly these eight functions (and the text FileVersion);
// everything else stays hidden.
#define ZARN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

using SyncAppFn = void (*)(const HostApplication* application, FocusConsoleRoutine focusConsole);
// The first argument is ignored by the plug-in; failedNames receives a text
// that stays valid until the call returns.
using RegFuncionesFn = bool (*)(int32_t* ignored, const char** failedNames,
                                const HostServiceTable* services);
// Same arguments as RegFunciones, all ignored. False: the plug-in stays loaded.
using DesRegFuncionesFn = bool (*)(int32_t* ignored, const char** failedNames,
                                   const HostServiceTable* services);
// The text lives in the plug-in until the next MsgInfo call.
using MsgInfoFn = const char* (*)(int32_t code);
using WriteIniDllFn = bool (*)(const char* settingsPath);
using ReadIniDllFn = bool (*)(const char* settingsPath);
// "EN", "ES" or the path of a language file; false on a translation error.
using LangLoadDllFn = bool (*)(const char* language);
using LangGetDllFn = bool (*)(const char* path);

// The exported names, in the order the host looks them up.
inline constexpr const char* kOptionalExports[] = {"WriteIniDll", "ReadIniDll", "LangLoadDll",
                                                   "LangGetDll"};
inline constexpr const char* kRequiredExports[] = {"MsgInfo", "RegFunciones", "DesRegFunciones",
                                                   "SyncApp"};
// The plug-in's version text: extern "C" const char FileVersion[] (optional).
inline constexpr const char* kVersionExport = "FileVersion";

}  // namespace zarn
