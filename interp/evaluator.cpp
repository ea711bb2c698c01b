// evaluator.cpp: statements, assignments and user function definitions.
#include "interp/evaluator.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <utility>

#include "interp/builtin_call.h"
#include "interp/parser.h"
#include "interp/context.h"
#include "interp/variable_table.h"
#include "values/arith.h"
#include "values/fault.h"
#include "text/text_format.h"

namespace zarn {

namespace {

// A user function parameter accepts every value and takes numbers and texts as 1 x 1 matrices.
constexpr uint16_t kUserParamMask = Accepts(Kind::Integer) | Accepts(Kind::Real) | Accepts(Kind::String) |
                                    Accepts(Kind::Boolean) | Accepts(Kind::Matrix) |
                                    Accepts(Kind::MatrixString) | Accepts(Kind::List) | kMaskMixed |
                                    kMaskScalarAsMatrix;

// A number as a 1 x 1 matrix; indexes start at 1.
std::unique_ptr<Matrix> NumberMatrix(double x) {
    auto m = std::make_unique<Matrix>(1, 1);
    m->at(1, 1) = x;
    return m;
}

std::unique_ptr<StringMatrix> TextMatrix(std::string_view s) {
    auto m = std::make_unique<StringMatrix>(1, 1);
    m->SetText(1, 1, s);
    return m;
}

// snprintf cuts the text at 399 characters; "%f" of a value as large as 1e300 needs about 310, so
// it fits.
std::string FormatNumber(const char* format, double x) {
    char buf[400];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

// Body text split at its line breaks (a final line break adds no empty line).
std::vector<std::string> SplitLines(const std::string& text) {
    // Splits only at "\r\n", so a lone '\n' stays inside a line; empty text gives no lines. For
    // example, "a\r\nb\r\n" gives "a" and "b".
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Binds arguments by their names alone ("" when positional), as a call binds
// them, values aside: the first failure and the argument's position, or Bound
// with `unfilled` telling whether a parameter is left without a value.
BindResult BindByName(const FunctionEntry& e, const std::vector<std::string>& names, int& position,
                      bool& unfilled) {
    // given marks each parameter already bound; repeated counts the arguments taken by a repeating
    // parameter.
    const auto& params = e.params;
    std::vector<bool> given(params.size(), false);
    int repeated = 0;
    for (position = 1; position <= int(names.size()); ++position) {
        const std::string& name = names[size_t(position) - 1];
        size_t p = 0;
        if (name.empty()) {
            // A positional argument at position k goes to parameter k - 1, unless a repeating
            // parameter comes first: there the walk stops, and all later positional arguments go
            // to it.
            for (int steps = position - 1; p < params.size() && !params[p].repeating && steps != 0; ++p, --steps) {}
            if (p >= params.size()) return BindResult::TooMany;
        } else {
            // Finds the parameter of that name; a repeating parameter named "DEFINE" takes any
            // name not matched before it.
            while (p < params.size() && params[p].name != name && !(params[p].repeating && params[p].name == "DEFINE"))
                ++p;
            if (p >= params.size()) return BindResult::UnknownName;
        }
        // A repeating parameter may be bound any number of times; any other parameter bound twice
        // is Duplicated.
        if (params[p].repeating) {
            ++repeated;
        } else if (given[p]) {
            return BindResult::Duplicated;
        }
        given[p] = true;
    }
    // slots is the number of parameter places this call fills, the repeating parameter counting
    // once per argument it took.
    const size_t slots = size_t(e.FixedParamCount() + repeated);
    unfilled = false;
    const ParamEntry* repeating = nullptr;
    for (size_t i = 0; i < params.size() && !unfilled; ++i) {
        if (params[i].repeating && !repeating) repeating = &params[i];
        // From the repeating parameter on, a place has a value while it lies within slots and the
        // repeating parameter received enough arguments to reach it.
        const bool hasValue = repeating ? i < slots && repeated > int(i) - e.FixedParamCount() : given[i];
        // The check stops at the first unfilled parameter: one past slots, or one without a value
        // and without a default.
        unfilled = slots < i + 1 || (!hasValue && !(repeating ? *repeating : params[i]).hasDefault);
    }
    return BindResult::Bound;
}

}  // namespace

Evaluator::Evaluator(Context& ctx, bool nested)
    : ctx_(ctx), nested_(nested), calls_(*ctx.functions) {
    // A nested interpreter gets a variable table of its own, created with the globals as its
    // argument. A top-level interpreter uses the globals themselves.
    if (nested) {
        localVars_ = std::make_unique<VariableTable>(ctx.globals.get());
        vars_ = localVars_.get();
    } else {
        vars_ = ctx.globals.get();
    }
}

Evaluator::~Evaluator() = default;

// Starts the line from its first statement. line_ is cleared so CurrentLine finds or parses the
// text anew.
void Evaluator::SetLine(const std::string& line) {
    lineText_ = line;
    line_ = nullptr;
    nextStatement_ = 0;
    lineDone_ = false;
    result_.reset();
}

// A line that is already parsed, such as a user function body line, bypasses the cache. It must
// outlive the run, because line_ points to it.
void Evaluator::SetLine(const ParsedLine& line) {
    SetLine(line.text);
    line_ = &line;
}

void Evaluator::Next() { token_ = lexer_.NextToken(); }

// The first error stands: later failures keep it. Returning false lets callers write "return
// Fail(...)".
bool Evaluator::Fail(int code) {
    if (!error_) error_ = code;
    return false;
}

// Parameters are set only with the first error, so the message and its "%s" always match.
void Evaluator::FailNamed(int code, const std::string& name) {
    if (error_) return;
    ctx_.params.Set("[" + name + "]");
    error_ = code;
}

// ---------------------------------------------------------------- statements

// The statements of the line being run, parsed on first use.
const ParsedLine& Evaluator::CurrentLine() {
    // Lines are cached by their text. At 256 entries the whole map is emptied at once, rather than
    // one entry at a time.
    if (line_) return *line_;
    auto found = parsedLines_.find(lineText_);
    if (found == parsedLines_.end()) {
        constexpr size_t kKeptLines = 256;
        if (parsedLines_.size() >= kKeptLines) parsedLines_.clear();
        auto parsed = std::make_shared<const ParsedLine>(Parser::ParseLine(lineText_));
        found = parsedLines_.emplace(lineText_, std::move(parsed)).first;
    }
    // Held apart from the map: a statement may run a line of its own through
    // this interpreter's map (never today, but cheap to rule out).
    heldLine_ = found->second;
    // heldLine_ shares ownership, so the tree survives the cache being emptied while it runs.
    line_ = heldLine_.get();
    return *line_;
}

// Returns true once the line has no more statements. Otherwise it returns false after a single
// statement, with errorNumber set to that statement's error or 0; callers loop until true.
bool Evaluator::ExecuteNext(int& errorNumber) {
    errorNumber = 0;
    if (lineDone_) return true;
    // While a definition is open the whole line is body text; it counts as finished at once.
    if (braceDepth_ >= 1) {
        ContinueDefinition();
        return true;
    }
    // A call arriving while this interpreter is already running a statement is refused with the
    // busy message.
    errorNumber = kMsgBusy;
    if (busy_) {
        busy_ = false;
        return false;
    }
    busy_ = true;
    // Each statement starts with no output, parameters, calls, error or result left from the one
    // before.
    output_.clear();
    ctx_.params.Clear();
    ctx_.assignmentTarget.clear();
    calls_.ClearCalls();
    error_ = 0;
    result_.reset();
    resultName_.clear();
    statementRan_ = false;
    try {
        // What the statement reads stays alive until it ends, whatever it removes.
        VariableTable::Hold holdGlobals(*ctx_.globals);
        VariableTable::Hold holdLocals(*vars_);
        const ParsedLine& line = CurrentLine();
        if (nextStatement_ < line.statements.size()) {
            const Statement& s = line.statements[nextStatement_++];
            lineDone_ = nextStatement_ == line.statements.size() && !line.error;
            Run(s);
        } else {
            lineDone_ = true;
            ReportSyntaxError(line.error);
        }
    } catch (const WorkStopped&) {
        // A stop by the user ends the whole line, not only the statement.
        error_ = kMsgFreeText;
        ctx_.params.Set(std::string(ctx_.InLanguage("Stopped at the user's request (Ctrl+Q).",
                                                    "Detenido a petici\xF3n del usuario (Ctrl+Q).")));
        lineDone_ = true;
    } catch (const Fault& f) {
        error_ = kMsgInternalError;
        ctx_.params.Set(f.what());
        lineDone_ = true;
    } catch (const std::bad_alloc&) {
        error_ = kMsgInternalError;
        ctx_.params.Set("Not enough memory");
        lineDone_ = true;
    } catch (const std::length_error&) {
        error_ = kMsgInternalError;
        ctx_.params.Set("Not enough memory");
        lineDone_ = true;
    } catch (const QuitRequest&) {
        // The program ends: nothing more of this line runs, whoever asked.
        AbandonDefinition();
        output_.clear();
        calls_.ClearCalls();
        busy_ = false;
        lineDone_ = true;
        // Rethrown after cleanup, so the console records the quit mode.
        throw;
    }
    // A definition line that failed for any reason but its open brace leaves no definition open.
    if (error_ && error_ != kMsgExpectedCloseBrace && braceDepth_ > 0) AbandonDefinition();
    // A failed statement prints nothing, not even part of its output.
    if (error_) output_.clear();
    calls_.ClearCalls();
    busy_ = false;
    errorNumber = error_;
    return false;
}

// error_ is zeroed before FailNamed in the cases below, because FailNamed keeps an earlier error.
void Evaluator::ReportSyntaxError(const SyntaxError& e) {
    error_ = e.code;
    switch (e.wording) {
    case SyntaxError::Wording::None: break;
    case SyntaxError::Wording::Plain: ctx_.params.Set(e.param); break;
    // The parser's code stands only for a name the table knows; an unknown one becomes an
    // unknown-function error that names it.
    case SyntaxError::Wording::FunctionName:
        if (!ctx_.functions->Lookup(e.param)) {
            error_ = 0;
            FailNamed(kMsgUnknownFunction, e.param);
        }
        break;
    case SyntaxError::Wording::UnclosedCall: {
        // Reported as the arguments would have been bound before the missing ")" was seen.
        Kind kind = Kind::Nothing;
        if (!calls_.PushCall(e.param, kind)) {
            error_ = 0;
            FailNamed(kMsgUnknownFunction, e.param);
            break;
        }
        int position = 0;
        bool unfilled = false;
        const BindResult bound = BindByName(*calls_.Top().entry, e.argumentNames, position, unfilled);
        // When the names bind and every parameter is filled, the parser's own code stands.
        if (bound == BindResult::Bound && !unfilled) break;
        error_ = 0;
        if (bound != BindResult::Bound) {
            // position is 1-based, hence the - 1 to reach its name.
            BindError(bound, e.argumentNames[size_t(position) - 1], position);
        } else {
            ctx_.params.Set(calls_.Top().name);
            Fail(kMsgParamCount);
        }
        break;
    }
    case SyntaxError::Wording::LongLiteral:
        ctx_.params.Set(FormatText(ctx_.InLanguage("A text in double quotes holds at most %s characters.",
                                                   "Un texto entre comillas tiene como m\xE1ximo %s caracteres."),
                                   {std::to_string(Parser::kMaxLiteral)}));
        break;
    }
}

// Unregisters the half-defined name unless it is internal; no body is stored, since
// CompleteDefinition never ran.
void Evaluator::AbandonDefinition() {
    if (braceDepth_ == 0) return;
    braceDepth_ = 0;
    if (!definingName_.empty() && !ctx_.functions->IsInternal(definingName_))
        ctx_.functions->Unregister(definingName_);
    definingName_.clear();
}

// Empty statements leave statementRan_ false, so a user function's last value is not replaced by
// them.
void Evaluator::Run(const Statement& s) {
    switch (s.form) {
    case Statement::Form::Empty:
        return;
    case Statement::Form::Assignment:
    case Statement::Form::Definition:
        statementRan_ = true;
        Assignment(s);
        return;
    case Statement::Form::Expression:
        break;
    }
    statementRan_ = true;
    Operand op;
    Evaluate(*s.expression, op);
    if (Failed()) return;
    // A nested interpreter keeps the value for the caller instead of printing it.
    if (nested_)
        KeepResult(op);
    else
        PrintResult(op);
    // resultName_ holds the variable's name when the value came straight from one.
    if (!Failed() && op.object && op.origin == Origin::Variable) resultName_ = op.text;
}

void Evaluator::PrintResult(Operand& op) {
    switch (op.kind) {
    case Kind::Integer: {
        // Adding 0.0 turns -0 into +0, so "%.0f" never prints "-0". An Integer value that is whole
        // prints without decimals: 6/2 prints "3", while 7/2 prints "3.500000".
        double x = op.number + 0.0;
        const bool whole = std::isfinite(x) && x == std::floor(x);
        output_.push_back(FormatNumber(whole ? "%.0f" : "%f", x));
        return;
    }
    case Kind::Real:
        output_.push_back(FormatNumber("%f", op.number));
        return;
    // A string with no backing object, such as a literal on its own, fails as an unknown variable
    // named by its text.
    case Kind::String:
        // A string backed by a matrix (a cell, a call's result) prints that block.
        if (!AsMatrixString(op.object)) {
            FailNamed(kMsgUnknownVariable, op.text);
            return;
        }
        [[fallthrough]];
    case Kind::Matrix:
    case Kind::MatrixString: {
        const MatrixBase* m = AsAnyMatrix(op.object);
        if (!m) {
            FailNamed(kMsgUnknownVariable, op.text);
            return;
        }
        Selection s = op.ResolvedSelection();
        // Print returns false when the selection falls outside the matrix; any lines it already
        // added are dropped.
        if (!m->Print(s.rowFrom, s.rowTo, s.colFrom, s.colTo, output_)) {
            output_.clear();
            Fail(kMsgIndexOutside);
        }
        return;
    }
    case Kind::List:
        if (const List* l = AsList(op.object)) l->PrintFields(op.fieldFrom, op.fieldTo, output_);
        return;
    case Kind::Lines:
        // A function body prints as its lines, replacing any output.
        if (const TextLines* t = AsLines(op.object)) output_ = t->lines;
        return;
    // A Name is an identifier nothing was found for.
    case Kind::Name:
    case Kind::Boolean:
        FailNamed(kMsgUnknownVariable, op.text);
        return;
    default:
        return;
    }
}

// The value of an operand as an object of its own: a temporary is taken over,
// a whole local variable is handed over, anything else copied.
std::unique_ptr<Value> Evaluator::TakeValue(Operand& op) {
    // Numbers and literal texts become new 1 x 1 matrices.
    switch (op.kind) {
    case Kind::Integer:
    case Kind::Real:
        return NumberMatrix(op.number);
    case Kind::String:
        if (!op.object) return TextMatrix(op.text);
        [[fallthrough]];
    case Kind::Matrix:
    case Kind::MatrixString: {
        const MatrixBase* m = AsAnyMatrix(op.object);
        if (!m) return nullptr;
        Selection s = op.ResolvedSelection();
        const bool whole = s.rowFrom == 1 && s.colFrom == 1 && s.rowTo == m->rows() && s.colTo == m->cols();
        // Only a whole matrix owned by the operand is moved out; any part of it, or a variable's
        // matrix, is copied.
        if (whole && op.owns()) return std::move(op.owned);
        return m->CreateCopy(s.rowFrom, s.rowTo, s.colFrom, s.colTo);
    }
    case Kind::List:
        if (op.owns()) return std::move(op.owned);
        return op.object ? op.object->clone() : nullptr;
    default:
        return nullptr;
    }
}

void Evaluator::KeepResult(Operand& op) {
    // A bare name, a literal text or a logical value is no value a body can return.
    if (op.kind == Kind::Name || (op.kind == Kind::String && !op.object) || op.kind == Kind::Boolean) {
        FailNamed(kMsgUnknownVariable, op.text);
        return;
    }
    // A whole local variable is handed over rather than copied.
    if (op.origin == Origin::Variable && op.object == vars_->Find(op.text)) {
        Selection s = op.selection();
        // A list, or an unindexed matrix or text matrix, is removed from the local table and
        // becomes the result itself.
        if (op.kind == Kind::List || (s.rowFrom == 0 && s.colFrom == 0 && op.kind != Kind::Lines)) {
            result_ = vars_->Detach(op.text);
            return;
        }
    }
    result_ = TakeValue(op);
}

// Evaluates an assignment's target; false when the statement ends there.
bool Evaluator::Target(const Statement& s, Operand& target, Reference& ref) {
    // The Reference records how the target resolved: name, index, list field or new field.
    Evaluate(*s.target, target, &ref);
    // A field to be created is a valid target, but not a block of it.
    if (error_ == kMsgFieldUndefined && ref.newField && ref.list && !ref.indexed) {
        error_ = 0;
        ctx_.params.Clear();
    }
    if (Failed()) return false;
    // Numbers, calls and other expressions cannot be assigned to.
    if (!ref.isName) return Fail(kMsgIncorrectVarName);
    // Set before the value is evaluated, so plug-ins called on the value side see it.
    ctx_.assignmentTarget = target.text;
    return true;
}

void Evaluator::Assignment(const Statement& s) {
    Operand target;
    Reference ref;
    if (!Target(s, target, ref)) return;
    if (s.form == Statement::Form::Definition) {
        DefineFunction(target.text, ref, s.definition);
        return;
    }
    Operand value;
    Evaluate(*s.expression, value);
    if (Failed()) return;
    // The value side ran after the target was resolved, so the pointers in target and ref are
    // checked again before writing.
    if (!TargetStillHeld(*s.target, target, ref)) return;
    StoreValue(target, ref, value);
}

// The value side may have removed or replaced what the target named; writing
// into it would change nothing the user can see.
bool Evaluator::TargetStillHeld(const Node& name, const Operand& target, const Reference& ref) {
    // A plain name is stored by name, so nothing can have gone stale.
    if (!ref.indexed && !ref.list) return true;
    const Value* now = vars_->Find(name.text);
    // For a list field, the list must still be the variable, and the field must still hold the
    // same matrix, unless it is about to be created.
    if (ref.list && now == ref.list) {
        if (ref.newField || ref.list->GetField(ref.field) == target.object) return true;
        ctx_.params.Set(name.field);
        return Fail(kMsgFieldUndefined);
    }
    if (!ref.list && now == target.object) return true;
    FailNamed(kMsgUnknownVariable, name.text);
    return false;
}

void Evaluator::StoreValue(Operand& target, const Reference& ref, Operand& value) {
    // An unknown identifier on the right side.
    if (value.kind == Kind::Name) {
        FailNamed(kMsgUnknownVariable, value.text);
        return;
    }
    // Kinds that cannot be stored; a list cannot be placed inside a list field.
    if (value.kind == Kind::Nothing || value.kind == Kind::Lines || value.kind == Kind::Boolean ||
        value.kind == Kind::Default || (value.kind == Kind::List && ref.list)) {
        Fail(kMsgIncorrectAllocation);
        return;
    }
    // An indexed matrix target is written in place, cell by cell.
    if (ref.indexed && AsAnyMatrix(target.object)) {
        AssignIndexed(target, value);
        return;
    }
    if (ref.indexed && !ref.list) {
        // An index on a list or a function body names no block to write into.
        Fail(kMsgIncorrectAllocation);
        return;
    }
    std::unique_ptr<Value> v = TakeValue(value);
    if (!v) {
        Fail(kMsgIncorrectAllocation);
        return;
    }
    if (ref.list) {
        std::unique_ptr<MatrixBase> m(static_cast<MatrixBase*>(v.release()));
        if (ref.newField)
            ref.list->AddField(ref.fieldName, std::move(m));
        else
            ref.list->SetFieldValue(ref.field, std::move(m));
        return;
    }
    // Replaces the whole variable in this interpreter's table, which is the local one when nested.
    vars_->Store(target.text, std::move(v));
}

// A numeric matrix takes only numeric values, and a text matrix only texts.
void Evaluator::AssignIndexed(Operand& target, Operand& value) {
    MatrixBase* dest = AsAnyMatrix(target.object);
    const bool numericTarget = IsMatrix(dest);
    const bool numericValue = value.kind == Kind::Integer || value.kind == Kind::Real || value.kind == Kind::Matrix;
    const bool textValue = value.kind == Kind::String || value.kind == Kind::MatrixString;
    if (numericTarget ? !numericValue : !textValue) {
        Fail(kMsgIncompatibleTypes);
        return;
    }
    // The source as a matrix block; a plain value is a single cell.
    std::unique_ptr<Value> temp;
    const Value* src = value.object;
    Selection ss = value.ResolvedSelection();
    // Numbers, literal texts, and numeric values not held in a numeric matrix become a single
    // cell.
    if (value.kind == Kind::Integer || value.kind == Kind::Real || (value.kind == Kind::String && !value.object) ||
        (value.IsNumber() && !IsMatrix(value.object))) {
        temp = value.kind == Kind::String ? std::unique_ptr<Value>(TextMatrix(value.text))
                                     : std::unique_ptr<Value>(NumberMatrix(value.number));
        src = temp.get();
        ss = {1, 1, 1, 1};
    } else if (src == dest) {
        // Reading and writing the same matrix: copy the source block first.
        temp = AsAnyMatrix(src)->CreateCopy(ss.rowFrom, ss.rowTo, ss.colFrom, ss.colTo);
        // The copy starts at 1, 1. For example, a source of rows 2..3 and columns 1..4 becomes {1,
        // 2, 1, 4}.
        ss = {1, ss.rowTo - ss.rowFrom + 1, 1, ss.colTo - ss.colFrom + 1};
        src = temp.get();
    }
    Selection ts = target.ResolvedSelection();
    bool done = numericTarget
                    ? AssignBlock(*AsMatrix(dest), ts, *AsMatrix(src), ss)
                    : AssignBlock(*AsMatrixString(dest), ts, *AsMatrixString(src), ss);
    // AssignBlock fails when the two blocks do not fit each other.
    if (!done) Fail(kMsgIncompatibleMatrices);
}

// ---------------------------------------------------------------- expressions

void Evaluator::Evaluate(const Node& n, Operand& op, Reference* ref) {
    // Once an error exists, nothing more is evaluated, so the first error stays the reported one.
    if (Failed()) return;
    switch (n.kind) {
    case NodeKind::Number:
        op.kind = n.isInteger ? Kind::Integer : Kind::Real;
        op.origin = Origin::Temp;
        op.number = n.number;
        return;
    case NodeKind::Text:
        op.kind = Kind::String;
        op.origin = Origin::Temp;
        op.text = n.text;
        return;
    case NodeKind::Logical:
        op.kind = Kind::Boolean;
        op.origin = Origin::Temp;
        op.text = n.text;
        // The number keeps the value where the text carries a parameter name instead.
        op.number = n.number;
        return;
    case NodeKind::Group:
        Evaluate(*n.children[0], op);
        return;
    // Starts from 0 and folds every child, the first included, with the node's operators, so -x is
    // computed as 0 minus x.
    case NodeKind::Negation:
        op.kind = Kind::Real;
        op.origin = Origin::Temp;
        op.number = 0;
        Fold(n, 0, op);
        return;
    case NodeKind::Sum:
    case NodeKind::Product:
    case NodeKind::Power:
        // The first child is the start value; each later child is combined with it from the left.
        Evaluate(*n.children[0], op);
        Fold(n, 1, op);
        return;
    case NodeKind::Comparison:
        Comparison(n, op);
        return;
    case NodeKind::Name: {
        Reference local;
        // Only an assignment target passes a Reference; other names fill a local one that is
        // thrown away.
        NameValue(n, op, ref ? *ref : local);
        return;
    }
    case NodeKind::DottedName:
        // A dotted name must name a known function; it yields a Name operand carrying that name.
        if (!ctx_.functions->Lookup(n.text)) {
            FailNamed(kMsgUnknownFunction, n.text);
            return;
        }
        op.kind = Kind::Name;
        op.origin = Origin::Temp;
        op.text = n.text;
        return;
    case NodeKind::Call:
        Call(n, op);
        return;
    case NodeKind::HelpCall:
        HelpCall(n, op);
        return;
    }
}

// Applies the node's operators left to right, from child firstRight on, to op.
void Evaluator::Fold(const Node& n, size_t firstRight, Operand& op) {
    for (size_t i = firstRight; i < n.children.size() && !Failed(); ++i) {
        Operand right;
        Evaluate(*n.children[i], right);
        if (Failed()) return;
        // Power nodes carry no operators, so a^b^c folds as (a^b)^c.
        const Token t = n.kind == NodeKind::Power ? Token::Power : n.operators[i - firstRight];
        Arithmetic(op, right, t);
    }
}

// Comparisons are evaluated operand by operand; the value is the left operand.
void Evaluator::Comparison(const Node& n, Operand& op) {
    Evaluate(*n.children[0], op);
    for (size_t i = 1; i < n.children.size() && !Failed(); ++i) {
        Operand right;
        // The right operands' values are thrown away; their evaluation can still fail the
        // statement.
        Evaluate(*n.children[i], right);
    }
}

void Evaluator::Arithmetic(Operand& left, Operand& right, Token opToken) {
    // A list selecting one field stands for that field's matrix.
    for (Operand* o : {&left, &right}) {
        if (o->kind != Kind::List || o->fieldFrom != o->fieldTo) continue;
        Kind k = Kind::Nothing;
        // GetField also gives the field's kind, which replaces List on the operand.
        if (MatrixBase* m = AsList(o->object)->GetField(o->fieldFrom, &k)) {
            o->object = m;
            o->kind = k;
            o->Select({});
        }
    }
    auto numeric = [](const Operand& o) {
        return o.kind == Kind::Integer || o.kind == Kind::Real || (o.kind == Kind::Matrix && IsMatrix(o.object));
    };
    if (!numeric(left) || !numeric(right)) {
        if (left.kind == Kind::Name)
            FailNamed(kMsgUnknownVariable, left.text);
        else if (right.kind == Kind::Name)
            FailNamed(kMsgUnknownVariable, right.text);
        else
            Fail(kMsgIncompatibleTypes);
        return;
    }
    auto operand = [](const Operand& o) {
        ArithOperand a;
        // A matrix passes its current selection; a scalar passes only its number.
        if (o.kind == Kind::Matrix) {
            a.m = AsMatrix(o.object);
            a.sel = o.selection();
        } else {
            a.number = o.number;
        }
        return a;
    };
    ArithOp op = ArithOp::Add;
    switch (opToken) {
    case Token::Plus: op = ArithOp::Add; break;
    case Token::Minus: op = ArithOp::Subtract; break;
    case Token::Times: op = ArithOp::Multiply; break;
    case Token::Divide: op = ArithOp::Divide; break;
    default: op = ArithOp::Power; break;
    }
    std::unique_ptr<Matrix> result;
    const ArithResult done = zarn::Arithmetic(op, operand(left), operand(right), result);
    if (done == ArithResult::Shape) {
        Fail(kMsgIncompatibleMatrices);
        return;
    }
    if (done == ArithResult::Overflow) {
        Fail(kMsgOverflow);
        return;
    }
    if (done == ArithResult::DivisionByZero) {
        Fail(kMsgDivisionByZero);
        return;
    }
    // A 1 x 1 result becomes a scalar: + and - give Real, other operators give Integer.
    // PrintResult then shows 2*3 as "6" but 2+3 as "5.000000".
    const bool single = result->count() == 1;
    const double first = result->at(1, 1);
    left = Operand();
    left.Own(std::move(result));
    left.origin = Origin::Temp;
    left.number = first;
    if (!single)
        left.kind = Kind::Matrix;
    else
        left.kind = (opToken == Token::Plus || opToken == Token::Minus) ? Kind::Real : Kind::Integer;
}

// ---------------------------------------------------------------- names, indexes and calls

void Evaluator::NameValue(const Node& n, Operand& op, Reference& ref) {
    // 0 in a bound means it was not given.
    int32_t bounds[2][2] = {};
    if (n.positions && !IndexBounds(n, bounds)) return;
    Resolve(op, n.text, n.hasField, n.field, n.positions, bounds, ref);
}

bool Evaluator::IndexBounds(const Node& n, int32_t bounds[2][2]) {
    for (int p = 0; p < n.positions; ++p) {
        const IndexBound& b = n.bounds[p];
        // "(a)" gives from = to = a, "(a:b)" a range, and an empty index 0, 0, which means the
        // whole extent.
        int32_t from = 0, to = 0;
        if (b.from) {
            if (!Bound(*b.from, from)) return false;
            to = from;
            if (b.to && !Bound(*b.to, to)) return false;
            // A reversed range such as (3:2) is refused.
            if (from > to) return Fail(kMsgInvalidRank);
        }
        bounds[p][0] = from;
        bounds[p][1] = to;
    }
    return true;
}

bool Evaluator::Bound(const Node& e, int32_t& value) {
    Operand b;
    Evaluate(e, b);
    if (Failed()) return false;
    double x;
    if (b.kind == Kind::Integer || b.kind == Kind::Real) {
        x = b.number;
    } else if (b.kind == Kind::Matrix && IsMatrix(b.object)) {
        Selection s = b.ResolvedSelection();
        x = AsMatrix(b.object)->at(s.rowFrom, s.colFrom);
    } else if (b.kind == Kind::Name) {
        FailNamed(kMsgUnknownVariable, b.text);
        return false;
    } else {
        return Fail(kMsgIndexInteger);
    }
    // Rejects negative, fractional and NaN values (NaN fails x >= 0). An explicit 0 passes, and
    // later reads the same as an absent bound.
    if (!(x >= 0) || x != std::floor(x)) return Fail(kMsgIndexInteger);
    // A bound past any possible size is simply outside the matrix.
    value = x > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(x);
    return true;
}

void Evaluator::Resolve(Operand& op, const std::string& name, bool hasField, const std::string& field,
                    int positions, int32_t bounds[2][2], Reference& ref) {
    Value* obj = vars_->Find(name);
    if (!obj) {
        // An unknown name alone is a Name (a new variable or a function name); with an index or
        // field it is an error.
        if (hasField || positions) {
            FailNamed(kMsgUnknownVariable, name);
            return;
        }
        op.kind = Kind::Name;
        op.origin = Origin::Temp;
        op.text = CutText(name);
        ref.isName = true;
        return;
    }
    op.origin = Origin::Variable;
    op.text = CutText(name);
    op.object = obj;
    ref.isName = true;
    ref.indexed = hasField || positions > 0;

    // Function bodies cannot be indexed.
    if (obj->valueClass() == ValueClass::Lines) {
        if (ref.indexed) {
            Fail(kMsgIncompatibleTypes);
            return;
        }
        op.kind = Kind::Lines;
        return;
    }
    if (List* list = AsList(obj)) {
        if (hasField) {
            ref.list = list;
            int32_t pos = list->FindField(field);
            // The field itself is not an index: only positions after it make the reference
            // indexed.
            ref.indexed = positions > 0;
            // A missing field is recorded as a new field so that Target can accept it as an
            // assignment target; anywhere else the error stands.
            if (!pos) {
                ref.newField = true;
                ref.fieldName = field;
                op.fieldFrom = -1;
                ctx_.params.Set(field);
                Fail(kMsgFieldUndefined);
                return;
            }
            ref.field = pos;
            op.fieldFrom = op.fieldTo = pos;
            SelectInMatrix(op, list->GetField(pos), positions, bounds, true);
            return;
        }
        // A list takes one index, which selects fields; two indexes are a dimension error.
        if (positions == 2) {
            Fail(kMsgDimensions);
            return;
        }
        op.kind = Kind::List;
        op.fieldFrom = 1;
        op.fieldTo = list->FieldCount();
        // A bound of 0 selects every field; a from of 0 starts at field 1, so l(2:3) selects
        // fields 2 and 3.
        if (positions == 1 && bounds[0][1] != 0) {
            if (bounds[0][1] > list->FieldCount()) {
                Fail(kMsgIndexOutside);
                return;
            }
            op.fieldFrom = bounds[0][0] ? bounds[0][0] : 1;
            op.fieldTo = bounds[0][1];
        }
        return;
    }
    MatrixBase* m = AsAnyMatrix(obj);
    if (hasField) {
        // A named column; an index written after it has no effect.
        Selection s;
        if (!m->FindColumn(field, s)) {
            op.fieldFrom = -1;
            ctx_.params.Set(field);
            Fail(kMsgFieldUndefined);
            return;
        }
        op.Select(s);
        op.kind = IsMatrix(m) ? Kind::Matrix : Kind::MatrixString;
        // A named column with a single row yields a scalar.
        if (s.rowFrom == s.rowTo) {
            if (IsMatrix(m)) {
                op.kind = Kind::Real;
                op.number = AsMatrix(m)->at(s.rowFrom, s.colFrom);
            } else {
                op.kind = Kind::String;
                op.text = AsMatrixString(m)->at(s.rowFrom, s.colFrom).str();
            }
        } else if (IsMatrix(m)) {
            op.number = AsMatrix(m)->at(s.rowFrom, s.colFrom);
        }
        return;
    }
    SelectInMatrix(op, m, positions, bounds, false);
}

void Evaluator::SelectInMatrix(Operand& op, MatrixBase* m, int positions, int32_t bounds[2][2],
                           bool isField) {
    const int32_t rows = m->rows(), cols = m->cols();
    const bool numeric = IsMatrix(m);
    op.object = m;
    op.kind = numeric ? Kind::Matrix : Kind::MatrixString;
    // Without an index the whole matrix is selected, and number holds its first cell.
    if (positions == 0) {
        op.Select({});
        if (numeric) op.number = AsMatrix(m)->at(1, 1);
        return;
    }
    // One index works only on a vector (a field needs a single row); two indexes are refused on a
    // single-row matrix.
    if ((positions == 1 && ((rows > 1 && cols > 1) || (isField && rows > 1))) ||
        (positions == 2 && rows == 1)) {
        Fail(kMsgDimensions);
        return;
    }
    int32_t r[2] = {0, 0}, c[2] = {0, 0};
    if (positions == 1) {
        (rows == 1 ? c : r)[0] = bounds[0][0];
        (rows == 1 ? c : r)[1] = bounds[0][1];
    } else {
        r[0] = bounds[0][0], r[1] = bounds[0][1];
        c[0] = bounds[1][0], c[1] = bounds[1][1];
    }
    // A to of 0 means the whole extent, and a from of 0 starts at 1. For example, (0:3) reads 1 to
    // 3, and (0) reads everything.
    auto resolve = [](int32_t b[2], int32_t extent) {
        if (b[1] == 0) {
            b[0] = 1;
            b[1] = extent;
        } else if (b[0] == 0) {
            b[0] = 1;
        }
    };
    resolve(r, rows);
    resolve(c, cols);
    // Only upper bounds need checking: after resolve, 1 <= from <= to.
    if (r[1] > rows || c[1] > cols) {
        Fail(kMsgIndexOutside);
        return;
    }
    op.Select({r[0], r[1], c[0], c[1]});
    // A single cell becomes a scalar kind.
    const bool single = r[0] == r[1] && c[0] == c[1];
    if (numeric) {
        op.number = AsMatrix(m)->at(r[0], c[0]);
        if (single) op.kind = Kind::Real;
    } else if (single) {
        op.kind = Kind::String;
        op.text = AsMatrixString(m)->at(r[0], c[0]).str();
    }
}

void Evaluator::Call(const Node& n, Operand& op) {
    Kind resultKind = Kind::Nothing;
    if (!calls_.PushCall(n.text, resultKind)) {
        FailNamed(kMsgUnknownFunction, n.text);
        return;
    }
    Arguments(n);
    if (Failed()) return;
    Invoke(op, resultKind);
}

// f(?) is help(f).
void Evaluator::HelpCall(const Node& n, Operand& op) {
    Kind resultKind = Kind::Nothing;
    if (!calls_.PushCall(n.text, resultKind)) {
        FailNamed(kMsgUnknownFunction, n.text);
        return;
    }
    // f's frame only proves that f exists; a call to help with f's name as its one argument
    // replaces it.
    calls_.PopCall();
    if (!calls_.PushCall("help", resultKind)) {
        FailNamed(kMsgUnknownFunction, "help");
        return;
    }
    Operand arg;
    arg.kind = Kind::Name;
    arg.origin = Origin::Temp;
    arg.text = n.text;
    if (const BindResult bound = calls_.BindArgument(std::move(arg), "", 1); bound != BindResult::Bound) {
        BindError(bound, "", 1);
        return;
    }
    if (!calls_.FillDefaults()) {
        ctx_.params.Set(calls_.Top().name);
        Fail(kMsgParamCount);
        return;
    }
    Invoke(op, resultKind);
}

void Evaluator::Arguments(const Node& n) {
    int position = 0;
    for (const Argument& a : n.arguments) {
        ++position;
        Operand arg;
        // For a named argument this first node is evaluated too; its operand is dropped and only a
        // failure counts.
        Evaluate(*a.first, arg);
        if (Failed()) return;
        std::string paramName;
        const Node* valueNode = a.first.get();
        if (a.named()) {
            paramName = a.name;
            arg = Operand();
            Evaluate(*a.value, arg);
            if (Failed()) return;
            valueNode = a.value.get();
        }
        const bool dotted = valueNode->kind == NodeKind::DottedName;
        // A literal text is wrapped in an owned 1 x 1 text matrix, so it binds like any text
        // value.
        if (arg.kind == Kind::String && !arg.object) {
            arg.Own(TextMatrix(arg.text));
            arg.Select({1, 1, 1, 1});
        }
        // Copied before the operand is moved, for the error message.
        const std::string argText = arg.text;
        if (const BindResult bound = calls_.BindArgument(std::move(arg), paramName, position);
            bound != BindResult::Bound) {
            // A dotted function name given where a value is expected reports a missing "(".
            if (dotted && bound == BindResult::NameKind) {
                Fail(kMsgExpectedOpenParen);
                return;
            }
            BindError(bound, paramName, position);
            // BindError sets nothing for NameKind, so the argument is named here as an unknown
            // variable.
            if (bound == BindResult::NameKind) FailNamed(kMsgUnknownVariable, argText);
            return;
        }
    }
    // FillDefaults fails when a parameter has neither an argument nor a default.
    if (!calls_.FillDefaults()) {
        ctx_.params.Set(calls_.Top().name);
        Fail(kMsgParamCount);
    }
}

void Evaluator::BindError(BindResult bound, const std::string& paramName, int position) {
    const std::string& fn = calls_.Top().name;
    // "[name]" for a named argument, the position with the ordinal sign otherwise.
    std::string which = paramName.empty() ? std::to_string(position) + "\xBA" : "[" + paramName + "]";
    switch (bound) {
    case BindResult::Duplicated: ctx_.params.Set(which, fn); Fail(kMsgParamDuplicated); break;
    case BindResult::WrongKind: ctx_.params.Set(which, fn); Fail(kMsgParamType); break;
    case BindResult::UnknownName: ctx_.params.Set(which, fn); Fail(kMsgParamUnknown); break;
    case BindResult::TooMany: ctx_.params.Set(fn); Fail(kMsgParamCount); break;
    case BindResult::MixedKinds: Fail(kMsgSameKind); break;
    case BindResult::Bound:
    case BindResult::NameKind: break;  // the caller names the variable
    }
}

void Evaluator::Invoke(Operand& op, Kind resultKind) {
    CallFrame& frame = calls_.Top();
    std::unique_ptr<Value> result;
    Kind kind = resultKind;
    int code;
    if (frame.entry->handler) {
        // Floating-point flags are cleared first, so CheckFloatFaults sees only those the handler
        // raised; they are checked only when it succeeds.
        std::feclearexcept(FE_ALL_EXCEPT);
        code = RunHandler(ctx_, *frame.entry, frame.args, result, kind);
        if (code == 0) CheckFloatFaults();
    } else {
        code = CallUser(frame, result, kind);
    }
    // Popped whatever the outcome, before the result is looked at.
    calls_.PopCall();
    if (code != 0) {
        if (!error_) error_ = code;
        return;
    }
    op = Operand();
    op.origin = Origin::Call;
    if (!result || kind == Kind::Nothing) {
        op.kind = Kind::Nothing;
        return;
    }
    // A 1 x 1 result becomes a Real or a String scalar, while the object stays owned by the
    // operand.
    if (const Matrix* m = AsMatrix(result.get()); m && m->count() == 1) {
        op.kind = Kind::Real;
        op.number = m->at(1, 1);
    } else if (const StringMatrix* s = AsMatrixString(result.get()); s && s->count() == 1) {
        op.kind = Kind::String;
        op.text = s->Text(1, 1);
    } else if (const List* l = AsList(result.get())) {
        op.kind = Kind::List;
        op.fieldFrom = 1;
        op.fieldTo = l->FieldCount();
    } else if (IsMatrix(result.get())) {
        op.kind = Kind::Matrix;
        op.number = AsMatrix(result.get())->at(1, 1);
    } else if (IsMatrixString(result.get())) {
        op.kind = Kind::MatrixString;
    } else {
        // Any other result is function body lines.
        op.kind = Kind::Lines;
    }
    op.Own(std::move(result));
}

// ---------------------------------------------------------------- user function definitions

void Evaluator::DefineFunction(const std::string& name, const Reference& ref, const Definition& d) {
    // A list field cannot be defined as a function.
    if (ref.list) {
        Fail(kMsgIncorrectAllocation);
        return;
    }
    FunctionTable& table = *ctx_.functions;
    if (table.IsInternal(name)) {
        Fail(kMsgRedefineInternal);
        return;
    }
    // An existing user function is replaced. The new entry has no handler, so Invoke sends its
    // calls to CallUser.
    if (table.Lookup(name)) table.Unregister(name);
    table.Register(name, Kind::Nothing, Handler(), ctx_.messages.info[17], false);
    for (const std::string& p : d.params) table.AddParam(name, p, kUserParamMask, false, 0, "", false);
    bodyText_ = d.bodyText;
    bodyDescription_.clear();
    descriptionSet_ = false;
    bodyLexError_ = false;
    definingName_ = name;
    // openBraces counts the braces still open at the end of the line; 0 means the whole body was
    // on this line. Otherwise the error code signals continuation, and RunStatements and CallUser
    // take it as no error.
    braceDepth_ = d.openBraces;
    if (braceDepth_ == 0)
        CompleteDefinition();
    else
        Fail(kMsgExpectedCloseBrace);
}

// A line that continues a definition: its text goes to the body. A first line
// holding only a comment describes the function.
void Evaluator::ContinueDefinition() {
    // The raw line text is lexed again, not the parsed statements.
    lexer_.SetLine(lineText_);
    Next();
    // Each continuation line starts with "\r\n", the break that SplitLines later splits at.
    bodyText_ += "\r\n";
    // Only the first continuation line can set the description, and only when it holds nothing but
    // a comment; the text after its first character is taken.
    if (!descriptionSet_ && token_ == Token::End && lexer_.tokenText.find('#') != std::string::npos) {
        descriptionSet_ = true;
        bodyDescription_ = lexer_.tokenText.substr(1);
        ctx_.functions->SetDescription(definingName_, bodyDescription_);
    }
    output_.clear();
    CollectBody();
    lineDone_ = true;
}

// Appends the source text of the line's tokens to the body until the closing
// brace or the end of the line. Comments and the closing brace are left out.
void Evaluator::CollectBody() {
    for (;; Next()) {
        // A lexing error anywhere in the body stops CompleteDefinition from storing it.
        if (lexer_.error) bodyLexError_ = true;
        if (token_ == Token::End) return;
        if (token_ == Token::OpenBrace) {
            // Inner braces are counted, so only the brace matching the opening one ends the body.
            ++braceDepth_;
        } else if (token_ == Token::CloseBrace && --braceDepth_ == 0) {
            CompleteDefinition();
            // Anything after the closing brace on the same line is not run.
            Next();
            return;
        }
        bodyText_ += lexer_.tokenText;
    }
}

void Evaluator::CompleteDefinition() {
    braceDepth_ = 0;
    // The body lines become the statement's output, so the console prints them, and they are
    // stored under the function's name in this interpreter's table.
    if (!bodyLexError_) {
        std::vector<std::string> lines = SplitLines(bodyText_);
        // The body is parsed once, here; each call runs its trees.
        if (FunctionEntry* entry = ctx_.functions->Lookup(definingName_))
            entry->parsedBody = Parser::ParseBody(lines);
        output_ = lines;
        vars_->Store(definingName_, std::make_unique<TextLines>(std::move(lines)));
    }
    definingName_.clear();
}

// ---------------------------------------------------------------- user function calls

// Runs a user function body in a nested interpreter whose parameters are
// private copies of the arguments.
int Evaluator::CallUser(CallFrame& frame, std::unique_ptr<Value>& result, Kind& kind) {
    // Bodies live in the global scope: a function body cannot call a user function.
    const TextLines* text = nested_ ? nullptr : AsLines(ctx_.globals->Find(frame.name));
    // A nested interpreter finds no body, so any user function call inside a body reports not
    // implemented.
    if (!text || text->lines.empty()) return kMsgNotImplemented;
    // The trees made at the definition, unless the body text has changed since
    // (a workspace loaded over it); held here, whatever the body removes.
    std::shared_ptr<const ParsedBody> body = frame.entry->parsedBody;
    // Parsed again when the stored lines differ from the text of the saved trees; the new trees
    // are kept on the entry for later calls.
    if (!body || !body->SameText(text->lines)) {
        body = Parser::ParseBody(text->lines);
        frame.entry->parsedBody = body;
    }

    Evaluator inner(ctx_, true);
    const auto& params = frame.entry->params;
    // Arguments are matched to parameters by order. A logical value becomes a 1 x 1 text of its
    // text, and owned values are moved rather than copied.
    for (size_t i = 0; i < params.size() && i < frame.args.size(); ++i) {
        Operand& slot = frame.args[i];
        std::unique_ptr<Value> value =
            slot.kind == Kind::Boolean ? std::unique_ptr<Value>(TextMatrix(slot.text)) : TakeValue(slot);
        // An argument that yields no value leaves its parameter unset.
        if (value) inner.variables().Store(params[i].name, std::move(value));
    }

    // Statements inside the body overwrite assignmentTarget; it is restored only when the call
    // succeeds.
    const std::string target = ctx_.assignmentTarget;
    std::unique_ptr<Value> last;
    for (const ParsedLine& line : body->lines) {
        inner.SetLine(line);
        int e = 0;
        while (!inner.ExecuteNext(e)) {
            // A definition in the body goes on in the body's next lines; like
            // any definition statement it yields no value.
            if (e == kMsgExpectedCloseBrace && inner.InDefinition()) {
                last.reset();
                continue;
            }
            if (e != 0) return e;
            // The value of the last statement that ran. An assignment leaves no result, so a body
            // ending "y = x*2" returns nothing, while one ending with "y" returns y.
            if (inner.statementRan()) last = inner.TakeResult();
        }
    }
    // A definition the body leaves open is abandoned and reported as a missing "}".
    if (inner.InDefinition()) {
        inner.AbandonDefinition();
        return kMsgExpectedCloseBrace;
    }
    ctx_.assignmentTarget = target;
    result = std::move(last);
    // The kind follows the object: a matrix, a text matrix, or otherwise a list.
    kind = !result                  ? Kind::Nothing
           : IsMatrix(result.get()) ? Kind::Matrix
           : IsMatrixString(result.get()) ? Kind::MatrixString
                                          : Kind::List;
    return 0;
}

}  // namespace zarn
