// play_stop_test.cpp: a KelvLand play loaded into a host, stopped by the
// user's Ctrl+Q: the play ends after the current year and `run` returns the
// statistics of the years it simulated.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "interp/console.h"
#include "interp/variable_table.h"
#include "library/plugin_host.h"
#include "tests/test_context.h"
#include "values/matrix.h"

namespace fs = std::filesystem;

namespace zarn {
namespace {

// Answers "stop" on the n-th check of a play's years.
class StoppingFrontend : public NullFrontend {
public:
    void PrintLine(const std::string& text, TextColour) override { printed.push_back(text); }
    void Progress(int year, int, int) override {
        if (year > 0) years.push_back(year);  // 0: the bar reset at the start and end
    }
    bool KeepAlive() override { return ++checks != stopAt; }

    int stopAt = 0, checks = 0;
    std::vector<int> years;
    std::vector<std::string> printed;
};

TEST(KelvLandPlay, CtrlQStopsAfterTheCurrentYearAndKeepsItsRows) {
    setenv("ZARN_PLUGIN_PATH", fs::read_symlink("/proc/self/exe").parent_path().c_str(), 1);
    TestContext ctx;
    StoppingFrontend ui;
    ctx.frontend = &ui;
    Console console(ctx);
    for (const char* line : {"library(kelvland)", "land <- landscape(nr = 4, nc = 4)",
                             "sp <- species(name = \"oak\", matureage = 4, agemax = 12, proppool = 2, germ = c(0, 0, 0))",
                             "land <- distribution(land = land, sp = sp, matrix = matrix(2, 4, 4), ages = c(1, 3))"})
        console.ExecuteLine(line, false);
    ui.stopAt = 3;
    console.ExecuteLine("s <- run(t = 10, land = land)", false);

    EXPECT_EQ(ui.years, (std::vector<int>{1, 2, 3}));
    const Matrix* s = AsMatrix(ctx.globals->Find("s"));
    ASSERT_NE(s, nullptr) << (ui.printed.empty() ? "" : ui.printed.back());
    EXPECT_EQ(s->rows(), 3);

    // The model is free for the next play, which runs to its end.
    ui.stopAt = 0;
    ui.years.clear();
    console.ExecuteLine("s <- run(t = 4, land = land)", false);
    EXPECT_EQ(ui.years.size(), 4u);
    console.ExecuteLine("library()", false);
    unsetenv("ZARN_PLUGIN_PATH");
}

}  // namespace
}  // namespace zarn
