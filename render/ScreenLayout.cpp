/*
 * Splits the screen between lyrics and video or slides for playback; both areas get the whole
 * screen unless a split-screen video or slide show applies.
 */
#include "render/ScreenLayout.h"

namespace vocora {

tScreenLayout PlaybackLayout(const tVocoraData &song, int32_t width, int32_t height, bool stepMode)
{
    const tMyRect screen{0, 0, width, height};
    const bool video = song.MediaIsFile && song.MediaHasVideo;
    const bool slides = song.SlideShowEnabled && !song.FullScreenSlideShow;
    if (stepMode || (video && song.FullScreenVideo) || song.FullScreenSlideShow || (!slides && !video))
        return {screen, screen};
    // h is the video or slides height. For example, height 600 and SplitSize 30 give h = 180. The
    // 64-bit product keeps height times percent from overflowing.
    const int32_t h = static_cast<int32_t>(int64_t{height} * song.SplitSize / 100);
    if (song.LyricsAtBottom)
        return {{0, h, width, height}, {0, 0, width, h}};
    return {{0, 0, width, height - h}, {0, height - h, width, height}};
}

} // namespace vocora
