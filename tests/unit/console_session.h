// console_session.h: an interpreter with the built-in functions behind a
// console and a front end of the test's own; lines run as the console runs them.
#pragma once

#include <string>
#include <vector>

#include "interp/console.h"
#include "interp/evaluator.h"
#include "tests/test_context.h"

namespace zarn {

template <class Ui>
struct ConsoleSession {
    Ui ui;
    TestContext ctx;
    Console console{ctx};
    ConsoleSession() { ctx.frontend = &ui; }

    // Runs one line; returns the error of its first failing statement (0 when none).
    int Run(const std::string& line) {
        Evaluator& in = console.interpreter();
        in.SetLine(line);
        int e = 0;
        while (!in.ExecuteNext(e))
            if (e) return e;
        return 0;
    }
};

// A front end that keeps every printed line.
class LineRecorder : public NullFrontend {
public:
    void PrintLine(const std::string& text, TextColour) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

}  // namespace zarn
