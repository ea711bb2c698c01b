// mdi_layout.h: where the frame's window-arrangement commands put the child
// windows, apart from the widgets.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace zarn {

// `count` windows tiled over `area`: horizontally (one above the other, each
// as wide as the area) or vertically (side by side, each as high as the area).
QList<QRect> TileRects(const QRect& area, int count, bool horizontal);

// Minimised windows lined up from the bottom-left corner of `area`, row by
// row upwards.
QList<QRect> IconRects(const QRect& area, int count, const QSize& icon);

}  // namespace zarn
