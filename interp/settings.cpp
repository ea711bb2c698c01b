// settings.cpp: where the settings file lives and what the core reads of it.
#include "interp/settings.h"

#include <cstdlib>

#include "text/catalogue.h"

namespace zarn {

std::string ConfigFileName() {
    if (const char* f = std::getenv("ZARN_CONFIG"); f && *f) return f;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/zarn/Default.ini";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/zarn/Default.ini";
    return "Default.ini";
}

std::string ReadLanguageSetting() {
    Catalogue ini;
    if (!ini.LoadFile(ConfigFileName())) return "en";
    return ini.GetString("Language", "Language", "en");
}

}  // namespace zarn
