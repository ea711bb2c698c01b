// builtin_call.cpp: the arguments of a built-in function's call by name, and
// the call itself with its refusal turned into a message.
#include "interp/builtin_call.h"

#include <stdexcept>

#include "interp/context.h"

namespace zarn {

void Refuse(int message) { throw Refusal{message, false, {}, {}}; }

void Refuse(int message, std::string_view first, std::string_view second) {
    throw Refusal{message, true, std::string(first), std::string(second)};
}

int Refusal::Report(Context& ctx) const {
    if (hasParams) ctx.params.Set(first, second);
    return message;
}

int BuiltinCall::FixedIndex(std::string_view param) const {
    int slot = 0;
    for (const ParamEntry& p : entry_.params) {
        if (p.repeating) continue;
        if (p.name == param) return slot;
        ++slot;
    }
    throw std::logic_error(entry_.name + " has no parameter " + std::string(param));
}

Operand& BuiltinCall::Arg(std::string_view param) { return args_[size_t(FixedIndex(param))]; }

const Operand& BuiltinCall::Arg(std::string_view param) const { return args_[size_t(FixedIndex(param))]; }

std::span<Operand> BuiltinCall::Repeated() {
    const size_t fixed = size_t(entry_.FixedParamCount());
    return std::span<Operand>(args_).subspan(std::min(fixed, args_.size()));
}

int RunHandler(Context& ctx, const FunctionEntry& entry, Slots& args, std::unique_ptr<Value>& result,
               Kind& resultKind) {
    // The handler may change the function table (rm of a user function): keep a copy.
    const Handler handler = entry.handler;
    BuiltinCall call(ctx, entry, args, resultKind);
    try {
        handler(call);
    } catch (const Refusal& refusal) {
        return refusal.Report(ctx);
    }
    result = call.TakeResult();
    resultKind = call.resultKind();
    return 0;
}

}  // namespace zarn
