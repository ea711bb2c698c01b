// image_view_test.cpp: the image viewer's display-free logic: palettes, the
// colour rule, layout, scrolling, zoom, labels, the range outline and painting.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "library/frequency_tree.h"
#include "library/image_view.h"

using namespace zarn;

namespace {

// Copies cells into data() in storage order and leaves any cells past cells.size() as the
// constructor left them; cells must not outnumber rows * cols, since the loop runs over
// cells.size() alone. Every call below uses one row or equal values, so the storage order of
// data() does not change a result.
Matrix MatrixOf(int rows, int cols, std::vector<double> cells) {
    Matrix m(rows, cols);
    for (size_t i = 0; i < cells.size(); ++i) m.data()[i] = cells[i];
    return m;
}

// BuildBins fills in the bins of stats already computed for the same matrix, so it comes after
// ComputeStats; the kScaleAll cases go through this helper, while the gray ones call ComputeStats
// alone.
ImageStats BinnedStats(const Matrix& m, double range, double origin) {
    ImageStats s = ComputeStats(m, range, origin);
    BuildBins(s, m);
    return s;
}

// Looks up the entry PaletteIndex picks for v; the cases below keep that index within the entries
// 0..255.
Rgb EntryOf(const ImageStats& s, const Palette& p, int scale, double v) {
    return p[size_t(PaletteIndex(s, scale, v))];
}

}  // namespace

// Gray keeps entry 0 black and runs entries 1..255 from white down to (1, 1, 1), and reverse turns
// that run around. For All, entry e takes base e % 8 at shade e / 8: entry 8 lowers red 255 to
// 247, entry 9 lowers green 128 to 124, and entry 252, shade 31 of base 4, leaves 128 - 124 = 4 in
// each channel.
TEST(ImagePalette, EntriesOfEachScale) {
    struct Case {
        int scale;
        bool reverse;
        int entry;
        Rgb colour;
    } const cases[] = {
        {kScaleGray, false, 0, MakeRgb(0, 0, 0)},       {kScaleGray, false, 1, MakeRgb(255, 255, 255)},
        {kScaleGray, false, 255, MakeRgb(1, 1, 1)},     {kScaleGray, true, 1, MakeRgb(1, 1, 1)},
        {kScaleGray, true, 255, MakeRgb(255, 255, 255)}, {kScaleRed, false, 2, MakeRgb(254, 0, 0)},
        {kScaleGreen, true, 7, MakeRgb(0, 7, 0)},       {kScaleBlue, false, 128, MakeRgb(0, 0, 128)},
        // Terrain: T[k] sits at 255 - k without the option, at k with it.
        {kScaleTerrain, true, 0, MakeRgb(0, 128, 0)},   {kScaleTerrain, true, 127, MakeRgb(254, 255, 0)},
        {kScaleTerrain, true, 128, MakeRgb(255, 255, 0)},
        {kScaleTerrain, true, 129, MakeRgb(254, 254, 0)},  // 254.5 rounds to even
        {kScaleTerrain, true, 131, MakeRgb(254, 252, 0)},  // 253.5 too
        {kScaleTerrain, false, 0, MakeRgb(192, 128, 0)},   // T[255]
        {kScaleTerrain, false, 255, MakeRgb(0, 128, 0)},
        {kScaleSea, true, 0, MakeRgb(0, 0, 128)},        {kScaleSea, true, 128, MakeRgb(0, 0, 192)},
        {kScaleSea, true, 255, MakeRgb(254, 254, 255)},  {kScaleSea, false, 0, MakeRgb(254, 254, 255)},
        // All: eight bases, then darker shades of each.
        {kScaleAll, false, 0, MakeRgb(255, 0, 0)},      {kScaleAll, false, 1, MakeRgb(0, 128, 0)},
        {kScaleAll, false, 2, MakeRgb(255, 255, 0)},    {kScaleAll, false, 7, MakeRgb(0, 0, 128)},
        {kScaleAll, false, 8, MakeRgb(247, 0, 0)},      {kScaleAll, true, 9, MakeRgb(0, 124, 0)},
        {kScaleAll, false, 252, MakeRgb(128 - 31 * 4, 128 - 31 * 4, 128 - 31 * 4)},
    };
    // A fresh palette is built per case, and the streamed scale, reverse flag and entry name the
    // failing row.
    for (const Case& c : cases)
        EXPECT_EQ(BuildPalette(c.scale, c.reverse)[size_t(c.entry)], c.colour)
            << "scale " << c.scale << " reverse " << c.reverse << " entry " << c.entry;
}

// Names match case-sensitively, so "Gray" is not found; unknown and empty names both give -1.
TEST(ImagePalette, ScaleNames) {
    EXPECT_EQ(FindImageScale("red"), kScaleRed);
    EXPECT_EQ(FindImageScale("all"), kScaleAll);
    EXPECT_EQ(FindImageScale("Gray"), -1);
    EXPECT_EQ(FindImageScale(""), -1);
}

// A constant matrix of 3s is widened to [0, 3] and an all-zero one to [0, 1], so max exceeds min
// in both; under the gray rule of the next test, 3 maps to (3 - 0) * 254 / 3 + 1 = 255 and 0 to 0
// * 254 / 1 + 1 = 1.
TEST(ImageStatsTest, ConstantAndZeroMatrices) {
    const ImageStats threes = ComputeStats(MatrixOf(2, 2, {3, 3, 3, 3}), 0, 0);
    EXPECT_EQ(threes.min, 0);
    EXPECT_EQ(threes.max, 3);
    EXPECT_EQ(PaletteIndex(threes, kScaleGray, 3), 255);
    const ImageStats zeros = ComputeStats(Matrix(3, 2), 0, 0);
    EXPECT_EQ(zeros.min, 0);
    EXPECT_EQ(zeros.max, 1);
    EXPECT_EQ(PaletteIndex(zeros, kScaleGray, 0), 1);
}

// With min -2 and max 8 the gray index is (v + 2) * 254 / 10 + 1, so -2 lands on entry 1 (white)
// and 8 on entry 255 (1, 1, 1), and the reversed palette swaps the two.
TEST(ImageStatsTest, GrayRunsFromWhiteToTheDarkestGray) {
    const ImageStats s = ComputeStats(MatrixOf(1, 3, {-2, 0, 8}), 0, 0);
    EXPECT_EQ(EntryOf(s, BuildPalette(kScaleGray, false), kScaleGray, -2), MakeRgb(255, 255, 255));
    EXPECT_EQ(EntryOf(s, BuildPalette(kScaleGray, false), kScaleGray, 8), MakeRgb(1, 1, 1));
    EXPECT_EQ(EntryOf(s, BuildPalette(kScaleGray, true), kScaleGray, -2), MakeRgb(1, 1, 1));
    EXPECT_EQ(EntryOf(s, BuildPalette(kScaleGray, true), kScaleGray, 8), MakeRgb(255, 255, 255));
    // (0 - -2) * 25.4 + 1 = 51.8
    EXPECT_EQ(PaletteIndex(s, kScaleGray, 0), 52);
}

// Bins are numbered by ascending value, not by first appearance: 5 comes first in the matrix, yet
// 2 takes entry 0 (red), 5 entry 1 and 9 entry 2, and both 2s share one bin.
TEST(ImageStatsTest, AllColoursTheBinsInOrder) {
    const ImageStats s = BinnedStats(MatrixOf(1, 4, {5, 2, 9, 2}), 0, 0);
    const Palette p = BuildPalette(kScaleAll, false);
    EXPECT_EQ(EntryOf(s, p, kScaleAll, 2), MakeRgb(255, 0, 0));
    EXPECT_EQ(EntryOf(s, p, kScaleAll, 5), MakeRgb(0, 128, 0));
    EXPECT_EQ(EntryOf(s, p, kScaleAll, 9), MakeRgb(255, 255, 0));
}

// With width 10 and origin 0, 1 and 9.5 share the first bin and 12 falls in the next; the empty
// stretch before 31 takes no number, so 31 gets 2 rather than 3.
TEST(ImageStatsTest, IntervalBinsAndMoreBinsThanColours) {
    const ImageStats s = BinnedStats(MatrixOf(1, 4, {1, 9.5, 12, 31}), 10, 0);
    EXPECT_EQ(PaletteIndex(s, kScaleAll, 1), 0);
    EXPECT_EQ(PaletteIndex(s, kScaleAll, 9.5), 0);
    EXPECT_EQ(PaletteIndex(s, kScaleAll, 12), 1);
    EXPECT_EQ(PaletteIndex(s, kScaleAll, 31), 2);

    // A width that makes no grid gives a bin per value.
    for (double range : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const ImageStats odd = BinnedStats(MatrixOf(1, 3, {4, 1, 4}), range, 0);
        EXPECT_EQ(PaletteIndex(odd, kScaleAll, 1), 0) << range;
        EXPECT_EQ(PaletteIndex(odd, kScaleAll, 4), 1) << range;
    }

    // Three hundred distinct values give 300 bins, more than the 256 entries; All wraps bin
    // numbers modulo 256, so bin 256 reuses entry 0 and bin 299 entry 299 - 256 = 43.
    std::vector<double> many(300);
    for (size_t i = 0; i < many.size(); ++i) many[i] = double(i);
    const ImageStats wide = BinnedStats(MatrixOf(1, 300, many), 0, 0);
    EXPECT_EQ(PaletteIndex(wide, kScaleAll, 255), 255);
    EXPECT_EQ(PaletteIndex(wide, kScaleAll, 256), 0);
    EXPECT_EQ(PaletteIndex(wide, kScaleAll, 299), 43);
}

// The bins are those of the frequency tree, numbered as it numbers them.
TEST(ImageStatsTest, BinsAreTheFrequencyTreeBins) {
    // The cases mix 0 with -0.0, a huge 1e300, values on both sides of origin 5, and a fractional
    // width with a negative origin.
    struct Case {
        double range, origin;
        std::vector<double> cells;
    } const cases[] = {
        {0, 0, {3, -1, 3, 0, -0.0, 2.5, 1e300, -7}},
        {2, 5, {6, 1, -3.5, 7.9, 5, 4.999}},
        {0.25, -1, {0.1, 0.2, 0.3, -2, 0.26}},
    };
    for (const Case& c : cases) {
        const Matrix m = MatrixOf(1, int(c.cells.size()), c.cells);
        const ImageStats s = BinnedStats(m, c.range, c.origin);
        // The tree gets the same width, origin and values, and Number() runs before FindOrdinal so
        // there are ordinals to compare; each case has far fewer than 256 bins, so the palette
        // index should equal the ordinal without wrapping.
        FrequencyTree tree(c.range, c.origin);
        for (double v : c.cells) tree.Insert(v);
        tree.Number();
        EXPECT_EQ(s.binLower.size(), size_t(tree.size()));
        for (double v : c.cells) {
            int32_t ordinal = -1;
            ASSERT_TRUE(tree.FindOrdinal(v, ordinal));
            EXPECT_EQ(PaletteIndex(s, kScaleAll, v), ordinal) << v << " range " << c.range;
        }
    }
}

// KeepsStats accepts a value only if it lies in a bin and inside min..max: 2 is one of the values,
// 3 is inside the bounds but in no bin (width 0 gives one bin per value), and 5 is above the
// maximum.
TEST(ImageStatsTest, OnlyValuesInsideBinsAndBoundsKeepTheStatistics) {
    const ImageStats values = BinnedStats(MatrixOf(1, 3, {1, 2, 4}), 0, 0);
    EXPECT_TRUE(KeepsStats(values, 2));
    EXPECT_FALSE(KeepsStats(values, 3));
    EXPECT_FALSE(KeepsStats(values, 5));
    // Inside the last bin but above the largest value: the scale would overflow.
    const ImageStats bins = BinnedStats(MatrixOf(1, 2, {0.5, 0.2}), 1, 0);
    EXPECT_TRUE(KeepsStats(bins, 0.3));
    EXPECT_FALSE(KeepsStats(bins, 0.9));
}

// NaN and infinity are left out of min and max, which come from 0 and 1 alone; PaletteIndex clamps
// +inf to 255 and puts -inf and NaN on entry 0, outside gray's white-to-dark run.
TEST(ImageStatsTest, NonFiniteValuesStayOnThePalette) {
    const double inf = std::numeric_limits<double>::infinity();
    const ImageStats s = ComputeStats(MatrixOf(1, 4, {std::nan(""), 0, inf, 1}), 0, 0);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 1);
    EXPECT_EQ(PaletteIndex(s, kScaleGray, 1), 255);
    EXPECT_EQ(PaletteIndex(s, kScaleGray, inf), 255);
    EXPECT_EQ(PaletteIndex(s, kScaleGray, -inf), 0);
    EXPECT_EQ(PaletteIndex(s, kScaleGray, std::nan("")), 0);
}

// The drawing starts at (100, 50) and spans 425 by 300 pixels, so at 5 pixels a cell, 85 columns
// and 60 rows fit; Right pages by the window's width of 85, from columns 1..85 to 86..170.
TEST(ImageLayoutTest, LargeMatrixShowsWhatFitsAtFivePixels) {
    const ImageLayout l = LayOut(600, 400, 5, 5, {1, 1000, 1, 1000});
    ASSERT_FALSE(l.tooLarge);
    EXPECT_EQ(l.window, (CellWindow{1, 60, 1, 85}));
    EXPECT_EQ(l.cellWidth, 5);
    EXPECT_EQ(l.cellHeight, 5);
    EXPECT_EQ(l.drawing, (PixelRect{100, 50, 525, 350}));
    EXPECT_EQ(Scroll(l.window, ScrollAction::Right, 1000, 1000), (CellWindow{1, 60, 86, 170}));
}

// Ten rows by four columns fill the area with whole-pixel cells of 106 by 30, so the drawing ends
// at x = 100 + 4 * 106 = 524. Cell (2, 3) spans x 100 + 2 * 106 = 312 to 418 and y 50 + 30 = 80 to
// 110; CellAt counts left and top edges in, but the drawing's right edge 524 out, as it does x =
// 99.
TEST(ImageLayoutTest, SmallMatrixStretchesItsCells) {
    const ImageLayout l = LayOut(600, 400, 5, 5, {1, 10, 1, 4});
    EXPECT_EQ(l.cellWidth, 106);
    EXPECT_EQ(l.cellHeight, 30);
    EXPECT_EQ(l.drawing, (PixelRect{100, 50, 524, 350}));
    EXPECT_EQ(l.CellRect(2, 3), (PixelRect{312, 80, 418, 110}));
    int row = 0, col = 0;
    ASSERT_TRUE(l.CellAt(312, 109, row, col));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 3);
    EXPECT_FALSE(l.CellAt(524, 100, row, col));
    EXPECT_FALSE(l.CellAt(99, 100, row, col));
}

// Each case is too small for three cells of minCell pixels in width or in height, and CellAt must
// then report no cell even at (120, 60), just inside the drawing's start; 176 by 101 at two pixels
// per cell is a size that does fit.
TEST(ImageLayoutTest, NoCellFits) {
    struct Case {
        int width, height, minCell;
    } const cases[] = {{174, 400, 1}, {600, 98, 1}, {100, 80, 5}, {179, 400, 6}};
    for (const Case& c : cases) {
        const ImageLayout l = LayOut(c.width, c.height, c.minCell, c.minCell, {1, 3, 1, 3});
        EXPECT_TRUE(l.tooLarge) << c.width << "x" << c.height;
        int row = 0, col = 0;
        EXPECT_FALSE(l.CellAt(120, 60, row, col));
    }
    EXPECT_FALSE(LayOut(176, 101, 2, 2, {1, 3, 1, 3}).tooLarge);
}

// Zooming in enlarges cells, so only 33 rows by 47 columns stay visible; after Out the layout is
// redone from the whole matrix, not from in.window, and gives back the first window. A second Out
// reaches one-pixel cells, where CanZoomOut is false and a further Out keeps the height at 1.
TEST(ImageLayoutTest, ZoomOutAfterZoomInShowsTheWholeMatrixAgain) {
    CellZoom zoom;
    const CellWindow whole{1, 1000, 1, 1000};
    const ImageLayout before = LayOut(600, 400, zoom.width, zoom.height, whole);
    zoom.In();
    const ImageLayout in = LayOut(600, 400, zoom.width, zoom.height, before.window);
    EXPECT_EQ(in.window, (CellWindow{1, 33, 1, 47}));
    zoom.Out();
    EXPECT_EQ(LayOut(600, 400, zoom.width, zoom.height, whole).window, before.window);
    zoom.Out();
    EXPECT_EQ(zoom.width, 1);
    EXPECT_FALSE(zoom.CanZoomOut());
    zoom.Out();
    EXPECT_EQ(zoom.height, 1);
}

// Over 100 rows and 12 columns each move pages by the window's own size, 30 rows or 5 columns, and
// clamps at the edges: Up from rows 11..40 stops at 1..30 instead of -19..10, Right from columns
// 6..10 stops at 8..12, and a window holding all 100 rows does not move Down.
TEST(ImageScrollTest, PagesAndEnabledStates) {
    using A = ScrollAction;
    struct Case {
        CellWindow from;
        A action;
        CellWindow to;
    } const cases[] = {
        {{41, 70, 1, 5}, A::Up, {11, 40, 1, 5}},       {{11, 40, 1, 5}, A::Up, {1, 30, 1, 5}},
        {{41, 70, 1, 5}, A::Down, {71, 100, 1, 5}},    {{61, 90, 1, 5}, A::Down, {71, 100, 1, 5}},
        {{41, 70, 1, 5}, A::Bottom, {71, 100, 1, 5}},  {{41, 70, 1, 5}, A::TopUp, {1, 30, 1, 5}},
        {{1, 5, 6, 10}, A::Left, {1, 5, 1, 5}},        {{1, 5, 6, 10}, A::Right, {1, 5, 8, 12}},
        {{1, 5, 6, 10}, A::TopRight, {1, 5, 8, 12}},   {{1, 5, 6, 10}, A::TopLeft, {1, 5, 1, 5}},
        {{1, 100, 1, 12}, A::Down, {1, 100, 1, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scroll(c.from, c.action, 100, 12), c.to) << int(c.action) << " from row " << c.from.firstRow;

    // CanScroll is false where a move would change nothing: rows 1..30 cannot go Up or TopUp, and
    // rows 71..100 with columns 8..12 cannot go to Bottom or Right.
    const CellWindow top{1, 30, 4, 8};
    EXPECT_FALSE(CanScroll(top, A::Up, 100, 12));
    EXPECT_FALSE(CanScroll(top, A::TopUp, 100, 12));
    EXPECT_TRUE(CanScroll(top, A::Down, 100, 12));
    EXPECT_TRUE(CanScroll(top, A::Left, 100, 12));
    EXPECT_TRUE(CanScroll(top, A::TopRight, 100, 12));
    const CellWindow bottom{71, 100, 8, 12};
    EXPECT_FALSE(CanScroll(bottom, A::Bottom, 100, 12));
    EXPECT_FALSE(CanScroll(bottom, A::Right, 100, 12));
    EXPECT_TRUE(CanScroll(bottom, A::Up, 100, 12));
}

// Labels come as start and end pixels and are kept greedily from the first: with gap 30, label 1
// starts only 20 - 10 = 10 after label 0 ends and is dropped, while label 2 at 41 - 10 = 31 is
// kept; with gap 5, 16 - 10 = 6 keeps label 1 and 30 - 26 = 4 drops label 2.
TEST(ImageLabelsTest, SpacedByTheGap) {
    EXPECT_EQ(SpacedLabels({{0, 10}, {20, 30}, {41, 50}, {60, 70}, {81, 90}}, 30), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(SpacedLabels({{0, 10}, {16, 26}, {30, 40}}, 5), (std::vector<int>{0, 1}));
    EXPECT_TRUE(SpacedLabels({}, 5).empty());
}

// The window shows rows and columns 11..20, so the range's rows 12..13 become the second and third
// visible rows and its columns 5..30 are cut to the ten visible ones, starting at x = 100; a range
// lying wholly in rows 1..10 gives no outline.
TEST(ImageRangeTest, OutlineCutAtTheVisibleWindow) {
    const ImageLayout l = LayOut(600, 400, 5, 5, {11, 20, 11, 20});
    PixelRect r;
    ASSERT_TRUE(RangeOutline(l, {12, 13, 5, 30}, r));
    EXPECT_EQ(r, (PixelRect{100, 50 + l.cellHeight, 100 + 10 * l.cellWidth, 50 + 3 * l.cellHeight}));
    EXPECT_FALSE(RangeOutline(l, {1, 10, 1, 30}, r));
}

// The 1 by 2 matrix is laid out as two cells of 5 by 10 pixels from (100, 50); with min 0 and max
// 1, value 0 paints white and value 1 dark gray. The buffer starts all zero, so any pixel still 0
// was not painted.
TEST(ImagePaintTest, CellsFillTheirRectangleAndOnePixelMore) {
    const Matrix m = MatrixOf(1, 2, {0, 1});
    const ImageStats s = ComputeStats(m, 0, 0);
    const Palette p = BuildPalette(kScaleGray, false);
    const ImageLayout l = LayOut(185, 110, 5, 5, WholeMatrix(m));
    ASSERT_EQ(l.drawing, (PixelRect{100, 50, 110, 60}));
    std::vector<Rgb> pixels(185 * 110, 0);
    PixelBuffer buffer{pixels.data(), 185, 110, 185};
    PaintCells(buffer, l, m, s, p, kScaleGray);
    // Reads pixel (x, y) at y * 185 + x, matching the buffer's row length of 185.
    auto at = [&](int x, int y) { return pixels[size_t(y * 185 + x)]; };
    EXPECT_EQ(at(100, 50), MakeRgb(255, 255, 255));
    EXPECT_EQ(at(104, 59), MakeRgb(255, 255, 255));
    EXPECT_EQ(at(105, 50), MakeRgb(1, 1, 1));
    EXPECT_EQ(at(110, 60), MakeRgb(1, 1, 1));  // the extra pixel
    EXPECT_EQ(at(111, 55), 0u);
    EXPECT_EQ(at(99, 55), 0u);

    // The two cells trade values while the stats s from m stay in use, so each repainted cell
    // takes the other's former colour.
    Matrix changed = m;
    changed.at(1, 2) = 0;
    changed.at(1, 1) = 1;
    PaintCell(buffer, l, changed, s, p, kScaleGray, 1, 2);
    EXPECT_EQ(at(107, 55), MakeRgb(255, 255, 255));
    EXPECT_EQ(at(110, 60), MakeRgb(255, 255, 255));
    PaintCell(buffer, l, changed, s, p, kScaleGray, 1, 1);
    EXPECT_EQ(at(104, 60), MakeRgb(1, 1, 1));
    EXPECT_EQ(at(105, 55), MakeRgb(255, 255, 255));  // the next cell keeps its first column
}
