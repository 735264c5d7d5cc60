#pragma once
// What the built-in ball selector draws and writes, without a window: the
// 9 x 6 grid of the 54 built-in balls in 33-pixel cells, the pulsing marker
// on the chosen cell, the bouncing preview, and the part fields a grid cell
// and the three play options stand for.

#include "platform/Bitmap.h"
#include "render/BallAnimation.h"

#include <array>
#include <cstdint>
#include <memory>

namespace vocora {

class tLyricsData;

inline constexpr int32_t kGridColumns = 9;
inline constexpr int32_t kGridRows = 6;
inline constexpr int32_t kGridCell = 33;
inline constexpr int32_t kGridWidth = kGridColumns * kGridCell + 2;  // 299
inline constexpr int32_t kGridHeight = kGridRows * kGridCell + 2;    // 200
inline constexpr int32_t kBallPreviewWidth = 105;
inline constexpr int32_t kBallPreviewHeight = 200;
inline constexpr tColour kMarkerKey = 0x0000FF; // pure red: the marker's transparent pixels

// The grid cell under a point given relative to the grid bevel's top-left
// corner; -1 unless the point lies strictly between the bevel's edges.
int GridCellAt(int x, int y, int bevelWidth = kGridWidth, int bevelHeight = kGridHeight);
// Top-left pixel of a cell in the grid bitmap.
int GridCellLeft(int index);
int GridCellTop(int index);

// The grid cell of the part's ball (BallIndexHigh + 45 for the spinning
// kind, else BallIndex), kept within 0-53.
int SelectedGridBall(const tLyricsData &part);
// BallIndex, BallIndexHigh (index - 45 as a byte) and BallKind (1 above 44, else 2).
void SelectGridBall(tLyricsData &part, int index);
void SetBallPlayOptions(tLyricsData &part, bool bouncing, bool animating, bool spinForward);

// The frame a grid ball shows at tick count t.
int GridBallFrame(int32_t frameCount, int64_t t, bool spinForward);
// The marker's alpha at tick count t: it glows between 36 and 164.
int MarkerAlpha(int64_t t);
// Height of the preview ball's top at tick count t in a preview of that
// height, for a ball `ballHeight` high.
int PreviewBallY(int64_t t, int32_t previewHeight, int32_t ballHeight);

// The 33 x 33 marker drawn around the chosen ball: a rounded frame with
// soft corners; red pixels are transparent.
tBitmap MakeGridMarker(tPixelFormat format);

// The built-in balls 0-53, loaded without shapes.
using tGridBalls = std::array<std::unique_ptr<tBouncingBall>, kBuiltInBallCount>;
tGridBalls LoadGridBalls(tPixelFormat format);

// A sunken edge: right and bottom lines in `highlight`, top and left in `shadow`.
void DrawSunkenEdge(tBitmap &bitmap, tColour highlight, tColour shadow);
// The whole grid at tick count t: black, the edge, the marker in the
// chosen cell, every ball's frame, then the marker pulsing over it.
void DrawBallGrid(tBitmap &grid, const tGridBalls &balls, tBitmap &marker, int selected, bool spinForward,
                  int64_t t, tColour highlight, tColour shadow, tPixelFormat working);
// The chosen ball bouncing in the middle of the preview at tick count t.
void DrawBallPreview(tBitmap &preview, const tBouncingBall &ball, bool spinForward, bool bouncing, bool animating,
                     int64_t t, tColour highlight, tColour shadow);

} // namespace vocora
