// settings_section.cpp: typed keys of a settings section.
#include "settings_section.h"

#include <algorithm>
#include <charconv>

namespace zarn::modelwin {

bool LoadSettings(const std::string& path, Catalogue& settings) {
    // Cleared first, so a failed read or an empty path leaves the settings empty rather than
    // holding what they held before.
    settings.Clear();
    return !path.empty() && settings.LoadFile(path);
}

bool SaveSettings(const std::string& path, const Catalogue& settings) {
    // An empty path gives false without writing anything.
    return !path.empty() && settings.SaveFile(path);
}

namespace {

// Trims blanks and tabs at both ends, plus a trailing carriage return that a CRLF line can leave
// in a value.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

int SettingsSection::Int(std::string_view key, int fallback) const {
    const std::string text = settings_.GetString(section_, key, "");
    const std::string_view t = Trimmed(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The parse must consume the whole trimmed text, so " 42\r" reads as 42. An absent key, an
    // empty value, "12x" and values outside int's range all give the fallback.
    return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? value : fallback;
}

bool SettingsSection::Bool(std::string_view key, bool fallback) const {
    std::string text(Trimmed(settings_.GetString(section_, key, "")));
    // The text is lowercased before comparing, so "TRUE" and "False" are read. "yes" or "2" gives
    // the fallback.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    return fallback;
}

std::string SettingsSection::Text(std::string_view key, std::string_view fallback) const {
    return settings_.GetString(section_, key, fallback);
}

void SettingsSection::SetInt(std::string_view key, int value) { settings_.SetString(section_, key, std::to_string(value)); }

void SettingsSection::SetBool(std::string_view key, bool value) { settings_.SetString(section_, key, value ? "1" : "0"); }

void SettingsSection::SetText(std::string_view key, std::string_view value) { settings_.SetString(section_, key, value); }

}  // namespace zarn::modelwin
