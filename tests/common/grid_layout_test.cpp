// grid_layout_test.cpp: the grid's layout, its moves, the hit test, the
// spacing of axis labels and the age axis.
#include "common/grid_layout.h"

#include <gtest/gtest.h>

using namespace zarn::modelwin;

TEST(GridLayout, WideLandscapeKeepsFiveSidedCellsAndTrimsTheViewport) {
    // 300 columns in an image 700 wide: (675 - 100 + 1) div 5 = 115 columns of 5 pixels.
    const GridLayout g = LayOutGrid(700, 700, WholeLandscape(300, 300), 300, 300);
    ASSERT_FALSE(g.tooSmall);
    EXPECT_EQ(g.view.firstCol, 1);
    EXPECT_EQ(g.view.lastCol, 115);
    EXPECT_EQ(g.cellWidth, 5);
    // The right edge is the left margin plus whole cells: 100 + 575 = 675.
    EXPECT_EQ(g.right, 100 + 115 * 5);
    // Rows follow the same rule from a top margin of 50: (675 - 50 + 1) / 5 = 125.
    EXPECT_EQ(g.view.lastRow, (675 - 50 + 1) / 5);
}

// With few cells the room is shared: (600 - 100) / 20 = 25 pixels wide and (450 - 50) / 10 = 40
// high, and the whole landscape stays in view.
TEST(GridLayout, SmallLandscapeSharesTheRoomAndTrimsToWholeCells) {
    const GridLayout g = LayOutGrid(625, 475, WholeLandscape(10, 20), 10, 20);
    ASSERT_FALSE(g.tooSmall);
    EXPECT_EQ(g.cellWidth, (600 - 100) / 20);
    EXPECT_EQ(g.cellHeight, (450 - 50) / 10);
    EXPECT_EQ(g.bottom, 50 + 10 * g.cellHeight);
    EXPECT_EQ(g.view, WholeLandscape(10, 20));
}

TEST(GridLayout, ImageTooSmallForOneCellDrawsNothing) {
    // A width of 120, a height of 60, and zero or negative sizes all leave no room for a cell. A
    // too-small layout then hits no cell and yields no column labels.
    for (auto [w, h] : {std::pair{120, 500}, {500, 60}, {0, 0}, {-5, 40}}) {
        const GridLayout g = LayOutGrid(w, h, WholeLandscape(3, 3), 3, 3);
        EXPECT_TRUE(g.tooSmall) << w << "x" << h;
        int32_t r = 0, c = 0;
        EXPECT_FALSE(g.CellAt(101, 51, r, c));
        EXPECT_TRUE(ColumnLabels(g, [](int32_t) { return 5; }).empty());
    }
    // An empty landscape is too small whatever the image size.
    EXPECT_TRUE(LayOutGrid(600, 600, WholeLandscape(0, 0), 0, 0).tooSmall);
}

TEST(GridLayout, CellUnderAPointFollowsTheViewport) {
    Viewport v{3, 12, 5, 14};
    const GridLayout g = LayOutGrid(625, 575, v, 40, 40);  // 10 x 10 cells of 50 pixels
    ASSERT_EQ(g.cellWidth, 50);
    int32_t r = 0, c = 0;
    // The margin corner (100, 50) is the viewport's first cell, row 3, column 5.
    ASSERT_TRUE(g.CellAt(100, 50, r, c));
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 5);
    ASSERT_TRUE(g.CellAt(g.right - 1, g.bottom - 1, r, c));
    EXPECT_EQ(r, 12);
    EXPECT_EQ(c, 14);
    // The right edge and x = 99, left of the margin, both lie outside the grid.
    EXPECT_FALSE(g.CellAt(g.right, 60, r, c));
    EXPECT_FALSE(g.CellAt(99, 60, r, c));
    // CellX(6) = 100 + (6 - 5) * 50 and CellY(4) = 50 + (4 - 3) * 50.
    EXPECT_EQ(g.CellX(6), 150);
    EXPECT_EQ(g.CellY(4), 100);
}

// Each move keeps the viewport's size. A page right from columns 1..115 gives 116..230. A move
// past an edge clamps, so rows 250..290 moving down become 260..300, still 41 rows.
TEST(GridLayout, MovesKeepThePageSizeAndStopAtTheEdges) {
    const int32_t rows = 300, cols = 300;
    const Viewport start{1, 115, 1, 115};
    struct Case {
        Viewport from;
        Move move;
        Viewport to;
    } cases[] = {
        {start, Move::Right, {1, 115, 116, 230}},
        {start, Move::TopRight, {1, 115, 186, 300}},
        {{1, 115, 186, 300}, Move::Right, {1, 115, 186, 300}},
        {{1, 115, 116, 230}, Move::Left, {1, 115, 1, 115}},
        {{1, 115, 186, 300}, Move::TopLeft, {1, 115, 1, 115}},
        {{3, 12, 1, 10}, Move::Up, {1, 10, 1, 10}},
        {{21, 30, 1, 10}, Move::Up, {11, 20, 1, 10}},
        {{1, 115, 1, 10}, Move::Down, {116, 230, 1, 10}},
        {{250, 290, 1, 10}, Move::Down, {260, 300, 1, 10}},
        {{1, 115, 1, 10}, Move::Bottom, {186, 300, 1, 10}},
        {{186, 300, 1, 10}, Move::TopUp, {1, 115, 1, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(Moved(c.from, c.move, rows, cols), c.to) << int(c.move);
    // A viewport spanning every column offers no left or right move, while rows 3..12 of 300 can
    // move both up and down.
    const MoveChoices m = MovesAvailable({3, 12, 1, 300}, rows, cols);
    EXPECT_TRUE(m.up);
    EXPECT_TRUE(m.down);
    EXPECT_FALSE(m.left);
    EXPECT_FALSE(m.right);
}

TEST(GridLayout, ColumnLabelsSkipThoseThatWouldCrowdTheLastOne) {
    const GridLayout g = LayOutGrid(700, 700, WholeLandscape(300, 300), 300, 300);
    const auto labels = ColumnLabels(g, [](int32_t j) { return j < 10 ? 6 : j < 100 ? 12 : 18; });
    ASSERT_EQ(labels.size(), 115u);
    // The first label sits at the middle of column 1: 100 + 5 / 2 = 102.
    EXPECT_EQ(labels[0].position, 102);
    EXPECT_TRUE(labels[0].drawn);
    // A label is drawn only when its left edge is more than 30 pixels past the right edge of the
    // last drawn one. Skipped labels do not move lastRight.
    int lastRight = 0;
    for (const AxisLabel& l : labels) {
        const int tw = l.index < 10 ? 6 : l.index < 100 ? 12 : 18;
        if (l.drawn) {
            EXPECT_GT(l.position - tw / 2, lastRight + 30) << l.index;
            lastRight = l.position + tw / 2;
        } else {
            EXPECT_LE(l.position - tw / 2, lastRight + 30) << l.index;
        }
    }
    // Row labels are 14 pixels high, and rows here are 5 pixels apart.
    const auto rowsLabels = RowLabels(g, 14);
    EXPECT_TRUE(rowsLabels[0].drawn);
    EXPECT_FALSE(rowsLabels[1].drawn);  // 5 pixels lower: overlaps
    EXPECT_TRUE(rowsLabels[4].drawn);   // 20 pixels lower: top 13 below, more than 5 past the bottom
}

TEST(GridLayout, AgeAxisStepsAndTheEndLabel) {
    const auto narrow = [](int) { return 12; };
    // agemax 50, room 600: step 50 div 6 = 8, ticks 0..48.
    AgeAxis a = LayOutAgeAxis(50, 630, narrow);
    EXPECT_EQ(a.step, 8);
    // 600 pixels over 50 years is 12 per year, times the step of 8.
    EXPECT_EQ(a.pixelStep, 96);
    EXPECT_EQ(a.ages, (std::vector<int>{0, 8, 16, 24, 32, 40, 48}));
    // The rule gives 0 for a short axis or a narrow panel: the step is then at least 1.
    for (auto [maximum, width] : {std::pair{3, 630}, {50, 100}, {1, 31}}) {
        a = LayOutAgeAxis(maximum, width, narrow);
        EXPECT_GE(a.step, 1) << maximum << " " << width;
        EXPECT_EQ(a.ages.front(), 0);
        EXPECT_LE(a.ages.back(), maximum);
    }
    // A zero maximum, or a panel too narrow for the margins, gives no ticks at all.
    EXPECT_TRUE(LayOutAgeAxis(0, 630, narrow).ages.empty());
    EXPECT_TRUE(LayOutAgeAxis(50, 20, narrow).ages.empty());
    // A maximum far from the last tick gets its label at the end.
    a = LayOutAgeAxis(1000, 330, narrow);  // step 333, ticks 0, 333, 666, 999
    // The last tick, 999, is close enough to 1000 that no end label is added.
    EXPECT_FALSE(a.endLabel);
    a = LayOutAgeAxis(59, 530, narrow);  // step 11, ticks up to 55 at x 15 + 5 * 93
    EXPECT_EQ(a.ages.back(), 55);
    // For 530 pixels the axis runs from x 15 to 515, and a zero maximum puts any age at x 15.
    EXPECT_EQ(AgeX(0, 59, 530), 15);
    EXPECT_EQ(AgeX(59, 59, 530), 515);
    EXPECT_EQ(AgeX(7, 0, 530), 15);
}
