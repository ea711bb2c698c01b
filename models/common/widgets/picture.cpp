// picture.cpp: pictures of the model windows to files and the clipboard.
#include "common/widgets/picture.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include "values/atomic_file.h"

namespace zarn::modelwin {

QImage PictureImage(const PictureDrawing& draw, QSize size) {
    // The image is at least 1×1 even for an empty size, while `draw` still receives the size asked
    // for. The white fill is needed because a new RGB32 image holds undefined pixels.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter, size);
    return image;
}

QByteArray PictureSvg(const PictureDrawing& draw, QSize size, const QString& title) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    QPainter painter(&generator);
    draw(painter, size);
    // Ending the painter here makes the generator write the rest of the SVG into `svg` before it
    // is returned.
    painter.end();
    return svg;
}

PictureFile PictureFileOf(const QString& path) {
    // Only the suffix decides the kind, in any case. A name without a suffix, or with an unknown
    // one, becomes SVG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "bmp") return PictureFile::Bitmap;
    if (suffix == "png") return PictureFile::Png;
    return PictureFile::Svg;
}

bool SavePicture(const QString& path, const PictureDrawing& draw, QSize size, const QString& title) {
    QByteArray bytes;
    const PictureFile kind = PictureFileOf(path);
    if (kind == PictureFile::Svg) {
        bytes = PictureSvg(draw, size, title);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The whole file is encoded in memory first. A failed encoding returns before the file is
        // touched.
        if (!PictureImage(draw, size).save(&buffer, kind == PictureFile::Bitmap ? "BMP" : "PNG")) return false;
    }
    return !bytes.isEmpty() &&
           WriteFileAtomically(path.toLocal8Bit().toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())));
}

void CopyPicture(const PictureDrawing& draw, QSize size, const QString& title) {
    auto* data = new QMimeData;
    // The picture is drawn twice, once as a bitmap and once as SVG. The clipboard takes ownership
    // of the QMimeData.
    data->setImageData(PictureImage(draw, size));
    data->setData("image/svg+xml", PictureSvg(draw, size, title));
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace zarn::modelwin
