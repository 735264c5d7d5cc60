/*
 * Loads and draws the karaoke ball and the instrumental animation as horizontal strips of
 * equal-width frames, and works out how high the ball bounces over a line of text.
 * tRealBallBounces::Compute places bounce points along the text's glyph runs, and HeightAt turns
 * an x position into a height between those points, remembering its last answer. tSingleAnimation
 * fills Strip from a file or stream, with optional frame times, picks a frame from a millisecond
 * clock and draws it keyed or plain. Its two subclasses also cut built-in frames out of painted
 * artwork, which is cached and shared under a mutex. LoadPartBall and LoadPartAnimation choose
 * between a part's custom picture and its built-in index.
 */
#include "render/BallAnimation.h"

#include "document/GraphicsImporter.h"
#include "render/Bitmaps.h"
#include "render/UnicodeFontEngine.h"
#include "resources/Artwork.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace vocora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kParabolaSteps = 256;
// HeightAt reuses its last answer when x lies within this distance of the last x.
constexpr double kMemoTolerance = 0.01;
// Together these give a band of 9 pixels above the resting line, in which a still ball shows its
// squash frames.
constexpr int32_t kSquashRows = 3;
constexpr int32_t kSquashBandPixels = 3;     // each squash frame covers 3 pixels above the ground
constexpr int32_t kBallTimedCycle = 1;        // cycle of a picture-file ball without frame times
constexpr int32_t kAnimationTimedCycle = 100; // the same for an instrumental animation
// Frame counts of the four built-in instrumental pictures. LoadBuiltIn divides each picture's
// width by its count.
constexpr int32_t kBuiltInFrames[kBuiltInInstrumentalCount] = {9, 9, 5, 6};
constexpr const char *kInstrumentalNames[kBuiltInInstrumentalCount] = {"INSTR1", "INSTR2", "INSTR3", "INSTR4"};

// 1 - ((256 - j) / 256)^2: the rising half of a parabola in 257 steps.
const std::array<double, kParabolaSteps + 1> &ParabolaTable()
{
    // Built once on the first call. j = 0 gives 0, j = 128 gives 1 - 0.25 = 0.75, and j = 256
    // gives 1.
    static const auto table = [] {
        std::array<double, kParabolaSteps + 1> t{};
        for (int j = 0; j <= kParabolaSteps; ++j) {
            const double r = (kParabolaSteps - j) / double(kParabolaSteps);
            t[j] = 1.0 - r * r;
        }
        return t;
    }();
    return table;
}

// The built-in pictures are painted once and shared.
const tBitmap &Artwork(std::string_view name)
{
    static std::mutex lock;
    // std::map references stay valid across later inserts, so the returned reference lasts. The
    // mutex only guards the lookup and insert.
    static std::map<std::string, tBitmap, std::less<>> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(std::string(name), PaintBuiltInArtwork(name)).first;
    return it->second;
}

// Copies a cell of the artwork to cell `index` of a horizontal strip.
void CopyCell(const tBitmap &from, int32_t column, int32_t row, tBitmap &strip, int32_t index)
{
    // Drawing the artwork at a negative offset into a cell-sized bitmap leaves only cell (column,
    // row), which then lands at index * kBallCell.
    tBitmap cell(kBallCell, kBallCell, from.PixelFormat());
    cell.Draw(-column * kBallCell, -row * kBallCell, from);
    strip.Draw(index * kBallCell, 0, cell);
}

} // namespace

// ---------------------------------------------------------------- bounces

void tRealBallBounces::Configure(int32_t maxGlyphs, int32_t height, bool trueBounce, bool bouncing)
{
    MaxGlyphsPerBounce = std::max(maxGlyphs, kMinGlyphsPerBounce);
    Height = height;
    TrueBounce = trueBounce;
    Bouncing = bouncing;
    // These sentinels force the next HeightAt to compute afresh.
    memoPosition_ = -10000;
    memoHeight_ = -10000;
}

void tRealBallBounces::Compute(const tUnicodeFontEngine &text)
{
    Points.clear();
    TextWidth = text.RangeWidth(1, -1);
    memoPosition_ = -10000;
    memoHeight_ = -10000;
    const int32_t count = text.GlyphCount();
    // Glyph indices are 1-based here: w(k) is the width of glyphs 1 to k, and w(0) is 0.
    auto w = [&](int32_t k) { return k <= 0 ? 0 : text.RangeWidth(1, k); };
    // Each run ends at the glyph before the next break. The break glyph itself gets no point,
    // because d jumps to b + 2.
    for (int32_t d = 1; d <= count;) {
        int32_t b = count;
        for (int32_t i = d; i <= count; ++i)
            if (text.IsBreakAt(i, true, true)) {
                b = i - 1;
                break;
            }
        // A break at the very first glyph gives b = 0, and then the whole text is one run.
        if (b < 1)
            b = count;
        // A break at a later run's first glyph gives b = a - 1 and length 0. That yields one point
        // at the run's start, after which d moves on one glyph.
        const int32_t a = d, length = std::max(b - a + 1, 0);
        int32_t n = 1;
        // n is the smallest count with length / n at most the maximum. For 10 glyphs and a maximum
        // of 4: 10 and 5 are too many, 3 fits, so n = 3.
        while (length / n > MaxGlyphsPerBounce)
            ++n;
        // The run is split into n + 1 equal parts. A run 200 wide with n = 3 gets points 50, 100
        // and 150 from its start, using integer division.
        const int32_t step = (w(b) - w(a - 1)) / (n + 1);
        for (int32_t k = 1; k <= n; ++k)
            Points.push_back(w(a - 1) + k * step);
        d = b + 2;
    }
}

int32_t tRealBallBounces::HeightAt(double x)
{
    if (std::abs(x - memoPosition_) < kMemoTolerance)
        return memoHeight_;
    if (Points.empty())
        return 0;
    double e, f;
    // Finds the last point left of x. The height is 0 at each point and peaks between points.
    // Before the first point the arc is mirrored about x = 0, and after the last it is mirrored
    // about TextWidth.
    int index = static_cast<int>(Points.size()) - 1;
    while (index >= 0 && Points[index] >= x)
        --index;
    if (index < 0) {
        e = -Points.front();
        f = Points.front();
    } else if (index == static_cast<int>(Points.size()) - 1) {
        e = Points.back();
        f = 2.0 * TextWidth - Points.back();
    } else {
        e = Points[index];
        f = Points[index + 1];
    }
    // The minimum of 1 avoids dividing by zero when two points coincide.
    const double g = std::max(std::abs(f - e), 1.0);
    double theta = kPi * (x - e) / g;
    double shape;
    if (TrueBounce) {
        // The angle is folded into 0 to pi/2 and scaled to a table index. For pi/4 that gives j =
        // 128 and a height of 0.75, where the sine would give 0.707.
        if (theta > kPi / 2)
            theta = kPi - theta;
        const int j = std::clamp(static_cast<int>(theta / (kPi / 2) * kParabolaSteps), 0, kParabolaSteps);
        shape = ParabolaTable()[j];
    } else {
        shape = std::sin(theta);
    }
    memoPosition_ = x;
    // Truncated toward zero and kept for the memo.
    memoHeight_ = static_cast<int32_t>(shape * Height);
    return memoHeight_;
}

// ---------------------------------------------------------------- filmstrips

void tSingleAnimation::Reset()
{
    // KeyColour, Animated and IsBall are left alone. Each loader sets them itself.
    Shape = tRegion();
    HasShape = false;
    FrameTimes.clear();
    CycleLength = 0;
    Strip = tBitmap();
    FrameCount = 0;
    FrameWidth = 0;
}

void tSingleAnimation::SetFrameCount(int32_t n)
{
    FrameCount = n;
    // Integer division: a 100-pixel strip with 3 frames gives width 33 and leaves one column
    // unused. A count of 0 or less makes the whole strip one frame.
    FrameWidth = n > 0 ? Strip.Width() / n : Strip.Width();
}

void tSingleAnimation::MakeShape()
{
    // The shape covers the whole strip, and FrameShape later cuts it per frame.
    Shape = RegionFromKey(Strip, KeyColour, Working);
    HasShape = true;
}

bool tSingleAnimation::LoadPicture(const tStream *stream, const std::filesystem::path &fileName, tColour keyColour,
                                   bool makeShape, int32_t frameCount, int32_t defaultCycle)
{
    Reset();
    tColour gifKey = 0;
    int32_t gifFrames = 0;
    const std::string name = fileName.filename().string();
    // It is tried as an animation first. On failure the frame times from that attempt are cleared
    // and the data is loaded as a still picture.
    bool loaded = stream ? LoadAnimationStream(*stream, name, Strip, gifKey, gifFrames, FrameTimes, Working)
                         : LoadAnimationFile(fileName, Strip, gifKey, gifFrames, FrameTimes, Working);
    if (!loaded) {
        FrameTimes.clear();
        loaded = stream ? LoadPictureStream(*stream, name, Strip, Working) : LoadPictureFile(fileName, Strip, Working);
    }
    if (!loaded) {
        Strip = tBitmap();
        return false;
    }
    // The frame times are cumulative end times, so the last one is the cycle length. A still
    // picture takes the caller's default.
    CycleLength = FrameTimes.empty() ? defaultCycle : FrameTimes.back();
    KeyColour = keyColour;
    // The frame count comes from the caller, not from the loaded file.
    SetFrameCount(frameCount);
    Animated = true;
    if (makeShape)
        MakeShape();
    return true;
}

bool tSingleAnimation::LoadFromFile(const std::filesystem::path &fileName, tColour keyColour, bool makeShape,
                                    int32_t frameCount)
{
    return LoadPicture(nullptr, fileName, keyColour, makeShape, frameCount, kBallTimedCycle);
}

bool tSingleAnimation::LoadFromStream(const tStream &stream, std::string_view fileName, bool makeShape,
                                      int32_t frameCount, tColour keyColour)
{
    return LoadPicture(&stream, std::filesystem::path(fileName), keyColour, makeShape, frameCount,
                       kBallTimedCycle);
}

void tSingleAnimation::ProtectFromColour(tColour colour)
{
    if (Strip.IsEmpty() || colour == KeyColour)
        return;
    // The colour's pixels get a nudged replacement. When the first nudge equals the key colour,
    // the other direction is used instead.
    tColour n = Nudge(colour, Working, false);
    if (n == KeyColour)
        n = Nudge(colour, Working, true);
    ReplaceColour(Strip, colour, n);
}

int32_t tSingleAnimation::FrameAt(int64_t t) const
{
    if (FrameCount <= 0)
        return 0;
    if (CycleLength > 0 && !FrameTimes.empty()) {
        // t is wrapped into 0 to CycleLength, and the frame is the first one whose end time
        // exceeds it. With times {100, 250, 400}, t = 520 becomes 120, which gives frame 1.
        t %= CycleLength;
        if (t < 0)
            t += CycleLength;
        for (size_t i = 0; i < FrameTimes.size(); ++i)
            if (FrameTimes[i] > t)
                return static_cast<int32_t>(i);
        return 0;
    }
    // Without frame times, each frame lasts kAnimationFrameMs, and negative times wrap forward.
    const int64_t frame = (t / kAnimationFrameMs) % FrameCount;
    return static_cast<int32_t>(frame < 0 ? frame + FrameCount : frame);
}

tMyRect tSingleAnimation::FrameRect(int32_t frame) const
{
    // The last frame is FrameCount - 1: a larger index would copy from beyond the strip.
    frame = std::clamp(frame, 0, std::max(FrameCount - 1, 0));
    return {frame * FrameWidth, 0, (frame + 1) * FrameWidth, Strip.Height()};
}

void tSingleAnimation::DrawFrame(int32_t frame, tBitmap &target, bool keyed, int32_t y, int32_t x) const
{
    const tMyRect source = FrameRect(frame);
    if (keyed) {
        tBitmap &strip = const_cast<tBitmap &>(Strip); // KeyedCopy converts formats in place; ours already match
        KeyedCopy(strip, target, source, KeyColour, 255, y, x, Working);
        return;
    }
    // Unkeyed, the frame is cut into its own bitmap and drawn at (x, y).
    tBitmap cell(source.Width(), source.Height(), Strip.PixelFormat());
    cell.Draw(-source.Left, 0, Strip);
    target.Draw(x, y, cell);
}

int32_t tSingleAnimation::BallFrame(bool spinForward, bool bouncing, bool animating, int32_t restingY, int32_t y,
                                    int64_t clockMs) const
{
    // -1 tells DrawBall there is nothing to draw.
    if (FrameCount <= 0)
        return -1;
    int32_t c = 0;
    if (animating) {
        c = FrameAt(clockMs);
        if (!spinForward)
            c = FrameCount - c - 1;
        if (!Animated)
            c = 0;
    }
    if (!bouncing)
        y = restingY;
    // For a still ball, distance d above the resting line gives 2 - d / 3. So d of 0 to 2 shows
    // frame 2, 3 to 5 frame 1 and 6 to 8 frame 0. A ball that is not bouncing stays at frame 0.
    if (!Animated && animating && restingY - y < kSquashRows * kSquashBandPixels)
        c = bouncing ? std::min(2 - (restingY - y) / kSquashBandPixels, 2) : 0;
    return c;
}

int32_t tSingleAnimation::DrawBall(tBitmap &target, int32_t x, bool spinForward, bool bouncing, bool animating,
                                   bool keyed, int32_t restingY, int32_t y, int64_t clockMs) const
{
    const int32_t c = BallFrame(spinForward, bouncing, animating, restingY, y, clockMs);
    if (c >= 0)
        DrawFrame(c, target, keyed, bouncing ? y : restingY, x);
    return c;
}

tRegion tSingleAnimation::FrameShape(int32_t frame) const
{
    if (!HasShape || FrameCount <= 0)
        return {};
    // Wrapped like FrameAt, but a negative remainder gives frame 0 rather than counting back from
    // the end.
    frame %= FrameCount;
    if (frame < 0)
        frame = 0;
    const tMyRect column{frame * FrameWidth, 0, (frame + 1) * FrameWidth, Strip.Height()};
    std::vector<tMyRect> rects;
    for (tMyRect r : Shape.Rects()) {
        r = Intersect(r, column);
        if (r.IsEmpty())
            continue;
        // Each rectangle is clipped to the frame's column and shifted to the frame's own
        // coordinates.
        r.Left -= column.Left;
        r.Right -= column.Left;
        rects.push_back(r);
    }
    return tRegion(rects);
}

// ---------------------------------------------------------------- balls

bool tBouncingBall::LoadFromFile(const std::filesystem::path &fileName, tColour keyColour, bool makeShape,
                                 int32_t frameCount)
{
    const bool ok = tSingleAnimation::LoadFromFile(fileName, keyColour, makeShape, frameCount);
    // IsBall is set even when the load fails.
    IsBall = true;
    return ok;
}

bool tBouncingBall::LoadFromStream(const tStream &stream, std::string_view fileName, bool makeShape,
                                   int32_t frameCount, tColour keyColour)
{
    const bool ok = tSingleAnimation::LoadFromStream(stream, fileName, makeShape, frameCount, keyColour);
    IsBall = true;
    return ok;
}

bool tBouncingBall::LoadBuiltIn(int32_t i, bool makeShape)
{
    Reset();
    IsBall = true;
    // Animated is set before the range check, so it holds even for a rejected index.
    Animated = i >= kFirstAnimatedBall;
    KeyColour = 0;
    if (i < 0 || i >= kBuiltInBallCount)
        return false;
    // The built-in balls come in three groups. Balls before kFirstSpinningBall come from a grid of
    // 15 columns, with each block three rows deep, so ball 17 uses column 2 and rows 3, 4, 5, 4.
    // The spinning balls take one column of BALLS2 each, with 15 rows as frames. The last ball
    // takes rows 0 to 14 of BALLS3, each twice.
    if (i < kFirstSpinningBall) {
        // Rows 0, 1, 2, 1 of the ball's block.
        const tBitmap &art = Artwork("BALLS1");
        Strip = tBitmap(4 * kBallCell, kBallCell, art.PixelFormat());
        const int32_t column = i % 15, block = 3 * (i / 15);
        const int32_t rows[] = {0, 1, 2, 1};
        for (int32_t f = 0; f < 4; ++f)
            CopyCell(art, column, block + rows[f], Strip, f);
        SetFrameCount(4);
    } else if (i < kBuiltInBallCount - 1) {
        const tBitmap &art = Artwork("BALLS2");
        Strip = tBitmap(15 * kBallCell, kBallCell, art.PixelFormat());
        for (int32_t f = 0; f < 15; ++f)
            CopyCell(art, i - kFirstSpinningBall, f, Strip, f);
        SetFrameCount(15);
    } else {
        // Each row shown twice: half the speed of the other spinning balls.
        const tBitmap &art = Artwork("BALLS3");
        Strip = tBitmap(30 * kBallCell, kBallCell, art.PixelFormat());
        for (int32_t f = 0; f < 30; ++f)
            CopyCell(art, 0, f / 2, Strip, f);
        SetFrameCount(30);
    }
    // Converted to the working format only after all the cells are copied.
    Strip.SetPixelFormat(Working);
    if (makeShape)
        MakeShape();
    return true;
}

// ---------------------------------------------------------------- instrumental

bool tInstrumentalAnimation::LoadFromFile(const std::filesystem::path &fileName, tColour keyColour, bool makeShape,
                                          int32_t frameCount)
{
    const bool ok = LoadPicture(nullptr, fileName, keyColour, makeShape, frameCount, kAnimationTimedCycle);
    IsBall = false;
    return ok;
}

bool tInstrumentalAnimation::LoadFromStream(const tStream &stream, std::string_view fileName, bool makeShape,
                                            int32_t frameCount, tColour keyColour)
{
    const bool ok = LoadPicture(&stream, std::filesystem::path(fileName), keyColour, makeShape, frameCount,
                                kAnimationTimedCycle);
    IsBall = false;
    return ok;
}

bool tInstrumentalAnimation::LoadBuiltIn(int32_t k, bool makeShape)
{
    Reset();
    IsBall = false;
    if (k < 0 || k >= kBuiltInInstrumentalCount)
        return false;
    const tBitmap &art = Artwork(kInstrumentalNames[k]);
    // Integer width per frame. Picture 2, with 5 frames, becomes a 10-frame strip.
    const int32_t frames = kBuiltInFrames[k], width = art.Width() / frames;
    // Time stretched by two: frame m of the new strip is frame m div 2 of the picture.
    Strip = tBitmap(2 * frames * width, art.Height(), art.PixelFormat());
    for (int32_t m = 0; m < 2 * frames; ++m) {
        tBitmap cell(width, art.Height(), art.PixelFormat());
        cell.Draw(-(m / 2) * width, 0, art);
        Strip.Draw(m * width, 0, cell);
    }
    Strip.SetPixelFormat(Working);
    SetFrameCount(2 * frames);
    // The key colour is whatever the strip's top-left pixel holds.
    KeyColour = Strip.Pixel(0, 0);
    Animated = true;
    if (makeShape)
        MakeShape();
    return true;
}

// ---------------------------------------------------------------- from a part

namespace {
bool LoadSlot(tSingleAnimation &animation, const tAnimationSlot &slot, const tStream &stream, bool makeShape)
{
    // An embedded picture is read from the part's stream, and its file name only tells the loader
    // the type. The two overloads take frameCount and the key colour in different orders.
    if (slot.Embedded)
        return animation.LoadFromStream(stream, slot.FileName.View(), makeShape, slot.FrameCount,
                                        slot.TransparentColour);
    return animation.LoadFromFile(std::filesystem::path(slot.FileName.Str()), slot.TransparentColour, makeShape,
                                  slot.FrameCount);
}
} // namespace

bool LoadPartBall(tBouncingBall &ball, const tLyricsData &part, bool makeShape)
{
    if (part.CustomBall.Enabled)
        return LoadSlot(ball, part.CustomBall, part.BallStream, makeShape);
    // Kind 1 counts from the first spinning ball, and kind 2 uses the index as given. Any other
    // kind loads nothing and leaves the ball as it was.
    switch (part.BallKind) {
    case 1: return ball.LoadBuiltIn(kFirstSpinningBall + part.BallIndexHigh, makeShape);
    case 2: return ball.LoadBuiltIn(part.BallIndex, makeShape);
    default: return false;
    }
}

bool LoadPartAnimation(tInstrumentalAnimation &animation, const tLyricsData &part, bool makeShape)
{
    if (part.CustomAnimation.Enabled)
        return LoadSlot(animation, part.CustomAnimation, part.AnimationStream, makeShape);
    // The setting is 1-based: 0 means no animation, and 1 selects built-in 0.
    if (part.InstrumentalAnimation == 0)
        return false;
    return animation.LoadBuiltIn(part.InstrumentalAnimation - 1, makeShape);
}

} // namespace vocora
