// lexer_test.cpp: tokens, values and source texts produced by Lexer.
#include "interp/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn {
namespace {

// Kinds up to and including the first End (or a bounded number of tokens).
std::vector<Token> Kinds(const std::string& line) {
    // Stops after the first End, or after 64 tokens, so a lexer that never reached End could not
    // loop forever.
    Lexer lx;
    lx.SetLine(line);
    std::vector<Token> out;
    for (int i = 0; i < 64; ++i) {
        out.push_back(lx.NextToken());
        if (out.back() == Token::End) break;
    }
    return out;
}

struct SequenceCase {
    std::string line;
    std::vector<Token> kinds;
};

// The longest operator wins: "<-" is Assign only without a blank, so "x < -5" gives Less then
// Minus, and a lone "=" is NamedEqual while "==" is Equal. A number may run straight into a name
// ("2x"), and "#" starts a comment only outside a string.
TEST(LexerTokens, Sequences) {
    const std::vector<SequenceCase> cases = {
        {"x<-5", {Token::Identifier, Token::Assign, Token::Number, Token::End}},
        {"x < -5", {Token::Identifier, Token::Less, Token::Minus, Token::Number, Token::End}},
        {"a.b(1)", {Token::Identifier, Token::Dot, Token::Identifier, Token::OpenParen, Token::Number, Token::CloseParen, Token::End}},
        {"set.seed(1)", {Token::Identifier, Token::Dot, Token::Identifier, Token::OpenParen, Token::Number, Token::CloseParen, Token::End}},
        {"a<=b>=c==d!=e", {Token::Identifier, Token::LessEqual, Token::Identifier, Token::GreaterEqual, Token::Identifier, Token::Equal, Token::Identifier, Token::NotEqual, Token::Identifier, Token::End}},
        {"!a=b>c<d", {Token::Not, Token::Identifier, Token::NamedEqual, Token::Identifier, Token::Greater, Token::Identifier, Token::Less, Token::Identifier, Token::End}},
        {"<", {Token::Less, Token::End}},
        {"$&()*+,-/:;?[]^{|}",
         {Token::Dollar, Token::And, Token::OpenParen, Token::CloseParen, Token::Times, Token::Plus, Token::Comma, Token::Minus, Token::Divide, Token::Colon,
          Token::Semicolon, Token::Question, Token::OpenBracket, Token::CloseBracket, Token::Power, Token::OpenBrace, Token::Or, Token::CloseBrace, Token::End}},
        {"\tx\t+ \t1", {Token::Identifier, Token::Plus, Token::Number, Token::End}},
        {"x[1:3, ]", {Token::Identifier, Token::OpenBracket, Token::Number, Token::Colon, Token::Number, Token::Comma, Token::CloseBracket, Token::End}},
        {"f <- function(a) { a }",
         {Token::Identifier, Token::Assign, Token::FunctionKeyword, Token::OpenParen, Token::Identifier, Token::CloseParen, Token::OpenBrace, Token::Identifier, Token::CloseBrace, Token::End}},
        {"T & FALSE | TRUE", {Token::True, Token::And, Token::False, Token::Or, Token::True, Token::End}},
        {"1.5.2", {Token::Number, Token::Number, Token::End}},      // 1.5 then .2
        {"x.", {Token::Identifier, Token::Dot, Token::End}},
        {"a2b_3", {Token::Identifier, Token::End}},
        {"2x", {Token::Number, Token::Identifier, Token::End}},
        {"\"a#b\" # c", {Token::String, Token::End}},
        {"", {Token::End}},
        {"   ", {Token::End}},
    };
    for (const auto& c : cases) EXPECT_EQ(Kinds(c.line), c.kinds) << c.line;
}

// A lexer with no line reports End at once; after SetLine, kind stays Unknown until the first
// NextToken, and past the end End repeats with empty tokenText.
TEST(LexerTokens, FinRepeatsAndFreshLexerIsAtEnd) {
    Lexer fresh;
    EXPECT_EQ(fresh.NextToken(), Token::End);

    Lexer lx;
    lx.SetLine("x");
    EXPECT_EQ(lx.kind, Token::Unknown);
    EXPECT_EQ(lx.NextToken(), Token::Identifier);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lx.NextToken(), Token::End);
    }
    EXPECT_EQ(lx.tokenText, "");
}

// Each illegal byte, control bytes, NUL and 0x80 and 0xFA included, gives Unknown with error 4;
// ident holds the byte alone and tokenText keeps the blank before it.
TEST(LexerTokens, IllegalCharacters) {
    const std::vector<std::string> bad = {"%", "\r", "\n", "\\", "'", "`", "@", "~", "\x80", "\xfa",
                                          std::string(1, '\0')};
    for (const std::string& ch : bad) {
        Lexer lx;
        lx.SetLine("x " + ch + " y");
        ASSERT_EQ(lx.NextToken(), Token::Identifier);
        EXPECT_EQ(lx.NextToken(), Token::Unknown) << int(static_cast<unsigned char>(ch[0]));
        EXPECT_EQ(lx.error, 4);
        EXPECT_EQ(lx.ident, ch);
        EXPECT_EQ(lx.tokenText, " " + ch);
    }
}

// Scanning goes on after the bad byte, but error keeps 4 through later tokens; only SetLine clears
// it to 0.
TEST(LexerTokens, ErrorStaysUntilNextLine) {
    Lexer lx;
    lx.SetLine("x % y");
    lx.NextToken();
    lx.NextToken();
    EXPECT_EQ(lx.NextToken(), Token::Identifier);
    EXPECT_EQ(lx.error, 4);
    lx.SetLine("y");
    EXPECT_EQ(lx.error, 0);
    EXPECT_EQ(lx.NextToken(), Token::Identifier);
}

struct NumberCase {
    std::string text;
    double real;
    int32_t intValue;
    Token numberKind;
};

// intValue rounds realValue half to even, so 2.5 gives 2 and 3.5 gives 4, and falls to 0 when the
// rounded value leaves the 32-bit range, as 2147483647.5 and 2147483648 do. numberKind is Integer
// for 2.0, 7. and 007 but Real for .0, like every value written with a leading point.
TEST(LexerNumbers, ValuesAndRounding) {
    const std::vector<NumberCase> cases = {
        {"1.5", 1.5, 2, Token::Real},
        {"2.5", 2.5, 2, Token::Real},  // half to even
        {"3.5", 3.5, 4, Token::Real},
        {"0.5", 0.5, 0, Token::Real},
        {"2.0", 2.0, 2, Token::Integer},
        {"7.", 7.0, 7, Token::Integer},
        {"007", 7.0, 7, Token::Integer},
        {"0.49", 0.49, 0, Token::Real},
        {".25", 0.25, 0, Token::Real},
        {".9", 0.9, 0, Token::Real},  // a leading point never rounds
        {".0", 0.0, 0, Token::Real},
        {"2147483647", 2147483647.0, 2147483647, Token::Integer},
        {"2147483648", 2147483648.0, 0, Token::Integer},      // beyond 32 bits: still a number
        {"2147483647.5", 2147483647.5, 0, Token::Real},      // rounds to 2^31
        {"2147483646.5", 2147483646.5, 2147483646, Token::Real},
        {"10000000000", 1e10, 0, Token::Integer},
    };
    for (const auto& c : cases) {
        Lexer lx;
        lx.SetLine(c.text);
        ASSERT_EQ(lx.NextToken(), Token::Number) << c.text;
        EXPECT_EQ(lx.error, 0) << c.text;
        EXPECT_DOUBLE_EQ(lx.realValue, c.real) << c.text;
        EXPECT_EQ(lx.intValue, c.intValue) << c.text;
        EXPECT_EQ(lx.numberKind, c.numberKind) << c.text;
        EXPECT_EQ(lx.tokenText, c.text);
        EXPECT_EQ(lx.NextToken(), Token::End) << c.text;
    }
}

// Four hundred nines overflow a double and give Error with code 2.
TEST(LexerNumbers, TooLargeAndTooSmall) {
    Lexer lx;
    lx.SetLine(std::string(400, '9') + " + 1");
    EXPECT_EQ(lx.NextToken(), Token::Error);
    EXPECT_EQ(lx.error, 2);

    // A fraction below the smallest double is a number, 0.
    lx.SetLine("." + std::string(400, '0') + "1");
    EXPECT_EQ(lx.NextToken(), Token::Number);
    EXPECT_EQ(lx.error, 0);
    EXPECT_EQ(lx.realValue, 0.0);
    // A "0." prefix behaves like a bare leading point.
    lx.SetLine("0." + std::string(400, '0') + "1");
    EXPECT_EQ(lx.NextToken(), Token::Number);
    EXPECT_EQ(lx.error, 0);
}

// T and F count as TRUE and FALSE, with ident spelled out in full; matching is case-sensitive, so
// "true" and "True" stay identifiers, and only the exact word "function" is the keyword.
TEST(LexerWords, IdentifiersAndConstants) {
    struct Case {
        std::string text;
        Token kind;
        std::string ident;
    };
    const std::vector<Case> cases = {
        {"T", Token::True, "TRUE"},       {"TRUE", Token::True, "TRUE"},   {"F", Token::False, "FALSE"},
        {"FALSE", Token::False, "FALSE"},   {"t", Token::Identifier, "t"},         {"true", Token::Identifier, "true"},
        {"True", Token::Identifier, "True"},    {"TRUEx", Token::Identifier, "TRUEx"}, {"function", Token::FunctionKeyword, "function"},
        {"functions", Token::Identifier, "functions"}, {"_x1", Token::Identifier, "_x1"},
        {"\xd1" "and\xf1" "u", Token::Identifier, "\xd1" "and\xf1" "u"},  // Ñ and ñ are letters
    };
    for (const auto& c : cases) {
        Lexer lx;
        lx.SetLine(c.text);
        EXPECT_EQ(lx.NextToken(), c.kind) << c.text;
        EXPECT_EQ(lx.ident, c.ident) << c.text;
        EXPECT_EQ(lx.NextToken(), Token::End) << c.text;
    }
}

// Names of up to 25 characters pass; a 26th gives Error with code 1, yet the whole name is
// consumed, so scanning resumes at "<-".
TEST(LexerWords, IdentifierLength) {
    Lexer lx;
    const std::string n25(25, 'a');
    lx.SetLine(n25 + "<-1");
    EXPECT_EQ(lx.NextToken(), Token::Identifier);
    EXPECT_EQ(lx.ident, n25);
    EXPECT_EQ(lx.error, 0);

    lx.SetLine(std::string(26, 'b') + "<-1");
    EXPECT_EQ(lx.NextToken(), Token::Error);
    EXPECT_EQ(lx.error, 1);
    EXPECT_EQ(lx.NextToken(), Token::Assign);  // the whole identifier was consumed
}

// A doubled quote is no escape: "a b" closes at its second quote and the next two quotes form an
// empty string.
TEST(LexerLiterals, ClosedAndUnclosed) {
    Lexer lx;
    lx.SetLine(" \"a b\"\"\"");
    EXPECT_EQ(lx.NextToken(), Token::String);
    EXPECT_EQ(lx.literal, "a b");
    EXPECT_EQ(lx.tokenText, " \"a b\"");
    EXPECT_EQ(lx.NextToken(), Token::String);
    EXPECT_EQ(lx.literal, "");
    EXPECT_EQ(lx.NextToken(), Token::End);

    // An unclosed string gives Error with code 3 and takes the rest of the line into tokenText,
    // after which End follows.
    lx.SetLine("x <- \"abc");
    lx.NextToken();
    lx.NextToken();
    EXPECT_EQ(lx.NextToken(), Token::Error);
    EXPECT_EQ(lx.error, 3);
    EXPECT_EQ(lx.tokenText, " \"abc");
    EXPECT_EQ(lx.NextToken(), Token::End);
}

// tokenText carries the blanks before each token and End carries any trailing ones, so joining
// them rebuilds the line exactly.
TEST(LexerText, TokenTextsRebuildTheLine) {
    const std::vector<std::string> lines = {
        "x  <-  c( 1, 2.5 ,\t3 )  ",
        "  f <- function(a) { a * 2 }",
        "s$b[1, ] == \"q r\"",
        "if\t!x",
    };
    for (const std::string& line : lines) {
        Lexer lx;
        lx.SetLine(line);
        std::string joined;
        do {
            lx.NextToken();
            joined += lx.tokenText;
        } while (lx.kind != Token::End);
        EXPECT_EQ(joined, line);
    }
}

// The comment is handed over as the End token's text; the repeated End carries none.
TEST(LexerText, CommentTokenText) {
    Lexer lx;
    lx.SetLine("  # a note");
    EXPECT_EQ(lx.NextToken(), Token::End);
    EXPECT_EQ(lx.tokenText, "  # a note");  // blanks kept, end mark left out
    EXPECT_EQ(lx.NextToken(), Token::End);
    EXPECT_EQ(lx.tokenText, "");

    lx.SetLine("x <- 1 #c");
    std::vector<std::string> texts;
    do {
        lx.NextToken();
        texts.push_back(lx.tokenText);
    } while (lx.kind != Token::End);
    EXPECT_EQ(texts, (std::vector<std::string>{"x", " <-", " 1", " #c"}));
}

// position is 1-based and points at the next unread character: 3 after "ab", 6 after " <-", 9 just
// past the 8-character line, whose text() ends in an added NUL.
TEST(LexerText, PositionFollowsTokens) {
    Lexer lx;
    lx.SetLine("ab <- 12");
    EXPECT_EQ(lx.position, 1);
    lx.NextToken();
    EXPECT_EQ(lx.position, 3);
    lx.NextToken();
    EXPECT_EQ(lx.position, 6);
    lx.NextToken();
    EXPECT_EQ(lx.position, 9);
    EXPECT_EQ(lx.text(), std::string("ab <- 12") + '\0');
}

}  // namespace
}  // namespace zarn
