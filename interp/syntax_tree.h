// syntax_tree.h: the syntax tree of one statement, as the parser builds it and
// the evaluator walks it. Plain data: a test can build a tree and print it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interp/lexer.h"

namespace zarn {

enum class NodeKind : uint8_t {
    Number,      // number, isInteger
    Text,        // a string literal: text
    Logical,     // TRUE or FALSE: text
    Name,        // a variable or a plain name: text, then field and index if written
    DottedName,  // a function's dotted name standing alone as an argument: text
    Call,        // text(arguments)
    HelpCall,    // text(?)
    Group,       // ( comparison ): children[0]
    Negation,    // a leading minus: 0, then operators[i] children[i] for each i
    Sum,         // children[0], then operators[i - 1] children[i]: "+" and "-"
    Product,     // the same with "*" and "/"
    Power,       // children[0] ^ children[1]
    Comparison,  // children[0], then the compared operands (evaluated, their values unused)
};

struct Node;

// One position of an index: neither bound written (the whole extent), or a
// first bound and, after ":", a last one.
struct IndexBound {
    std::unique_ptr<Node> from, to;
};

// An argument of a call. A named one ("name = value") also keeps the
// expression written before "=", which is evaluated first as it always was.
struct Argument {
    std::unique_ptr<Node> first;
    std::unique_ptr<Node> value;  // set only when named
    std::string name;             // the identifier the argument started with
    bool named() const { return value != nullptr; }
};

struct Node {
    NodeKind kind = NodeKind::Number;
    double number = 0;
    bool isInteger = false;
    std::string text;
    // Name: "$ field", and "[ ... ]" with its positions (0 to 2).
    bool hasField = false;
    std::string field;
    int positions = 0;
    IndexBound bounds[2];
    std::vector<Argument> arguments;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<Token> operators;
};

// The header and the first line's part of a function definition.
struct Definition {
    std::vector<std::string> params;
    std::string bodyText;  // source text after "{" on the defining line
    int openBraces = 0;    // braces still open at the end of the line; 0: the body is complete
};

// A parse failure: the message number and how its parameter is worded.
struct SyntaxError {
    enum class Wording : uint8_t {
        None,         // no parameter
        Plain,        // param as it is (a lexical error: the offending text)
        FunctionName, // param names a function: an unknown one is message 20 instead (a
                      // dotted name neither called nor an argument, a help call without ")");
                      // only the function table can tell, when the error is reported
        UnclosedCall, // a call's arguments end without ")": as FunctionName, and arguments
                      // that leave the function's parameters unfilled are message 21 first
        LongLiteral,  // a string literal longer than Parser::kMaxLiteral
    };
    int code = 0;
    Wording wording = Wording::None;
    std::string param;
    std::vector<std::string> argumentNames;  // UnclosedCall: each argument's name, "" when positional
    explicit operator bool() const { return code != 0; }
};

struct Statement {
    enum class Form : uint8_t { Empty, Expression, Assignment, Definition };
    Form form = Form::Empty;
    std::unique_ptr<Node> target;      // Assignment, Definition: the name assigned to
    std::unique_ptr<Node> expression;  // Expression: the whole expression; Assignment: the value
    Definition definition;
};

// The statements of one line, in order, up to the first that does not parse.
struct ParsedLine {
    std::string text;
    std::vector<Statement> statements;
    SyntaxError error;  // the statement after the last one fails to parse with this
};

// A user function's body: its lines, each parsed when the function was defined.
struct ParsedBody {
    std::vector<ParsedLine> lines;
    bool SameText(const std::vector<std::string>& text) const;
};

// One line per row, children indented by two blanks: "Sum + -", "Name x$a[1:2,]".
std::string PrintTree(const Node& node);
std::string PrintStatement(const Statement& statement);

}  // namespace zarn
