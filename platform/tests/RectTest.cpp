/*
 * Checks FitRect's aspect-keeping fit, and checks Intersect and Bounds on rectangles whose right
 * and bottom edges lie outside them.
 */
#include "platform/Rect.h"

#include <gtest/gtest.h>

namespace vocora {
namespace {

TEST(FitRect, LetterboxesAndCentres)
{
    // 640x320 is 2:1; the 300-high box limits it to 600 wide, centred with (1000-600)/2 = 200 on
    // each side.
    EXPECT_EQ(FitRect({0, 0, 640, 320}, {0, 0, 1000, 300}), (tMyRect{200, 0, 800, 300}));
    // The 400-wide box limits the height to 200, centred at 10 + (800-200)/2 = 310.
    EXPECT_EQ(FitRect({0, 0, 640, 320}, {10, 10, 410, 810}), (tMyRect{10, 310, 410, 510}));
    EXPECT_EQ(FitRect({0, 0, 0, 0}, {0, 0, 100, 50}), (tMyRect{25, 0, 75, 50})) << "no height: square";
    EXPECT_EQ(FitRect({0, 0, 4, 3}, {0, 0, 0, 0}), (tMyRect{0, 0, 0, 0}));
}

TEST(Rect, IntersectAndBoundsTreatRightAndBottomAsExclusive)
{
    EXPECT_EQ(Intersect({0, 0, 10, 10}, {5, 5, 20, 20}), (tMyRect{5, 5, 10, 10}));
    EXPECT_TRUE(Intersect({0, 0, 10, 10}, {10, 0, 20, 10}).IsEmpty()) << "touching edges share no pixel";
    EXPECT_EQ(Bounds({0, 0, 10, 10}, {20, 5, 30, 15}), (tMyRect{0, 0, 30, 15}));
    EXPECT_EQ(Bounds({}, {20, 5, 30, 15}), (tMyRect{20, 5, 30, 15})) << "an empty rectangle adds nothing";
}

} // namespace
} // namespace vocora
