#pragma once
// The live previews of the song editor's Title Effects, Lyrics Effects and
// Instrumental Animation pages: a run starts from the song as it stands and
// each frame is drawn into one bitmap by the same title, line and animation
// classes the karaoke window uses. The page only copies the bitmap to the
// screen, so frames can be drawn and timed without a window.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"
#include "render/BallAnimation.h"
#include "render/KaraokeTitle.h"
#include "render/LyricLine.h"
#include "render/RenderOptions.h"

namespace vocora {

inline constexpr int32_t kPreviewFrameMs = 40;
// What the lyrics preview sings when the part has no timed first line.
inline constexpr const char *kPreviewSampleText = "Some Example Text for Pre-viewing";
// Colours of the sample line when the part has no lines: red, lime, blue.
inline constexpr tColour kPreviewNormalColour = 0x0000FF, kPreviewHighlightColour = 0x00FF00,
                         kPreviewHighlightBackColour = 0xFF0000;

// The preview song: one part with the sample line and its timings, "-" as the
// extra word separator.
void MakePreviewSong(tVocoraData &preview);
// Gives the preview song the song's record and the look of one of its parts
// (style, font, ball and animation), the sample line the colours of that
// part's first line; the sample text and timings stay.
void RefreshPreviewSong(tVocoraData &preview, const tVocoraData &song, int partIndex);

class tAppearancePreview {
public:
    enum class tKind { None, Title, Lyrics, Animation };

    // The options are copied; the ball's spin follows the preview's own clock.
    explicit tAppearancePreview(const tRenderOptions &options = CurrentRenderOptions());
    tAppearancePreview(const tAppearancePreview &) = delete;
    tAppearancePreview &operator=(const tAppearancePreview &) = delete;

    tBitmap Bitmap;     // the frame, width x height, filled with the background colour
    // What the lyrics preview sings: the sample line, or a copy of the
    // part's lines when its first line is timed; always in the part's look.
    tVocoraData PreviewSong;
    tKind Kind = tKind::None;
    int32_t StartTime = 0; // part time the lyrics run starts from
    bool ShowsSampleLine = false;

    // Each Start draws the run's first frame.
    void StartTitle(const tVocoraData &song, int32_t width, int32_t height);
    void StartLyrics(const tVocoraData &song, int partIndex, int32_t width, int32_t height);
    void StartAnimation(const tVocoraData &song, int partIndex, int32_t width, int32_t height);
    void Stop() { Kind = tKind::None; }

    // Draws the frame `elapsedMs` after the run started; true once the run is
    // over (the caller starts it again with Restart and its clock at 0).
    bool Frame(int32_t elapsedMs);
    void Restart();

private:
    void NewBitmap(const tVocoraData &song, int32_t width, int32_t height);
    bool LyricsFrame(int32_t elapsedMs);
    bool AnimationFrame(int32_t elapsedMs);

    tRenderOptions options_;
    int64_t now_ = 0;
    tTitleEffect title_;
    bool titleRunning_ = false;
    tLyricsPlayback lyrics_;
    tColour background_ = 0;
    tInstrumentalAnimation animation_;
    bool animationLoaded_ = false;
    uint8_t placement_ = 0;
};

} // namespace vocora
