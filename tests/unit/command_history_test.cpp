// command_history_test.cpp: CommandHistory navigation, its bound, and its file.
#include "interp/command_history.h"

#include <gtest/gtest.h>

#include "tests/unit/scratch_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zarn {
namespace {

namespace fs = std::filesystem;

CommandHistory Typed(const std::vector<std::string>& lines) {
    CommandHistory h;
    for (const auto& l : lines) h.AddLine(l);
    return h;
}

// Runs key presses ('U' Previous, 'D' Next, 'F' First, 'L' Last) and
// returns what the console would show after each ("" when nothing is recalled).
std::vector<std::string> Press(CommandHistory& h, const std::string& keys) {
    std::vector<std::string> shown;
    for (char k : keys) {
        std::string line = "stale";
        bool ok = k == 'U' ? h.Previous(line) : k == 'D' ? h.Next(line) : k == 'F' ? h.First(line) : h.Last(line);
        shown.push_back(ok ? line : "");
    }
    return shown;
}

TEST(HistoryNavigation, Keys) {
    struct Case {
        std::string keys;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"UUD", {"c", "b", "c"}},
        {"UUDDU", {"c", "b", "c", "", "c"}},
        {"UUUUU", {"c", "b", "a", "a", "a"}},
        {"D", {""}},
        {"FDDD", {"a", "b", "c", ""}},
        {"LU", {"c", "b"}},
        {"FU", {"a", "a"}},
    };
    for (const auto& c : cases) {
        CommandHistory h = Typed({"a", "b", "c"});
        EXPECT_EQ(Press(h, c.keys), c.shown) << c.keys;
    }
}

TEST(HistoryNavigation, EmptyHistoryRecallsNothing) {
    CommandHistory h;
    EXPECT_EQ(Press(h, "UDFL"), (std::vector<std::string>{"", "", "", ""}));
    h.AddLine("");
    EXPECT_TRUE(h.entries().empty());
}

TEST(HistoryNavigation, AddingPutsCursorPastNewest) {
    CommandHistory h = Typed({"a", "b"});
    std::string line;
    h.First(line);
    h.AddLine("c");
    EXPECT_EQ(h.cursor(), 3u);
    EXPECT_EQ(Press(h, "U"), std::vector<std::string>{"c"});
}

TEST(HistoryBound, DropsOldestWhileJoinedTextIsTooLong) {
    // Two entries of 2499 joined by CR LF make exactly 5000: nothing is dropped.
    CommandHistory exact = Typed({std::string(2499, 'a'), std::string(2499, 'b'), "c"});
    EXPECT_EQ(exact.entries().size(), 3u);

    // 2500 + 2 + 2500 is over the bound: the oldest goes before "c" is added.
    CommandHistory over = Typed({std::string(2500, 'a'), std::string(2500, 'b'), "c"});
    ASSERT_EQ(over.entries().size(), 2u);
    EXPECT_EQ(over.entries()[0][0], 'b');
    EXPECT_EQ(over.entries()[1], "c");

    // Many short lines of 9 characters: the newest are kept, in order, and the
    // entries before the newest join to at most the bound, within one line of it.
    CommandHistory many;
    for (int i = 2000; i < 5000; ++i) many.AddLine("line " + std::to_string(i));
    const auto& e = many.entries();
    EXPECT_EQ(e.back(), "line 4999");
    const size_t older = (e.size() - 1) * 9 + (e.size() - 2) * 2;
    EXPECT_LE(older, CommandHistory::kBound);
    EXPECT_GT(older, CommandHistory::kBound - 11);
    for (size_t i = 1; i < e.size(); ++i) EXPECT_LT(e[i - 1], e[i]);

    // One line longer than the bound is dropped whole by the next addition.
    CommandHistory huge = Typed({std::string(6000, 'x'), "y"});
    EXPECT_EQ(huge.entries(), std::vector<std::string>{"y"});
}

class HistoryFile : public ScratchFolderTest {
protected:
    void Write(const std::string& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

};

TEST_F(HistoryFile, SaveWritesCrLfLinesAndLoadsBack) {
    CommandHistory h = Typed({"x <- 1", "a\xf1o <- \"\xd1\"", "plot(x)"});
    const std::string path = Path("hist.ini");
    ASSERT_TRUE(h.SaveToFile(path));
    EXPECT_EQ(Read(path), "x <- 1\r\na\xf1o <- \"\xd1\"\r\nplot(x)\r\n");

    CommandHistory back;
    back.AddLine("old");
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.entries(), h.entries());
    EXPECT_EQ(back.cursor(), 3u);
}

TEST_F(HistoryFile, LoadAcceptsLineEndsAndEncodings) {
    struct Case {
        std::string bytes;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {"a\nb\r\nc", {"a", "b", "c"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"", {}},
        {"a\xc3\xb1o\n", {"a\xf1o"}},              // UTF-8 becomes Latin-1
        {"\xe2\x82\xac 5\n", {"? 5"}},             // outside Latin-1
        {"a\xf1o\n", {"a\xf1o"}},                  // not UTF-8: already Latin-1
        {"\xc3\n", {"\xc3"}},                      // truncated sequence: Latin-1
    };
    const std::string path = Path("in.txt");
    for (const auto& c : cases) {
        Write(path, c.bytes);
        CommandHistory h;
        ASSERT_TRUE(h.LoadFromFile(path));
        EXPECT_EQ(h.entries(), c.entries) << c.bytes;
    }
}

// A device or a pipe is not read (no endless read, no wait for a writer);
// a file larger than the bound gives its newest lines that fit.
TEST_F(HistoryFile, ReadsOnlyARegularFileUpToTheBound) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        CommandHistory h = Typed({"a"});
        EXPECT_FALSE(h.LoadFromFile(path)) << path;
        EXPECT_EQ(h.entries(), std::vector<std::string>{"a"}) << path;
    }

    std::string big;
    for (int i = 0; i < 100000; ++i) big += "line " + std::to_string(i) + "\n";
    Write(Path("big.ini"), big);
    CommandHistory h;
    ASSERT_TRUE(h.LoadFromFile(Path("big.ini")));
    ASSERT_FALSE(h.entries().empty());
    EXPECT_EQ(h.entries().back(), "line 99999");
    size_t joined = 0;
    for (const std::string& e : h.entries()) joined += e.size() + 2;
    EXPECT_LE(joined - 2, CommandHistory::kBound);
    EXPECT_GT(joined, CommandHistory::kBound - 20);
    EXPECT_EQ(h.entries().front(), "line " + std::to_string(100000 - h.entries().size()));
}

TEST_F(HistoryFile, FailuresKeepEntries) {
    CommandHistory h = Typed({"a"});
    EXPECT_FALSE(h.LoadFromFile(Path("missing.ini")));
    EXPECT_EQ(h.entries(), std::vector<std::string>{"a"});
    EXPECT_FALSE(h.SaveToFile(Path("no/such/dir/hist.ini")));
}

}  // namespace
}  // namespace zarn
