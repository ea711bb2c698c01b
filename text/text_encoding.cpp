// text_encoding.cpp: Latin-1 <-> UTF-8 at the program's edges.
#include "text/text_encoding.h"

#include <cstdint>

namespace zarn {

namespace {

// Decodes the sequence starting at text[i]; returns its length, or 0 when the
// bytes there are not well-formed UTF-8 (overlong forms and surrogates count
// as malformed, so Latin-1 text is rarely mistaken for UTF-8).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t len;
    char32_t min;
    if (lead < 0x80) { cp = lead; return 1; }
    // The lead byte fixes the length and its payload bits. Continuation bytes 0x80..0xBF and bytes
    // 0xF8 and above cannot start a sequence.
    if ((lead & 0xE0) == 0xC0) { len = 2; min = 0x80; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { len = 3; min = 0x800; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { len = 4; min = 0x10000; cp = lead & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is malformed.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // min rejects overlong forms. For example, C0 80 decodes to 0, which is below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsUtf8WithNonAscii(std::string_view text) {
    bool nonAscii = false;
    char32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) return false;
        nonAscii |= len > 1;
        i += len;
    }
    // Pure ASCII and empty text return false. ToLatin1 then returns them as they are, which gives
    // the same bytes either way.
    return nonAscii;
}

}  // namespace

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // Each byte 0x80..0xFF becomes two bytes. For example, 0xE9 becomes 0xC0 | 3 = C3,
            // then 0x80 | 0x29 = A9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string AsUtf8(std::string_view bytes) {
    char32_t cp;
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = DecodeUtf8(bytes, i, cp);
        // One malformed sequence anywhere makes the whole input count as Latin-1.
        if (len == 0) return Latin1ToUtf8(bytes);
        i += len;
    }
    return std::string(bytes);
}

std::string ShowControls(std::string_view latin1) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(latin1.size());
    for (size_t i = 0; i < latin1.size(); ++i) {
        const auto b = static_cast<uint8_t>(latin1[i]);
        // Only a CR directly followed by LF counts as a line end. A lone CR is shown as "\x0D".
        const bool lineEnd = b == '\n' || (b == '\r' && i + 1 < latin1.size() && latin1[i + 1] == '\n');
        if ((b < 0x20 && b != '\t' && !lineEnd) || (b >= 0x7F && b < 0xA0)) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += latin1[i];
        }
    }
    return out;
}

std::string ToLatin1(std::string_view text) {
    if (!IsUtf8WithNonAscii(text)) return std::string(text);
    // The mark is U+FEFF, beyond Latin-1, so it would otherwise turn into '?'.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::string out;
    out.reserve(text.size());
    char32_t cp;
    for (size_t i = 0; i < text.size();) {
        // The check above guarantees every sequence decodes, so the step here is never 0.
        i += DecodeUtf8(text, i, cp);
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    }
    return out;
}

}  // namespace zarn
