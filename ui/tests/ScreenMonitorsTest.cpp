/*
 * Checks that the monitor list filled from Qt's screens gives their names and rectangles. It also
 * checks that CentreOnSlot centres a window on the chosen control monitor, and that tMonWindowList
 * draws one box per monitor, side by side and scaled to its own size. The control monitor is set
 * back to the first at the end.
 */
#include "ui/ScreenMonitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace vocora;

// The binary runs on two offscreen screens: 1024x768 at 0,0 and 800x600 right of it.
TEST(ScreenMonitors, QtScreensFillTheListAndPlaceWindows)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    InstallScreenEnumerator();
    tMonitorList &list = MonitorList();
    list.RefreshMonitors();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ShortName(0), "OFFSCREEN-1");
    // The rectangle holds left, top, right and bottom: the second screen runs from x 1024 to 1024
    // + 800 = 1824 and from y 0 to 600.
    EXPECT_EQ(list.MonitorRect(1), (tMyRect{1024, 0, 1824, 600}));

    list.SetControlMonitor(list.DisplayName(1));
    QWidget w;
    w.resize(200, 100);
    CentreOnSlot(&w, kControlSlot);
    // Worked: the centre of 1024..1824 is 1424, minus half of 200 gives 1324; the centre of 0..600
    // is 300, minus half of 100 gives 250.
    EXPECT_EQ(w.pos(), QPoint(1024 + 400 - 100, 300 - 50));

    tMonWindowList picture;
    picture.resize(300, 120);
    picture.show();
    picture.Rebuild();
    ASSERT_EQ(picture.Windows().size(), 2u);
    EXPECT_TRUE(picture.Windows()[0]->IsPrimary());
    EXPECT_EQ(picture.Windows()[1]->SizeText(), "800x600");
    // The two boxes touch with no gap, and the 1024-wide screen's box is the wider.
    EXPECT_EQ(picture.Windows()[0]->geometry().right() + 1, picture.Windows()[1]->geometry().left());
    EXPECT_GT(picture.Windows()[0]->width(), picture.Windows()[1]->width());
    const int smallWidth = picture.Windows()[0]->width();
    picture.resize(600, 240);
    EXPECT_GT(picture.Windows()[0]->width(), smallWidth * 3 / 2) << "laid out again on resize";

    if (const char *out = std::getenv("VOCORA_SHOTS"))
        picture.grab().save(QString(out) + "/monitor-picture.png");
    list.SetControlMonitor(list.DisplayName(0));
}
