#pragma once
// Composes the lyrics layer of the karaoke screen without a window: one line
// scheduler per song part in an equal band each, the changed rectangles of
// this frame plus the last frame's (what has to reach the screen), and the
// end margin of every line (IntelliCrop) from the measured cost of preparing
// lines. The playback window presents what this composes.
//
// A frame paints only what differs from the last one: the schedulers record
// their drawing steps, the steps are compared with the last frame's, and
// only the rectangles where they differ (a wipe's new columns, the ball's
// old and new place, a fading line) are erased and painted again. A full
// frame erases and paints everything.

#include "render/PartScheduler.h"

#include <functional>
#include <memory>
#include <vector>

namespace vocora {

inline constexpr int32_t kBandMargin = 20;

class tLyricsFrame {
public:
    explicit tLyricsFrame(tRenderOptions &options) : options_(options) {}

    tBitmap BackBuffer;
    std::vector<std::unique_ptr<tLyricslinePlayback>> Parts;
    tChangesList Changes, PreviousChanges;
    int64_t PrepTimeSum = 0, PrepCount = 0;
    // Repaints the background inside a rectangle (a later layer brings
    // pictures and slides); the song's background colour when empty.
    std::function<void(tBitmap &, const tMyRect &)> EraseBackground;
    // Milliseconds of a clock for measuring preparation; the tick count when empty.
    std::function<int64_t()> PrepClock;
    // Where the lyrics float over video: the lyric shapes are collected here
    // (the caller empties it before each frame), and lines are prepared to
    // keep off the video's colour key.
    tRegionRects *Region = nullptr;
    // Step mode: lines change only through AdvanceAll, never with the time.
    bool HoldLines = false;
    bool VideoBehind = false;
    tColour VideoKey = 0;

    // Sizes the buffer to the client and builds a scheduler per part in the lyrics area.
    void Setup(const tVocoraData *song, int32_t clientWidth, int32_t clientHeight, const tMyRect &lyricsArea,
               bool animationsOn, bool makeShapes);
    // One frame at a media time; answers the rectangles to copy to the screen.
    // `backgroundChanged`: a rectangle whose background was repainted since
    // the last frame (a new slide beside the lyrics).
    const tChangesList &Compose(int32_t mediaTime, bool full, const tMyRect *backgroundChanged = nullptr);
    // The next frame paints this rectangle of the buffer again (after
    // something else has drawn there).
    void Invalidate(const tMyRect &rect) { invalid_.Add(rect); }

    // Step mode: every part shows its next line; false once a part has gone
    // past its last line.
    bool AdvanceAll();

private:
    void Erase(const tMyRect &rect);
    void TimedSetLine(tLyricslinePlayback &part, int32_t index);
    int64_t PrepNow() const;

    tRenderOptions &options_;
    const tVocoraData *song_ = nullptr;
    tDrawSteps steps_; // what the last frame drew, in order
    tChangesList invalid_;
};

} // namespace vocora
