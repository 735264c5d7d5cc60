/*
 * Bridges the platform bitmap and colour types to Qt. Pixel formats map to QImage formats, a
 * bitmap is wrapped as a QImage over its own bytes with its stride, and colours convert channel by
 * channel.
 */
#include "ui/BitmapImage.h"

namespace vocora {

QImage::Format ImageFormat(tPixelFormat format)
{
    switch (format) {
    case tPixelFormat::pf16bit:
        return QImage::Format_RGB16;
    case tPixelFormat::pf24bit:
        // Each 24-bit pixel is stored as blue, green, red bytes.
        return QImage::Format_BGR888;
    case tPixelFormat::pf32bit:
        break;
    }
    // 32-bit, and any value the switch does not list, is treated as RGB32.
    return QImage::Format_RGB32;
}

QImage BitmapImage(const tBitmap &bitmap)
{
    // The stride passed lets rows padded beyond Width * bytes-per-pixel be read correctly.
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()),
                  ImageFormat(bitmap.PixelFormat()));
}

QColor ToQColor(tColour c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

tColour FromQColor(const QColor &c)
{
    return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

} // namespace vocora
