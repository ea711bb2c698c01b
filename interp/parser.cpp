// parser.cpp: Parser, recursive descent over one line's tokens into syntax trees.
#include "interp/parser.h"

#include <utility>

#include "interp/messages.h"

namespace zarn {

namespace {

// The tokens that can open a call argument; Arguments stops at any other.
bool StartsExpression(Token t) {
    return t == Token::OpenParen || t == Token::Number || t == Token::Identifier || t == Token::String ||
           t == Token::Minus || t == Token::Not || t == Token::True || t == Token::False;
}

bool IsComparison(Token t) {
    return t == Token::Greater || t == Token::Less || t == Token::GreaterEqual || t == Token::LessEqual ||
           t == Token::Equal || t == Token::NotEqual;
}

// Keeps the nesting depth of the descent.
struct DepthGuard {
    int& depth;
    // Counts up when built and down when destroyed, so every return path, early Fail returns
    // included, restores depth_.
    explicit DepthGuard(int& d) : depth(++d) {}
    ~DepthGuard() { --depth; }
};

std::unique_ptr<Node> MakeNode(NodeKind kind) {
    auto n = std::make_unique<Node>();
    n->kind = kind;
    return n;
}

// The value a parenthesis or a comparison stands for is its first operand's.
const Node& ValueNode(const Node& n) {
    // Follows first children through groups and comparisons: for ((TRUE) < x) it reaches the
    // Logical node TRUE.
    const Node* v = &n;
    while (v->kind == NodeKind::Group || v->kind == NodeKind::Comparison) v = v->children[0].get();
    return *v;
}

// A string literal or a logical constant stands alone: no operator follows it.
bool StandsAlone(const Node& n) {
    const NodeKind k = ValueNode(n).kind;
    return k == NodeKind::Text || k == NodeKind::Logical;
}

}  // namespace

// Only hands the line to the lexer; no token is read yet, so each statement starts with a call to
// Next.
Parser::Parser(const std::string& line) { lexer_.SetLine(line); }

ParsedLine Parser::ParseLine(const std::string& line) {
    ParsedLine out;
    out.text = line;
    Parser p(line);
    // One Parser runs through the whole line, so the lexer carries on after each semicolon. A
    // trailing semicolon yields one more, empty statement, because ParseStatement accepts End.
    for (;;) {
        Statement s;
        p.Next();
        // The failing statement is dropped, but the statements before it stay in out.statements
        // beside the error.
        if (!p.ParseStatement(s)) {
            out.error = std::move(p.error_);
            break;
        }
        out.statements.push_back(std::move(s));
        if (p.token_ != Token::Semicolon) break;
    }
    return out;
}

// Each line is parsed alone, so an error in one line does not stop the later lines.
std::shared_ptr<const ParsedBody> Parser::ParseBody(const std::vector<std::string>& lines) {
    auto body = std::make_shared<ParsedBody>();
    body->lines.reserve(lines.size());
    for (const std::string& line : lines) body->lines.push_back(ParseLine(line));
    return body;
}

std::unique_ptr<Node> Parser::Fail(int code, SyntaxError::Wording wording, const std::string& param) {
    // Only the first error is kept; later calls change nothing and still return null, so callers
    // can write return Fail(...).
    if (Failed()) return nullptr;
    // A lexical error met on the way is the statement's error.
    if (lexer_.error) {
        // The lexer's code wins over the parser's, worded plainly with the lexer's last identifier
        // as its parameter.
        error_.code = lexer_.error;
        error_.wording = SyntaxError::Wording::Plain;
        error_.param = lexer_.ident;
        return nullptr;
    }
    error_.code = code;
    error_.wording = wording;
    error_.param = param;
    return nullptr;
}

bool Parser::Expect(Token token, int code) {
    if (Failed()) return false;
    if (token_ != token) {
        Fail(code);
        return false;
    }
    Next();
    return true;
}

// ---------------------------------------------------------------- statements

bool Parser::ParseStatement(Statement& s) {
    // An empty statement parses to nothing; with a pending lexical error it falls through, and
    // Primary's Fail reports that error.
    if (token_ == Token::End && !lexer_.error) return true;
    std::unique_ptr<Node> primary = Primary();
    if (Failed()) return false;
    if (token_ == Token::Assign) {
        // Only a name, with a field or an index, can be assigned to.
        if (ValueNode(*primary).kind == NodeKind::Logical) {
            // Checked before the Name test, so TRUE = 1 and (TRUE) = 1 report message 30 rather
            // than 16.
            Fail(kMsgIncorrectAllocation);
            return false;
        }
        if (primary->kind != NodeKind::Name) {
            Fail(kMsgIncorrectVarName);
            return false;
        }
        s.target = std::move(primary);
        Next();
        // Otherwise the value must begin with one of the five tokens tested next, so x = TRUE
        // reports message 7.
        if (token_ == Token::FunctionKeyword) {
            s.form = Statement::Form::Definition;
            ParseDefinition(s.definition);
        } else if (token_ != Token::OpenParen && token_ != Token::Number && token_ != Token::Identifier &&
                   token_ != Token::String && token_ != Token::Minus) {
            Fail(kMsgIncompleteAllocation);
        } else {
            s.form = Statement::Form::Assignment;
            // Expression, not Comparison: in x = a > b the parse stops at '>' and the end test
            // below reports message 15.
            s.expression = Expression();
        }
    } else if (StandsAlone(*primary)) {
        // Alone it is reported as a missing variable when run; with more after
        // it, the same message, and nothing runs.
        if (token_ != Token::Semicolon && token_ != Token::End) {
            // For TRUE + 1 the parameter is [TRUE].
            Fail(kMsgUnknownVariable, SyntaxError::Wording::Plain, "[" + ValueNode(*primary).text + "]");
            return false;
        }
        s.form = Statement::Form::Expression;
        s.expression = std::move(primary);
    } else {
        s.form = Statement::Form::Expression;
        s.expression = StatementTails(std::move(primary));
    }
    // Anything left over, such as a second operand with no operator, reports message 15.
    if (!Failed() && token_ != Token::Semicolon && token_ != Token::End) Fail(kMsgEndExpected);
    if (!Failed() && lexer_.error) Fail(lexer_.error);
    return !Failed();
}

// The operators that may follow a statement's first primary, by precedence.
std::unique_ptr<Node> Parser::StatementTails(std::unique_ptr<Node> primary) {
    // Rebuilds the Term and Expression layers around the primary already read: a*b+c gives
    // Sum(Product(a, b), c).
    std::unique_ptr<Node> term = Chain(PowerTail(std::move(primary)), NodeKind::Product, &Parser::Factor);
    return Chain(std::move(term), NodeKind::Sum, &Parser::Term);
}

void Parser::ParseDefinition(Definition& d) {
    // Skips the function keyword. The parameter list is either empty or identifiers separated by
    // commas, and anything else reports message 12.
    Next();
    if (!Expect(Token::OpenParen, kMsgExpectedOpenParen)) return;
    if (token_ == Token::Identifier) {
        for (;;) {
            d.params.push_back(lexer_.ident);
            Next();
            if (token_ != Token::Comma) break;
            Next();
            if (token_ != Token::Identifier) {
                Fail(kMsgExpectedString);
                return;
            }
        }
    } else if (token_ != Token::CloseParen) {
        Fail(kMsgExpectedString);
        return;
    }
    if (!Expect(Token::CloseParen, kMsgExpectedParen)) return;
    if (token_ != Token::OpenBrace) {
        Fail(kMsgExpectedBrace);
        return;
    }
    d.openBraces = 1;
    Next();
    CollectBody(d);
}

// The source text of the tokens up to the closing brace or the end of the
// line; comments and the closing brace are left out.
void Parser::CollectBody(Definition& d) {
    // Braces are counted so that nested blocks stay in the body. If the line ends first, the loop
    // stops with openBraces still above 0.
    for (; token_ != Token::End; Next()) {
        if (token_ == Token::OpenBrace) {
            ++d.openBraces;
        } else if (token_ == Token::CloseBrace && --d.openBraces == 0) {
            Next();
            return;
        }
        d.bodyText += lexer_.tokenText;
    }
}

// ---------------------------------------------------------------- expressions

std::unique_ptr<Node> Parser::Comparison() {
    // All operands share one node: a < b <= c gives a Comparison with three children, not nested
    // pairs.
    std::unique_ptr<Node> left = Expression();
    if (Failed() || !IsComparison(token_)) return left;
    auto n = MakeNode(NodeKind::Comparison);
    n->children.push_back(std::move(left));
    while (!Failed() && IsComparison(token_)) {
        Next();
        n->children.push_back(Expression());
    }
    return n;
}

std::unique_ptr<Node> Parser::Expression() {
    // String and logical literals are taken alone; whatever follows them is left to the caller.
    if (token_ == Token::String || token_ == Token::True || token_ == Token::False) return Primary();
    return Chain(Term(), NodeKind::Sum, &Parser::Term);
}

std::unique_ptr<Node> Parser::Term() { return Chain(Factor(), NodeKind::Product, &Parser::Factor); }

bool Parser::AtOperatorOf(NodeKind kind) const {
    // False once an error is held, which ends every operator loop; any kind but Product tests for
    // + and -.
    if (Failed()) return false;
    if (kind == NodeKind::Product) return token_ == Token::Times || token_ == Token::Divide;
    return token_ == Token::Plus || token_ == Token::Minus;
}

// first, then the operators of a sum (or a product) and their operands, left
// to right; first alone when no operator follows.
std::unique_ptr<Node> Parser::Chain(std::unique_ptr<Node> first, NodeKind kind,
                                    std::unique_ptr<Node> (Parser::*operand)()) {
    // A lone operand is returned as it is, not wrapped in a one-child node.
    if (!AtOperatorOf(kind)) return first;
    auto n = MakeNode(kind);
    n->children.push_back(std::move(first));
    OperatorTail(*n, operand);
    return n;
}

void Parser::OperatorTail(Node& n, std::unique_ptr<Node> (Parser::*operand)()) {
    // A Negation is read like a Sum with no first operand: -a+b gives operators [-, +] and
    // children [a, b].
    const NodeKind kind = n.kind == NodeKind::Negation ? NodeKind::Sum : n.kind;
    while (AtOperatorOf(kind)) {
        n.operators.push_back(token_);
        Next();
        n.children.push_back((this->*operand)());
    }
}

std::unique_ptr<Node> Parser::Factor() { return PowerTail(Primary()); }

// base ^ factor, right-associative: each "^" nests one level deeper.
std::unique_ptr<Node> Parser::PowerTail(std::unique_ptr<Node> base) {
    // The exponent is a Factor, which calls PowerTail again, so a^b^c becomes Power(a, Power(b,
    // c)).
    if (Failed() || token_ != Token::Power) return base;
    DepthGuard guard(depth_);
    if (depth_ > kMaxNesting) return Fail(kMsgExpressionExpected);
    Next();
    auto n = MakeNode(NodeKind::Power);
    n->children.push_back(std::move(base));
    n->children.push_back(Factor());
    return n;
}

std::unique_ptr<Node> Parser::Primary() {
    // The next Primary clears the flag on every path, so it reaches only the first primary of an
    // argument.
    const bool argumentStart = std::exchange(argumentStart_, false);
    if (Failed()) return nullptr;
    DepthGuard guard(depth_);
    if (depth_ > kMaxNesting) return Fail(kMsgExpressionExpected);
    std::unique_ptr<Node> n;
    switch (token_) {
    case Token::OpenParen:
        Next();
        n = MakeNode(NodeKind::Group);
        // A group holds a whole comparison; a missing ')' is recorded, but the node is still
        // returned.
        n->children.push_back(Comparison());
        Expect(Token::CloseParen, kMsgExpectedParen);
        return n;
    case Token::Number:
        n = MakeNode(NodeKind::Number);
        n->number = lexer_.realValue;
        n->isInteger = lexer_.numberKind == Token::Integer;
        Next();
        return n;
    case Token::String:
        // Refused with message 109, worded as LongLiteral.
        if (lexer_.literal.size() > kMaxLiteral) return Fail(kMsgFreeText, SyntaxError::Wording::LongLiteral);
        n = MakeNode(NodeKind::Text);
        n->text = lexer_.literal;
        Next();
        return n;
    case Token::True:
    case Token::False:
        n = MakeNode(NodeKind::Logical);
        n->text = token_ == Token::True ? "TRUE" : "FALSE";
        n->number = token_ == Token::True ? 1 : 0;
        Next();
        return n;
    case Token::Minus:
        // A leading minus: 0 minus the rest of the additive expression.
        n = MakeNode(NodeKind::Negation);
        // The minus is not skipped here: OperatorTail reads it as the first operator, so -a*b
        // gives a Negation over Product(a, b).
        OperatorTail(*n, &Parser::Term);
        return n;
    case Token::Identifier: {
        std::string name = lexer_.ident;
        Next();
        return NamePrimary(std::move(name), argumentStart);
    }
    default:
        return Fail(kMsgExpressionExpected);
    }
}

// ---------------------------------------------------------------- names, indexes and calls

std::unique_ptr<Node> Parser::NamePrimary(std::string name, bool argumentStart) {
    if (token_ == Token::OpenParen) return Call(std::move(name));
    if (token_ == Token::Dot) {
        Next();
        if (token_ != Token::Identifier) return Fail(kMsgFunctionNameExpected);
        std::string full = (name + "." + lexer_.ident).substr(0, 31);
        Next();
        if (token_ == Token::OpenParen) return Call(std::move(full));
        // Standing alone as an argument it is a name, as a plain function name is.
        if (argumentStart && (token_ == Token::Comma || token_ == Token::CloseParen)) {
            // Reached only as a whole argument, as in f(a.b); a.b + 1, or a.b in a statement,
            // reports message 14 naming it.
            auto n = MakeNode(NodeKind::DottedName);
            n->text = std::move(full);
            return n;
        }
        return Fail(kMsgExpectedOpenParen, SyntaxError::Wording::FunctionName, full);
    }
    auto n = MakeNode(NodeKind::Name);
    n->text = std::move(name);
    // A name may take an index, or a $field that may itself take one, as in x$f[1, 2].
    if (token_ == Token::OpenBracket) {
        Index(*n);
    } else if (token_ == Token::Dollar) {
        Next();
        if (token_ != Token::Identifier) return Fail(kMsgExpectedString);
        n->hasField = true;
        n->field = lexer_.ident;
        Next();
        if (token_ == Token::OpenBracket) Index(*n);
    }
    return n;
}

void Parser::Index(Node& name) {
    // Each pass fills bounds[positions], with an optional :to, and then counts it. An empty
    // position, as in x[, 2], sets neither bound. A third comma is not consumed, so Expect reports
    // message 10.
    Next();
    for (;;) {
        IndexBound& b = name.bounds[name.positions];
        if (token_ != Token::CloseBracket && token_ != Token::Comma) {
            b.from = Expression();
            if (Failed()) return;
            if (token_ == Token::Colon) {
                Next();
                b.to = Expression();
                if (Failed()) return;
            }
        }
        ++name.positions;
        if (token_ != Token::Comma || name.positions == 2) break;
        Next();
    }
    Expect(Token::CloseBracket, kMsgExpectedBracket);
}

std::unique_ptr<Node> Parser::Call(std::string name) {
    Next();
    std::unique_ptr<Node> n;
    if (token_ == Token::Question) {
        // f(?) is help(f).
        n = MakeNode(NodeKind::HelpCall);
        Next();
    } else {
        n = MakeNode(NodeKind::Call);
        Arguments(*n);
    }
    n->text = std::move(name);
    if (Failed()) return nullptr;
    if (token_ != Token::CloseParen) {
        // An unclosed ordinary call also lists each parsed argument's name when named() holds, and
        // an empty string otherwise.
        if (n->kind == NodeKind::HelpCall) return Fail(kMsgExpectedParen, SyntaxError::Wording::FunctionName, n->text);
        Fail(kMsgExpectedParen, SyntaxError::Wording::UnclosedCall, n->text);
        for (const Argument& a : n->arguments) error_.argumentNames.push_back(a.named() ? a.name : "");
        return nullptr;
    }
    Next();
    return n;
}

void Parser::Arguments(Node& call) {
    // argumentStart_ lets a dotted name stand alone as the argument; a.name is taken whenever the
    // argument begins with an identifier.
    while (!Failed() && StartsExpression(token_)) {
        Argument a;
        if (token_ == Token::Identifier) a.name = lexer_.ident;
        argumentStart_ = true;
        a.first = Comparison();
        if (Failed()) return;
        if (token_ == Token::NamedEqual) {
            // For f(2 = 3) there is no name before the NamedEqual, so message 42 is reported.
            if (a.name.empty()) {
                Fail(kMsgInvalidParamName);
                return;
            }
            Next();
            argumentStart_ = true;
            a.value = Comparison();
            if (Failed()) return;
        }
        call.arguments.push_back(std::move(a));
        if (token_ != Token::Comma) break;
        Next();
        // A comma just before the closing parenthesis is accepted: f(1,) has one argument.
        if (token_ == Token::CloseParen) break;
    }
}

}  // namespace zarn
