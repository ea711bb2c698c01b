// line_input.cpp: reading lines with libedit's line editor, or with getline.
#include "app/cli/line_input.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifdef ZARN_LINE_EDITING
#include <editline/readline.h>
#endif

#include "text/text_encoding.h"

namespace zarn {

LineInput::LineInput(bool editing, const std::vector<std::string>& history) {
#ifdef ZARN_LINE_EDITING
    editing_ = editing;
    if (!editing_) return;
    // The editor needs the terminal's character set to move over UTF-8
    // characters; numbers keep the C locale.
    std::setlocale(LC_CTYPE, "");
    rl_readline_name = "zarn";
    using_history();
    for (const std::string& entry : history) add_history(Latin1ToUtf8(entry).c_str());
#else
    (void)editing;
    (void)history;
#endif
}

bool LineInput::Read(const std::string& prompt, bool showPrompt, std::string& line) {
#ifdef ZARN_LINE_EDITING
    if (editing_) {
        char* text = readline(prompt.c_str());
        if (!text) {
            std::fputc('\n', stdout);  // the shell's prompt starts on a line of its own
            return false;
        }
        line = text;
        std::free(text);
        if (!line.empty()) add_history(line.c_str());
        return true;
    }
#endif
    if (showPrompt) {
        std::fputs(prompt.c_str(), stdout);
        std::fflush(stdout);
    }
    if (!std::getline(std::cin, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace zarn
