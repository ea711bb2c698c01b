// settings.h: the settings file (Default.ini in the user's configuration folder).
#pragma once

#include <string>

namespace zarn {

// $ZARN_CONFIG, else $XDG_CONFIG_HOME/zarn/Default.ini, else ~/.config/zarn/Default.ini.
std::string ConfigFileName();
// The Language key of section Language; "en" when absent.
std::string ReadLanguageSetting();

}  // namespace zarn
