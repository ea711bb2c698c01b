// process.h: starting other programs for `exec`: command lines split into
// words as a shell splits them (no shell runs), children waited for or left
// running, documents handed to the desktop. Texts here are the system's (UTF-8).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class Frontend;

// Blanks, tabs and line breaks separate words; single quotes keep everything
// up to the next single quote; double quotes keep everything but a backslash
// before $ ` " \ or a line break; elsewhere a backslash keeps the next
// character. No expansions. False with `error` set for an unclosed quote.
bool SplitShellWords(std::string_view line, std::vector<std::string>& words, std::string& error);

// Runs the command line as a child process in the current directory and waits
// for its end, letting the front end breathe every 100 ms; when KeepAlive
// reports a stop request the child is left running. Returns the failure's
// text: empty when the program ran and exited with 0 (or the wait was given up).
std::string RunAndWait(const std::string& commandLine, Frontend& ui);

// Without waiting: a program is started in a session of its own and left
// running, with `params` as its arguments; a document, folder or URL is
// opened by the desktop (xdg-open). Returns the failure's text, empty on success.
std::string OpenOrStart(const std::string& prog, const std::string& params, Frontend& ui);

}  // namespace zarn
