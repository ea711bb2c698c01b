// image_picture.h: draws the image viewer's picture (cells, frame, ticks, row
// and column numbers, pattern range) into a bitmap or as SVG, from what
// library/image_view.h decided.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include "library/image_view.h"

namespace zarn {

struct ImageScene {
    const Matrix* matrix = nullptr;
    const ImageStats* stats = nullptr;
    const Palette* palette = nullptr;
    int scale = kScaleGray;
    ImageLayout layout;
    bool showRange = false;  // outline the pattern range
    CellWindow range;
};

// Paints the whole picture into a 32-bit image of the picture's size.
void RenderPicture(QImage& picture, const ImageScene& scene);
// Repaints one visible cell; returns the pixels changed (empty when the cell is not shown).
QRect RenderCell(QImage& picture, const ImageScene& scene, int row, int col);
// The same picture as an SVG document of the given size.
QByteArray PictureSvg(const ImageScene& scene, QSize size);

}  // namespace zarn
