// lexer_test.cpp: tokens, values and source texts produced by TALEX.
#include "interp/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn {
namespace {

// Kinds up to and including the first Fin (or a bounded number of tokens).
std::vector<int> Kinds(const std::string& line) {
    TALEX lx;
    lx.SetLine(line);
    std::vector<int> out;
    for (int i = 0; i < 64; ++i) {
        out.push_back(lx.NextToken());
        if (out.back() == Fin) break;
    }
    return out;
}

struct SequenceCase {
    std::string line;
    std::vector<int> kinds;
};

TEST(LexerTokens, Sequences) {
    const std::vector<SequenceCase> cases = {
        {"x<-5", {Cadena, Asignacion, Numero, Fin}},
        {"x < -5", {Cadena, Menor, Menos, Numero, Fin}},
        {"a.b(1)", {Cadena, Punto, Cadena, AbrePar, Numero, CierraPar, Fin}},
        {"set.seed(1)", {Cadena, Punto, Cadena, AbrePar, Numero, CierraPar, Fin}},
        {"a<=b>=c==d!=e", {Cadena, MenorIgual, Cadena, MayorIgual, Cadena, Igual, Cadena, Distinto, Cadena, Fin}},
        {"!a=b>c<d", {NoSim, Cadena, IgualSimple, Cadena, Mayor, Cadena, Menor, Cadena, Fin}},
        {"<", {Menor, Fin}},
        {"$&()*+,-/:;?[]^{|}",
         {Dolar, OpYsim, AbrePar, CierraPar, Multiplicar, Mas, Coma, Menos, Dividir, DosPuntos,
          PuntoComa, Interrogante, AbreCor, CierraCor, Exponente, AbreLlave, OpOSim, CierraLlave, Fin}},
        {"\tx\t+ \t1", {Cadena, Mas, Numero, Fin}},
        {"x[1:3, ]", {Cadena, AbreCor, Numero, DosPuntos, Numero, Coma, CierraCor, Fin}},
        {"f <- function(a) { a }",
         {Cadena, Asignacion, KwFunction, AbrePar, Cadena, CierraPar, AbreLlave, Cadena, CierraLlave, Fin}},
        {"T & FALSE | TRUE", {Cierto, OpYsim, Falso, OpOSim, Cierto, Fin}},
        {"1.5.2", {Numero, Numero, Fin}},      // 1.5 then .2
        {"x.", {Cadena, Punto, Fin}},
        {"a2b_3", {Cadena, Fin}},
        {"2x", {Numero, Cadena, Fin}},
        {"\"a#b\" # c", {Literal, Fin}},
        {"", {Fin}},
        {"   ", {Fin}},
    };
    for (const auto& c : cases) EXPECT_EQ(Kinds(c.line), c.kinds) << c.line;
}

TEST(LexerTokens, FinRepeatsAndFreshLexerIsAtEnd) {
    TALEX fresh;
    EXPECT_EQ(fresh.NextToken(), Fin);

    TALEX lx;
    lx.SetLine("x");
    EXPECT_EQ(lx.kind, Desconocido);
    EXPECT_EQ(lx.NextToken(), Cadena);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lx.NextToken(), Fin);
    }
    EXPECT_EQ(lx.tokenText, "");
}

TEST(LexerTokens, IllegalCharacters) {
    const std::vector<std::string> bad = {"%", "\r", "\n", "\\", "'", "`", "@", "~", "\x80", "\xfa",
                                          std::string(1, '\0')};
    for (const std::string& ch : bad) {
        TALEX lx;
        lx.SetLine("x " + ch + " y");
        ASSERT_EQ(lx.NextToken(), Cadena);
        EXPECT_EQ(lx.NextToken(), Desconocido) << int(static_cast<unsigned char>(ch[0]));
        EXPECT_EQ(lx.error, 4);
        EXPECT_EQ(lx.ident, ch);
        EXPECT_EQ(lx.tokenText, " " + ch);
    }
}

TEST(LexerTokens, ErrorStaysUntilNextLine) {
    TALEX lx;
    lx.SetLine("x % y");
    lx.NextToken();
    lx.NextToken();
    EXPECT_EQ(lx.NextToken(), Cadena);
    EXPECT_EQ(lx.error, 4);
    lx.SetLine("y");
    EXPECT_EQ(lx.error, 0);
    EXPECT_EQ(lx.NextToken(), Cadena);
}

struct NumberCase {
    std::string text;
    double real;
    int32_t intValue;
    int numberKind;
};

TEST(LexerNumbers, ValuesAndRounding) {
    const std::vector<NumberCase> cases = {
        {"1.5", 1.5, 2, Real},
        {"2.5", 2.5, 2, Real},  // half to even
        {"3.5", 3.5, 4, Real},
        {"0.5", 0.5, 0, Real},
        {"2.0", 2.0, 2, Entero},
        {"7.", 7.0, 7, Entero},
        {"007", 7.0, 7, Entero},
        {"0.49", 0.49, 0, Real},
        {".25", 0.25, 0, Real},
        {".9", 0.9, 0, Real},  // a leading point never rounds
        {".0", 0.0, 0, Real},
        {"2147483647", 2147483647.0, 2147483647, Entero},
        {"2147483648", 2147483648.0, 0, Entero},      // beyond 32 bits: still a number
        {"2147483647.5", 2147483647.5, 0, Real},      // rounds to 2^31
        {"2147483646.5", 2147483646.5, 2147483646, Real},
        {"10000000000", 1e10, 0, Entero},
    };
    for (const auto& c : cases) {
        TALEX lx;
        lx.SetLine(c.text);
        ASSERT_EQ(lx.NextToken(), Numero) << c.text;
        EXPECT_EQ(lx.error, 0) << c.text;
        EXPECT_DOUBLE_EQ(lx.realValue, c.real) << c.text;
        EXPECT_EQ(lx.intValue, c.intValue) << c.text;
        EXPECT_EQ(lx.numberKind, c.numberKind) << c.text;
        EXPECT_EQ(lx.tokenText, c.text);
        EXPECT_EQ(lx.NextToken(), Fin) << c.text;
    }
}

TEST(LexerNumbers, TooLargeAndTooSmall) {
    TALEX lx;
    lx.SetLine(std::string(400, '9') + " + 1");
    EXPECT_EQ(lx.NextToken(), Error);
    EXPECT_EQ(lx.error, 2);

    // A fraction below the smallest double is a number, 0.
    lx.SetLine("." + std::string(400, '0') + "1");
    EXPECT_EQ(lx.NextToken(), Numero);
    EXPECT_EQ(lx.error, 0);
    EXPECT_EQ(lx.realValue, 0.0);
    lx.SetLine("0." + std::string(400, '0') + "1");
    EXPECT_EQ(lx.NextToken(), Numero);
    EXPECT_EQ(lx.error, 0);
}

TEST(LexerWords, IdentifiersAndConstants) {
    struct Case {
        std::string text;
        int kind;
        std::string ident;
    };
    const std::vector<Case> cases = {
        {"T", Cierto, "TRUE"},       {"TRUE", Cierto, "TRUE"},   {"F", Falso, "FALSE"},
        {"FALSE", Falso, "FALSE"},   {"t", Cadena, "t"},         {"true", Cadena, "true"},
        {"True", Cadena, "True"},    {"TRUEx", Cadena, "TRUEx"}, {"function", KwFunction, "function"},
        {"functions", Cadena, "functions"}, {"_x1", Cadena, "_x1"},
        {"\xd1" "and\xf1" "u", Cadena, "\xd1" "and\xf1" "u"},  // Ñ and ñ are letters
    };
    for (const auto& c : cases) {
        TALEX lx;
        lx.SetLine(c.text);
        EXPECT_EQ(lx.NextToken(), c.kind) << c.text;
        EXPECT_EQ(lx.ident, c.ident) << c.text;
        EXPECT_EQ(lx.NextToken(), Fin) << c.text;
    }
}

TEST(LexerWords, IdentifierLength) {
    TALEX lx;
    const std::string n25(25, 'a');
    lx.SetLine(n25 + "<-1");
    EXPECT_EQ(lx.NextToken(), Cadena);
    EXPECT_EQ(lx.ident, n25);
    EXPECT_EQ(lx.error, 0);

    lx.SetLine(std::string(26, 'b') + "<-1");
    EXPECT_EQ(lx.NextToken(), Error);
    EXPECT_EQ(lx.error, 1);
    EXPECT_EQ(lx.NextToken(), Asignacion);  // the whole identifier was consumed
}

TEST(LexerLiterals, ClosedAndUnclosed) {
    TALEX lx;
    lx.SetLine(" \"a b\"\"\"");
    EXPECT_EQ(lx.NextToken(), Literal);
    EXPECT_EQ(lx.literal, "a b");
    EXPECT_EQ(lx.tokenText, " \"a b\"");
    EXPECT_EQ(lx.NextToken(), Literal);
    EXPECT_EQ(lx.literal, "");
    EXPECT_EQ(lx.NextToken(), Fin);

    lx.SetLine("x <- \"abc");
    lx.NextToken();
    lx.NextToken();
    EXPECT_EQ(lx.NextToken(), Error);
    EXPECT_EQ(lx.error, 3);
    EXPECT_EQ(lx.tokenText, " \"abc");
    EXPECT_EQ(lx.NextToken(), Fin);
}

TEST(LexerText, TokenTextsRebuildTheLine) {
    const std::vector<std::string> lines = {
        "x  <-  c( 1, 2.5 ,\t3 )  ",
        "  f <- function(a) { a * 2 }",
        "s$b[1, ] == \"q r\"",
        "if\t!x",
    };
    for (const std::string& line : lines) {
        TALEX lx;
        lx.SetLine(line);
        std::string joined;
        do {
            lx.NextToken();
            joined += lx.tokenText;
        } while (lx.kind != Fin);
        EXPECT_EQ(joined, line);
    }
}

TEST(LexerText, CommentTokenText) {
    TALEX lx;
    lx.SetLine("  # a note");
    EXPECT_EQ(lx.NextToken(), Fin);
    EXPECT_EQ(lx.tokenText, "  # a note");  // blanks kept, end mark left out
    EXPECT_EQ(lx.NextToken(), Fin);
    EXPECT_EQ(lx.tokenText, "");

    lx.SetLine("x <- 1 #c");
    std::vector<std::string> texts;
    do {
        lx.NextToken();
        texts.push_back(lx.tokenText);
    } while (lx.kind != Fin);
    EXPECT_EQ(texts, (std::vector<std::string>{"x", " <-", " 1", " #c"}));
}

TEST(LexerText, PositionFollowsTokens) {
    TALEX lx;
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
