// grid_layout.cpp: the grid's layout, viewport moves, hit test and axis labels.
#include "grid_layout.h"

#include <algorithm>
#include <climits>

namespace zarn::modelwin {

// Negative sizes are taken as 0, which gives an empty viewport whose last index is before its
// first.
Viewport WholeLandscape(int32_t rows, int32_t cols) { return {1, std::max(rows, 0), 1, std::max(cols, 0)}; }

bool GridLayout::CellAt(int x, int y, int32_t& row, int32_t& col) const {
    // Outside the rectangle, or when the layout is too small, row and col are left untouched.
    if (!InsideGrid(x, y)) return false;
    // The pixel offset is divided by the cell size and the viewport's first index is added. With
    // left 100, cellWidth 10 and firstCol 5, x = 125 falls in column 7.
    col = (x - left) / cellWidth + view.firstCol;
    row = (y - top) / cellHeight + view.firstRow;
    return view.Contains(row, col);
}

GridLayout LayOutGrid(int imageWidth, int imageHeight, const Viewport& view, int32_t rows, int32_t cols,
                      const GridMargins& m) {
    GridLayout g;
    g.left = m.left;
    g.top = m.top;
    // right and bottom start as the image size less the margins and are trimmed to whole cells
    // further down.
    g.right = imageWidth - m.right;
    g.bottom = imageHeight - m.bottom;
    g.view = view;
    // The viewport never leaves the landscape.
    g.view.firstRow = std::clamp(g.view.firstRow, 1, std::max(rows, 1));
    g.view.firstCol = std::clamp(g.view.firstCol, 1, std::max(cols, 1));
    g.view.lastRow = std::clamp(g.view.lastRow, g.view.firstRow, std::max(rows, 1));
    g.view.lastCol = std::clamp(g.view.lastCol, g.view.firstCol, std::max(cols, 1));
    const int minCell = std::max(m.minCell, 1);
    // The capacity is how many minCell cells fit. With right 700, left 100 and minCell 5, it is
    // (700 - 100 + 1) / 5 = 120 columns.
    const int colCapacity = (g.right - g.left + 1) / minCell;
    const int rowCapacity = (g.bottom - g.top + 1) / minCell;
    // An empty landscape, or room for less than one minimum cell, makes the layout too small. The
    // cell sizes are zeroed, and the viewport keeps its clamped values.
    if (rows < 1 || cols < 1 || colCapacity < 1 || rowCapacity < 1) {
        g.tooSmall = true;
        g.cellWidth = g.cellHeight = 0;
        return g;
    }
    // Only the last row or column is cut, so the viewport keeps its top-left corner. With a
    // capacity of 120, columns 1..200 become 1..120.
    if (colCapacity < g.view.visibleCols()) g.view.lastCol = g.view.firstCol + colCapacity - 1;
    if (rowCapacity < g.view.visibleRows()) g.view.lastRow = g.view.firstRow + rowCapacity - 1;
    // Integer division shares the room equally and drops the remainder. 600 pixels over 7 columns
    // gives 85 each, with 5 pixels left over.
    g.cellWidth = (g.right - g.left) / g.view.visibleCols();
    g.cellHeight = (g.bottom - g.top) / g.view.visibleRows();
    // With minCell 1, the capacity counts one pixel more than this division uses, so a cell can
    // still come out 0 pixels wide.
    if (g.cellWidth < 1 || g.cellHeight < 1) {
        g.tooSmall = true;
        return g;
    }
    // Trimming to whole cells makes InsideGrid and CellAt ignore the leftover pixels.
    g.right = g.left + g.view.visibleCols() * g.cellWidth;
    g.bottom = g.top + g.view.visibleRows() * g.cellHeight;
    g.tooSmall = false;
    return g;
}

namespace {

// Back one page of n along an axis of `size`.
void PageBack(int32_t& first, int32_t& last, int32_t n, int32_t size) {
    // first steps back n but not below 1, and last follows. For example, first 3 with n 5 gives
    // 1..5.
    first = first - n <= 0 ? 1 : first - n;
    last = std::min(first + n - 1, size);
}

void PageForward(int32_t& first, int32_t& last, int32_t n, int32_t size) {
    // last steps forward n, capped at size, and first follows. With 8..12 shown out of 14, the
    // page becomes 10..14.
    last = std::min(last + n, size);
    first = std::max(last - n + 1, 1);
}

void ToStart(int32_t& first, int32_t& last, int32_t n, int32_t size) {
    first = 1;
    last = std::min(n, size);
}

void ToEnd(int32_t& first, int32_t& last, int32_t n, int32_t size) {
    last = size;
    // When size is less than n, first stays at 1 and the page shows everything.
    first = std::max(size - n + 1, 1);
}

}  // namespace

Viewport Moved(const Viewport& view, Move move, int32_t rows, int32_t cols) {
    Viewport v = view;
    // The page sizes are taken before the move, so a move keeps the same count wherever the axis
    // is long enough.
    const int32_t nRows = view.visibleRows(), nCols = view.visibleCols();
    switch (move) {
    case Move::TopUp: ToStart(v.firstRow, v.lastRow, nRows, rows); break;
    case Move::Up: PageBack(v.firstRow, v.lastRow, nRows, rows); break;
    case Move::Down: PageForward(v.firstRow, v.lastRow, nRows, rows); break;
    case Move::Bottom: ToEnd(v.firstRow, v.lastRow, nRows, rows); break;
    case Move::TopLeft: ToStart(v.firstCol, v.lastCol, nCols, cols); break;
    case Move::Left: PageBack(v.firstCol, v.lastCol, nCols, cols); break;
    case Move::Right: PageForward(v.firstCol, v.lastCol, nCols, cols); break;
    case Move::TopRight: ToEnd(v.firstCol, v.lastCol, nCols, cols); break;
    }
    return v;
}

MoveChoices MovesAvailable(const Viewport& view, int32_t rows, int32_t cols) {
    // Up is possible when the first visible row is past 1, and down when the last is before rows;
    // columns work the same way.
    return {view.firstRow > 1, view.lastRow < rows, view.firstCol > 1, view.lastCol < cols};
}

std::vector<AxisLabel> ColumnLabels(const GridLayout& g, const std::function<int(int32_t)>& textWidth, int gap) {
    std::vector<AxisLabel> labels;
    if (g.tooSmall) return labels;
    // Starting at 0 means the first label needs its left end beyond gap.
    int lastRight = 0;
    for (int32_t j = g.view.firstCol; j <= g.view.lastCol; ++j) {
        // Ticks sit at cell centres. With left 100 and cellWidth 20, the second visible column's
        // tick is at 100 + 10 + 20 = 130.
        AxisLabel label{j, g.left + g.cellWidth / 2 + (j - g.view.firstCol) * g.cellWidth, false};
        const int tw = textWidth(j);
        // Labels that are skipped still appear in the result with drawn false, so every column
        // keeps its tick.
        if (label.position - tw / 2 > lastRight + gap) {
            label.drawn = true;
            lastRight = label.position + tw / 2;
        }
        labels.push_back(label);
    }
    return labels;
}

std::vector<AxisLabel> RowLabels(const GridLayout& g, int textHeight, int gap) {
    std::vector<AxisLabel> labels;
    if (g.tooSmall) return labels;
    // Half of INT_MIN keeps lastBottom + gap from overflowing, and any first label passes the
    // test.
    int lastBottom = INT_MIN / 2;
    for (int32_t i = g.view.firstRow; i <= g.view.lastRow; ++i) {
        AxisLabel label{i, g.top + g.cellHeight / 2 + (i - g.view.firstRow) * g.cellHeight, false};
        const int labelTop = label.position - textHeight / 2;
        if (labelTop > lastBottom + gap) {
            label.drawn = true;
            lastBottom = label.position + textHeight / 2;
        }
        labels.push_back(label);
    }
    return labels;
}

int AgeX(int age, int maximum, int width) {
    // room is the width less 15 pixels at each end, and the product is taken in 64 bits before
    // dividing. With width 630, maximum 60 and age 30, x is 15 + 30 * 600 / 60 = 315.
    const int room = width - 30;
    // A maximum below 1 puts every age at the left end.
    if (maximum < 1) return 15;
    return 15 + int(int64_t(age) * room / maximum);
}

AgeAxis LayOutAgeAxis(int maximum, int width, const std::function<int(int)>& textWidth) {
    AgeAxis axis;
    const int room = width - 30;
    if (maximum < 1 || room < 1) return axis;
    // With room 600, per100 is 6, so a maximum of 60 gets a tick every 10 years. When per100 is 0,
    // the step is the whole maximum.
    const int per100 = room / 100;
    axis.step = per100 > 0 ? std::max(maximum / per100, 1) : maximum;
    // For example, a step of 10 for a maximum of 60 with room 600 gives ticks 100 pixels apart.
    axis.pixelStep = int(int64_t(axis.step) * room / maximum);
    for (int a = 0; a <= maximum; a += axis.step) axis.ages.push_back(a);
    // The end label goes right-aligned at width - 15 when it keeps clear of the last tick's label.
    const int lastAge = axis.ages.back();
    const int lastX = 15 + int(axis.ages.size() - 1) * axis.pixelStep;
    const int endWidth = textWidth(maximum);
    axis.endLabel = lastAge != maximum && width - 15 - endWidth > lastX + textWidth(lastAge) / 2 + 10;
    return axis;
}

}  // namespace zarn::modelwin
