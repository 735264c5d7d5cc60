/*
 * Builds screen-sized background bitmaps from pictures. RenderSongBackground reads the song's
 * settings and hands its bytes to RenderPictureFromStream. That function loads and checks the
 * picture, then calls RenderPicture to size the target and tile or stretch the picture into it.
 */
#include "render/KaraokeBackground.h"

#include "document/GraphicsImporter.h"

#include <algorithm>

namespace vocora {

namespace {
constexpr size_t kShortestPicture = 3;
constexpr int32_t kSmallestPicture = 2;
constexpr uint8_t kTileMode = 1;
} // namespace

void RenderPicture(const tBitmap &source, tBitmap &target, tColour backgroundColour, bool maintainAspect, bool tile,
                   int32_t height, int32_t width)
{
    // The target is resized before the source is checked, so even an empty source leaves a target
    // of the requested size.
    target.SetSize(width, height);
    if (source.Width() < 1 || source.Height() < 1) {
        target.Fill(backgroundColour);
        return;
    }
    if (tile) {
        const int32_t w = source.Width(), h = source.Height();
        // Only the top band is drawn from the source; every later band copies its rows, and the
        // last band stops at the bottom edge. For a 100-row target and a 30-row source, bands
        // start at 30, 60 and 90, and the last one copies 10 rows.
        for (int32_t x = 0; x < target.Width(); x += w)
            target.Draw(x, 0, source);
        // The first band, copied downward.
        for (int32_t y = h; y < target.Height(); y += h)
            for (int32_t row = 0; row < h && y + row < target.Height(); ++row)
                std::copy_n(target.ScanLine(row), target.Stride(), target.ScanLine(y + row));
        return;
    }
    if (maintainAspect) {
        target.Fill(backgroundColour);
        target.StretchDraw(FitRect(source.Rect(), target.Rect()), source);
        return;
    }
    target.StretchDraw(target.Rect(), source);
}

bool RenderPictureFromStream(const tStream &stream, std::string_view fileName, tBitmap &target, bool maintainAspect,
                             bool tile, int32_t height, int32_t width, tColour backgroundColour, tPixelFormat working)
{
    target.SetPixelFormat(working);
    target.SetSize(width, height);
    target.Fill(backgroundColour);
    if (stream.size() < kShortestPicture)
        return false;
    tBitmap picture;
    if (!LoadPictureStream(stream, fileName, picture, working))
        return false;
    if (picture.Width() < kSmallestPicture || picture.Height() < kSmallestPicture)
        return false;
    RenderPicture(picture, target, backgroundColour, maintainAspect, tile, height, width);
    return true;
}

bool RenderSongBackground(const tVocoraData &song, tBitmap &target, int32_t height, int32_t width,
                          tPixelFormat working)
{
    if (!song.BackgroundEnabled) {
        target.SetPixelFormat(working);
        target.SetSize(width, height);
        target.Fill(song.BackgroundColour);
        return false;
    }
    // BackgroundTile counts as tiling only when it equals kTileMode; any other value stretches the
    // picture.
    return RenderPictureFromStream(song.BackgroundStream, song.BackgroundFileName.View(), target,
                                   song.MaintainBackgroundAspect != 0, song.BackgroundTile == kTileMode, height,
                                   width, song.BackgroundColour, working);
}

} // namespace vocora
