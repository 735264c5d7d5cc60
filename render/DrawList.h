#pragma once
// The lyrics layer as a list of drawing steps: keyed copies of pieces of
// prepared bitmaps (line looks, ball and animation frames) and fills (the
// boxes of the video overlay). Drawing goes through a tDrawTarget, which
// paints into a bitmap, records the steps, or both. Comparing one frame's
// steps with the last frame's gives the rectangles whose pixels differ;
// only those are erased and painted again, by replaying the steps there.

#include "platform/Bitmap.h"
#include "render/Bitmaps.h"
#include "render/ChangesList.h"

#include <cstdint>
#include <vector>

namespace vocora {

// Who drew a step, the same from frame to frame: the drawing object and which
// of its pieces (a look's wrapped line, the ball, a box, the animation).
struct tDrawId {
    const void *Owner = nullptr;
    uint32_t Piece = 0;
    bool operator==(const tDrawId &) const = default;
};

enum : uint32_t {
    kPieceUnsung = 1u << 16, // plus the wrapped line's index
    kPieceSung = 2u << 16,   // plus the wrapped line's index
    kPieceBall = 3u << 16,
    kPieceBox = 4u << 16, // plus the box's number (one step a row, paired in order)
    kPieceAnimation = 5u << 16,
};

// A fresh number for the contents of a prepared bitmap; every repaint of one
// takes a new number, so equal numbers mean equal pixels.
uint64_t NewDrawVersion();

struct tDrawStep {
    tDrawId Id;
    tBitmap *Source = nullptr; // none for a fill
    uint64_t Version = 0;      // of the source's contents
    tMyRect Target;            // on the frame, clipped to it and to the source
    int32_t ShiftX = 0, ShiftY = 0; // a target pixel comes from the source pixel (x − ShiftX, y − ShiftY)
    tColour Colour = 0;        // the key of a copy, the colour of a fill
    uint8_t Alpha = 255;
    const tKeyMask *Mask = nullptr; // the source's key pixels, when known

    // Wherever both cover the frame, the two steps give the same pixels.
    bool SamePixels(const tDrawStep &other) const;
};

using tDrawSteps = std::vector<tDrawStep>;

class tDrawTarget {
public:
    // Paints into the bitmap; with `steps`, also records every step there,
    // or only records them when `paint` is false.
    explicit tDrawTarget(tBitmap &bitmap, tDrawSteps *steps = nullptr, bool paint = true)
        : Bitmap(bitmap), steps_(steps), paint_(paint)
    {
    }

    tBitmap &Bitmap;

    // A keyed copy (KeyedCopy) of sourceRect to (x, y).
    void KeyedCopy(tDrawId id, tBitmap &source, uint64_t version, tMyRect sourceRect, tColour key, uint8_t alpha,
                   int32_t y, int32_t x, tPixelFormat working, const tKeyMask *mask = nullptr);
    void FillRect(tDrawId id, const tMyRect &rect, tColour colour);

private:
    tDrawSteps *steps_;
    bool paint_;
};

// Paints the steps, in order, inside `clip` only.
void PaintSteps(const tDrawSteps &steps, tBitmap &target, const tMyRect &clip, tPixelFormat working);

// Adds to `damage` the rectangles outside which the steps `before` and
// `after`, painted in order over the same background, give the same pixels.
void DamageBetween(const tDrawSteps &before, const tDrawSteps &after, tChangesList &damage);

} // namespace vocora
