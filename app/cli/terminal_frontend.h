// terminal_frontend.h: the front end of zarn-cli: output on standard output in
// UTF-8, errors on standard error, status texts on a terminal's standard error,
// keys read from the terminal.
#pragma once

#include <chrono>

#include "interp/frontend.h"

namespace zarn {

class TerminalFrontend : public Frontend {
public:
    // `quiet`: print nothing but errors.
    explicit TerminalFrontend(bool quiet = false);
    void PrintLine(const std::string& text, TextColour colour) override;
    void PrintError(const std::string& text) override;
    void SetStatus(int panel, const std::string& text) override;
    void WorkProgress(double share) override;
    // A model's play: "position / maximum" on the status line.
    void Progress(int year, int maximum, int position) override;
    void WorkEnded() override;
    void Beep(int kind) override;
    // A terminal shows no documents: false, so the caller prints the path.
    bool OpenDocument(const std::string& path) override { return false; }
    SourceKey WaitSourceKey() override;
    void RemoveLastLine() override;

private:
    void ShowStatusLine(const std::string& line);
    void ClearStatusLine();

    bool statusShown_ = false;
    std::chrono::steady_clock::time_point lastProgress_;
    std::string statusText_;  // the last text of panel 2
    bool stderrIsTerminal_ = false;
    bool stdoutIsTerminal_ = false;
    bool quiet_ = false;
    // Terminal columns the last printed line took, for RemoveLastLine.
    size_t lastLineWidth_ = 0;
};

}  // namespace zarn
