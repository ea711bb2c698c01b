// hint_markup.h: the small markup of the model windows' hints: "<b>", "<i>",
// "<u>" and their closing tags (any case) switch bold, italic and underline;
// other tags are dropped; "\n" breaks the line; other control characters are
// skipped. Turned into the rich text a tooltip shows, or into plain text.
#pragma once

#include <string>
#include <string_view>

namespace zarn::modelwin {

// Rich text (HTML) of a hint; the Latin-1 characters stay as they are and
// "&", "<", ">" of the text are escaped.
std::string HintHtml(std::string_view markup);
// The text without its tags, as a plain hint window shows it.
std::string HintPlain(std::string_view markup);

}  // namespace zarn::modelwin
