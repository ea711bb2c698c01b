// hint_markup.cpp: hint markup into rich or plain text.
#include "hint_markup.h"

#include <cctype>

namespace zarn::modelwin {

namespace {

std::string Lower(std::string_view s) {
    // Bytes pass through unsigned char, so Latin-1 bytes above 127 are valid input for tolower.
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Walks the markup, calling tag(name) for each tag and text(c) for each kept character.
template <class Tag, class Text>
void Walk(std::string_view m, Tag tag, Text text) {
    for (size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        if (c == '<') {
            // An unclosed "<" turns the rest of the markup into one tag, so the text after it is
            // dropped.
            const size_t close = m.find('>', i + 1);
            const size_t end = close == std::string_view::npos ? m.size() : close;
            // The tag name is everything between the brackets, lowered, so "<B>" matches "b" but
            // "< b>" does not.
            tag(Lower(m.substr(i + 1, end - i - 1)));
            // i now points at the ">" (or the end), and the loop's increment moves past it.
            i = end;
            continue;
        }
        // Bytes from 32 upward are kept, Latin-1 included, and '\n' is the only control character
        // kept.
        if (c == '\n' || static_cast<unsigned char>(c) >= 32) text(c);
    }
}

}  // namespace

std::string HintHtml(std::string_view markup) {
    std::string out;
    bool b = false, it = false, u = false;
    // A tag is written only when the state changes, so "<b><b>" opens once and a stray "</b>"
    // writes nothing.
    auto setStyle = [&](bool& flag, bool on, const char* open, const char* close) {
        if (flag == on) return;
        flag = on;
        out += on ? open : close;
    };
    Walk(
        markup,
        [&](const std::string& t) {
            if (t == "b") setStyle(b, true, "<b>", "</b>");
            else if (t == "/b") setStyle(b, false, "<b>", "</b>");
            else if (t == "i") setStyle(it, true, "<i>", "</i>");
            else if (t == "/i") setStyle(it, false, "<i>", "</i>");
            else if (t == "u") setStyle(u, true, "<u>", "</u>");
            else if (t == "/u") setStyle(u, false, "<u>", "</u>");
        },
        [&](char c) {
            switch (c) {
            case '\n': out += "<br>"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Spaces become non-breaking, so runs of spaces survive in the rich text.
            case ' ': out += "&nbsp;"; break;
            default: out += c;
            }
        });
    // Any style still open at the end is closed, in the order underline, italic, bold.
    if (u) out += "</u>";
    if (it) out += "</i>";
    if (b) out += "</b>";
    return "<p style='white-space:pre'>" + out + "</p>";
}

std::string HintPlain(std::string_view markup) {
    std::string out;
    // Tags are parsed and ignored, so the same characters come out as in HintHtml, but unescaped
    // and with '\n' left as it is.
    Walk(markup, [](const std::string&) {}, [&](char c) { out += c; });
    return out;
}

}  // namespace zarn::modelwin
