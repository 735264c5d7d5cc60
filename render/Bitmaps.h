#pragma once
// Pixel-level operations of the karaoke frame: the working pixel format,
// copying with a key colour and a global alpha, regions of the non-key
// pixels, colour replacement, keeping colours away from the key, and probing
// a font for where the bouncing ball lands.

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Region.h"

namespace vocora {

// The setting's graphics mode: 1 16-bit, 2 24-bit, 3 32-bit, anything else
// chooses by the screen (16-bit below 20 bits per pixel, else 24-bit).
tPixelFormat WorkingPixelFormat(int graphicsMode, int screenBitsPerPixel);

// No change when the bitmap has the format; to 16-bit each channel is
// shifted right and packed 5-6-5.
void SetPixelFormatTo(tBitmap &bitmap, tPixelFormat format);

// Which pixels of a bitmap are the key colour, worked out once for many
// keyed copies: inside Area, Bits holds for each pixel its bytes all set
// (not the key) or all clear (the key), in the bitmap's layout; outside Area
// every pixel is alike, the key or not.
struct tKeyMask {
    tMyRect Area;
    tBitmap Bits;
    bool OutsideIsKey = true;
    tColour Key = 0;
    tPixelFormat Format = tPixelFormat::pf24bit;
    int32_t Width = 0, Height = 0;
    bool Valid = false;

    // Made for a bitmap of this size and layout and for this key.
    bool Fits(const tBitmap &bitmap, tColour key) const
    {
        return Valid && Key == key && Format == bitmap.PixelFormat() && Width == bitmap.Width() &&
               Height == bitmap.Height();
    }
};
// The mask of a bitmap whose pixels outside `area` are all the colour `outside`.
tKeyMask MakeKeyMask(const tBitmap &bitmap, const tMyRect &area, tColour key, tColour outside);

// Copies sourceRect of source to target at (targetX, targetY), skipping
// pixels equal to key; alpha 255 copies, 0 does nothing, anything between
// blends through tables. Bitmaps of different formats are both converted to
// `working` first. A mask that fits the source spares looking at its pixels.
void KeyedCopy(tBitmap &source, tBitmap &target, tMyRect sourceRect, tColour key, uint8_t alpha, int32_t targetY,
               int32_t targetX, tPixelFormat working, const tKeyMask *mask = nullptr);
// What KeyedCopy does before it copies: nothing at alpha 0 (false), the
// formats made the same, the source rectangle and the target point clipped
// to both bitmaps (false when nothing is left).
bool PrepareKeyedCopy(tBitmap &source, tBitmap &target, tMyRect &sourceRect, uint8_t alpha, int32_t &targetX,
                      int32_t &targetY, tPixelFormat working);

// The horizontal runs of non-key pixels inside rect, one rectangle of height
// 1 per run. The bitmap is converted to `working` first.
tRegion RegionFromKey(tBitmap &bitmap, const tMyRect &rect, tColour key, tPixelFormat working);
tRegion RegionFromKey(tBitmap &bitmap, tColour key, tPixelFormat working);

void ReplaceColour(tBitmap &bitmap, tColour from, tColour to);

// A colour close to `colour` but different in every channel, as seen in
// `format`; `second` gives the second, farther try.
tColour Nudge(tColour colour, tPixelFormat format, bool second);
// `colour` unless it equals fill or key; then a nudge of it that equals neither.
tColour Avoid(tColour colour, tColour fill, tColour key, tPixelFormat format);

struct tFontProbe {
    int32_t XHeightTop = 0; // first row with ink of lower-case letters
    int32_t Ascent = 0;
    int32_t Height = 0;
};
tFontProbe ProbeFont(const tLogFont &font);

} // namespace vocora
