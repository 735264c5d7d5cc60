/*
 * Tests tMonitorList with an injected enumerator and translator, so no real display is queried.
 * The list is refreshed from the enumerator, then checked for ordering, short and display names,
 * lookup by stored name, and how the playback and control slots follow a chosen monitor across
 * refreshes. The free geometry helpers for centring a window and laying out the preferences
 * picture are checked on the same two monitors.
 */
#include "services/MonitorList.h"

#include <gtest/gtest.h>

using namespace vocora;

namespace {

// Two monitors side by side, the primary one enumerated second.
std::vector<tMyMonitor> TwoMonitors()
{
    // Rectangles are left, top, right, bottom: the first monitor is 3200 - 1920 = 1280 wide and
    // 1024 high. Only the second is flagged primary, and it has an empty description.
    return {{"HDMI-2", {1920, 0, 3200, 1024}, "Acme Beamer 9", 0, false},
            {"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, "", 0, true}};
}

} // namespace

TEST(MonitorList, PrimaryFirstNamesAndSlots)
{
    tMonitorList list;
    list.SetEnumerator(TwoMonitors);
    list.RefreshMonitors();
    ASSERT_EQ(list.Count(), 2);
    // Although enumerated second, the primary monitor is index 0. Its empty description leaves the
    // display name as the short name, while the other reads "name on description"; FindMonitor
    // compares the whole display name without regard to letter case.
    EXPECT_EQ(list.ShortName(0), "DISPLAY1") << "the device prefix is dropped";
    EXPECT_EQ(list.DisplayName(0), "DISPLAY1");
    EXPECT_EQ(list.DisplayName(1), "HDMI-2 on Acme Beamer 9");
    EXPECT_EQ(list.DisplayName(2), "Unknown Monitor");
    EXPECT_EQ(list.ShortName(-1), "Unknown Monitor");
    EXPECT_EQ(list.FindMonitor("hdmi-2 ON acme beamer 9"), 1);
    EXPECT_EQ(list.FindMonitor("HDMI-2"), -1) << "the whole display name must match";

    // All slots start on the primary monitor; a stored name that no longer
    // exists leaves its slot there.
    EXPECT_TRUE(list.SameMonitor(kPlaybackSlot, kControlSlot));
    list.SetPlaybackMonitor("gone on nowhere");
    EXPECT_EQ(list.Slot(kPlaybackSlot), (tMyRect{0, 0, 1920, 1080}));

    list.SetPlaybackMonitor("HDMI-2 on Acme Beamer 9");
    EXPECT_EQ(list.SlotLeft(kPlaybackSlot), 1920);
    EXPECT_EQ(list.SlotWidth(kPlaybackSlot), 1280);
    EXPECT_EQ(list.SlotHeight(kPlaybackSlot), 1024);
    EXPECT_FALSE(list.SameMonitor(kPlaybackSlot, kControlSlot));
    EXPECT_TRUE(list.SameMonitor(kControlSlot, kControlSlot));
    // Index 7 is past the two monitors and falls back to the rectangle of index 0.
    EXPECT_EQ(list.MonitorRect(7), list.MonitorRect(0)) << "outside the list: the whole screen";

    // A refresh keeps the chosen monitors.
    list.RefreshMonitors();
    EXPECT_EQ(list.SlotLeft(kPlaybackSlot), 1920);
    EXPECT_EQ(list.PlaybackName(), "HDMI-2 on Acme Beamer 9");
}

TEST(MonitorList, NothingEnumeratedGivesOneMonitor)
{
    tMonitorList list;
    list.SetEnumerator([] { return std::vector<tMyMonitor>{}; });
    // The translator wraps its text in angle brackets, showing that the unknown-monitor fallback
    // passes through it while the made-up name Display0 does not.
    list.SetTranslator([](std::string_view t) { return "<" + std::string(t) + ">"; });
    list.RefreshMonitors();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ShortName(0), "Display0");
    EXPECT_EQ(list.DisplayName(3), "<Unknown Monitor>");
    EXPECT_TRUE(list.SameMonitor(kPlaybackSlot, kControlSlot)) << "one monitor: controls are not shown";
}

TEST(MonitorList, CentringAndThePreferencesPicture)
{
    // Left is 1920 + 1280 / 2 - 401 / 2 = 1920 + 640 - 200 with integer halving; top is 1024 / 2 -
    // 200 / 2 = 412.
    EXPECT_EQ(CentredPosition({1920, 0, 3200, 1024}, 401, 200), (tMonPoint{1920 + 640 - 200, 412}));

    const auto monitors = TwoMonitors();
    const std::vector<tMyMonitor> ordered{monitors[1], monitors[0]};
    // The picture is 340 x 140; the expectations below imply a 10-pixel margin, leaving 320 x 120.
    // The pair spans 3200 x 1080, so 320 / 3200 = 0.1 is the smaller scale against 120 / 1080.
    const auto placed = MonitorPictureLayout(ordered, 1920, 1080, 340, 140);
    ASSERT_EQ(placed.size(), 2u);
    // Box 3200 x 1080 into 320 x 120: the width limits the scale.
    EXPECT_LE(placed[1].Right, 340 - 10 + 1);
    EXPECT_EQ(placed[0].Right, placed[1].Left) << "neighbours stay touching";
    EXPECT_EQ(placed[0].Top, placed[1].Top);
    EXPECT_NEAR(placed[0].Width() * 1280.0 / placed[1].Width(), 1920.0, 20.0) << "to scale";
    EXPECT_GE(placed[0].Left, 0);
    EXPECT_LE(placed[0].Height(), 120);
}
