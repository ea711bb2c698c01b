// terminal_frontend.h: the front end of zarn-cli: output on standard output in
// UTF-8, status texts on a terminal's standard error, keys read from the terminal.
#pragma once

#include "interp/frontend.h"

namespace zarn {

class TerminalFrontend : public Frontend {
public:
    TerminalFrontend();
    void PrintLine(const std::string& text, TextColour colour) override;
    void SetStatus(int panel, const std::string& text) override;
    void Beep(int kind) override;
    bool OpenDocument(const std::string& path) override;
    SourceKey WaitSourceKey() override;

private:
    bool statusShown_ = false;
    bool stderrIsTerminal_ = false;
};

}  // namespace zarn
