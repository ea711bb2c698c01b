// function_table.cpp: the function table (127 chains with a one-entry cache)
// and the call stack with argument binding.
#include "interp/function_table.h"

#include <cstdio>

#include "interp/context.h"
#include "text/catalogue.h"

namespace zarn {

namespace {

constexpr size_t kMaxFunctionName = 31;

bool MaskHas(uint16_t mask, Kind kind) { return mask & KindBit(kind); }

// A mixed parameter shows "null" whatever its default; a numeric one prints defaultNumber with %f,
// so 2 becomes "2.000000"; any other shows defaultText in double quotes.
std::string FormatDefault(const ParamEntry& p) {
    if (p.mask & kMaskMixed) return "null";
    if (MaskHas(p.mask, Kind::Integer) || MaskHas(p.mask, Kind::Real)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", p.defaultNumber);
        return buf;
    }
    return "\"" + p.defaultText + "\"";
}

// " name" or " name= default", each parameter wrapped when marked.
std::string ParamText(const ParamEntry& p, bool marked) {
    std::string s = " ";
    if (marked) s += "<b>";
    s += p.name;
    if (p.hasDefault) s += "= " + FormatDefault(p);
    if (marked) s += "<n>";
    return s;
}

}  // namespace

// Counts the parameters that are not repeating. PushCall reserves this many argument slots, and
// BindArgument uses a fixed parameter's index as its slot.
int FunctionEntry::FixedParamCount() const {
    int n = 0;
    for (const ParamEntry& p : params)
        if (!p.repeating) ++n;
    return n;
}

// ---------------------------------------------------------------- table

int FunctionTable::ChainOf(std::string_view name) {
    // Byte sum modulo kChains, so anagrams share a chain. For example, "ab" gives 97 + 98 = 195,
    // and 195 % 127 = 68.
    unsigned sum = 0;
    for (unsigned char c : name) sum += c;
    return int(sum % kChains);
}

bool FunctionTable::Register(std::string_view name, Kind resultKind, Handler handler,
                               std::string_view description, bool internal) {
    // The name is cut before the duplicate check, so two names alike in their first
    // kMaxFunctionName characters make one key, and the second Register returns false.
    std::string key(name.substr(0, kMaxFunctionName));
    if (Lookup(key)) return false;
    auto e = std::make_shared<FunctionEntry>();
    e->name = key;
    e->description = std::string(description);
    e->resultKind = resultKind;
    e->internal = internal;
    e->handler = std::move(handler);
    // New entries go to the back of their chain; Entries walks each chain in reverse, so the
    // newest comes first.
    chains_[ChainOf(key)].push_back(std::move(e));
    // The hook receives the stored, possibly cut, name followed by "()".
    if (onNameAdded) onNameAdded(key + "()");
    return true;
}

bool FunctionTable::AddParam(std::string_view functionName, std::string_view paramName,
                               uint16_t mask, bool hasDefault, double defaultNumber,
                               std::string_view defaultText, bool repeating) {
    // Parameters are appended in call order, which fixes their positions. BindArgument and
    // FillDefaults rely on every fixed parameter being added before any repeating one.
    FunctionEntry* e = Lookup(functionName);
    if (!e) return false;
    ParamEntry p;
    p.mask = mask;
    p.hasDefault = hasDefault;
    p.defaultNumber = defaultNumber;
    p.defaultText = CutName(defaultText);
    p.name = CutName(paramName);
    p.repeating = repeating;
    e->params.push_back(std::move(p));
    return true;
}

bool FunctionTable::Unregister(std::string_view name) {
    auto& chain = chains_[ChainOf(name)];
    for (auto it = chain.begin(); it != chain.end(); ++it) {
        if ((*it)->name != name) continue;
        std::string removed = (*it)->name;
        chain.erase(it);
        // The cache must be dropped because cacheEntry_ could point at the erased entry. Frames
        // holding it through Share keep the object, but the table no longer finds it.
        cacheName_.clear();
        cacheEntry_ = nullptr;
        if (onNameRemoved) onNameRemoved(removed + "()");
        return true;
    }
    return false;
}

// Returns a pointer into the chain itself, valid only until that chain is next changed.
const std::shared_ptr<FunctionEntry>* FunctionTable::Find(std::string_view name) const {
    for (const auto& e : chains_[ChainOf(name)])
        if (e->name == name) return &e;
    return nullptr;
}

FunctionEntry* FunctionTable::Lookup(std::string_view name) {
    // Repeated lookups of one name skip the chain scan. Unregister is the only removal, and it
    // empties the cache.
    if (cacheEntry_ && cacheName_ == name) return cacheEntry_;
    const std::shared_ptr<FunctionEntry>* e = Find(name);
    if (!e) return nullptr;
    cacheName_ = (*e)->name;
    cacheEntry_ = e->get();
    return cacheEntry_;
}

// Bypasses the cache and returns an owning copy, so the caller's entry survives a later
// Unregister.
std::shared_ptr<FunctionEntry> FunctionTable::Share(std::string_view name) {
    const std::shared_ptr<FunctionEntry>* e = Find(name);
    return e ? *e : nullptr;
}

bool FunctionTable::IsInternal(std::string_view name) {
    FunctionEntry* e = Lookup(name);
    return e && e->internal;
}

int FunctionTable::ParamCount(std::string_view name) {
    FunctionEntry* e = Lookup(name);
    return e ? int(e->params.size()) : 0;
}

std::string FunctionTable::ParamName(std::string_view name, int i) {
    FunctionEntry* e = Lookup(name);
    if (!e || i < 0 || i >= int(e->params.size())) return {};
    return e->params[i].name;
}

std::string FunctionTable::GetDescription(std::string_view name) {
    FunctionEntry* e = Lookup(name);
    return e ? e->description : std::string();
}

bool FunctionTable::SetDescription(std::string_view name, std::string_view text) {
    FunctionEntry* e = Lookup(name);
    if (!e) return false;
    e->description = std::string(text);
    return true;
}

// Chains 0 to 126 in order, each listed newest first.
std::vector<const FunctionEntry*> FunctionTable::Entries() const {
    std::vector<const FunctionEntry*> out;
    for (const auto& chain : chains_)
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) out.push_back(it->get());
    return out;
}

std::string FunctionTable::ListNames() const {
    std::string out;
    for (const FunctionEntry* e : Entries()) out += e->name + "\r\n";
    return out;
}

std::string FunctionTable::HelpText(std::string_view name) {
    std::string text;
    CallHint(name, -1, {}, text);
    return text;
}

FunctionTable::CallHintResult FunctionTable::CallHint(std::string_view name, int argumentPosition,
                                                     std::string_view argumentName, std::string& text) {
    text.clear();
    FunctionEntry* e = Lookup(name);
    if (!e) return CallHintResult::UnknownFunction;
    // HelpText passes -1 and an empty name, so nothing is marked and no position is appended.
    const bool hinting = argumentPosition >= 0 || !argumentName.empty();
    int marked = -1;
    std::string params;
    for (int i = 0; i < int(e->params.size()); ++i) {
        const ParamEntry& p = e->params[i];
        bool mark = false;
        // Only the first parameter that matches is marked. By name, a repeating "DEFINE" parameter
        // matches any name. By position, a repeating one matches its own index and every later
        // position, so with (a, b repeating) position 5 marks b.
        if (hinting && marked < 0) {
            if (!argumentName.empty())
                mark = p.name == argumentName || (p.repeating && p.name == "DEFINE");
            else
                mark = i == argumentPosition || (p.repeating && i <= argumentPosition);
        }
        if (mark) marked = i;
        if (i > 0) params += ",";
        params += ParamText(p, mark);
    }
    // With description "Adds" and parameters a and b (default 2), this gives "Adds\r\nfunction (
    // a, b= 2.000000)"; hinting position 1 wraps b in "<b>" and "<n>" and appends "   1".
    text = e->description + "\r\nfunction (" + params + ")";
    if (!hinting) return CallHintResult::Marked;
    text += "   " + std::to_string(marked);
    if (marked >= 0) return CallHintResult::Marked;
    // With nothing marked, a parameterless function asked by position still counts as Marked;
    // asked by name, it is NothingMarked.
    return e->params.empty() && argumentName.empty() ? CallHintResult::Marked : CallHintResult::NothingMarked;
}

void FunctionTable::TranslateDescriptions(const Catalogue& catalogue) {
    // Each description is replaced by the catalogue's MsgFunc string keyed by the function name,
    // with the current description passed as the third argument.
    for (auto& chain : chains_)
        for (auto& e : chain) e->description = catalogue.GetString("MsgFunc", e->name, e->description);
}

void FunctionTable::ExportDescriptions(Catalogue& catalogue) const {
    // Only internal functions are written out; user-defined ones are left out of the catalogue.
    for (const FunctionEntry* e : Entries())
        if (e->internal) catalogue.SetString("MsgFunc", e->name, e->description);
}

// ---------------------------------------------------------------- call stack

bool CallStack::PushCall(std::string_view name, Kind& resultKind) {
    // The frame shares ownership of the entry, so the entry outlives an Unregister run while
    // arguments are being evaluated.
    std::shared_ptr<FunctionEntry> e = table_.Share(name);
    if (!e) return false;
    CallFrame f;
    f.entry = e;
    f.name = e->name;
    // Fixed slots start empty. BindArgument and FillDefaults treat a slot of Kind::Nothing as
    // unfilled.
    f.args.resize(e->FixedParamCount());
    frames_.push_back(std::move(f));
    resultKind = e->resultKind;
    return true;
}

BindResult CallStack::BindArgument(Operand&& op, std::string_view paramName, int position) {
    // Requires a frame pushed by PushCall.
    CallFrame& f = frames_.back();
    const auto& params = f.entry->params;

    // Find the parameter: index among params, and its slot for fixed ones.
    int p = -1;
    if (paramName.empty()) {
        int i = 0;
        // steps reaches 0 at index position - 1, unless a repeating parameter comes first and
        // takes the argument. With (x, y, rest repeating), position 2 gives y and position 5 gives
        // rest. Without a repeating parameter, a position past the end gives TooMany.
        for (int steps = position - 1; i < int(params.size()); ++i, --steps) {
            if (params[i].repeating || steps == 0) break;
        }
        if (i >= int(params.size())) return BindResult::TooMany;
        p = i;
    } else {
        for (int i = 0; i < int(params.size()); ++i) {
            // The first parameter with that name, or a repeating "DEFINE" one, whichever comes
            // earlier.
            if (params[i].name == paramName || (params[i].repeating && params[i].name == "DEFINE")) {
                p = i;
                break;
            }
        }
        if (p < 0) return BindResult::UnknownName;
    }
    const ParamEntry& param = params[p];

    // A list selecting one field stands for that field's matrix, unless the
    // parameter takes the list itself.
    if (op.kind == Kind::List && op.fieldFrom == op.fieldTo && !(param.mask & kMaskWholeList)) {
        Kind k = Kind::Nothing;
        if (MatrixBase* m = AsList(op.object) ? AsList(op.object)->GetField(op.fieldFrom, &k) : nullptr) {
            op.object = m;
            op.kind = k;
            op.rowFrom = op.rowTo = op.colFrom = op.colTo = 0;
            // The field's matrix is owned by the list: keep the list alive with the slot.
        }
    }

    // Kind check. A call that returned nothing is no value, whatever the mask.
    Kind k = op.kind;
    if (k == Kind::Nothing) return BindResult::WrongKind;
    // A scalar is accepted as a matrix only when the flag is set and the mask accepts the matrix
    // kind for that scalar: Matrix for numbers, MatrixString for strings.
    const bool asMatrix = (param.mask & kMaskScalarAsMatrix) &&
                          ((MaskHas(param.mask, Kind::Matrix) && (k == Kind::Integer || k == Kind::Real)) ||
                           (MaskHas(param.mask, Kind::MatrixString) && k == Kind::String));
    // An integer is widened before the mask check, so 3 enters a parameter accepting Real as Real.
    if (MaskHas(param.mask, Kind::Real) && k == Kind::Integer) k = Kind::Real;
    if (!MaskHas(param.mask, k) && !asMatrix) return k == Kind::Name ? BindResult::NameKind : BindResult::WrongKind;

    if (asMatrix) {
        // Only a bare value is wrapped. For example, 7 becomes a 1 x 1 Matrix holding 7 at (1, 1),
        // with its selection set to row 1 and column 1.
        if (!op.object) {
            if (k == Kind::String) {
                auto m = std::make_unique<StringMatrix>(1, 1);
                m->SetText(1, 1, op.text);
                op.Own(std::move(m));
            } else {
                auto m = std::make_unique<Matrix>(1, 1);
                m->SetValue(1, 1, op.number);
                op.Own(std::move(m));
            }
            op.rowFrom = op.rowTo = op.colFrom = op.colTo = 1;
        }
        k = k == Kind::String ? Kind::MatrixString : Kind::Matrix;
    }

    Operand* slot;
    if (!param.repeating) {
        // Fixed parameters come before any repeating one, so p is also the slot index.
        slot = &f.args[p];
        // A slot that is already filled means the parameter was given twice, for example once by
        // position and once by name.
        if (slot->kind != Kind::Nothing) return BindResult::Duplicated;
    } else {
        // The first value of a non-mixed repeating parameter fixes the frame's common kind, with
        // Integer counted as Real. So 1, 2.5 binds, but 1, "a" gives MixedKinds.
        if (!(param.mask & kMaskMixed)) {
            const Kind common = k == Kind::Integer ? Kind::Real : k;
            if (f.commonKind == Kind::Nothing)
                f.commonKind = common;
            else if (f.commonKind != common)
                return BindResult::MixedKinds;
        }
        // The slot pointer is taken after emplace_back, because the vector may reallocate.
        f.args.emplace_back();
        slot = &f.args.back();
    }

    const bool fromVariable = op.origin == Origin::Variable;
    // A DEFINE parameter keeps the name written before "="; a plain variable
    // given without one brings its own name, any other value none.
    if (param.repeating && param.name == "DEFINE")
        slot->text = !paramName.empty() ? CutText(paramName) : fromVariable ? op.text : std::string();
    else if (fromVariable || k == Kind::Name || k == Kind::String || k == Kind::Boolean || k == Kind::Lines)
        slot->text = op.text;
    slot->number = op.number;
    slot->Select(op.selection());
    slot->fieldFrom = op.fieldFrom;
    slot->fieldTo = op.fieldTo;
    slot->origin = op.origin;
    slot->kind = k;
    slot->object = op.object;
    // Only values not read from a variable pass ownership to the slot. The object pointer is set
    // again after the move so the slot keeps referring to the same value.
    if (!fromVariable && op.owns()) {
        Value* keep = op.object;  // may point into the owned list (a field)
        slot->owned = std::move(op.owned);
        slot->object = keep;
    }
    return BindResult::Bound;
}

// Every parameter needs a slot, so a repeating parameter with no bound value leaves args one short
// and the call fails. An empty slot takes its parameter's default, or the call fails when there is
// none.
bool CallStack::FillDefaults() {
    CallFrame& f = frames_.back();
    const auto& params = f.entry->params;
    const ParamEntry* repeating = nullptr;
    for (size_t i = 0; i < params.size(); ++i) {
        if (f.args.size() < i + 1) return false;
        if (params[i].repeating && !repeating) repeating = &params[i];
        Operand& slot = f.args[i];
        if (slot.kind != Kind::Nothing) continue;
        // After the first repeating parameter, its default and mask are used for every later empty
        // slot.
        const ParamEntry& p = repeating ? *repeating : params[i];
        if (!p.hasDefault) return false;
        slot.number = p.defaultNumber;
        slot.text = p.defaultText;
        slot.object = nullptr;
        slot.kind = Kind::Nothing;
        // The slot takes the highest-numbered kind the mask accepts, scanning down from
        // Kind::Default. If none is accepted, it stays Kind::Nothing.
        for (int k = int(Kind::Default); k >= 0; --k)
            if (MaskHas(p.mask, Kind(k))) { slot.kind = Kind(k); break; }
    }
    return true;
}

// A user function is recognised by an empty handler.
bool CallStack::IsUserFunction() const { return !frames_.back().entry->handler; }

}  // namespace zarn
