#pragma once
// The skin pictures as the windows draw them: painted once per process and
// kept, cut into frames whose key colour is made transparent.

#include <QImage>
#include <QPixmap>
#include <QString>

#include <vector>

namespace vocora {

// The picture of that name (BUTTON, CLOSE_GADGET, BIG_TL, VOCORA_ANIM, ...);
// a null image for a name the program has no picture of.
QImage SkinImage(const QString &name);

// Frame `index` of a strip cut into frames `frameWidth` wide, transparent in
// the colour of the frame's own bottom-left pixel.
QPixmap KeyedFrame(const QImage &strip, int index, int frameWidth);
// The image with every pixel of the key colour made transparent.
QPixmap KeyedImage(const QImage &image, QRgb key);

// The two image lists of the caption bars, built the first time they are
// asked for: the gadgets (13 x 14: 0-2 close, 3-5 minimise, 6-8 maximise,
// 9-11 restore, each normal, mouse over, pressed) and the logos (30 x 16:
// 0 active, 1 inactive).
struct tSkinImageLists {
    std::vector<QPixmap> Gadgets;
    std::vector<QPixmap> Logos;
};
const tSkinImageLists &SkinImageLists();

} // namespace vocora
