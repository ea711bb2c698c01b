// picture.h: a model window's picture saved to a file (written whole or not
// at all) or put on the clipboard as SVG and a bitmap together, the way the
// desktop's own windows hand pictures to other programs.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace zarn::modelwin {

// Draws a picture of `size` pixels with the painter given.
using PictureDrawing = std::function<void(QPainter& painter, QSize size)>;

// The picture as a bitmap on white.
QImage PictureImage(const PictureDrawing& draw, QSize size);
// The picture as an SVG document.
QByteArray PictureSvg(const PictureDrawing& draw, QSize size, const QString& title);

// The kind of file a name asks for: ".bmp" (any case) a bitmap, ".png" a PNG
// image, anything else an SVG picture (the vector form of the platform).
enum class PictureFile { Bitmap, Png, Svg };
PictureFile PictureFileOf(const QString& path);

// Writes the picture in the kind its name asks for; false leaves any old file whole.
bool SavePicture(const QString& path, const PictureDrawing& draw, QSize size, const QString& title);
// Puts the bitmap and the SVG form on the clipboard.
void CopyPicture(const PictureDrawing& draw, QSize size, const QString& title);

}  // namespace zarn::modelwin
