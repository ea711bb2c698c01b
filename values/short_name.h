// short_name.h: ShortName, the short text of column names and string cells.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zarn {

// At most 25 bytes of Latin-1 text; stored as in the 26-byte stream field
// (a length byte, then the characters), so string matrices stay contiguous.
struct ShortName {
    static constexpr int kMax = 25;

    uint8_t len = 0;
    char text[kMax] = {};

    ShortName() = default;
    ShortName(std::string_view s) { assign(s); }

    void assign(std::string_view s) {
        len = static_cast<uint8_t>(s.size() < kMax ? s.size() : kMax);
        if (len) std::memcpy(text, s.data(), len);  // an empty view may have no data
        std::memset(text + len, 0, kMax - len);
    }
    std::string_view view() const { return {text, len}; }
    std::string str() const { return std::string(text, len); }
    bool empty() const { return len == 0; }

    friend bool operator==(const ShortName& a, const ShortName& b) { return a.view() == b.view(); }
};

static_assert(sizeof(ShortName) == 26, "ShortName must match its stream field");

// Cuts a text to the 25 characters a name or string cell can hold.
inline std::string CutName(std::string_view s) {
    return std::string(s.substr(0, ShortName::kMax));
}

}  // namespace zarn
