#pragma once
// The canvas of a video window in overlay mode. The playback window paints
// its whole frame here, the lyrics included, with the colour key wherever the
// video should show; the newest decoded picture shows through every pixel of
// that colour, as a video overlay with a colour key does.

#include "document/Records.h"
#include "platform/mci/MciTypes.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace vocora {

class tOverlaySurface : public mci::tDisplaySurface {
public:
    explicit tOverlaySurface(tColour colorKey) : ColorKey_(colorKey) {}

    tColour ColorKey() const { return ColorKey_; }
    // The key as a canvas pixel (B, G, R, X in memory).
    uint32_t KeyPixel() const;

    // The canvas: BGRX, Width() × Height(), rows of Width() × 4 bytes, filled
    // with the key when its size changes. Painted and composed on the window
    // layer's thread only.
    void Resize(int width, int height);
    int Width() const { return Width_; }
    int Height() const { return Height_; }
    uint8_t *Bits() { return Canvas_.data(); }
    const uint8_t *Bits() const { return Canvas_.data(); }

    // The newest decoded picture and the canvas rectangle it fills (called
    // from the engine's thread).
    void Present(const mci::tVideoFrame &frame, const tMyRect &destination) override;
    // Forgets the picture: the key shows black until the next one.
    void ClearPicture();
    int FramesPresented() const;
    int64_t PictureTimeMs() const;

    // The picture as it shows: the canvas, with the video wherever it holds
    // the key (black where the key lies outside the video's rectangle).
    // `picture` is reused from call to call.
    void Compose(std::vector<uint8_t> &picture) const;

private:
    tColour ColorKey_;
    int Width_ = 0, Height_ = 0;
    std::vector<uint8_t> Canvas_;
    mutable std::mutex Lock_; // guards the picture below
    mci::tVideoFrame Picture_;
    tMyRect Destination_;
    int Frames_ = 0;
};

} // namespace vocora
