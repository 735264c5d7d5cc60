#pragma once
// Fitting a picture to the karaoke screen: stretched, stretched keeping its
// aspect ratio, or tiled. Shared by the title screen, the slide show and the
// playback background screen.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"

#include <string_view>

namespace vocora {

// Sizes target to width x height (keeping its layout) and fills it from
// source: tiled from the top-left corner, stretched into the largest centred
// rectangle of the source's aspect ratio on the background colour, or
// stretched over the whole target. A source without pixels gives the plain
// background colour.
void RenderPicture(const tBitmap &source, tBitmap &target, tColour backgroundColour, bool maintainAspect, bool tile,
                   int32_t height, int32_t width);

// The same from picture bytes, the file name giving their type. The target is
// put into `working` and filled with the background colour first; a stream
// shorter than 3 bytes, a picture that does not load or one smaller than
// 2 x 2 leaves it so. True when the picture was drawn.
bool RenderPictureFromStream(const tStream &stream, std::string_view fileName, tBitmap &target, bool maintainAspect,
                             bool tile, int32_t height, int32_t width, tColour backgroundColour,
                             tPixelFormat working);

// The song's background picture (its embedded or loaded bytes) in the song's
// picture mode. Without the picture enabled, or when it does not load, the
// target is the plain background colour and the answer is false.
bool RenderSongBackground(const tVocoraData &song, tBitmap &target, int32_t height, int32_t width,
                          tPixelFormat working);

} // namespace vocora
