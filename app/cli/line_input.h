// line_input.h: the lines zarn-cli reads from standard input: on a terminal
// through a line editor with a history (arrow keys recall earlier lines),
// otherwise plainly.
#pragma once

#include <string>
#include <vector>

namespace zarn {

class LineInput {
public:
    // `editing`: standard input and output are a terminal and the program has
    // a line editor; `history` (Latin-1) is offered for recall.
    LineInput(bool editing, const std::vector<std::string>& history);
    // Whether lines are edited; false where the program was built without a line editor.
    bool editing() const { return editing_; }
    // The next line, without its line end, as typed (UTF-8 on a UTF-8 terminal);
    // false at the end of input. The prompt is shown when `showPrompt`.
    bool Read(const std::string& prompt, bool showPrompt, std::string& line);

private:
    bool editing_ = false;
};

}  // namespace zarn
