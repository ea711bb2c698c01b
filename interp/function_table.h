// function_table.h: FunctionTable, the registry of callable functions, and
// CallStack, the stack of calls being bound.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interp/operand.h"

namespace zarn {

class BuiltinCall;
class Catalogue;
struct ParsedBody;

using Slots = std::vector<Operand>;
// A built-in function: reads its arguments, may return a result, and refuses by
// throwing a Refusal (interp/builtin_call.h).
using Handler = std::function<void(BuiltinCall& call)>;

// Mask bits of a parameter: bit k accepts value kind k, plus three flags.
enum : uint16_t {
    kMaskMixed = 1024,          // repeating values may differ in kind; default shown as "null"
    kMaskScalarAsMatrix = 2048, // numbers and strings arrive as 1 x 1 matrices
    kMaskWholeList = 4096,      // a list arrives as itself even when it selects one field
};
constexpr uint16_t Accepts(Kind k) { return KindBit(k); }

struct ParamEntry {
    uint16_t mask = 0;
    bool hasDefault = false;
    double defaultNumber = 0;
    std::string defaultText;  // at most 25 characters
    std::string name;         // at most 25 characters; "DEFINE" on a repeating one takes any name
    bool repeating = false;
};

struct FunctionEntry {
    std::string name;  // at most 31 characters
    std::string description;
    Kind resultKind = Kind::Nothing;
    bool internal = false;
    std::vector<ParamEntry> params;
    Handler handler;  // empty for user functions
    // A user function's body as parsed when it was defined.
    std::shared_ptr<const ParsedBody> parsedBody;
    int FixedParamCount() const;
};

class FunctionTable {
public:
    static constexpr int kChains = 127;

    // Syntax-hint list maintenance (name followed by "()").
    std::function<void(const std::string&)> onNameAdded;
    std::function<void(const std::string&)> onNameRemoved;

    bool Register(std::string_view name, Kind resultKind, Handler handler,
                  std::string_view description, bool internal);
    bool AddParam(std::string_view functionName, std::string_view paramName, uint16_t mask,
                  bool hasDefault, double defaultNumber, std::string_view defaultText,
                  bool repeating);
    bool Unregister(std::string_view name);

    FunctionEntry* Lookup(std::string_view name);
    // The entry, kept alive by the holder even if the function is removed meanwhile.
    std::shared_ptr<FunctionEntry> Share(std::string_view name);
    bool IsInternal(std::string_view name);
    int ParamCount(std::string_view name);
    std::string ParamName(std::string_view name, int i);
    std::string GetDescription(std::string_view name);
    bool SetDescription(std::string_view name, std::string_view text);
    // Every name followed by a line break, chain by chain, each from its head.
    std::string ListNames() const;
    std::vector<const FunctionEntry*> Entries() const;

    // Description, line break, "function ( p1, p2= default)".
    std::string HelpText(std::string_view name);
    enum class CallHintResult { Marked, NothingMarked, UnknownFunction };
    // As HelpText with the parameter being typed in "<b>" "<n>", then three blanks
    // and its 0-based position. A function without parameters, or a call hint
    // asked for no argument, counts as marked.
    CallHintResult CallHint(std::string_view name, int argumentPosition, std::string_view argumentName,
                            std::string& text);

    void TranslateDescriptions(const Catalogue& catalogue);
    void ExportDescriptions(Catalogue& catalogue) const;

private:
    static int ChainOf(std::string_view name);
    const std::shared_ptr<FunctionEntry>* Find(std::string_view name) const;
    // Each chain keeps its entries oldest first; the head is the newest.
    std::array<std::vector<std::shared_ptr<FunctionEntry>>, kChains> chains_;
    std::string cacheName_;
    FunctionEntry* cacheEntry_ = nullptr;
};

// What binding an argument came to; the evaluator words each failure.
enum class BindResult {
    Bound,
    Duplicated,   // the parameter has a value already (message 39)
    WrongKind,    // a kind the parameter does not accept (38)
    UnknownName,  // no parameter of that name (40)
    TooMany,      // more positional arguments than parameters (21)
    MixedKinds,   // repeated values of different kinds (45)
    NameKind,     // a plain name where a value was wanted: an unknown variable (31)
};

struct CallFrame {
    // Shared: the call may remove or redefine its own function while its arguments run.
    std::shared_ptr<FunctionEntry> entry;
    std::string name;
    Slots args;  // one per fixed parameter, then one per repeating value
    Kind commonKind = Kind::Nothing;
};

class CallStack {
public:
    explicit CallStack(FunctionTable& table) : table_(table) {}

    // False if the function is not registered.
    bool PushCall(std::string_view name, Kind& resultKind);
    // Binds an argument (position 1-based; paramName empty when positional).
    BindResult BindArgument(Operand&& operand, std::string_view paramName, int position);
    bool FillDefaults();
    bool IsUserFunction() const;
    CallFrame& Top() { return frames_.back(); }
    bool Empty() const { return frames_.empty(); }
    void PopCall() { frames_.pop_back(); }
    void ClearCalls() { frames_.clear(); }

private:
    FunctionTable& table_;
    std::vector<CallFrame> frames_;
};

}  // namespace zarn
