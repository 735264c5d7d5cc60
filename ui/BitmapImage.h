#pragma once
// Our bitmaps and colours as Qt's: a bitmap seen as an image without copying
// its pixels (valid only while the bitmap lives unchanged in size), and
// 0x00BBGGRR colours both ways.

#include "platform/Bitmap.h"

#include <QColor>
#include <QImage>

namespace vocora {

inline QImage::Format ImageFormatOf(tPixelFormat format)
{
    switch (format) {
    case tPixelFormat::pf16bit: return QImage::Format_RGB16;
    case tPixelFormat::pf24bit: return QImage::Format_BGR888;
    case tPixelFormat::pf32bit: break;
    }
    return QImage::Format_RGB32;
}

inline QImage BitmapImage(const tBitmap &bitmap)
{
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()),
                  ImageFormatOf(bitmap.PixelFormat()));
}

inline QColor ToQColor(tColour c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

inline tColour FromQColor(const QColor &c)
{
    return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

} // namespace vocora
