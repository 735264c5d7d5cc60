#pragma once
// The background behind the lyrics for every frame: the song's background
// picture or colour, and its slide show, either in a slide area beside the
// lyrics (split screen) or full screen with a transition into each slide.
// Every picture is decoded, scaled and converted once in Prepare; a frame
// only copies prepared bitmaps or runs one transition step.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"

#include <random>
#include <vector>

namespace vocora {

class tSlideShowhandler {
public:
    const tVocoraData *Song = nullptr;
    tBitmap BackgroundImage;
    bool PictureLoaded = false;
    bool FullScreen = false;
    bool Active = false;
    std::vector<int> Order;              // indices into the song's slide list, by display start
    std::vector<int> ResolvedTransition; // per entry of Order
    int CurrentSlide = -1, PreviousSlide = -1; // indices into Order
    bool TransitionDone = true;
    tMyRect SlideRect;
    // One entry per picture of the song; empty when the picture did not load.
    std::vector<tBitmap> Pictures;
    // Draws "Random" transitions; tests seed it.
    std::mt19937 Random{std::random_device{}()};

    // useOverlay: the lyrics go over a video overlay keyed with overlayKey,
    // so the background must never hold that colour.
    void Prepare(const tVocoraData &song, int32_t width, tColour overlayKey, bool useOverlay, const tMyRect &slideRect,
                 int32_t height, tPixelFormat working);
    // Paints all of target for the media time; true when the picture changed
    // or is being animated.
    bool DrawBackground(tBitmap &target, int32_t mediaTime, tColour fill);

private:
    int FindSlide(int32_t slideTime) const;
    const tBitmap *SlidePicture(int orderIndex) const;
    tPixelFormat working_ = tPixelFormat::pf24bit;
};

} // namespace vocora
