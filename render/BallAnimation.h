#pragma once
// The bouncing ball and the instrumental animations: the landing points and
// arc heights of the ball along a lyric line (tRealBallBounces) and the
// filmstrip animations (a strip of equal frames side by side) that draw the
// ball and the pictures shown between verses.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"
#include "platform/Region.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace vocora {

class tUnicodeFontEngine;

inline constexpr int32_t kMinGlyphsPerBounce = 3;
inline constexpr int32_t kAnimationFrameMs = 40; // 25 frames per second
inline constexpr int32_t kBuiltInBallCount = 54;
inline constexpr int32_t kFirstSpinningBall = 45;
inline constexpr int32_t kFirstAnimatedBall = 30;
inline constexpr int32_t kBuiltInInstrumentalCount = 4;

class tRealBallBounces {
public:
    std::vector<int32_t> Points; // landing points, pixels along the whole text, ascending
    int32_t MaxGlyphsPerBounce = kMinGlyphsPerBounce;
    int32_t Height = 0;
    bool TrueBounce = true;
    bool Bouncing = true;
    int32_t TextWidth = 0;

    // maxGlyphs below 3 counts as 3.
    void Configure(int32_t maxGlyphs, int32_t height, bool trueBounce, bool bouncing);
    // The landing points of the whole text of a line.
    void Compute(const tUnicodeFontEngine &text);
    // Pixels above the resting line at a position along the text.
    int32_t HeightAt(double position);

private:
    double memoPosition_ = -10000;
    int32_t memoHeight_ = -10000;
};

class tSingleAnimation {
public:
    explicit tSingleAnimation(tPixelFormat working = tPixelFormat::pf24bit) : Working(working) {}
    virtual ~tSingleAnimation() = default;

    tPixelFormat Working;
    tBitmap Strip;
    tColour KeyColour = 0;
    int32_t FrameCount = 0;
    int32_t FrameWidth = 0;
    bool Animated = false;
    bool IsBall = false;
    tRegion Shape;
    bool HasShape = false;
    std::vector<int32_t> FrameTimes; // frame end times of a timed (picture-file) animation
    int32_t CycleLength = 0;

    // Answer false when nothing could be loaded (the strip is then empty).
    virtual bool LoadFromFile(const std::filesystem::path &fileName, tColour keyColour, bool makeShape,
                              int32_t frameCount);
    virtual bool LoadFromStream(const tStream &stream, std::string_view fileName, bool makeShape, int32_t frameCount,
                                tColour keyColour);

    void SetFrameCount(int32_t n);
    // Pixels equal to `colour` become a near colour that is not the key.
    void ProtectFromColour(tColour colour);
    int32_t FrameHeight() const { return Strip.Height(); }
    int32_t FrameAt(int64_t ms) const;
    // Where a frame lies in the strip (frames past the last show the last).
    tMyRect FrameRect(int32_t frame) const;
    void DrawFrame(int32_t frame, tBitmap &target, bool keyed, int32_t y, int32_t x) const;
    // The ball's frame for the clock `clockMs` at height y above restingY; -1 for none.
    int32_t BallFrame(bool spinForward, bool bouncing, bool animating, int32_t restingY, int32_t y,
                      int64_t clockMs) const;
    // Draws the ball's frame for the clock `clockMs` at x, y (y is the resting
    // line's when not bouncing); answers the frame drawn, -1 for none.
    int32_t DrawBall(tBitmap &target, int32_t x, bool spinForward, bool bouncing, bool animating, bool keyed,
                     int32_t restingY, int32_t y, int64_t clockMs) const;
    // The shape of one frame moved to x = 0.
    tRegion FrameShape(int32_t frame) const;

protected:
    void Reset();
    bool LoadPicture(const tStream *stream, const std::filesystem::path &fileName, tColour keyColour, bool makeShape,
                     int32_t frameCount, int32_t defaultCycle);
    void MakeShape();
};

class tBouncingBall : public tSingleAnimation {
public:
    using tSingleAnimation::tSingleAnimation;
    bool LoadFromFile(const std::filesystem::path &fileName, tColour keyColour, bool makeShape,
                      int32_t frameCount) override;
    bool LoadFromStream(const tStream &stream, std::string_view fileName, bool makeShape, int32_t frameCount,
                        tColour keyColour) override;
    // Built-in balls 0-53: 0-44 squash balls, 45-52 spinning balls, 53 the slow mirror ball.
    virtual bool LoadBuiltIn(int32_t index, bool makeShape);
};

class tInstrumentalAnimation : public tSingleAnimation {
public:
    using tSingleAnimation::tSingleAnimation;
    bool LoadFromFile(const std::filesystem::path &fileName, tColour keyColour, bool makeShape,
                      int32_t frameCount) override;
    bool LoadFromStream(const tStream &stream, std::string_view fileName, bool makeShape, int32_t frameCount,
                        tColour keyColour) override;
    // Built-in animations 0-3 (notes, more notes, saxophone, trumpet), each
    // frame shown twice.
    virtual bool LoadBuiltIn(int32_t index, bool makeShape);
};

// The ball a part shows: its custom ball when enabled, else the built-in one
// of its ball kind; false when the part has none or loading failed.
bool LoadPartBall(tBouncingBall &ball, const tLyricsData &part, bool makeShape);
// The part's instrumental animation (custom or built-in); false when none.
bool LoadPartAnimation(tInstrumentalAnimation &animation, const tLyricsData &part, bool makeShape);

} // namespace vocora
