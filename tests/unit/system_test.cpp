// The console's history and source runs as a front end sees them, and the
// system functions whose results depend on the machine (history files, the
// working directory, child processes).
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interp/builtin_call.h"
#include "interp/console.h"
#include "interp/context.h"
#include "interp/variable_table.h"
#include "library/process.h"
#include "tests/test_context.h"

namespace zarn {
namespace {

class ScriptedFrontend : public Frontend {
public:
    // The colour is ignored; only the text is recorded.
    void PrintLine(const std::string& text, TextColour) override { lines.push_back(text); }
    void SetStatus(int panel, const std::string& text) override {
        // Only panel 0 is recorded, which is where a source run reports the line it is about to
        // execute.
        if (panel == 0) status.push_back(text);
    }
    SourceKey WaitSourceKey() override {
        // With no queued key every asked line runs, so tests that queue nothing run whole scripts.
        if (keys.empty()) return SourceKey::Run;
        SourceKey k = keys.front();
        keys.pop_front();
        return k;
    }
    void RemoveLastLine() override {
        if (!lines.empty()) lines.pop_back();
        // Counts every call, even one that finds no line to remove, so the tests can check how
        // many lines were taken back.
        ++removed;
    }
    // Returns true for the first keepAliveBudget calls and false after that; a false answer is
    // taken as a request to stop the run or the wait.
    bool KeepAlive() override { return ++keepAliveCalls <= keepAliveBudget; }
    bool OpenDocument(const std::string& path) override {
        opened.push_back(path);
        // openSucceeds set to false stands for a front end that cannot show a document, after the
        // path has been recorded.
        return openSucceeds;
    }

    std::vector<std::string> lines, status, opened;
    std::deque<SourceKey> keys;
    int removed = 0;
    int keepAliveCalls = 0;
    // Large enough that tests which never set a budget never stop.
    int keepAliveBudget = 1 << 30;
    bool openSucceeds = true;
};

// A session working in a scratch folder of its own.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        // The folder name holds the process id and the test name, so concurrent test processes and
        // separate tests never share a folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("zarn_sys_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // Scripts name their files relatively, so the working directory must be the scratch folder
        // before any line runs.
        std::filesystem::current_path(dir_);
        // Set before any line runs, so every console output in the test reaches the scripted front
        // end.
        ctx_.frontend = &ui_;
    }
    void TearDown() override {
        // The old directory is restored first so the scratch folder is not the working directory
        // when it is removed; tests that call setwd go deeper, and this undoes that too.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    static void WriteFile(const std::string& name, const std::string& text) {
        // Binary mode keeps "\n" as written, so each script has exactly the line breaks the tests
        // count.
        std::ofstream(name, std::ios::binary) << text;
    }
    bool Defined(const char* name) { return ctx_.globals->Find(name) != nullptr; }

    std::filesystem::path previous_, dir_;
    ScriptedFrontend ui_;
    TestContext ctx_;
    // Members are built in declaration order, so the console receives an already built context.
    Console console_{ctx_};
};

TEST_F(ConsoleTest, HistoryKeepsConsoleLinesNotSourceLines) {
    WriteFile("s.zarn", "inner <- 1\n");
    EXPECT_TRUE(console_.ExecuteLine("a <- 1"));
    EXPECT_TRUE(console_.ExecuteLine("source(\"s.zarn\")"));
    // A failing line is still kept in the history.
    EXPECT_FALSE(console_.ExecuteLine("nosuch()"));
    // An empty line succeeds but is not recorded.
    EXPECT_TRUE(console_.ExecuteLine(""));
    EXPECT_TRUE(Defined("inner"));
    const std::vector<std::string> expected = {"a <- 1", "source(\"s.zarn\")", "nosuch()"};
    // The line inside s.zarn ran (inner is defined) yet is absent: only lines typed at the console
    // enter the history.
    EXPECT_EQ(ctx_.history.entries(), expected);

    // history() writes them to a new "~....txt" file of the temporary folder and opens it.
    EXPECT_TRUE(console_.ExecuteLine("history()"));
    ASSERT_EQ(ui_.opened.size(), 1u);
    const std::filesystem::path file = ui_.opened[0];
    EXPECT_EQ(file.filename().string().substr(0, 1), "~");
    EXPECT_EQ(file.extension(), ".txt");
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The history() call itself is already recorded when the file is written, and every line ends
    // with CRLF.
    EXPECT_EQ(text, "a <- 1\r\nsource(\"s.zarn\")\r\nnosuch()\r\nhistory()\r\n");
    // The file lies in the temporary folder, not the scratch folder, so TearDown would not remove
    // it.
    std::filesystem::remove(file);
}

TEST_F(ConsoleTest, HistoryPathIsPrintedWhereNoDocumentCanBeShown) {
    ui_.openSucceeds = false;
    ui_.lines.clear();
    EXPECT_TRUE(console_.ExecuteLine("history()"));
    ASSERT_EQ(ui_.opened.size(), 1u);
    ASSERT_EQ(ui_.lines.size(), 1u);
    // When the document cannot be opened, the path of the written file is the only line printed.
    EXPECT_EQ(ui_.lines[0], ui_.opened[0]);
    std::filesystem::remove(ui_.opened[0]);
}

TEST_F(ConsoleTest, AskModeRunsSkipsAndStops) {
    WriteFile("ask.zarn", "a <- 1\n\nb <- 2\nc <- 3\nd <- 4\n");
    // The empty line is not asked about.
    ui_.keys = {SourceKey::Run, SourceKey::Skip, SourceKey::Run, SourceKey::Stop};
    EXPECT_TRUE(console_.ExecuteLine("source(\"ask.zarn\", ask=TRUE)"));
    EXPECT_TRUE(Defined("a"));
    EXPECT_FALSE(Defined("b"));
    EXPECT_TRUE(Defined("c"));
    EXPECT_FALSE(Defined("d"));
    // Two lines were taken back, one for the skipped b and one for the stopped d.
    EXPECT_EQ(ui_.removed, 2);
    // Skipped and stopped lines leave the console; the others stay echoed.
    const std::vector<std::string> expected = {">a <- 1 ", "> ", ">c <- 3 "};
    // Echoed lines have the form ">" + line + " "; the empty line is echoed as "> " without
    // asking.
    EXPECT_EQ(ui_.lines, expected);
    // Every key was used, so no line was asked about twice and none after Stop.
    EXPECT_TRUE(ui_.keys.empty());
}

TEST_F(ConsoleTest, StatusShowsTheLineAboutToRun) {
    WriteFile("three.zarn", "x <- 1\ny <- 2\nz <- 3\n");
    EXPECT_TRUE(console_.ExecuteLine("source(\"three.zarn\")"));
    const std::vector<std::string> expected = {"Exec source line: 1", "Exec source line: 2",
                                               "Exec source line: 3", "Exec source line: 4"};
    // Three script lines produce four status messages, numbered from 1.
    EXPECT_EQ(ui_.status, expected);
}

TEST_F(ConsoleTest, StopRequestEndsARun) {
    WriteFile("long.zarn", "a <- 1\nb <- 2\nc <- 3\n");
    // A budget of 0 makes the first KeepAlive return false.
    ui_.keepAliveBudget = 0;
    EXPECT_TRUE(console_.ExecuteLine("source(\"long.zarn\", 5)"));
    // The first line still runs, so the stop request is acted on after a line has executed; a
    // stopped run is not a failure.
    EXPECT_TRUE(Defined("a"));
    EXPECT_FALSE(Defined("b"));
}

TEST_F(ConsoleTest, LinesArrivingDuringASourceRunAreRefused) {
    WriteFile("inner.zarn", "reenter()\n");
    bool nested = true;
    // The builtin tries to run a console line while the source run is still going, and records
    // whether it was accepted.
    ctx_.functions->Register("reenter", Kind::Nothing,
                             [&](BuiltinCall&) { nested = console_.ExecuteLine("x <- 1"); },
                             "", false);
    EXPECT_TRUE(console_.ExecuteLine("source(\"inner.zarn\")"));
    EXPECT_FALSE(nested);
    // The refused line did not execute, so x was never assigned.
    EXPECT_FALSE(Defined("x"));
}

TEST_F(ConsoleTest, GetwdKeepsTheWholePath) {
    std::filesystem::create_directories("a_rather_long_folder_name/and_deeper");
    EXPECT_TRUE(console_.ExecuteLine("setwd(\"a_rather_long_folder_name/and_deeper\")"));
    const std::string full = std::filesystem::current_path().string();
    // The path must be longer than 25 characters, the text width of a cell in larger string
    // matrices, for this test to show that nothing is cut.
    ASSERT_GT(full.size(), 25u);
    EXPECT_TRUE(console_.ExecuteLine("w <- getwd()"));
    const auto* w = AsMatrixString(ctx_.globals->Find("w"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Text(1, 1), full);
    // Printed whole, and good as a path again.
    ui_.lines.clear();
    EXPECT_TRUE(console_.ExecuteLine("getwd()"));
    // getwd() prints two lines, and the second holds the quoted path whole.
    ASSERT_EQ(ui_.lines.size(), 2u);
    EXPECT_EQ(ui_.lines[1], " \"" + full + "\" ");
    EXPECT_TRUE(console_.ExecuteLine("setwd(\"..\")"));
    // The printed full path is taken as a valid directory again.
    EXPECT_TRUE(console_.ExecuteLine("setwd(getwd())"));
    EXPECT_TRUE(console_.ExecuteLine("v <- w"));
    // Copying the one-cell result to another variable keeps the whole path too.
    EXPECT_EQ(AsMatrixString(ctx_.globals->Find("v"))->Text(1, 1), full);
}

TEST_F(ConsoleTest, FileNamesGoToTheSystemInUtf8) {
    // The console line is Latin-1 inside: "\xE9" is é, which the system names in UTF-8.
    EXPECT_TRUE(console_.ExecuteLine("write(c(1, 2), \"caf\xE9.txt\")"));
    // The file exists under the UTF-8 name: é became the two bytes 0xC3 0xA9.
    EXPECT_TRUE(std::filesystem::exists("caf\xC3\xA9.txt"));
    // Reading names the file the same way, so it is found.
    EXPECT_TRUE(console_.ExecuteLine("r <- read(\"caf\xE9.txt\")"));
    EXPECT_TRUE(Defined("r"));
}

TEST(Process, ShellWordSplitting) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"prog a  b\tc", {"prog", "a", "b", "c"}},
        {"  prog  ", {"prog"}},
        {"", {}},
        {"echo 'a  b' \"c d\"", {"echo", "a  b", "c d"}},
        {"echo a\\ b", {"echo", "a b"}},
        {"echo 'it'\\''s'", {"echo", "it's"}},
        {"echo \"\\\"q\\\" \\$x \\n\"", {"echo", "\"q\" $x \\n"}},
        {"echo ''", {"echo", ""}},
        {"echo a\"b c\"d", {"echo", "ab cd"}},
        {"echo $HOME *", {"echo", "$HOME", "*"}},  // no expansions
        {"echo trailing\\", {"echo", "trailing\\"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(SplitShellWords(c.line, words, error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    // Unclosed single or double quotes fail with an error text; in the third case the escaped
    // quote leaves the double quote open.
    for (const char* bad : {"echo 'open", "echo \"open", "echo \"a\\\""}) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_FALSE(SplitShellWords(bad, words, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Process, StopRequestEndsTheWait) {
    ScriptedFrontend ui;
    // Two KeepAlive calls return true; the third returns false and ends the wait.
    ui.keepAliveBudget = 2;
    // The user gives up waiting: no failure, the program is left to itself.
    EXPECT_EQ(RunAndWait("sleep 2", ui), "");
    EXPECT_EQ(ui.keepAliveCalls, 3);
}

TEST(Process, FailuresCarryTheSystemsText) {
    ScriptedFrontend ui;
    // A non-zero exit gives "Exit code N", a missing program gives the system's error text, and a
    // blank command has no program at all.
    EXPECT_EQ(RunAndWait("sh -c 'exit 4'", ui), "Exit code 4");
    EXPECT_EQ(RunAndWait("zarn-no-such-program-here", ui), "No such file or directory");
    EXPECT_EQ(RunAndWait("   ", ui), "No such file or directory");
    EXPECT_EQ(RunAndWait("true", ui), "");
    EXPECT_EQ(OpenOrStart("zarn-no-such-program-here", "", ui), "No such file or directory");
    // OpenOrStart splits its second argument as shell words, so an unclosed quote fails before
    // anything starts.
    EXPECT_EQ(OpenOrStart("true", "'unclosed", ui), "Unclosed quote in the command line");
    EXPECT_EQ(OpenOrStart("true", "a b", ui), "");
}

}  // namespace
}  // namespace zarn
