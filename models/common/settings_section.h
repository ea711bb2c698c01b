// settings_section.h: a model window's keys in the host's settings file (an
// INI file the host names): integers and booleans read with a fallback, the
// file read whole and written whole, so a failed write loses nothing.
#pragma once

#include <string>
#include <string_view>

#include "text/catalogue.h"

namespace zarn::modelwin {

// Loads the settings file into `settings`; false (settings empty) when it
// cannot be read, which is the state of a first start.
bool LoadSettings(const std::string& path, Catalogue& settings);
// Writes the settings back; the old file stays whole when this fails.
bool SaveSettings(const std::string& path, const Catalogue& settings);

// The keys of one section.
class SettingsSection {
public:
    SettingsSection(Catalogue& settings, std::string section) : settings_(settings), section_(std::move(section)) {}
    const std::string& name() const { return section_; }

    // An absent or unreadable key gives the fallback.
    int Int(std::string_view key, int fallback) const;
    // "1"/"true" and "0"/"false" in any case; anything else gives the fallback.
    bool Bool(std::string_view key, bool fallback) const;
    std::string Text(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    // Written as "1" or "0".
    void SetBool(std::string_view key, bool value);
    void SetText(std::string_view key, std::string_view value);

private:
    Catalogue& settings_;
    std::string section_;
};

}  // namespace zarn::modelwin
