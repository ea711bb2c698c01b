// lexer.h: Lexer cuts one line of the command language into tokens.
#pragma once

#include <cstdint>
#include <string>

#include "values/short_name.h"

namespace zarn {

// Token kinds; the numbers are part of the behaviour (syntax hints and help use them).
enum class Token : uint8_t {
    Variable = 0, Property, Function, Assign, OpenParen, CloseParen, OpenBracket, CloseBracket,
    Comma, Dot, Colon, Dollar, Number, Identifier, String, Plus, Minus, Times,
    Divide, Power, And, Or, Not, Greater, Less, GreaterEqual, LessEqual,
    Equal, NotEqual, Letter, End, Unknown, Quote, Integer, Real, Error,
    Question, NamedEqual, True, False,
    FunctionKeyword = 40, OpenBrace = 41, CloseBrace = 42, Semicolon = 43,
};

class Lexer {
public:
    Lexer() = default;

    // Starts a new line: position 1, kind Token::Unknown, no error.
    void SetLine(const std::string& line);
    // Scans the next token, fills the fields below and returns its kind.
    // After Token::End it keeps returning Token::End.
    Token NextToken();

    Token kind = Token::Unknown;
    // Source text of the last token, blanks in front of it included.
    std::string tokenText;
    // 0, or the lexical error met: 1 identifier too long, 2 number too large,
    // 3 unclosed string literal, 4 illegal character.
    int32_t error = 0;
    // The number rounded half to even; 0 when it does not fit 32 bits.
    int32_t intValue = 0;
    double realValue = 0;
    Token numberKind = Token::Integer;  // Token::Integer or Token::Real
    // Identifier text, "TRUE"/"FALSE" for logical constants, or the illegal character.
    std::string ident;
    // Contents of a string literal, quotes excluded.
    std::string literal;
    // 1-based index of the next character to examine (0 before the first line).
    int32_t position = 0;
    const std::string& text() const { return text_; }

private:
    std::string text_;  // the line plus a NUL end mark
};

}  // namespace zarn
