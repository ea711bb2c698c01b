// console.h: what the console does with an entered line, shared by the desktop
// console and zarn-cli: run its statements, print output and messages, keep the
// history, continue open definitions, and run recorded source requests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interp/builtin_call.h"
#include "interp/context.h"
#include "interp/evaluator.h"

namespace zarn {

class Console {
public:
    explicit Console(Context& ctx);

    // Runs one line and prints its results; true when no error occurred. A
    // line arriving while a statement or a source run is under way (the front
    // end breathing during long work) is refused with message 22.
    bool ExecuteLine(const std::string& line, bool addToHistory = true);
    // Runs a line that was not typed (a statement given on the command line):
    // kept out of the history; a failure's message follows the `errorHeader` lines.
    bool ExecuteWithHeader(const std::string& line, const std::vector<std::string>& errorHeader);
    // The prompt for the next line: "+" while a definition is open, else ">".
    std::string Prompt() const { return interpreter_.InDefinition() ? "+" : ">"; }
    // Whether a statement asked to end the program (quit), and how.
    QuitMode quitRequest() const { return quitRequest_; }
    void ClearQuitRequest() { quitRequest_ = QuitMode::None; }
    // Abandons an open user function definition (history keys in the console).
    void AbandonDefinition() { interpreter_.AbandonDefinition(); }

    // Runs a source request: the file's lines, `repetitions` times, each "%"
    // replaced by the repetition number. request.file is the system's name of
    // the file (UTF-8). The lines run in an interpreter of their own, so the
    // rest of the line that called `source` runs afterwards. False when a
    // statement failed. A file already being run (itself, or through another
    // file) is refused: two such calls would double the work at every level.
    bool RunSource(const SourceRequest& request);

    Evaluator& interpreter() { return interpreter_; }
    Context& context() { return ctx_; }

private:
    // Runs the statements of a line; before a message the `header` lines are printed.
    bool RunStatements(Evaluator& interpreter, const std::string& line,
                       const std::vector<std::string>& header);
    // The interpreter's next statement; a quit request is kept and ends the line.
    bool ExecuteNext(Evaluator& interpreter, int& errorNumber);
    bool RunRepetition(Evaluator& runner, const SourceRequest& request, int repetition, bool& ok);

    Context& ctx_;
    Evaluator interpreter_;
    QuitMode quitRequest_ = QuitMode::None;
    int sourceDepth_ = 0;
    // Device and inode of each file being run by source, outermost first.
    std::vector<std::pair<uint64_t, uint64_t>> sourcing_;
};

}  // namespace zarn
