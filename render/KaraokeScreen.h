#pragma once
// The whole karaoke screen of a playing song, without a window: the song's
// background picture or slide show behind, the lyrics of every part in their
// bands over it, and the rectangles that have to reach the screen this frame.
// Where the lyrics float over full-screen video the lyric shapes are
// collected, and the overlay surface holds the video's colour key wherever
// the picture should show.

#include "render/LyricsFrame.h"
#include "render/ScreenLayout.h"
#include "render/SlideShowHandler.h"

namespace vocora {

enum class tVideoMode {
    None,           // the screen shows the background itself (no video, video beside the lyrics, step mode)
    OverlayWindow,  // full-screen video in a window of its own: the lyric shapes mask a window above it
    OverlaySurface, // full-screen video behind our own canvas: the colour key wherever the picture shows
};

struct tKaraokeScreenSetup {
    int32_t Width = 0, Height = 0;
    bool StepMode = false;
    bool AnimationsOn = true;
    tVideoMode Video = tVideoMode::None;
    tColour OverlayKey = 0;
    // Overlay surface: where the picture lies (the key inside, the song's
    // background colour outside); empty for the whole screen.
    tMyRect VideoArea;
    // Split screen: where the video or the slides go (the layout's by default).
    const tMyRect *VideoOrSlides = nullptr;
};

class tKaraokeScreen {
public:
    explicit tKaraokeScreen(tRenderOptions &options) : Lyrics(options), options_(options) {}

    // Lays the screen out for the song and prepares its background and parts.
    void Setup(const tVocoraData &song, const tKaraokeScreenSetup &setup);
    // Composes the frame at media time t (999999999 in step mode); answers
    // the rectangles to present, this frame's and the last one's.
    const tChangesList &Compose(int32_t mediaTime, bool full);

    tBitmap &BackBuffer() { return Lyrics.BackBuffer; }
    const tBitmap &BackBuffer() const { return Lyrics.BackBuffer; }
    // The lyric shapes of the last frame (overlay modes only), plus any
    // rectangle the caller keeps in them (AlwaysShown).
    const tRegionRects &Shapes() const { return shapes_; }
    std::vector<tMyRect> AlwaysShown;
    // The background colour as drawn: the song's, nudged off the key where
    // the picture would otherwise show through it.
    tColour Fill() const { return fill_; }

    tScreenLayout Layout;
    tLyricsFrame Lyrics;
    tSlideShowhandler Slides;
    tBitmap Background; // what lies behind the lyrics this frame

private:
    bool DrawBackground(int32_t mediaTime, bool full);

    tRenderOptions &options_;
    const tVocoraData *song_ = nullptr;
    tKaraokeScreenSetup setup_;
    tColour fill_ = 0;
    tRegionRects shapes_;
};

} // namespace vocora
