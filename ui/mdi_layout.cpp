// mdi_layout.cpp: tiling and icon arrangement of the frame's child windows.
#include "ui/mdi_layout.h"

#include <algorithm>

namespace zarn {

// The boundaries are floor(extent·i/count), so the pieces always fill the extent exactly: extent
// 10 and count 3 give boundaries 0, 3, 6 and 10, so the sizes are 3, 3 and 4. The 64-bit product
// keeps extent·i from overflowing int.
QList<QRect> TileRects(const QRect& area, int count, bool horizontal) {
    QList<QRect> rects;
    if (count <= 0 || area.isEmpty()) return rects;
    const int extent = horizontal ? area.height() : area.width();
    for (int i = 0; i < count; ++i) {
        // The remainder goes to the first windows, one pixel each.
        const int from = int(qint64(extent) * i / count);
        const int to = int(qint64(extent) * (i + 1) / count);
        if (horizontal)
            rects << QRect(area.left(), area.top() + from, area.width(), to - from);
        else
            rects << QRect(area.left() + from, area.top(), to - from, area.height());
    }
    return rects;
}

QList<QRect> IconRects(const QRect& area, int count, const QSize& icon) {
    QList<QRect> rects;
    if (count <= 0 || icon.isEmpty()) return rects;
    // At least one icon per row, so an area narrower than an icon stacks them in a single column;
    // width 100 with a 30×20 icon gives 3 per row.
    const int perRow = std::max(1, area.width() / icon.width());
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow, col = i % perRow;
        // The y origin is bottom()+1, the area's exclusive lower edge, so row 0 sits flush at the
        // bottom and each later row is one icon height higher.
        rects << QRect(QPoint(area.left() + col * icon.width(),
                              area.bottom() + 1 - (row + 1) * icon.height()),
                       icon);
    }
    return rects;
}

}  // namespace zarn
