// text_format.cpp: printf-style catalogue texts filled with text arguments.
#include "text/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace zarn {

namespace {

// Catalogue texts come from user files; an absurd width must not allocate gigabytes.
constexpr int kMaxWidth = 4096;
// Anything else after the flags, width and precision, such as a length letter or '*', makes the
// placeholder malformed.
constexpr std::string_view kConversions = "diuxXfFeEgGs";

struct Spec {
    bool left = false, plus = false, space = false, zero = false;
    int width = 0;
    // -1 means no precision was given.
    int precision = -1;
    char conversion = 0;
};

bool ReadNumber(std::string_view f, size_t& i, int& value) {
    value = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
        value = value * 10 + (f[i] - '0');
        // The check runs after each digit, so value never exceeds 4096 * 10 + 9 and cannot
        // overflow.
        if (value > kMaxWidth) return false;
    }
    return true;
}

// Reads the placeholder whose "%" stands before f[i]; false when malformed.
bool ReadSpec(std::string_view f, size_t& i, Spec& s) {
    for (; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '-') s.left = true;
        else if (c == '+') s.plus = true;
        else if (c == ' ') s.space = true;
        else if (c == '0') s.zero = true;
        else if (c != '#') break;
    }
    if (!ReadNumber(f, i, s.width)) return false;
    if (i < f.size() && f[i] == '.') {
        ++i;
        if (!ReadNumber(f, i, s.precision)) return false;
    }
    if (i >= f.size() || kConversions.find(f[i]) == std::string_view::npos) return false;
    s.conversion = f[i++];
    return true;
}

void Pad(std::string& out, const Spec& s, std::string_view sign, std::string_view body,
         bool zeroPad) {
    const size_t len = sign.size() + body.size();
    // Padding is only added, never cut. A body longer than the width is written whole.
    const size_t fill = static_cast<size_t>(s.width) > len ? s.width - len : 0;
    if (s.left) {
        out.append(sign).append(body).append(fill, ' ');
    } else if (zeroPad) {
        // Zeros go between the sign and the digits. For example, "-" and "42" at width 5 give
        // "-0042".
        out.append(sign).append(fill, '0').append(body);
    } else {
        out.append(fill, ' ').append(sign).append(body);
    }
}

std::string_view SignOf(bool negative, const Spec& s) {
    if (negative) return "-";
    if (s.plus) return "+";
    if (s.space) return " ";
    return "";
}

// The whole text must be the number; a leading '+' is allowed.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
    // from_chars rejects a leading '+', so it is removed first.
    if (text.starts_with('+')) text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text such as "12abc" fails, and so does an empty string.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

void FormatInteger(std::string& out, const Spec& s, int64_t value) {
    const bool hex = s.conversion == 'x' || s.conversion == 'X';
    const bool negative = value < 0 && !hex;
    uint64_t magnitude;
    if (hex) {
        // As a 32-bit integer would print, which is what the texts were written for.
        magnitude = value < 0 && value >= INT32_MIN ? static_cast<uint32_t>(value)
                                                   : static_cast<uint64_t>(value);
    } else {
        // Negating in unsigned arithmetic keeps INT64_MIN from overflowing.
        magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    }
    // 24 bytes hold the 20 decimal or 16 hex digits of any 64-bit magnitude.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, hex ? 16 : 10);
    std::string digits(buf, res.ptr);
    if (s.conversion == 'X')
        for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.precision >= 0 && digits.size() < static_cast<size_t>(s.precision))
        digits.insert(0, s.precision - digits.size(), '0');
    // As in printf, a precision turns off the '0' flag. Hex output never carries a sign.
    Pad(out, s, hex ? "" : SignOf(negative, s), digits, s.zero && s.precision < 0);
}

bool FormatReal(std::string& out, const Spec& s, double value) {
    std::chars_format form = std::chars_format::fixed;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(s.conversion)));
    if (lower == 'e') form = std::chars_format::scientific;
    if (lower == 'g') form = std::chars_format::general;
    const int precision = s.precision >= 0 ? s.precision : 6;
    // Fixed notation of a value near 1e308 needs over 300 digits before the point, plus the
    // precision after it.
    std::string buf(400 + precision, '\0');
    // The magnitude is formatted and the sign added by SignOf from signbit, so -0.0 prints as
    // "-0.000000".
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), form,
                                   precision);
    if (res.ec != std::errc()) return false;
    buf.resize(res.ptr - buf.data());
    if (s.conversion != lower)
        for (char& c : buf) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Infinity and NaN are padded with spaces even under the '0' flag.
    Pad(out, s, SignOf(std::signbit(value), s), buf, s.zero && std::isfinite(value));
    return true;
}

void FormatOne(std::string& out, const Spec& s, std::string_view arg) {
    switch (s.conversion) {
    case 's':
        // With a precision, 's' keeps only that many leading characters.
        Pad(out, s, "", s.precision >= 0 ? arg.substr(0, s.precision) : arg, false);
        return;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': {
        double value;
        if (ParseWhole(arg, value) && FormatReal(out, s, value)) return;
        break;
    }
    default: {
        int64_t value;
        if (ParseWhole(arg, value)) {
            FormatInteger(out, s, value);
            return;
        }
    }
    }
    // An argument that is not a whole number of the needed kind is written as plain text, still
    // padded to the width.
    Pad(out, s, "", arg, false);
}

}  // namespace

std::string ExpandLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // Undoes AppendOneLine: the two characters "\n" become CR LF. There is no escape for a
        // literal backslash followed by 'n'.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}


std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < format.size();) {
        const char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec;
        // A malformed placeholder or too few arguments gives an empty result. Extra arguments are
        // ignored.
        if (!ReadSpec(format, i, spec) || arg == args.end()) return {};
        FormatOne(out, spec, *arg++);
    }
    return out;
}

std::string ConversionLetters(std::string_view format) {
    // This is a looser scan than ReadSpec. It takes whatever character follows the flags, digits,
    // '.', '*' and ':'. For example, "%-5d of %s" gives "ds".
    constexpr std::string_view kSkipped = "-+ #0123456789.*:";
    std::string letters;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t k = i + 1;
        while (k < format.size() && kSkipped.find(format[k]) != std::string_view::npos) ++k;
        // A '%' at the very end of the text adds no letter.
        if (k < format.size()) letters += format[k];
        i = k;
    }
    return letters;
}

}  // namespace zarn
