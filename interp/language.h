// language.h: switching the language of the messages, descriptions and windows,
// and writing the current one out as a catalogue file.
#pragma once

#include <string>

#include "interp/context.h"

namespace zarn {

struct Context;

enum class LanguageLoad {
    Done,
    Rejected,    // a translation was rejected: the message parameters name the kept and the rejected texts
    Unreadable,  // the file is missing or not a readable catalogue; nothing changed
};

// "EN" and "ES" (any case) load the built-in catalogues, anything else is a
// catalogue file, after which the loaded model follows.
LanguageLoad LoadLanguage(Context& ctx, const std::string& code);

// Writes the current language to a catalogue file: the window sections of the
// catalogue in memory overwritten by the captions of the open windows, the
// three message tables and the descriptions of the internal functions. The
// catalogue in memory stays as it is. False when the file was not written.
bool SaveLanguage(Context& ctx, const std::string& path);

// The loaded model's language switch.
ModelLanguageLoad LoadModelLanguage(Context& ctx, const std::string& code);

}  // namespace zarn
