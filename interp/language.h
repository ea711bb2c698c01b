// language.h: switching the language of the messages, descriptions and windows.
#pragma once

#include <string>

namespace zarn {

struct Context;

// "EN" and "ES" (any case) load the built-in catalogues, anything else is a
// catalogue file. 0 done; 1 a translation was rejected (the message parameters
// name the kept and the rejected texts); 2 the file does not exist.
int LoadLanguage(Context& ctx, const std::string& code);

}  // namespace zarn
