// image_picture.cpp: the picture of the image viewer. Cells go straight into
// the bitmap's pixels (a large matrix paints at once); the rest with QPainter.
#include "ui/image_picture.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QSvgGenerator>

namespace zarn {

namespace {

// The tick marks are this many pixels long, outside the drawing's top and left edges.
constexpr int kTick = 10;
constexpr int kColumnLabelGap = 30;
constexpr int kRowLabelGap = 5;
constexpr int kRowLabelIndent = 12;

// A pixel size keeps the labels the same height whatever the screen's font scaling.
QFont LabelFont() {
    QFont f;
    f.setPixelSize(11);
    return f;
}

QRect ToQRect(const PixelRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// The frame lies just outside the cells, over the extra pixel of the last row and column.
void DrawFrame(QPainter& p, const ImageLayout& l) {
    p.setPen(Qt::red);
    p.setBrush(Qt::NoBrush);
    p.drawRect(ToQRect(l.drawing).adjusted(-1, -1, 0, 0));
}

void DrawColumnScale(QPainter& p, const ImageLayout& l) {
    const QFontMetrics fm(p.font());
    std::vector<std::pair<int, int>> spans;
    std::vector<QString> texts;
    // Every column gets a tick at its cell's centre, but only the labels SpacedLabels returns are
    // drawn. In a narrow crowded scale, some numbers are skipped.
    for (int c = l.window.firstCol; c <= l.window.lastCol; ++c) {
        const PixelRect cell = l.CellRect(l.window.firstRow, c);
        const int centre = (cell.left + cell.right) / 2;
        p.setPen(Qt::red);
        p.drawLine(centre, l.drawing.top - kTick, centre, l.drawing.top - 2);
        texts.push_back(QString::number(c));
        const int w = fm.horizontalAdvance(texts.back());
        spans.push_back({centre - w / 2, centre - w / 2 + w});
    }
    // The baseline sits 3 pixels plus the font's descent above the ticks, so descenders never
    // touch them.
    const int baseline = l.drawing.top - kTick - 3 - fm.descent();
    p.setPen(Qt::black);
    for (int i : SpacedLabels(spans, kColumnLabelGap)) p.drawText(spans[size_t(i)].first, baseline, texts[size_t(i)]);
}

void DrawRowScale(QPainter& p, const ImageLayout& l) {
    const QFontMetrics fm(p.font());
    std::vector<std::pair<int, int>> spans;
    for (int r = l.window.firstRow; r <= l.window.lastRow; ++r) {
        const PixelRect cell = l.CellRect(r, l.window.firstCol);
        const int centre = (cell.top + cell.bottom) / 2;
        p.setPen(Qt::red);
        p.drawLine(l.drawing.left - kTick, centre, l.drawing.left - 2, centre);
        spans.push_back({centre - fm.height() / 2, centre - fm.height() / 2 + fm.height()});
    }
    const int right = l.drawing.left - kRowLabelIndent;
    p.setPen(Qt::black);
    for (int i : SpacedLabels(spans, kRowLabelGap)) {
        // Each label is right-aligned in a box from the left edge to kRowLabelIndent pixels before
        // the drawing. The row number is firstRow plus the label's index.
        const QRect box(0, spans[size_t(i)].first, right, fm.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(l.window.firstRow + i));
    }
}

void DrawScales(QPainter& p, const ImageLayout& l) {
    p.setFont(LabelFont());
    DrawColumnScale(p, l);
    DrawRowScale(p, l);
}

// Inverting keeps the outline visible over any colour; SVG has no such mode.
void DrawRange(QPainter& p, const ImageScene& s, bool inverting) {
    PixelRect outline;
    if (!s.showRange || !RangeOutline(s.layout, s.range, outline)) return;
    // The mode is reset afterwards so later painting on the same painter blends normally.
    if (inverting) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(Qt::green, 1));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the 1-pixel pen inside the outline's rectangle.
    p.drawRect(ToQRect(outline).adjusted(0, 0, -1, -1));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

PixelBuffer BufferOf(QImage& picture) {
    // Each pixel is 4 bytes in RGB32. The row stride is passed in pixels, as bytesPerLine divided
    // by 4.
    return {reinterpret_cast<Rgb*>(picture.bits()), picture.width(), picture.height(),
            int(picture.bytesPerLine() / 4)};
}

}  // namespace

void RenderPicture(QImage& picture, const ImageScene& s) {
    // BufferOf treats the bits as 4-byte RGB pixels, so the picture is converted first.
    if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A matrix too large to show, or no matrix, leaves a plain white picture.
    if (s.layout.tooLarge || !s.matrix) return;
    PixelBuffer buffer = BufferOf(picture);
    PaintCells(buffer, s.layout, *s.matrix, *s.stats, *s.palette, s.scale);
    QPainter p(&picture);
    DrawFrame(p, s.layout);
    DrawScales(p, s.layout);
    DrawRange(p, s, true);
}

QRect RenderCell(QImage& picture, const ImageScene& s, int row, int col) {
    const CellWindow& w = s.layout.window;
    // Cells outside the window, or any cell of a too-large layout, return an empty rectangle and
    // leave the picture untouched.
    if (s.layout.tooLarge || row < w.firstRow || row > w.lastRow || col < w.firstCol || col > w.lastCol)
        return {};
    PixelBuffer buffer = BufferOf(picture);
    PaintCell(buffer, s.layout, *s.matrix, *s.stats, *s.palette, s.scale, row, col);
    // The last column and row take one pixel more, because the frame lies over that extra pixel.
    const QRect changed = ToQRect(s.layout.CellRect(row, col))
                              .adjusted(0, 0, col == w.lastCol ? 1 : 0, row == w.lastRow ? 1 : 0);
    // Only the fresh pixels get the frame and the inverted outline again: an
    // inverted pixel inverted twice would lose the outline.
    QPainter p(&picture);
    p.setClipRect(changed);
    DrawFrame(p, s.layout);
    DrawRange(p, s, true);
    return changed;
}

// Each cell becomes one filled rectangle, coloured through the same palette index the bitmap uses.
// The range is drawn without inversion.
QByteArray PictureSvg(const ImageScene& s, QSize size) {
    QByteArray bytes;
    QBuffer device(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&device);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle("Image");
    QPainter p(&svg);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (!s.layout.tooLarge && s.matrix) {
        const CellWindow& w = s.layout.window;
        for (int r = w.firstRow; r <= w.lastRow; ++r)
            for (int c = w.firstCol; c <= w.lastCol; ++c) {
                const Rgb colour = (*s.palette)[size_t(PaletteIndex(*s.stats, s.scale, s.matrix->at(r, c)))];
                p.fillRect(ToQRect(s.layout.CellRect(r, c)), QColor::fromRgb(colour));
            }
        DrawFrame(p, s.layout);
        DrawScales(p, s.layout);
        DrawRange(p, s, false);
    }
    // The painter is ended before returning so the generator has written all of the SVG into
    // bytes.
    p.end();
    return bytes;
}

}  // namespace zarn
