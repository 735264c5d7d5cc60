#pragma once
// One lyric line of a song part as pixels at a media time: when the line
// becomes current it is wrapped, laid out and painted once into two bitmaps
// (the unsung look and the sung look); each frame copies the right pieces of
// them onto the frame by the part's text mode and draws the ball above.

#include "document/VocoraData.h"
#include "platform/Canvas.h"
#include "platform/Region.h"
#include "render/BallAnimation.h"
#include "render/DrawList.h"
#include "render/ChangesList.h"
#include "render/RenderOptions.h"
#include "render/UnicodeFontEngine.h"

#include <vector>

namespace vocora {

// Text modes as stored.
enum : uint8_t {
    kTextStatic = 0,
    kTextHighlightLine = 1,
    kTextRevealLine = 2,
    kTextHighlightChars = 3,
    kTextHighlightWords = 4,
    kTextHighlightBlocks = 5,
    kTextHighlightTimings = 6,
};
// Text formats as stored.
enum : uint8_t { kFormatPlain = 0, kFormatShadowTL, kFormatShadowTR, kFormatShadowBL, kFormatShadowBR, kFormatBubble };

inline constexpr int32_t kLineMargin = 30;   // left/right room of a wrapped line
inline constexpr int32_t kBoxLineMargin = 60; // the same inside the box of the video overlay
inline constexpr int32_t kLastLineWipeMs = 1000;

// Rectangles making up an area of the frame (what the video overlay lets through).
using tRegionRects = std::vector<tMyRect>;

class tLyricsPlayback {
public:
    explicit tLyricsPlayback(const tRenderOptions &options);

    const tVocoraData *Song = nullptr;
    int32_t PartIndex = 0, LineIndex = 0;
    int32_t LineStart = 0;
    tWordwrappedUnicodeFontEngine Engine;
    tBouncingBall Ball;
    tRealBallBounces Bounces;
    bool BallEnabled = false;
    tBitmap UnsungBitmap, SungBitmap;
    tRegion UnsungRegion, SungRegion;
    int32_t TotalWidth = 0, TotalHeight = 0;
    int32_t BallSpace = 0, LinePitch = 0;
    int32_t EffectSize = 0, LeftOverhang = 0, RightOverhang = 0;
    tMyRect EffectMargins; // offsets added to each side of a copied rectangle
    int32_t Ascent = 0, XHeightTop = 0, HalfBallWidth = 0;
    tColour ColourKey = 0;
    bool VideoBehind = false;
    bool MeasureOnly = false, IsPreview = false, StaticText = false, Blend = false, Underline = false;
    int32_t Alignment = 1; // 0 left, 1 centre, 2 right

    void Setup(const tVocoraData *song, int32_t partIndex, bool makeShapes, bool measureOnly, bool blend,
               bool halfSize, int32_t alignment, bool isPreview, bool staticText, int32_t bounceBase,
               int32_t bandHeight, int32_t bandWidth);
    void SetLine(int32_t lineIndex, bool useRegions, tColour colourKey, bool videoBehind);
    // Composites the line with its top at `top`; answers whether the wipe is complete.
    bool Draw(tBitmap &target, int32_t time, int32_t alpha, tChangesList *changes, int32_t maxHeight, int32_t top,
              tRegionRects *region, bool animate);
    bool Draw(tDrawTarget &target, int32_t time, int32_t alpha, tChangesList *changes, int32_t maxHeight,
              int32_t top, tRegionRects *region, bool animate);
    // Pixels along the whole text, or -1 once the line is finished.
    double WipePosition(int32_t time) const;
    void SetAnimationKey(tColour colour);

    // Width of the first n glyphs of the whole text (reading order).
    int32_t WidthOf(int32_t n) const;
    int32_t CharIndexAt(int32_t p) const;
    int32_t GlyphCount() const { return static_cast<int32_t>(widths_.size()) - 1; }
    // The key pixels of each look, as its copies use them.
    const tKeyMask &UnsungMask() const { return unsungState_.Mask; }
    const tKeyMask &SungMask() const { return sungState_.Mask; }

private:
    const tLyricsData *Part() const { return Song ? Song->GetPart(PartIndex) : nullptr; }
    const tTimingsLineType *Line() const { return Part() ? Part()->GetLine(LineIndex) : nullptr; }
    struct tLook {
        tColour Text, Formatting, Fill, Background;
        bool Underline;
    };
    // What a look bitmap holds: its fill colour everywhere but where lines
    // were painted since it was last filled whole, and the mask of its key
    // pixels for copying it.
    struct tLookState {
        bool Filled = false;
        tColour Fill = 0;
        tMyRect Painted;
        tKeyMask Mask;
    };
    // Makes a look all `fill` again, repainting only what lines covered when the fill is the same.
    static void Refill(tBitmap &look, tLookState &state, tColour fill);
    void PaintLine(tBitmap &bitmap, tUnicodeFontEngine &line, const tLook &look, tMyRect &painted);
    void Composite(tBitmap &look, const tRegion &lookRegion, int32_t from, int32_t to, bool extendRight,
                   tDrawTarget &target, uint8_t alpha, tChangesList *changes, int32_t maxHeight, int32_t top,
                   tRegionRects *region);
    bool OnWordEdge(int32_t glyph) const;
    // The sung range [u, v] of modes 3-6 for wipe position p at time t.
    std::pair<int32_t, int32_t> HighlightRange(double p, int32_t t) const;
    void DrawBall(tDrawTarget &target, double p, int32_t top, tChangesList *changes, tRegionRects *region);

    const tRenderOptions &options_;
    tCanvas canvas_;
    std::vector<int32_t> widths_{0};
    bool useRegions_ = false;
    uint64_t version_ = 0; // of the two looks and the ball's frames, for the frame's drawing steps
    tLookState unsungState_, sungState_;
    int32_t format_ = 0, spacing_ = 1;
};

} // namespace vocora
