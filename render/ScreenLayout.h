#pragma once
// Where a song's lyrics and its video or slides go on the karaoke screen.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"

namespace vocora {

struct tScreenLayout {
    tMyRect Lyrics;
    tMyRect VideoOrSlides; // the whole screen when they share it with the lyrics
};

// In step mode or with full-screen video, and with the full-screen slide show
// or with neither slides nor video, both areas are the screen. Otherwise the
// screen is split: video or slides take SplitSize percent of its height, above
// the lyrics when they are at the bottom, below them otherwise.
tScreenLayout PlaybackLayout(const tVocoraData &song, int32_t width, int32_t height, bool stepMode);

} // namespace vocora
