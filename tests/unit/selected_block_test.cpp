// selected_block_test.cpp: functions given an indexed matrix work on the block
// the user wrote, exactly as on a copy of that block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/console.h"
#include "interp/evaluator.h"
#include "interp/plot_request.h"
#include "interp/variable_table.h"
#include "tests/unit/console_session.h"
#include "values/list.h"
#include "values/stream.h"

namespace zarn {
namespace {

// A frontend that drops printed lines and keeps the latest plot request, so a test can compare
// what two plot calls drew.
class PlotRecorder : public Frontend {
public:
    void PrintLine(const std::string&, TextColour) override {}
    // Returning true reports the plot as shown; last is replaced on every call.
    bool ShowPlot(const PlotRequest& r) override {
        last = r;
        return true;
    }
    PlotRequest last;
};

struct Session : ConsoleSession<PlotRecorder> {
    // The stream form of a variable: equal bytes, equal values (names included).
    std::vector<uint8_t> Bytes(const char* name) {
        // Lists and matrices are written by their own WriteToStream; a missing name or any other
        // kind of value leaves the stream empty, so it compares equal only to another empty
        // result.
        MemoryStream s;
        const Value* v = ctx.globals->Find(name);
        EXPECT_NE(v, nullptr) << name;
        if (const List* l = AsList(v)) l->WriteToStream(s);
        else if (const MatrixBase* m = AsAnyMatrix(v)) m->WriteToStream(s);
        return s.bytes();
    }
};

// Only the first "%" is replaced; a text without one makes find return npos, and replace then
// throws std::out_of_range.
std::string Replace(std::string text, const std::string& block) {
    text.replace(text.find("%"), 1, block);
    return text;
}

// Three classes in ragged runs; points x, y, z after a label column.
constexpr const char* kSetup =
    "m <- matrix(c(1, 1, 2, 2, 3, 3, 1, 1, 1, 2, 2, 2, 3, 3, 1, 2, 3, 3, 1, 1, 2, 2, 3, 3, "
    "2, 2, 1, 1, 3, 2, 2, 1, 3, 3, 1, 1, 3, 3, 2, 2, 1, 2, 1, 3, 3, 2, 1, 1), 6, 8, TRUE); "
    "p <- matrix(c(9, 0, 0, 1, 9, 1, 0, 3, 9, 0, 1, 2, 9, 2, 2, 7, 9, 3, 1, 4, 9, 1, 3, 8, "
    "9, 4, 4, 5), 7, 4, TRUE)";

// Each case runs the call on an indexed block, on a copy of that block made beforehand, and on a
// larger matrix, each run after set.seed(5) so that any random draws match.
TEST(SelectedBlock, CallOnAnIndexEqualsCallOnTheCopy) {
    const struct {
        const char* call;  // % stands for the matrix argument
        const char* block;
        const char* whole;
    } cases[] = {
        {"frags(%, 10, type = c(\"land\", \"class\", \"patch\", \"matrix\"), neighb = \"4\", edgedist = 10, "
         "proxdist = 30)",
         "m[2:5, 3:8]", "m"},
        {"frags(%, 10)", "m[, 1:5]", "m"},
        {"autocor.jc(%, \"4\", 9, TRUE)", "m[1:4, 2:7]", "m"},
        {"autocor.mg(%, \"8\", 9, TRUE)", "m[2:6, ]", "m"},
        {"autocor.mgxyz(%, nsim = 9)", "p[2:7, 2:4]", "p[, 2:4]"},
        {"size(%)", "m[2:5, 3:8]", "m"},
        {"size(%)", "m[4, ]", "m"},
    };
    for (const auto& c : cases) {
        Session s;
        ASSERT_EQ(s.Run(kSetup), 0);
        const std::string call = Replace(c.call, c.block);
        SCOPED_TRACE(call);
        ASSERT_EQ(s.Run("set.seed(5); a <- " + call), 0);
        ASSERT_EQ(s.Run(std::string("s <- ") + c.block + "; set.seed(5); b <- " + Replace(c.call, "s")), 0);
        // For p the larger matrix is p[, 2:4], which leaves out the first column that holds 9 in
        // every row.
        ASSERT_EQ(s.Run("set.seed(5); w <- " + Replace(c.call, c.whole)), 0);
        EXPECT_EQ(s.Bytes("a"), s.Bytes("b"));
        EXPECT_NE(s.Bytes("a"), s.Bytes("w"));  // the index mattered
    }
}

TEST(SelectedBlock, PlotYDrawsTheSelectedColumnsAndRows) {
    Session s;
    ASSERT_EQ(s.Run("x <- matrix(seq(1, 20), 5, 4); y <- x; setnames(x, c(\"a\", \"b\", \"c\", \"d\"))"), 0);
    // y is assigned before setnames names the columns of x, so the blocks cover both a named and
    // an unnamed matrix.
    for (const char* block : {"x[, 2:3]", "x[2:4, ]", "x[3, 1:2]", "y[2:4, 3:4]"}) {
        SCOPED_TRACE(block);
        ASSERT_EQ(s.Run(std::string("plot.y(") + block + ")"), 0);
        // Copied by value because the next plot.y replaces last; the reference below is read
        // before anything plots again.
        const std::vector<PlotSeries> selected = s.ui.last.series;
        ASSERT_EQ(s.Run(std::string("s <- ") + block + "; plot.y(s)"), 0);
        const std::vector<PlotSeries>& copy = s.ui.last.series;
        ASSERT_EQ(selected.size(), copy.size());
        for (size_t i = 0; i < copy.size(); ++i) {
            EXPECT_EQ(selected[i].title, copy[i].title);
            EXPECT_EQ(selected[i].hasTitle, copy[i].hasTitle);
            EXPECT_EQ(selected[i].x, copy[i].x);
            EXPECT_EQ(selected[i].y, copy[i].y);
        }
    }
}

}  // namespace
}  // namespace zarn
