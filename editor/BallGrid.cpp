/*
 * Computes what the built-in ball selector shows, with no window involved. It covers hit testing
 * and positions for grid cells, converts between a cell and the part's ball fields, and derives
 * animation values from a millisecond tick count. It also paints the grid and preview bitmaps. The
 * caller makes the marker and the ball set once, with MakeGridMarker and LoadGridBalls.
 * DrawBallGrid and DrawBallPreview then repaint their bitmap completely on every call, so no
 * animation state is kept between calls. GridBallFrame, MarkerAlpha and PreviewBallY depend only
 * on their arguments.
 */
#include "editor/BallGrid.h"

#include "document/VocoraData.h"
#include "render/Bitmaps.h"
#include "render/Transitions.h"

#include <algorithm>
#include <cmath>

namespace vocora {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kBallInset = 2;   // a ball is drawn 2 pixels into its cell
constexpr int32_t kMarkerInset = 1; // the marker 1 pixel
constexpr int32_t kPreviewRest = 20; // the preview ball rests this far above the bottom
constexpr int32_t kPreviewHop = 60;  // and rises this high
} // namespace

int GridCellAt(int x, int y, int bevelWidth, int bevelHeight)
{
    // The bevel's outer pixel is not part of any cell, so x - 1 makes the first inner pixel column
    // 0; x = 34 gives 33 / 33 = 1. The clamp folds the last inner pixel into the edge cells: x =
    // 298 gives 297 / 33 = 9, clamped to 8.
    if (x <= 0 || y <= 0 || x >= bevelWidth || y >= bevelHeight)
        return -1;
    const int column = std::min((x - 1) / kGridCell, kGridColumns - 1);
    const int row = std::min((y - 1) / kGridCell, kGridRows - 1);
    return column + kGridColumns * row;
}

// These positions have no bevel offset; callers add kBallInset or kMarkerInset. For example, index
// 10 is column 1, row 1, at (33, 33).
int GridCellLeft(int index) { return (index % kGridColumns) * kGridCell; }
int GridCellTop(int index) { return (index / kGridColumns) * kGridCell; }

int SelectedGridBall(const tLyricsData &part)
{
    // Kind 1 stores the cell relative to kFirstSpinningBall, and every other kind stores it
    // directly in BallIndex. The clamp keeps a bad stored value on a real cell, so it can index
    // the ball array.
    const int index = part.BallKind == 1 ? part.BallIndexHigh + kFirstSpinningBall : part.BallIndex;
    return std::clamp(index, 0, kBuiltInBallCount - 1);
}

void SelectGridBall(tLyricsData &part, int index)
{
    part.BallIndex = static_cast<uint8_t>(index);
    // All three fields are written on every call. Below kFirstSpinningBall the subtraction is
    // negative and the byte cast wraps it, but BallKind 2 then makes SelectedGridBall read
    // BallIndex instead.
    part.BallIndexHigh = static_cast<uint8_t>(index - kFirstSpinningBall);
    part.BallKind = index >= kFirstSpinningBall ? 1 : 2;
}

void SetBallPlayOptions(tLyricsData &part, bool bouncing, bool animating, bool spinForward)
{
    // The part stores "no bounce" and "no animation", so the checkbox states are negated here.
    part.BallNoBounce = !bouncing;
    part.BallNoAnimation = !animating;
    part.BallSpinForward = spinForward;
}

int GridBallFrame(int32_t frameCount, int64_t t, bool spinForward)
{
    // A zero or negative count returns frame 0, which also keeps the modulo from dividing by zero.
    if (frameCount <= 0)
        return 0;
    const int f = static_cast<int>((t / kAnimationFrameMs) % frameCount);
    // Backward spin mirrors the index: with 8 frames, f = 0 gives frame 7.
    return spinForward ? f : frameCount - f - 1;
}

int MarkerAlpha(int64_t t)
{
    // sin(t / 200) lies in -1..1, so the result swings between 36 and 164 over about 1257 ms (2π ×
    // 200).
    return RoundHalfEven(std::sin(static_cast<double>(t) / 200.0) * 64.0) + 100;
}

int PreviewBallY(int64_t t, int32_t previewHeight, int32_t ballHeight)
{
    // a runs through 0..179 degrees once every 1440 ms, so the sine traces one hop up and back
    // down. At a = 90, a 200-high preview and a 30-high ball give 200 - 30 - 60 - 20 = 90.
    const int64_t a = (t / 8) % 180;
    return previewHeight - ballHeight - RoundHalfEven(std::sin(static_cast<double>(a) * kPi / 180.0) * kPreviewHop) -
           kPreviewRest;
}

tBitmap MakeGridMarker(tPixelFormat format)
{
    // A gold rounded frame, two pixels wide with a pale inner line, on the
    // red key; the corners are cut so that the frame looks round.
    tBitmap marker(kGridCell, kGridCell, tPixelFormat::pf24bit);
    // Pixels left in the key colour are the ones KeyedCopy skips.
    marker.Fill(kMarkerKey);
    const int last = kGridCell - 1;
    // Each ring draws its four sides from two pixels past its corner, then one pixel per diagonal
    // step. The corner pixel itself stays key colour. For inset 0 (last = 32), the sides run 2..30
    // and the steps sit at 1 and 31.
    auto ring = [&](int inset, tColour colour) {
        for (int i = inset + 2; i <= last - inset - 2; ++i) {
            marker.SetPixel(i, inset, colour);
            marker.SetPixel(i, last - inset, colour);
            marker.SetPixel(inset, i, colour);
            marker.SetPixel(last - inset, i, colour);
        }
        // the corner steps
        for (int sx : {inset + 1, last - inset - 1})
            for (int sy : {inset + 1, last - inset - 1})
                marker.SetPixel(sx, sy, colour);
    };
    ring(0, RGB(200, 140, 0));
    ring(1, RGB(255, 215, 40));
    ring(2, RGB(255, 250, 190));
    // The frame is drawn in 24-bit and only then set to the requested format.
    marker.SetPixelFormat(format);
    return marker;
}

tGridBalls LoadGridBalls(tPixelFormat format)
{
    tGridBalls balls;
    for (int i = 0; i < kBuiltInBallCount; ++i) {
        // Slot i is loaded as built-in ball i, so grid cell i always shows ball i.
        balls[i] = std::make_unique<tBouncingBall>(format);
        balls[i]->LoadBuiltIn(i, false);
    }
    return balls;
}

void DrawSunkenEdge(tBitmap &bitmap, tColour highlight, tColour shadow)
{
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    // An empty bitmap is left alone.
    if (w <= 0 || h <= 0)
        return;
    // The rectangles are left, top, right, bottom, so each of these is a line one pixel thick. The
    // highlight goes on after the shadow and takes the top-right and bottom-left corner pixels.
    bitmap.FillRect({0, 0, w, 1}, shadow);
    bitmap.FillRect({0, 0, 1, h}, shadow);
    bitmap.FillRect({0, h - 1, w, h}, highlight);
    bitmap.FillRect({w - 1, 0, w, h}, highlight);
}

void DrawBallGrid(tBitmap &grid, const tGridBalls &balls, tBitmap &marker, int selected, bool spinForward, int64_t t,
                  tColour highlight, tColour shadow, tPixelFormat working)
{
    // The order matters. The marker is first copied fully opaque under the balls, then again at
    // the pulsing alpha over them, so it glows on top of the chosen ball.
    grid.Fill(0);
    DrawSunkenEdge(grid, highlight, shadow);
    const int32_t markerX = GridCellLeft(selected) + kMarkerInset, markerY = GridCellTop(selected) + kMarkerInset;
    // KeyedCopy and DrawFrame take the top before the left.
    KeyedCopy(marker, grid, marker.Rect(), kMarkerKey, 255, markerY, markerX, working);
    for (int i = 0; i < kBuiltInBallCount; ++i) {
        const tBouncingBall &ball = *balls[i];
        if (ball.FrameCount <= 0)
            continue;
        ball.DrawFrame(GridBallFrame(ball.FrameCount, t, spinForward), grid, false, GridCellTop(i) + kBallInset,
                       GridCellLeft(i) + kBallInset);
    }
    KeyedCopy(marker, grid, marker.Rect(), kMarkerKey, static_cast<uint8_t>(MarkerAlpha(t)), markerY, markerX,
              working);
}

void DrawBallPreview(tBitmap &preview, const tBouncingBall &ball, bool spinForward, bool bouncing, bool animating,
                     int64_t t, tColour highlight, tColour shadow)
{
    preview.Fill(0);
    DrawSunkenEdge(preview, highlight, shadow);
    const int32_t h = ball.FrameHeight();
    // The frame is centred horizontally: a width of 105 and a 30-wide frame give 52 - 15 = 37.
    const int32_t x = preview.Width() / 2 - ball.FrameWidth / 2;
    const int32_t restingY = preview.Height() - h - kPreviewRest;
    ball.DrawBall(preview, x, spinForward, bouncing, animating, false, restingY, PreviewBallY(t, preview.Height(), h),
                  t);
}

} // namespace vocora
