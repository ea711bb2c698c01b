// grid_layout.h: where a model's landscape grid goes on its image: the grid
// rectangle trimmed to whole cells, the viewport of rows and columns shown,
// the moves of the viewport, the cell under a point, and which axis labels
// fit. Pure arithmetic over pixels and cell indices, tested without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zarn::modelwin {

// Rows and columns shown, 1-based and inclusive.
struct Viewport {
    int32_t firstRow = 1, lastRow = 0, firstCol = 1, lastCol = 0;
    int32_t visibleRows() const { return lastRow - firstRow + 1; }
    int32_t visibleCols() const { return lastCol - firstCol + 1; }
    bool Contains(int32_t row, int32_t col) const {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool operator==(const Viewport&) const = default;
};

// The whole landscape of rows x cols.
Viewport WholeLandscape(int32_t rows, int32_t cols);

// Fixed margins of the grid inside its image.
struct GridMargins {
    int left = 100, top = 50, right = 25, bottom = 25;
    int minCell = 5;  // least cell width and height, pixels
};

struct GridLayout {
    int left = 0, top = 0, right = 0, bottom = 0;  // grid rectangle, right and bottom exclusive
    int cellWidth = 0, cellHeight = 0;
    Viewport view;
    // The image cannot hold one cell: nothing is drawn but the "margins too large" text.
    bool tooSmall = true;

    // Pixel rectangle of a cell (1-based row and column) inside the viewport.
    int CellX(int32_t col) const { return left + (col - view.firstCol) * cellWidth; }
    int CellY(int32_t row) const { return top + (row - view.firstRow) * cellHeight; }
    bool InsideGrid(int x, int y) const { return !tooSmall && x >= left && x < right && y >= top && y < bottom; }
    // The cell under a point of the grid rectangle; false outside it.
    bool CellAt(int x, int y, int32_t& row, int32_t& col) const;
};

// Lays a landscape of rows x cols out in an image: the viewport keeps its
// first row and column and loses what does not fit at minCell pixels; the
// cells share the room equally and the rectangle is trimmed to whole cells.
GridLayout LayOutGrid(int imageWidth, int imageHeight, const Viewport& view, int32_t rows, int32_t cols,
                      const GridMargins& margins = {});

// Moves of the viewport; each keeps the number of visible rows or columns.
enum class Move { TopUp, Up, Down, Bottom, TopLeft, Left, Right, TopRight };
Viewport Moved(const Viewport& view, Move move, int32_t rows, int32_t cols);

// Which moves have somewhere to go.
struct MoveChoices {
    bool up = false, down = false, left = false, right = false;
};
MoveChoices MovesAvailable(const Viewport& view, int32_t rows, int32_t cols);

// An axis label: its index (row or column), where its tick is, and whether
// the label itself is drawn (labels that would crowd the last one are not).
struct AxisLabel {
    int32_t index = 0;
    int position = 0;  // tick centre: x for columns, y for rows
    bool drawn = false;
};
// Column labels: drawn when the text's left end lies more than `gap` pixels
// beyond the right end of the last drawn label (the first beyond `gap`).
std::vector<AxisLabel> ColumnLabels(const GridLayout& layout, const std::function<int(int32_t)>& textWidth,
                                    int gap = 30);
// Row labels: drawn when the text's top lies more than `gap` pixels below
// the bottom of the last drawn label.
std::vector<AxisLabel> RowLabels(const GridLayout& layout, int textHeight, int gap = 5);

// A horizontal age axis from pixel 15 to width - 15 for ages 0..maximum.
struct AgeAxis {
    int step = 1;           // years between ticks, at least 1
    int pixelStep = 0;      // pixels between ticks
    std::vector<int> ages;  // ticked ages
    bool endLabel = false;  // the maximum is written at the right end
};
// step = maximum div (room div 100), at least 1, with room = width - 30;
// `textWidth` measures a label, for the end label's room.
AgeAxis LayOutAgeAxis(int maximum, int width, const std::function<int(int)>& textWidth);
// x of an age on that axis: 15 + Trunc(age * room / maximum).
int AgeX(int age, int maximum, int width);

}  // namespace zarn::modelwin
