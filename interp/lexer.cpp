// lexer.cpp: Lexer, the scanner of the command language (one line at a time).
#include "interp/lexer.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace zarn {

namespace {

constexpr unsigned char kEnye = 209;       // Ñ in Latin-1
constexpr unsigned char kEnyeLower = 241;  // ñ

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == kEnye ||
           c == kEnyeLower;
}

bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || IsDigit(c); }

// Half goes to the even neighbour; x is never negative (a literal has no sign).
double RoundHalfEven(double x) {
    double r = std::floor(x);
    double frac = x - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}

Token OneCharKind(unsigned char c) {
    switch (c) {
        case '$': return Token::Dollar;
        case '&': return Token::And;
        case '(': return Token::OpenParen;
        case ')': return Token::CloseParen;
        case '*': return Token::Times;
        case '+': return Token::Plus;
        case ',': return Token::Comma;
        case '-': return Token::Minus;
        case '/': return Token::Divide;
        case ':': return Token::Colon;
        case ';': return Token::Semicolon;
        case '?': return Token::Question;
        case '[': return Token::OpenBracket;
        case ']': return Token::CloseBracket;
        case '^': return Token::Power;
        case '{': return Token::OpenBrace;
        case '|': return Token::Or;
        case '}': return Token::CloseBrace;
        default: return Token::Unknown;
    }
}

// "!", "<", "=" and ">", alone or with the character after them; Unknown for any
// other character. width tells how many characters the token takes.
Token OperatorKind(unsigned char c, unsigned char next, int& width) {
    width = 2;
    switch (c) {
        case '!':
            if (next == '=') return Token::NotEqual;
            width = 1;
            return Token::Not;
        case '<':
            if (next == '-') return Token::Assign;
            if (next == '=') return Token::LessEqual;
            width = 1;
            return Token::Less;
        case '=':
            if (next == '=') return Token::Equal;
            width = 1;
            return Token::NamedEqual;
        case '>':
            if (next == '=') return Token::GreaterEqual;
            width = 1;
            return Token::Greater;
        default:
            width = 0;
            return Token::Unknown;
    }
}

// Scans a number literal at i (a digit, or a point followed by a digit);
// returns the index just past it.
size_t ScanNumber(Lexer& lx, const std::string& text, size_t i) {
    const bool leadingPoint = text[i] == '.';
    size_t e = i;
    while (IsDigit(static_cast<unsigned char>(text[e]))) ++e;
    const bool wholePartZero = leadingPoint || text.find_first_not_of('0', i) >= e;
    if (text[e] == '.') {
        ++e;
        while (IsDigit(static_cast<unsigned char>(text[e]))) ++e;
    }

    double value = 0;
    if (std::from_chars(text.data() + i, text.data() + e, value).ec == std::errc::result_out_of_range) {
        // Without an exponent only two cases exist: overflow needs a non-zero
        // whole part; anything else is a fraction too small to tell from 0.
        if (!wholePartZero) {
            lx.error = 2;
            lx.kind = Token::Error;
            return e;
        }
        value = 0;
    }

    lx.kind = Token::Number;
    lx.realValue = value;
    if (leadingPoint) {
        lx.numberKind = Token::Real;
        lx.intValue = 0;
        return e;
    }
    const double rounded = RoundHalfEven(value);
    lx.numberKind = rounded == value ? Token::Integer : Token::Real;
    // A literal beyond 32 bits is still a number; only intValue cannot hold it.
    lx.intValue = rounded <= 2147483647.0 ? int32_t(rounded) : 0;
    return e;
}

// Classifies an identifier: too long, a logical constant, the keyword, or a name.
void ClassifyWord(Lexer& lx, std::string_view word) {
    lx.ident = CutName(word);
    if (word.size() > size_t(ShortName::kMax)) {
        lx.error = 1;
        lx.kind = Token::Error;
    } else if (word == "TRUE" || word == "T") {
        lx.kind = Token::True;
        lx.ident = "TRUE";
    } else if (word == "FALSE" || word == "F") {
        lx.kind = Token::False;
        lx.ident = "FALSE";
    } else if (word == "function") {
        lx.kind = Token::FunctionKeyword;
    } else {
        lx.kind = Token::Identifier;
    }
}

}  // namespace

void Lexer::SetLine(const std::string& line) {
    text_ = line;
    text_.push_back('\0');
    position = 1;
    kind = Token::Unknown;
    error = 0;
}

Token Lexer::NextToken() {
    tokenText.clear();
    // Only the last NUL is the end mark: one inside the line is an illegal character.
    const size_t endMark = text_.empty() ? 0 : text_.size() - 1;
    if (text_.empty() || position < 1 || size_t(position) > text_.size()) {
        kind = Token::End;
        return kind;
    }

    const size_t start = size_t(position) - 1;  // 0-based
    size_t i = start;
    while (text_[i] == ' ' || text_[i] == '\t') ++i;

    auto at = [&](size_t k) { return static_cast<unsigned char>(text_[k]); };
    const unsigned char c = at(i);
    int width = 0;  // of an operator

    if (i == endMark) {
        kind = Token::End;
        ++i;
    } else if (c == '#') {
        kind = Token::End;
        i = endMark + 1;
    } else if (Token k = OneCharKind(c); k != Token::Unknown) {
        kind = k;
        ++i;
    } else if (Token op = OperatorKind(c, at(i + 1), width); op != Token::Unknown) {
        kind = op;
        i += width;
    } else if (IsDigit(c) || (c == '.' && IsDigit(at(i + 1)))) {
        i = ScanNumber(*this, text_, i);
    } else if (c == '.') {
        kind = Token::Dot;
        ++i;
    } else if (c == '"') {
        size_t close = i + 1;
        while (close < endMark && text_[close] != '"') ++close;
        literal.assign(text_, i + 1, close - i - 1);
        if (close == endMark) {
            // Unclosed: stop on the end mark so the next request gives Fin.
            error = 3;
            kind = Token::Error;
            i = endMark;
        } else {
            kind = Token::String;
            i = close + 1;
        }
    } else if (IsIdentStart(c)) {
        size_t e = i + 1;
        while (IsIdentChar(at(e))) ++e;
        ClassifyWord(*this, std::string_view(text_).substr(i, e - i));
        i = e;
    } else {
        error = 4;
        kind = Token::Unknown;
        ident.assign(1, char(c));
        ++i;
    }

    position = int32_t(i + 1);
    // The end mark is never part of tokenText: a comment's text ends with the
    // comment's last character, so a body line rebuilt from it holds no NUL.
    const size_t stop = i < endMark ? i : endMark;
    tokenText.assign(text_, start, stop - start);
    return kind;
}

}  // namespace zarn
