// text_encoding.h: conversions between the program's 8-bit Latin-1 text and
// the UTF-8 spoken by the terminal, the desktop and most text files.
#pragma once

#include <string>
#include <string_view>

namespace zarn {

// Every byte becomes the character of the same code.
std::string Latin1ToUtf8(std::string_view latin1);

// Text that is valid UTF-8 and holds non-ASCII bytes is decoded to Latin-1
// (characters beyond U+00FF become '?', a leading byte-order mark is dropped);
// anything else is taken as Latin-1 already and returned unchanged.
std::string ToLatin1(std::string_view text);

// Bytes from outside the program (a file name, an argument) as valid UTF-8:
// unchanged when they are UTF-8 already, else taken as Latin-1.
std::string AsUtf8(std::string_view bytes);

// The text with every control character that could drive a terminal shown as
// "\xHH": C0 controls, DEL and the C1 range 0x80..0x9F. Tabs, line feeds and a
// carriage return that ends a CR LF pair stay.
std::string ShowControls(std::string_view latin1);

}  // namespace zarn
