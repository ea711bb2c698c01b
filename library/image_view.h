// image_view.h: what the matrix image viewer shows, decided without a display:
// colour scales, display statistics, cell colours, layout, scrolling, zoom and
// the painting of the cells into a 32-bit pixel buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "values/matrix.h"

namespace zarn {

// 0xAARRGGBB with an opaque alpha, as a 32-bit RGB picture stores its pixels.
using Rgb = uint32_t;
constexpr Rgb MakeRgb(int r, int g, int b) {
    return 0xFF000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}

enum ImageScale : int { kScaleRed, kScaleGreen, kScaleBlue, kScaleGray, kScaleTerrain, kScaleSea, kScaleAll };
inline constexpr int kScaleCount = 7;
// The names `image` accepts, in the order of the scale list.
inline constexpr const char* kImageScales[kScaleCount] = {"red",     "green", "blue", "gray",
                                                          "terrain", "sea",   "all"};
// The scale number of a name, -1 for an unknown one.
int FindImageScale(std::string_view name);

using Palette = std::array<Rgb, 256>;
Palette BuildPalette(int scale, bool reverse);

// min, max and k map the values onto palette entries 1..255; the bins of the
// frequency tree (origin and width as `image` got them) sort the values into
// the classes the scale "all" colours. The bins are found only when the scale
// "all" or an edit asks for them: a million distinct values take a while.
struct ImageStats {
    double min = 0, max = 0, k = 1;   // of the colour scale
    double lowest = 0, highest = 0;   // the least and greatest finite cells (0 without any)
    double range = 0, origin = 0;  // width and origin of the bins; width 0: a bin per value
    bool binned = false;
    // The bins in ascending order (ordinal = index), in contiguous memory for lookups.
    std::vector<double> binLower, binUpper;
};
ImageStats ComputeStats(const Matrix& m, double range, double origin);
// Finds the bins of the cells, unless they are there.
void BuildBins(ImageStats& stats, const Matrix& m);

// The palette entry of a value. The scale "all" takes the ordinal of its bin,
// reusing the 256 colours cyclically past the 256th bin (entry 0 without bins).
int PaletteIndex(const ImageStats& stats, int scale, double v);
// True when a new value keeps the statistics as they are, so that only its
// own cell needs painting: it falls in an existing bin and inside min..max.
// The bins must have been built.
bool KeepsStats(const ImageStats& stats, double v);

// A block of the matrix, 1-based and inclusive.
struct CellWindow {
    int firstRow = 1, lastRow = 1, firstCol = 1, lastCol = 1;
    bool operator==(const CellWindow&) const = default;
};
inline CellWindow WholeMatrix(const Matrix& m) { return {1, m.rows(), 1, m.cols()}; }

// Pixel rectangle; right and bottom are exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

inline constexpr int kMarginLeft = 100, kMarginTop = 50, kMarginRight = 75, kMarginBottom = 50;

struct ImageLayout {
    bool tooLarge = true;  // not one cell fits: nothing is drawn
    CellWindow window;     // the visible window, cut to what fits
    int cellWidth = 0, cellHeight = 0;
    PixelRect drawing;  // exactly the visible cells

    int rows() const { return window.lastRow - window.firstRow + 1; }
    int cols() const { return window.lastCol - window.firstCol + 1; }
    // Pixel rectangle of a visible cell (without the extra pixel painted on
    // its right and bottom).
    PixelRect CellRect(int row, int col) const;
    // The visible cell under a pixel; false outside the grid.
    bool CellAt(int x, int y, int& row, int& col) const;
};

ImageLayout LayOut(int imageWidth, int imageHeight, int minCellWidth, int minCellHeight,
                   const CellWindow& wanted);

// Rows, then columns: to the start, a page back, a page forward, to the end.
enum class ScrollAction { TopUp, Up, Down, Bottom, TopLeft, Left, Right, TopRight };
// The window after a scrolling action, paging by the visible rows or columns.
CellWindow Scroll(const CellWindow& w, ScrollAction action, int rows, int cols);
bool CanScroll(const CellWindow& w, ScrollAction action, int rows, int cols);

// Minimum cell sizes; zooming in grows them by 4 px, zooming out shrinks them (not below 1).
struct CellZoom {
    int width = 5, height = 5;
    void In();
    void Out();
    bool CanZoomOut() const { return width > 1 && height > 1; }
};

// Of labels placed one after another along an axis, each as (start, end), the
// ones drawn: the first, then each one starting more than `gap` pixels after the
// end of the last one drawn.
std::vector<int> SpacedLabels(const std::vector<std::pair<int, int>>& spans, int gap);

// The outline of the cells firstRow..lastRow x firstCol..lastCol cut at the
// visible window; false when none of them is visible.
bool RangeOutline(const ImageLayout& layout, const CellWindow& range, PixelRect& outline);

// A 32-bit picture buffer: `stride` pixels per line.
struct PixelBuffer {
    Rgb* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
};

// Paints the visible cells, each one pixel larger on its right and bottom.
void PaintCells(PixelBuffer& buffer, const ImageLayout& layout, const Matrix& m,
                const ImageStats& stats, const Palette& palette, int scale);
// Repaints one visible cell as PaintCells leaves it.
void PaintCell(PixelBuffer& buffer, const ImageLayout& layout, const Matrix& m, const ImageStats& stats,
               const Palette& palette, int scale, int row, int col);

}  // namespace zarn
