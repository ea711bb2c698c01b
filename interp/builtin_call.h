// builtin_call.h: what a built-in function's handler works with: its bound
// arguments reached by parameter name, the interpreter's context, its result,
// and the one way it refuses (a thrown Refusal).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "interp/function_table.h"

namespace zarn {

struct Context;

// A handler's refusal: the statement ends with the message. A refusal without
// parameters leaves the message parameters as they are.
struct Refusal {
    int message = 0;
    bool hasParams = false;
    std::string first, second;

    // Puts the parameters where the message will be worded from; the message number.
    int Report(Context& ctx) const;
};

[[noreturn]] void Refuse(int message);
[[noreturn]] void Refuse(int message, std::string_view first, std::string_view second = {});

// What `quit` asks of the program.
enum class QuitMode : uint8_t { None, Confirm, Immediately };

// Thrown by `quit`: the statement ends, and so does the program.
struct QuitRequest {
    QuitMode mode = QuitMode::Confirm;
};

class BuiltinCall {
public:
    BuiltinCall(Context& ctx, const FunctionEntry& entry, Slots& args, Kind resultKind)
        : ctx(ctx), entry_(entry), args_(args), resultKind_(resultKind) {}

    Context& ctx;

    // The argument of a fixed parameter, as bound (a default when not given).
    // A name the function does not declare is a programming error (logic_error).
    Operand& Arg(std::string_view param);
    const Operand& Arg(std::string_view param) const;
    double Number(std::string_view param) const { return Arg(param).number; }
    const std::string& Text(std::string_view param) const { return Arg(param).text; }
    // A boolean argument: "TRUE" or "FALSE".
    bool IsTrue(std::string_view param) const { return Arg(param).text == "TRUE"; }
    // A value not given for a parameter whose default is null.
    bool IsAbsent(std::string_view param) const { return Arg(param).kind == Kind::Nothing; }
    // The values given for the repeating parameter, in order.
    std::span<Operand> Repeated();
    // Every argument slot: the fixed parameters in order, then the repeated values.
    Slots& slots() { return args_; }
    const std::string& functionName() const { return entry_.name; }

    // The result and its kind; without a result the call yields nothing.
    void Return(std::unique_ptr<Value> value, Kind kind) {
        result_ = std::move(value);
        resultKind_ = kind;
    }
    // Changes only the kind (Nothing: print nothing even when a result was made).
    void SetResultKind(Kind kind) { resultKind_ = kind; }
    std::unique_ptr<Value> TakeResult() { return std::move(result_); }
    Kind resultKind() const { return resultKind_; }

private:
    int FixedIndex(std::string_view param) const;

    const FunctionEntry& entry_;
    Slots& args_;
    std::unique_ptr<Value> result_;
    Kind resultKind_;
};

// Runs the handler of `entry` on bound arguments: 0 and the result, or the
// message number of the handler's refusal with ctx.params set. Faults and a
// QuitRequest pass through to the caller.
int RunHandler(Context& ctx, const FunctionEntry& entry, Slots& args, std::unique_ptr<Value>& result,
               Kind& resultKind);

}  // namespace zarn
