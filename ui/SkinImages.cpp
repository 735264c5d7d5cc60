/*
 * Turns the built-in artwork into Qt images, caching each name for the whole process. KeyedImage
 * and KeyedFrame build pixmaps masked by a key colour. SkinImageLists cuts the gadget strips and
 * logos once into the lists the caption bars draw from.
 */
#include "ui/SkinImages.h"

#include "ui/BitmapImage.h"

#include "resources/Artwork.h"
#include "resources/SkinArtwork.h"

#include <QBitmap>
#include <QHash>

namespace vocora {

QImage SkinImage(const QString &name)
{
    static QHash<QString, QImage> painted;
    auto found = painted.find(name);
    if (found == painted.end()) {
        const tBitmap bitmap = PaintBuiltInArtwork(name.toStdString());
        // A name without artwork is cached as a null image, so later lookups of it do not paint
        // again. Converting to RGB32 gives every cached image the same pixel format.
        found = painted.insert(name, bitmap.IsEmpty() ? QImage() : BitmapImage(bitmap).convertToFormat(QImage::Format_RGB32));
    }
    return *found;
}

QPixmap KeyedImage(const QImage &image, QRgb key)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return pixmap;
}

QPixmap KeyedFrame(const QImage &strip, int index, int frameWidth)
{
    // A null strip (a name without artwork) gives a null frame and so an empty pixmap.
    const QImage frame = strip.copy(index * frameWidth, 0, frameWidth, strip.height());
    if (frame.isNull())
        return {};
    return KeyedImage(frame, frame.pixel(0, frame.height() - 1));
}

const tSkinImageLists &SkinImageLists()
{
    // Built once, on the first call. The strips are appended in the order close, minimise,
    // maximise, restore, so frame f of strip s lands at index s × kStripFrames + f, each frame
    // being the strip width divided by kStripFrames.
    static const tSkinImageLists lists = [] {
        tSkinImageLists made;
        for (const char *strip : {"CLOSE_GADGET", "MIN_GADGET", "MAX_GADGET", "RES_GADGET"}) {
            const QImage image = SkinImage(strip);
            for (int frame = 0; frame < kStripFrames; ++frame)
                made.Gadgets.push_back(KeyedFrame(image, frame, image.width() / kStripFrames));
        }
        for (const char *logo : {"LOGO1", "LOGO2"})
            made.Logos.push_back(KeyedImage(SkinImage(logo), qRgb(RedOf(kLogoKey), GreenOf(kLogoKey), BlueOf(kLogoKey))));
        return made;
    }();
    return lists;
}

} // namespace vocora
