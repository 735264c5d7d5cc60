#pragma once
// The line scheduler of one song part: which lyric line is current, when it
// shows and when it is done, where the current, next and previous lines go in
// the part's band (single line, next-line preview, multi-line with fading),
// and the instrumental animation that plays in long gaps between verses.

#include "render/LyricLine.h"

#include <memory>

namespace vocora {

inline constexpr int32_t kBoxInset = 15;
inline constexpr int32_t kBoxRadius = 30;
inline constexpr int32_t kBoxShift = 30;
inline constexpr int32_t kNoGapEnd = 1000000; // an animation after the part's last line runs this long

// Placement codes of the instrumental animation.
inline constexpr uint8_t kPlacementScroll = 16;
inline constexpr uint8_t kPlacementCentred = 5; // middle, middle, not scrolling

class tLyricslinePlayback {
public:
    explicit tLyricslinePlayback(const tRenderOptions &options);

    const tVocoraData *Song = nullptr;
    int32_t PartIndex = 0;
    int32_t AreaTop = 0, AreaWidth = 0, AreaHeight = 0;
    std::unique_ptr<tLyricsPlayback> Current, Next, Previous;
    int32_t CurrentIndex = 0;
    bool CurrentShown = false, NextShown = false, PreviousShown = false;
    int32_t Mode = 0; // 0 single line, 1 next-line preview, 2 multi-line
    bool FirstLineTop = true, InBottomSlot = false, AfterBlank = false, FirstOfPart = true;
    int32_t TopSlotHeight = 0, BottomSlotHeight = 0;
    uint8_t Position = 0; // 1 top, 0 middle, 2 bottom
    bool PreviewBelow = true, PreviewHalfSize = true, FadePreview = true;
    std::unique_ptr<tInstrumentalAnimation> Animation;
    bool AnimationsOn = true, InstrumentalActive = false;
    int32_t InstrumentalStart = 0, InstrumentalEnd = 0;
    int32_t PathStartX = 0, PathEndX = 0, PathStartY = 0, PathEndY = 0;
    int32_t ShownIndex = -1, WantedIndex = -1;

    void Create(const tVocoraData *song, bool animationsOn, bool makeShapes, int32_t bounceBase, int32_t areaHeight,
                int32_t areaWidth, int32_t areaTop, int32_t partIndex);
    void SetLine(int32_t index, bool useRegions, tColour colourKey, bool videoBehind);
    // Draws the part at a media time; answers the line that should be current.
    int32_t Frame(tBitmap &target, tRegionRects *region, bool videoBehind, tChangesList *changes,
                  int32_t mediaTime);
    int32_t Frame(tDrawTarget &target, tRegionRects *region, bool videoBehind, tChangesList *changes,
                  int32_t mediaTime);
    void SetAnimationKey(tColour colour);

private:
    const tLyricsData *Part() const { return Song->GetPart(PartIndex); }
    bool IsBlank(int32_t index) const;
    void MeasureSlots(int32_t bounceBase);
    bool DrawSingle(tDrawTarget &target, tRegionRects *region, tChangesList *changes, int32_t t, bool box);
    void DrawPreview(tDrawTarget &target, tRegionRects *region, tChangesList *changes, bool box);
    bool DrawMultiLine(tDrawTarget &target, tRegionRects *region, tChangesList *changes, int32_t t, bool box);
    // Box `number` counts the boxes of one frame; its rows are drawing steps of that number.
    void DrawBox(tDrawTarget &target, tRegionRects *region, tChangesList *changes, const tMyRect &box,
                 int32_t radius, uint32_t number);
    void ScheduleInstrumental(int32_t finishedLine, int32_t now);
    void DrawInstrumental(tDrawTarget &target, tRegionRects *region, tChangesList *changes, int32_t t);

    const tRenderOptions &options_;
    uint64_t animationVersion_ = 0; // of the instrumental animation's frames
};

} // namespace vocora
