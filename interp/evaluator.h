// evaluator.h: Evaluator executes a line's statements one by one: each is
// parsed whole (interp/parser.h) and then its syntax tree is evaluated.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "interp/function_table.h"
#include "interp/lexer.h"
#include "interp/operand.h"
#include "interp/parser.h"
#include "interp/syntax_tree.h"

namespace zarn {

struct Context;
class VariableTable;

class Evaluator {
public:
    // The console's interpreter (nested false) works on the context's global
    // table; a nested one, running a user function body, on a local table of its own.
    Evaluator(Context& ctx, bool nested);
    ~Evaluator();

    void SetLine(const std::string& line);
    // A line parsed beforehand; it must outlive the run of its statements.
    void SetLine(const ParsedLine& line);
    // Executes the next statement. Returns the lineDone value it had on entry:
    // the caller loops until it returns true, inspecting errorNumber and the
    // output after each call that returned false.
    bool ExecuteNext(int& errorNumber);
    bool InDefinition() const { return braceDepth_ > 0; }
    // A statement is running (a second request would be refused with message 22).
    bool busy() const { return busy_; }
    void AbandonDefinition();

    const std::vector<std::string>& output() const { return output_; }
    // Name of the variable the last printed value came from, if it was one.
    const std::string& resultName() const { return resultName_; }
    VariableTable& variables() { return *vars_; }

    // Nested use: whether the last ExecuteNext ran a statement, and the value of
    // that statement if it was an expression (handed over to the caller).
    bool statementRan() const { return statementRan_; }
    std::unique_ptr<Value> TakeResult() { return std::move(result_); }

    // Deeper nesting than this ends the statement with message 8.
    static constexpr int kMaxNesting = Parser::kMaxNesting;

private:
    // What a name referred to, for assignments to it.
    struct Reference {
        bool isName = false;    // a variable or a plain name: a valid target
        bool indexed = false;   // an index or a $ selection was written
        List* list = nullptr; // the list whose field was named
        int32_t field = 0;      // that field's position
        bool newField = false;  // the named field does not exist yet
        std::string fieldName;
    };

    // Statements
    const ParsedLine& CurrentLine();
    void ContinueDefinition();
    void Run(const Statement& s);
    void ReportSyntaxError(const SyntaxError& e);
    bool Target(const Statement& s, Operand& target, Reference& ref);
    void Assignment(const Statement& s);
    void StoreValue(Operand& target, const Reference& ref, Operand& value);
    bool TargetStillHeld(const Node& name, const Operand& target, const Reference& ref);
    void AssignIndexed(Operand& target, Operand& value);
    void DefineFunction(const std::string& name, const Reference& ref, const Definition& d);
    void CollectBody();
    void CompleteDefinition();
    void PrintResult(Operand& op);
    void KeepResult(Operand& op);

    // Expressions
    void Evaluate(const Node& n, Operand& op, Reference* ref = nullptr);
    void Fold(const Node& n, size_t firstRight, Operand& op);
    void Comparison(const Node& n, Operand& op);
    void Arithmetic(Operand& left, Operand& right, Token opToken);

    // Names, calls, indexes
    void NameValue(const Node& n, Operand& op, Reference& ref);
    void Call(const Node& n, Operand& op);
    void HelpCall(const Node& n, Operand& op);
    void Arguments(const Node& n);
    int CallUser(CallFrame& frame, std::unique_ptr<Value>& result, Kind& kind);
    void Invoke(Operand& op, Kind resultKind);
    void BindError(BindResult bound, const std::string& paramName, int position);
    bool IndexBounds(const Node& n, int32_t bounds[2][2]);
    bool Bound(const Node& e, int32_t& value);
    void Resolve(Operand& op, const std::string& name, bool hasField, const std::string& field,
                 int positions, int32_t bounds[2][2], Reference& ref);
    void SelectInMatrix(Operand& op, MatrixBase* m, int positions, int32_t bounds[2][2],
                        bool isField);
    std::unique_ptr<Value> TakeValue(Operand& op);

    void Next();
    bool Fail(int code);
    bool Failed() const { return error_ != 0; }
    void FailNamed(int code, const std::string& name);  // message parameter "[name]"

    Context& ctx_;
    bool nested_;
    std::unique_ptr<VariableTable> localVars_;
    VariableTable* vars_;
    CallStack calls_;
    int error_ = 0;
    bool busy_ = false;
    bool lineDone_ = true;

    // The line being run: its text, and its statements once parsed.
    std::string lineText_;
    const ParsedLine* line_ = nullptr;
    size_t nextStatement_ = 0;
    // Lines parsed by this interpreter, by text (a loop runs the same lines again).
    std::unordered_map<std::string, std::shared_ptr<const ParsedLine>> parsedLines_;
    std::shared_ptr<const ParsedLine> heldLine_;

    // User function definition state; the lexer reads the lines that continue one.
    Lexer lexer_;
    Token token_ = Token::Unknown;
    std::string bodyText_;
    std::string bodyDescription_;
    bool descriptionSet_ = false;
    bool bodyLexError_ = false;
    int braceDepth_ = 0;
    std::string definingName_;

    std::vector<std::string> output_;
    std::string resultName_;
    bool statementRan_ = false;
    std::unique_ptr<Value> result_;
};

}  // namespace zarn
