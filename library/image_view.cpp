// image_view.cpp: palettes, statistics, layout, scrolling and cell painting of
// the matrix image viewer.
#include "library/image_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "library/frequency_tree.h"

namespace zarn {

namespace {

// (s * i) mod 256 as a non-negative entry: s = -1 runs 0, 255, 254 ... 1.
int Ramp(int i, bool reverse) { return reverse ? i : (256 - i) & 255; }

Rgb Terrain(int k) {
    if (k < 128) return MakeRgb(2 * k, 128 + k, 0);
    // nearbyint rounds the halves of odd k to even.
    return MakeRgb(int(std::nearbyint(319.0 - k / 2.0)), 383 - k, 0);
}

Rgb Sea(int k) {
    if (k < 128) return MakeRgb(0, 0, 128 + k / 2);
    return MakeRgb(2 * k - 256, 2 * k - 256, 128 + k / 2);
}

Palette AllColours() {
    static constexpr int kBase[8][3] = {{255, 0, 0},   {0, 128, 0},   {255, 255, 0}, {0, 0, 255},
                                        {128, 128, 128}, {255, 0, 255}, {0, 255, 0}, {0, 0, 128}};
    Palette p{};
    for (int b = 0; b < 8; ++b) {
        const int r = kBase[b][0], g = kBase[b][1], bl = kBase[b][2];
        for (int j = 0; j < 32; ++j) p[size_t(b + 8 * j)] = MakeRgb(r - j * (r / 30), g - j * (g / 30), bl - j * (bl / 30));
    }
    return p;
}

int ClampFirst(int first) { return std::max(first, 1); }

}  // namespace

int FindImageScale(std::string_view name) {
    for (int i = 0; i < kScaleCount; ++i)
        if (name == kImageScales[i]) return i;
    return -1;
}

Palette BuildPalette(int scale, bool reverse) {
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        const int v = Ramp(i, reverse);
        switch (scale) {
        case kScaleRed: p[size_t(i)] = MakeRgb(v, 0, 0); break;
        case kScaleGreen: p[size_t(i)] = MakeRgb(0, v, 0); break;
        case kScaleBlue: p[size_t(i)] = MakeRgb(0, 0, v); break;
        case kScaleGray: p[size_t(i)] = MakeRgb(v, v, v); break;
        // The sequences run from the low end up with the option on, from the high end down without.
        case kScaleTerrain: p[size_t(reverse ? i : 255 - i)] = Terrain(i); break;
        case kScaleSea: p[size_t(reverse ? i : 255 - i)] = Sea(i); break;
        default: return AllColours();
        }
    }
    return p;
}

ImageStats ComputeStats(const Matrix& m, double range, double origin) {
    ImageStats s;
    // Bins need a finite grid; any other width makes one bin per value.
    s.range = range > 0 && std::isfinite(range) && std::isfinite(origin) ? range : 0;
    s.origin = s.range > 0 ? origin : 0;
    // Cells that are not finite have no place on the scale (they take entry 0)
    // and would spoil it for the others.
    const double* cells = m.data();
    bool any = false;
    for (int64_t i = 0, n = m.count(); i < n; ++i) {
        const double v = cells[i];
        if (!std::isfinite(v)) continue;
        if (!any || v < s.min) s.min = v;
        if (!any || v > s.max) s.max = v;
        any = true;
    }
    s.lowest = s.min;
    s.highest = s.max;
    if (s.max != s.min) {
        s.k = 254.0 / (s.max - s.min);
        return s;
    }
    if (s.max == 0) s.max = 1;
    s.k = 254.0 / s.max;
    s.min = 0;
    return s;
}

namespace {

// A bin per distinct value, as the tree's value mode makes them, by sorting:
// far quicker than a million insertions. NaN cells fall in no bin.
void ValueBins(ImageStats& s, const Matrix& m) {
    std::vector<double>& v = s.binLower;
    v.reserve(size_t(m.count()));
    const double* cells = m.data();
    for (int64_t i = 0, n = m.count(); i < n; ++i)
        if (!std::isnan(cells[i])) v.push_back(cells[i]);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    s.binUpper = v;
}

// Intervals on the frequency tree's grid, whose origin moves down as lower
// values arrive. A cell that is not finite would move it without end: it
// falls in no bin.
void IntervalBins(ImageStats& s, const Matrix& m) {
    FrequencyTree tree(s.range, s.origin);
    const double* cells = m.data();
    for (int64_t i = 0, n = m.count(); i < n; ++i)
        if (std::isfinite(cells[i])) tree.Insert(cells[i]);
    for (const FrequencyTree::Bin* bin : tree.Bins()) {
        s.binLower.push_back(bin->lower);
        s.binUpper.push_back(bin->upper);
    }
}

}  // namespace

void BuildBins(ImageStats& s, const Matrix& m) {
    if (s.binned) return;
    s.binned = true;
    s.binLower.clear();
    s.binUpper.clear();
    if (s.range > 0)
        IntervalBins(s, m);
    else
        ValueBins(s, m);
}

namespace {

// The ordinal of the bin holding v, -1 when none does: a value bin holds its
// value, an interval bin the values from its lower bound up to below its upper one.
int BinOf(const ImageStats& s, double v) {
    const auto above = std::upper_bound(s.binLower.begin(), s.binLower.end(), v);
    if (above == s.binLower.begin()) return -1;
    const size_t i = size_t(above - s.binLower.begin()) - 1;
    const bool holds = s.range > 0 ? v < s.binUpper[i] : v == s.binLower[i];
    return holds ? int(i) : -1;
}

}  // namespace

int PaletteIndex(const ImageStats& stats, int scale, double v) {
    if (scale == kScaleAll) {
        const int bin = BinOf(stats, v);
        return bin < 0 ? 0 : bin & 255;
    }
    const double x = std::nearbyint((v - stats.min) * stats.k + 1);
    // Infinities and NaN cells have no place on the scale.
    if (!(x >= 0)) return 0;
    return x > 255 ? 255 : int(x);
}

bool KeepsStats(const ImageStats& stats, double v) {
    return v >= stats.min && v <= stats.max && BinOf(stats, v) >= 0;
}

PixelRect ImageLayout::CellRect(int row, int col) const {
    const int x = drawing.left + (col - window.firstCol) * cellWidth;
    const int y = drawing.top + (row - window.firstRow) * cellHeight;
    return {x, y, x + cellWidth, y + cellHeight};
}

bool ImageLayout::CellAt(int x, int y, int& row, int& col) const {
    if (tooLarge || x < drawing.left || x >= drawing.right || y < drawing.top || y >= drawing.bottom)
        return false;
    col = window.firstCol + (x - drawing.left) / cellWidth;
    row = window.firstRow + (y - drawing.top) / cellHeight;
    return true;
}

ImageLayout LayOut(int imageWidth, int imageHeight, int minCellWidth, int minCellHeight,
                   const CellWindow& wanted) {
    ImageLayout l;
    l.window = wanted;
    l.window.lastRow = std::max(l.window.lastRow, l.window.firstRow);
    l.window.lastCol = std::max(l.window.lastCol, l.window.firstCol);
    const int areaWidth = imageWidth - kMarginLeft - kMarginRight;
    const int areaHeight = imageHeight - kMarginTop - kMarginBottom;
    minCellWidth = std::max(minCellWidth, 1);
    minCellHeight = std::max(minCellHeight, 1);
    const int fitCols = areaWidth < 0 ? 0 : (areaWidth + 1) / minCellWidth;
    const int fitRows = areaHeight < 0 ? 0 : (areaHeight + 1) / minCellHeight;
    if (fitCols < 1 || fitRows < 1) return l;
    l.tooLarge = false;
    if (l.cols() > fitCols) l.window.lastCol = l.window.firstCol + fitCols - 1;
    if (l.rows() > fitRows) l.window.lastRow = l.window.firstRow + fitRows - 1;
    l.cellWidth = std::max(areaWidth / l.cols(), minCellWidth);
    l.cellHeight = std::max(areaHeight / l.rows(), minCellHeight);
    l.drawing = {kMarginLeft, kMarginTop, kMarginLeft + l.cols() * l.cellWidth,
                 kMarginTop + l.rows() * l.cellHeight};
    return l;
}

namespace {

// The actions come in two groups of four, rows then columns: to the start, a
// page back, a page forward, to the end. A page is as long as what is shown.
void PageAxis(int& first, int& last, int count, int step) {
    const int page = last - first + 1;
    switch (step) {
    case 0:
        first = 1;
        last = std::min(page, count);
        return;
    case 1:
        first = ClampFirst(first - page);
        last = std::min(first + page - 1, count);
        return;
    case 2:
        last = std::min(last + page, count);
        first = ClampFirst(last - page + 1);
        return;
    default:
        last = count;
        first = ClampFirst(count - page + 1);
    }
}

}  // namespace

CellWindow Scroll(const CellWindow& w, ScrollAction action, int rows, int cols) {
    CellWindow n = w;
    const int a = int(action);
    if (a < 4)
        PageAxis(n.firstRow, n.lastRow, rows, a);
    else
        PageAxis(n.firstCol, n.lastCol, cols, a - 4);
    return n;
}

bool CanScroll(const CellWindow& w, ScrollAction action, int rows, int cols) {
    const int a = int(action);
    const bool backward = a % 4 < 2;
    if (a < 4) return backward ? w.firstRow > 1 : w.lastRow < rows;
    return backward ? w.firstCol > 1 : w.lastCol < cols;
}

void CellZoom::In() {
    width += 4;
    height += 4;
}

void CellZoom::Out() {
    width = std::max(width - 4, 1);
    height = std::max(height - 4, 1);
}

std::vector<int> SpacedLabels(const std::vector<std::pair<int, int>>& spans, int gap) {
    std::vector<int> kept;
    int lastEnd = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (!kept.empty() && spans[i].first <= lastEnd + gap) continue;
        kept.push_back(int(i));
        lastEnd = spans[i].second;
    }
    return kept;
}

bool RangeOutline(const ImageLayout& layout, const CellWindow& range, PixelRect& outline) {
    if (layout.tooLarge) return false;
    const CellWindow& w = layout.window;
    const int r0 = std::max(range.firstRow, w.firstRow), r1 = std::min(range.lastRow, w.lastRow);
    const int c0 = std::max(range.firstCol, w.firstCol), c1 = std::min(range.lastCol, w.lastCol);
    if (r0 > r1 || c0 > c1) return false;
    const PixelRect a = layout.CellRect(r0, c0), b = layout.CellRect(r1, c1);
    outline = {a.left, a.top, b.right, b.bottom};
    return true;
}

namespace {

// One line of a row of cells is built once and copied to the row's other lines.
void PaintRow(PixelBuffer& buf, const ImageLayout& l, const Rgb* line, int row) {
    const int y0 = l.drawing.top + (row - l.window.firstRow) * l.cellHeight;
    const int y1 = std::min(y0 + l.cellHeight + 1, buf.height);
    const int x0 = std::min(l.drawing.left, buf.width);
    const int x1 = std::min(l.drawing.right + 1, buf.width);
    if (x1 <= x0) return;
    for (int y = std::max(y0, 0); y < y1; ++y)
        std::memcpy(buf.pixels + size_t(y) * size_t(buf.stride) + x0, line + x0, sizeof(Rgb) * size_t(x1 - x0));
}

}  // namespace

void PaintCells(PixelBuffer& buf, const ImageLayout& l, const Matrix& m, const ImageStats& stats,
                const Palette& palette, int scale) {
    if (l.tooLarge || !buf.pixels) return;
    std::vector<Rgb> line(size_t(std::max(buf.width, l.drawing.right + 1)));
    for (int r = l.window.firstRow; r <= l.window.lastRow; ++r) {
        const double* cells = m.data() + size_t(r - 1) * size_t(m.cols());
        int x = l.drawing.left;
        for (int c = l.window.firstCol; c <= l.window.lastCol; ++c, x += l.cellWidth) {
            const Rgb colour = palette[size_t(PaletteIndex(stats, scale, cells[c - 1]))];
            std::fill_n(line.data() + x, l.cellWidth + 1, colour);
        }
        PaintRow(buf, l, line.data(), r);
    }
}

void PaintCell(PixelBuffer& buf, const ImageLayout& l, const Matrix& m, const ImageStats& stats,
               const Palette& palette, int scale, int row, int col) {
    if (l.tooLarge || !buf.pixels || row < l.window.firstRow || row > l.window.lastRow ||
        col < l.window.firstCol || col > l.window.lastCol)
        return;
    const Rgb colour = palette[size_t(PaletteIndex(stats, scale, m.at(row, col)))];
    // As painted with the others: the extra pixel lies under the next cell
    // except past the last row and column.
    const PixelRect cell = l.CellRect(row, col);
    const int x0 = std::max(cell.left, 0);
    const int x1 = std::min(cell.right + (col == l.window.lastCol), buf.width);
    const int y1 = std::min(cell.bottom + (row == l.window.lastRow), buf.height);
    if (x1 <= x0) return;
    for (int y = std::max(cell.top, 0); y < y1; ++y)
        std::fill_n(buf.pixels + size_t(y) * size_t(buf.stride) + x0, x1 - x0, colour);
}

}  // namespace zarn
