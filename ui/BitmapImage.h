#pragma once
// Our bitmaps and colours as Qt sees them: a bitmap shown as an image
// without copying its pixels, and 0x00BBGGRR colours to and from QColor.

#include "platform/Bitmap.h"

#include <QColor>
#include <QImage>

namespace vocora {

QImage::Format ImageFormat(tPixelFormat format);
// The image shares the bitmap's pixels: it is valid while the bitmap lives
// unchanged in size.
QImage BitmapImage(const tBitmap &bitmap);

QColor ToQColor(tColour c);
tColour FromQColor(const QColor &c);

} // namespace vocora
