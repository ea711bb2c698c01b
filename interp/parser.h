// parser.h: Parser turns a line of the command language into syntax trees,
// one statement after another, without running anything.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "interp/lexer.h"
#include "interp/syntax_tree.h"

namespace zarn {

class Parser {
public:
    // Deeper nesting than this is refused with message 8 before the stack runs out.
    static constexpr int kMaxNesting = 200;
    // The longest string literal; a longer one is refused, never cut.
    static constexpr size_t kMaxLiteral = 128;

    // The line's statements up to the first that does not parse. The result
    // depends on the text alone.
    static ParsedLine ParseLine(const std::string& line);
    static std::shared_ptr<const ParsedBody> ParseBody(const std::vector<std::string>& lines);

private:
    explicit Parser(const std::string& line);

    bool ParseStatement(Statement& s);
    void ParseDefinition(Definition& d);
    void CollectBody(Definition& d);
    std::unique_ptr<Node> StatementTails(std::unique_ptr<Node> primary);

    std::unique_ptr<Node> Comparison();
    std::unique_ptr<Node> Expression();
    std::unique_ptr<Node> Term();
    std::unique_ptr<Node> Factor();
    std::unique_ptr<Node> PowerTail(std::unique_ptr<Node> base);
    std::unique_ptr<Node> Chain(std::unique_ptr<Node> first, NodeKind kind,
                                std::unique_ptr<Node> (Parser::*operand)());
    void OperatorTail(Node& n, std::unique_ptr<Node> (Parser::*operand)());
    bool AtOperatorOf(NodeKind kind) const;
    std::unique_ptr<Node> Primary();
    std::unique_ptr<Node> NamePrimary(std::string name, bool argumentStart);
    std::unique_ptr<Node> Call(std::string name);
    void Arguments(Node& call);
    void Index(Node& name);

    void Next() { token_ = lexer_.NextToken(); }
    bool Failed() const { return bool(error_); }
    std::unique_ptr<Node> Fail(int code, SyntaxError::Wording wording = SyntaxError::Wording::None,
                               const std::string& param = {});
    bool Expect(Token token, int code);

    Lexer lexer_;
    Token token_ = Token::Unknown;
    SyntaxError error_;
    int depth_ = 0;
    // The next primary begins a call argument (where a dotted name may stand alone).
    bool argumentStart_ = false;
};

}  // namespace zarn
