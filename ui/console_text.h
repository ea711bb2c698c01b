// console_text.h: the texts the console composes, apart from the widgets so
// they can be checked without a display: the banner, the commands written by
// the menu, file-dialog filters and the bound on the console's length.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zarn {

// Characters the console keeps at most: a long session's worth of output,
// while an append stays as quick as in an empty console. When the bound is
// passed the oldest lines go, down to kConsoleKeptChars, so that cutting is
// rare while output streams in.
inline constexpr int kConsoleMaxChars = 4'000'000;
inline constexpr int kConsoleKeptChars = kConsoleMaxChars - kConsoleMaxChars / 16;

// The framed banner printed at start-up.
QStringList BannerLines(const QString& dateTime, const QString& version);

// ">" + function + "(\"path\")", or nothing when the path cannot be written
// as a string literal of the language (a double quote or a line break would
// end it early, and characters beyond Latin-1 cannot be held).
std::optional<QString> CommandWithPath(const QString& function, const QString& path);

// The command that opens a file given on the command line or dropped on the
// frame: source for .zarn, load.workspace for .zws (any case); empty otherwise.
QString FunctionForFile(const QString& path);

// A filter "Text|*.txt|All|*.*" as a file dialog takes it: "Text (*.txt);;All (*.*)".
QString DialogFilter(const QString& pairs);

// How many characters to cut from the beginning of a console holding
// `current` characters so that `added` more fit within the bound: none while
// they fit, else enough to come down to kConsoleKeptChars.
int SurplusChars(int current, int added);

// The clipboard text as lines; the last element is the text after the last
// line break (empty when the text ends with one).
QStringList PasteLines(const QString& text);

}  // namespace zarn
