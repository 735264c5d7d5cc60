/*
 * Checks the changes list from the outside. Add is fed sequences of rectangles and the kept list
 * is compared. Then AddXYWH, AddList, CopyRects and BlitRects are checked against pixels and the
 * rectangles handed to the callback.
 */
#include "render/ChangesList.h"

#include <gtest/gtest.h>

using namespace vocora;

namespace {
struct tAddCase {
    const char *Name;
    std::vector<tMyRect> Added;
    std::vector<tMyRect> Expected;
};
} // namespace

TEST(ChangesList, AddMergesOnlyLinedUpOverlappingStrips)
{
    // Rectangles that only touch, such as bottom 10 meeting top 10, stay apart. Only a real
    // overlap along the same columns or the same rows merges them, and a later rectangle joins the
    // first one it lines up with.
    const tAddCase cases[] = {
        {"inside an existing one", {{0, 0, 10, 10}, {2, 2, 5, 5}}, {{0, 0, 10, 10}}},
        {"same columns, overlapping", {{0, 0, 10, 10}, {0, 5, 10, 20}}, {{0, 0, 10, 20}}},
        {"same columns, only touching", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 10}, {0, 10, 10, 20}}},
        {"same rows, overlapping", {{0, 0, 10, 10}, {5, 0, 30, 10}}, {{0, 0, 30, 10}}},
        {"overlapping but not lined up", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 10, 10}, {5, 5, 15, 15}}},
        {"reversed corners are normalised", {{10, 10, 0, 0}, {0, 20, 10, 5}}, {{0, 0, 10, 20}}},
        {"the first matching rectangle takes it",
         {{0, 0, 10, 10}, {20, 0, 30, 10}, {20, 5, 30, 15}},
         {{0, 0, 10, 10}, {20, 0, 30, 15}}},
    };
    for (const auto &c : cases) {
        tChangesList list;
        for (const auto &r : c.Added)
            list.Add(r);
        EXPECT_EQ(list.Rects(), c.Expected) << c.Name;
    }
}

TEST(ChangesList, CopiesAndBlitsOnlyTheListedRectangles)
{
    tChangesList list;
    list.AddXYWH(1, 1, 2, 2);
    tChangesList other;
    other.AddXYWH(5, 0, 10, 1); // reaches past the bitmap
    list.AddList(other);
    ASSERT_EQ(list.Count(), 2u);

    tBitmap source(8, 4), target(8, 4);
    source.Fill(0xFFFFFF);
    list.CopyRects(source, target);
    EXPECT_EQ(target.Pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(target.Pixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(target.Pixel(3, 3), 0u);
    EXPECT_EQ(target.Pixel(7, 0), 0xFFFFFFu);

    std::vector<tMyRect> blitted;
    list.BlitRects(source, [&](const tBitmap &, const tMyRect &r) { blitted.push_back(r); });
    // AddXYWH(1, 1, 2, 2) becomes corners 1..3. The 10-wide strip at x = 5 is reported cut to the
    // 8-pixel bitmap, ending at 8.
    EXPECT_EQ(blitted, (std::vector<tMyRect>{{1, 1, 3, 3}, {5, 0, 8, 1}}));
}
