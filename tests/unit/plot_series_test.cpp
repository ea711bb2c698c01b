// plot_series_test.cpp: the series plot and plot.y draw, and their refusals,
// which must come before the front end is asked for a window.
#include <gtest/gtest.h>

#include "handler_call.h"
#include "interp/plot_request.h"
#include "library/plot_series.h"
#include "tests/test_context.h"

namespace zarn {
namespace {

using test::Absent;
using test::Arg;
using test::Call;
using test::Mat;

// Counts the windows asked for and keeps the last request.
class PlotSpy : public NullFrontend {
public:
    // ShowPlot returns this flag, so setting it to false makes the spy decline the window. The
    // handler test expects that refusal to come back as code 109.
    bool display = true;
    // Each ShowPlot call adds one, so a count still at 0 shows that a refused call never reached
    // the front end.
    int shown = 0;
    // A copy of the most recent request. The handler test reads its points flag and its series
    // count.
    PlotRequest last;
    bool ShowPlot(const PlotRequest& r) override {
        ++shown;
        last = r;
        return display;
    }
};

// Wraps text as a string operand. The handler test passes "p", "l" and an unaccepted "x" this way
// as the plot type.
Operand Text(const char* s) {
    Operand o;
    o.kind = Kind::String;
    o.text = s;
    return o;
}

// A plain copy of a PlotSeries's title and coordinates. gtest can compare it through the
// operator== below and print it through PrintTo.
struct Series {
    std::string title;
    std::vector<double> x, y;
};

// Flattens SeriesOfPlot output for comparison and checks on the way that each series carries a
// title. SeriesOfPlotY output is not passed through here, because its unnamed columns have no
// title at all.
std::vector<Series> Simple(const std::vector<PlotSeries>& in) {
    std::vector<Series> out;
    for (const PlotSeries& s : in) {
        EXPECT_TRUE(s.hasTitle);
        out.push_back({s.title, s.x, s.y});
    }
    return out;
}

// EXPECT_EQ on two vectors of Series needs this element comparison.
bool operator==(const Series& a, const Series& b) { return a.title == b.title && a.x == b.x && a.y == b.y; }

// Without this, gtest would print a failing Series as raw bytes.
void PrintTo(const Series& s, std::ostream* os) {
    *os << s.title << " x" << testing::PrintToString(s.x) << " y" << testing::PrintToString(s.y);
}

// A 3 x 3 matrix 1..9 by rows with its middle column named "b".
std::unique_ptr<Matrix> Grid() { return Mat(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {"", "b", ""}); }

TEST(PlotSeries, RulesOfXAndY) {
    auto grid = Grid();
    auto row5 = Mat(1, 5, {10, 20, 30, 40, 50});
    auto col3 = Mat(3, 1, {-1, 0, 1});
    auto y53 = Mat(5, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {"u", "v", "w"});
    // A block is its matrix plus {first row, last row, first column, last column}, counted from 1.
    // In the first case x is grid column 1 {1, 4, 7}, and each other column becomes a series
    // titled by its name ("b") or by "Col" and its matrix column number ("Col 3"). With y given,
    // titles come from y's columns, and x uses only its first selected column: grid columns 2 to 3
    // give x {2, 5, 8}, and the unnamed col3 gives "Col 1".
    const struct {
        const char* label;
        MatrixBlock x, y;
        std::vector<Series> expected;
    } cases[] = {
        {"x alone: its first column against the others", {grid.get(), {1, 3, 1, 3}}, {},
         {{"b", {1, 4, 7}, {2, 5, 8}}, {"Col 3", {1, 4, 7}, {3, 6, 9}}}},
        {"x alone over a selected block", {grid.get(), {2, 3, 2, 3}}, {}, {{"Col 3", {5, 8}, {6, 9}}}},
        {"x alone of one column: no series", {col3.get(), {1, 3, 1, 1}}, {}, {}},
        {"x alone of one row: its values at their positions", {row5.get(), {1, 1, 2, 4}}, {},
         {{"Serie", {}, {20, 30, 40}}}},
        {"row x, columns of y", {row5.get(), {1, 1, 1, 5}}, {y53.get(), {1, 5, 1, 3}},
         {{"u", {10, 20, 30, 40, 50}, {1, 4, 7, 10, 13}},
          {"v", {10, 20, 30, 40, 50}, {2, 5, 8, 11, 14}},
          {"w", {10, 20, 30, 40, 50}, {3, 6, 9, 12, 15}}}},
        {"column x, selected rows and columns of y", {col3.get(), {1, 3, 1, 1}}, {y53.get(), {2, 4, 3, 3}},
         {{"w", {-1, 0, 1}, {6, 9, 12}}}},
        {"x down its first selected column", {grid.get(), {1, 3, 2, 3}}, {col3.get(), {1, 3, 1, 1}},
         {{"Col 1", {2, 5, 8}, {-1, 0, 1}}}},
        {"row y: one series", {row5.get(), {1, 1, 1, 5}}, {row5.get(), {1, 1, 1, 5}},
         {{"Serie", {10, 20, 30, 40, 50}, {10, 20, 30, 40, 50}}}},
        {"row y of a selected row", {col3.get(), {1, 3, 1, 1}}, {grid.get(), {3, 3, 1, 3}},
         {{"Serie", {-1, 0, 1}, {7, 8, 9}}}},
    };
    // The ASSERT stops at the first case that fails outright, with its label, before any series
    // are compared.
    for (const auto& c : cases) {
        std::vector<PlotSeries> out;
        ASSERT_TRUE(SeriesOfPlot(c.x, c.y, out)) << c.label;
        EXPECT_EQ(Simple(out), c.expected) << c.label;
    }
}

// In each pair the number of x values differs from the length of y, so SeriesOfPlot must refuse
// every one.
TEST(PlotSeries, LengthsThatDoNotMatch) {
    auto row5 = Mat(1, 5, {1, 2, 3, 4, 5});
    auto y53 = Mat(5, 3, std::vector<double>(15, 1.0));
    const struct {
        MatrixBlock x, y;
    } cases[] = {
        {{row5.get(), {1, 1, 1, 4}}, {y53.get(), {1, 5, 1, 3}}},  // 4 x values, 5 rows
        {{row5.get(), {1, 1, 1, 5}}, {y53.get(), {1, 1, 1, 3}}},  // 5 x values, a row of 3
        {{y53.get(), {1, 5, 1, 3}}, {row5.get(), {1, 1, 1, 4}}},  // 5 down the first column, 4
    };
    for (const auto& c : cases) {
        // The output starts with one stale series, so the test can see that a refusal empties it
        // rather than leaving old content behind.
        std::vector<PlotSeries> out = {PlotSeries{}};
        EXPECT_FALSE(SeriesOfPlot(c.x, c.y, out));
        EXPECT_TRUE(out.empty());
    }
}

// Every selected column becomes a series with an empty x. The unnamed first column gets no title,
// where SeriesOfPlot would call it "Col 1", and the column named "h" keeps its name.
TEST(PlotSeries, PlotYTakesEverySelectedColumn) {
    auto m = Mat(3, 2, {1, 2, 3, 4, 5, 6}, {"", "h"});
    const std::vector<PlotSeries> out = SeriesOfPlotY({m.get(), {1, 3, 1, 2}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(out[0].hasTitle);
    EXPECT_TRUE(out[0].x.empty());
    EXPECT_EQ(out[0].y, (std::vector<double>{1, 3, 5}));
    EXPECT_TRUE(out[1].hasTitle);
    EXPECT_EQ(out[1].title, "h");
    EXPECT_EQ(out[1].y, (std::vector<double>{2, 4, 6}));
}

// Code 50 names the parameter and the accepted types. Code 103 comes from 4 x values against 5
// rows. Neither call may reach ShowPlot.
TEST(PlotHandlers, RefusalsLeaveTheWindowAlone) {
    TestContext ctx;
    PlotSpy spy;
    ctx.frontend = &spy;
    auto badType = Call(ctx, "plot", Arg(Mat(2, 2, {1, 2, 3, 4})), Absent(), Text("x"));
    EXPECT_EQ(badType.code, 50);
    EXPECT_EQ(badType.params.first, "type");
    EXPECT_EQ(badType.params.second, "p, l");
    auto badLength = Call(ctx, "plot", Arg(Mat(1, 4, {1, 2, 3, 4})), Arg(Mat(5, 2, std::vector<double>(10, 0))),
                          Text("l"));
    EXPECT_EQ(badLength.code, 103);
    EXPECT_EQ(spy.shown, 0);

    EXPECT_EQ(Call(ctx, "plot", Arg(Mat(1, 3, {1, 2, 3})), Arg(Mat(1, 3, {4, 5, 6})), Text("p")).code, 0);
    EXPECT_EQ(spy.shown, 1);
    // Type "p" asks for points. The plot.y call that follows leaves points off and sends one
    // series for its single column.
    EXPECT_TRUE(spy.last.points);
    EXPECT_EQ(Call(ctx, "plot.y", Arg(Mat(4, 1, {1, 2, 3, 4}))).code, 0);
    EXPECT_FALSE(spy.last.points);
    ASSERT_EQ(spy.last.series.size(), 1u);

    // With the front end declining the window, plot.y reports 109 even though its arguments are
    // valid.
    spy.display = false;
    auto refused = Call(ctx, "plot.y", Arg(Mat(4, 1, {1, 2, 3, 4})));
    EXPECT_EQ(refused.code, 109);
    // spy is declared after ctx and so is destroyed before it. Clearing the pointer keeps ctx from
    // pointing at a destroyed spy.
    ctx.frontend = nullptr;
}

}  // namespace
}  // namespace zarn
