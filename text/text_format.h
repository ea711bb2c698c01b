// text_format.h: how catalogue texts with printf-style placeholders are filled.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zarn {

// Formats a catalogue text whose placeholders (%s, %d, %3d, %f ...) take the
// given texts in order; a %d takes a text that reads as an integer as that
// integer, otherwise the text itself.
// Malformed formats ("%" at the end, "%*d", an unknown conversion, more
// placeholders than texts) give an empty text.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

// The conversion letters of a format's placeholders in order ("%s ... %3d"
// gives "sd"); flags, widths and precisions are skipped and "%%" is no
// placeholder. A translation must keep the letters of the text it replaces.
std::string ConversionLetters(std::string_view format);

// Every "\n" pair of a catalogue text turned into a CR LF line break.
std::string ExpandLineBreaks(std::string_view text);

}  // namespace zarn
