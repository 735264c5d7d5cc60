// The built-in ball grid without a window: which cell the pointer is on,
// what a cell writes into the part, and what the grid and preview draw.
#include "editor/BallGrid.h"

#include "document/VocoraData.h"

#include <gtest/gtest.h>

namespace vocora {
namespace {

TEST(BallGrid, PointerToCell)
{
    struct {
        int X, Y, Cell;
    } cases[] = {
        {0, 5, -1},    {5, 0, -1},     // on the bevel's top and left edges
        {299, 5, -1},  {5, 200, -1},   // on its right and bottom edges
        {1, 1, 0},     {33, 33, 0},    // the first cell's corners
        {34, 1, 1},    {1, 34, 9},
        {298, 199, 53}, // the last pixels inside fall into the bottom-right cell
        {200, 150, 6 + 9 * 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridCellAt(c.X, c.Y), c.Cell) << c.X << "," << c.Y;
}

TEST(BallGrid, CellWritesIndexHighIndexAndKind)
{
    tLyricsData part;
    struct {
        int Cell;
        uint8_t Kind, High;
    } cases[] = {{53, 1, 8}, {45, 1, 0}, {44, 2, uint8_t(44 - 45)}, {0, 2, uint8_t(-45)}};
    for (const auto &c : cases) {
        SelectGridBall(part, c.Cell);
        EXPECT_EQ(part.BallIndex, c.Cell);
        EXPECT_EQ(part.BallKind, c.Kind) << c.Cell;
        EXPECT_EQ(part.BallIndexHigh, c.High) << c.Cell;
    }
    for (int cell = 0; cell < kBuiltInBallCount; ++cell) {
        SelectGridBall(part, cell);
        EXPECT_EQ(SelectedGridBall(part), cell);
    }
    // A spinning ball is found by its high index whatever BallIndex says.
    part.BallKind = 1;
    part.BallIndex = 3;
    part.BallIndexHigh = 2;
    EXPECT_EQ(SelectedGridBall(part), 47);
    part.BallIndexHigh = 200; // damaged: stays on the grid
    EXPECT_EQ(SelectedGridBall(part), 53);
}

TEST(BallGrid, PlayOptionsAreStoredInverted)
{
    tLyricsData part;
    SetBallPlayOptions(part, false, true, false);
    EXPECT_TRUE(part.BallNoBounce);
    EXPECT_FALSE(part.BallNoAnimation);
    EXPECT_FALSE(part.BallSpinForward);
}

TEST(BallGrid, ClockFormulas)
{
    EXPECT_EQ(GridBallFrame(15, 0, true), 0);
    EXPECT_EQ(GridBallFrame(15, 40 * 16, true), 1);
    EXPECT_EQ(GridBallFrame(15, 40 * 16, false), 13);
    EXPECT_EQ(GridBallFrame(0, 1234, false), 0);

    EXPECT_EQ(MarkerAlpha(0), 100);
    int low = 255, high = 0;
    for (int64_t t = 0; t < 2000; t += 5) {
        low = std::min(low, MarkerAlpha(t));
        high = std::max(high, MarkerAlpha(t));
    }
    EXPECT_EQ(low, 36);
    EXPECT_EQ(high, 164);

    // Resting 20 pixels above the bottom at the start of a hop, 60 higher half way.
    EXPECT_EQ(PreviewBallY(0, 200, 31), 200 - 31 - 20);
    EXPECT_EQ(PreviewBallY(90 * 8, 200, 31), 200 - 31 - 20 - 60);
    EXPECT_EQ(PreviewBallY(180 * 8, 200, 31), 200 - 31 - 20);
}

bool AnyNonBlack(const tBitmap &b, int left, int top, int width, int height)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (b.Pixel(x, y) != 0)
                return true;
    return false;
}

TEST(BallGrid, GridShowsEveryBallAndAPulsingMarkerWithoutItsKey)
{
    const tGridBalls balls = LoadGridBalls(tPixelFormat::pf24bit);
    tBitmap marker = MakeGridMarker(tPixelFormat::pf24bit);
    tBitmap grid(kGridWidth, kGridHeight);
    const tColour highlight = RGB(250, 250, 250), shadow = RGB(90, 90, 90);
    const int selected = 22;
    // t = 0: alpha 100; t = 314: sin(1.57) -> alpha 164.
    DrawBallGrid(grid, balls, marker, selected, true, 314, highlight, shadow, tPixelFormat::pf24bit);
    for (int i = 0; i < kBuiltInBallCount; ++i)
        EXPECT_TRUE(AnyNonBlack(grid, GridCellLeft(i) + 2, GridCellTop(i) + 2, 31, 31)) << "ball " << i;
    EXPECT_EQ(grid.Pixel(0, 0), shadow);
    EXPECT_EQ(grid.Pixel(kGridWidth - 1, kGridHeight - 1), highlight);
    for (int y = 1; y < kGridHeight - 1; ++y)
        for (int x = 1; x < kGridWidth - 1; ++x)
            ASSERT_NE(grid.Pixel(x, y), kMarkerKey) << x << "," << y;

    // The marker's top line lies over the gap above the ball: it is drawn at
    // full strength and then blended again, brighter at the pulse's peak.
    const int mx = GridCellLeft(selected) + 1 + 16, my = GridCellTop(selected) + 1 + 1;
    const tColour bright = grid.Pixel(mx, my);
    DrawBallGrid(grid, balls, marker, selected, true, 942, highlight, shadow, tPixelFormat::pf24bit); // alpha ~36
    const tColour dim = grid.Pixel(mx, my);
    EXPECT_NE(bright, 0u);
    EXPECT_NE(bright, dim);
    // Only the chosen cell carries the marker.
    EXPECT_EQ(grid.Pixel(GridCellLeft(0) + 17, GridCellTop(0) + 1), 0u);
}

TEST(BallGrid, PreviewBallRestsWhenNotBouncing)
{
    tBouncingBall ball;
    ASSERT_TRUE(ball.LoadBuiltIn(3, false));
    tBitmap preview(kBallPreviewWidth, kBallPreviewHeight);
    const int x = kBallPreviewWidth / 2 - ball.FrameWidth / 2;
    const int resting = kBallPreviewHeight - ball.FrameHeight() - 20;
    // Half way up its hop, but bouncing is off: on the resting line.
    DrawBallPreview(preview, ball, true, false, true, 90 * 8, 0xFFFFFF, 0x808080);
    EXPECT_TRUE(AnyNonBlack(preview, x, resting, ball.FrameWidth, ball.FrameHeight()));
    EXPECT_FALSE(AnyNonBlack(preview, x, resting - 60, ball.FrameWidth, ball.FrameHeight() - 10));
    DrawBallPreview(preview, ball, true, true, true, 90 * 8, 0xFFFFFF, 0x808080);
    EXPECT_TRUE(AnyNonBlack(preview, x, resting - 60, ball.FrameWidth, ball.FrameHeight()));
    EXPECT_FALSE(AnyNonBlack(preview, x, resting + 10, ball.FrameWidth, ball.FrameHeight() - 10));
}

} // namespace
} // namespace vocora
