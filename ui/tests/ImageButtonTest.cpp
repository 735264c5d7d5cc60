/*
 * Tests two strip-based picture widgets and the pure functions behind them. AnimatorFrame picks
 * which frame of a strip to show at a given tick count for each pace mode, and tBitmapAnimator
 * sizes itself from one frame. tImageButton takes its frame count and size from a three-frame
 * strip, and its painted frame and mouse state follow key and mouse input. Clicked comes only on a
 * release, whether of a key or of the mouse inside the button. ImageButtonCaptionPosition places a
 * caption in the client area by alignment and margins.
 */
#include "ui/BitmapAnimator.h"
#include "ui/ImageButton.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vocora;

// Worked: 2480 ticks is step 31, the first step after frame 10 and its 21 held steps, so frame 11;
// 2960 is step 37, frame 17; 3600 is step 45, and the cycle begins again at frame 0.
TEST(BitmapAnimator, VocoraPaceHoldsTheNameAndTheEnd)
{
    // 80 ms steps: 0-9 played, 10 held for 21 steps (1.68 s), 11-17, then 18
    // held until the cycle starts again after 45 steps (3.6 s).
    const struct {
        int64_t Ticks;
        int Frame;
    } cases[] = {{0, 0},      {79, 0},     {80, 1},     {720, 9},   {800, 10},  {2479, 10},
                 {2480, 11},  {2960, 17},  {3040, 18},  {3599, 18}, {3600, 0},  {3600 + 800, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(AnimatorFrame(tFrameRateMode::frmVocora, c.Ticks, 19, 24), c.Frame) << c.Ticks;
}

TEST(BitmapAnimator, NormalAndCustomFramesWrapRoundTheStrip)
{
    // At 41 ms a frame, 410 ms is frame 10, and 861 ms is frame 21, which wraps to 2 on a 19-frame
    // strip.
    EXPECT_EQ(AnimatorFrame(tFrameRateMode::frmNormal, 410, 19, 24), 10); // 41 ms a frame
    EXPECT_EQ(AnimatorFrame(tFrameRateMode::frmNormal, 41 * 21, 19, 24), 2);
    // The custom calculation's 7 wraps to 2 on a 5-frame strip. Custom mode without a calculation
    // falls back to the normal pace. A zero frame count or a zero last argument gives -1.
    EXPECT_EQ(AnimatorFrame(tFrameRateMode::frmCustom, 999, 5, 24, [](int64_t, int) { return 7; }), 2);
    EXPECT_EQ(AnimatorFrame(tFrameRateMode::frmCustom, 410, 19, 24), 10); // no calculation: normal pace
    EXPECT_EQ(AnimatorFrame(tFrameRateMode::frmNormal, 410, 0, 24), -1);
    EXPECT_EQ(AnimatorFrame(tFrameRateMode::frmNormal, 410, 19, 0), -1);
}

TEST(BitmapAnimator, AutoSizeIsOneFrameAndTwoMoreWhenLinked)
{
    tBitmapAnimator logo;
    logo.SetFrames(19);
    logo.SetAutoSize(true);
    logo.SetBitmapResourceName("VOCORA_ANIM");
    // With auto size on, the widget is one frame of the strip, 141 x 93. A click URL then adds 2
    // pixels each way, giving 143 x 95.
    EXPECT_EQ(logo.size(), QSize(141, 93));
    logo.SetClickUrl("https://example.org/");
    EXPECT_EQ(logo.size(), QSize(143, 95));
    logo.SetBitmapResourceName("NO_SUCH_PICTURE");
    EXPECT_EQ(QSize(logo.PicWidth(), logo.PicHeight()), QSize(0, 1)); // a 1-pixel strip cut in 19
}

TEST(ImageButton, StripOfThreeFramesSizesTheButton)
{
    tImageButton button;
    button.SetAutoSize(true);
    button.SetResourceName("BUTTON");
    EXPECT_EQ(button.FrameCount(), 3);
    EXPECT_EQ(button.FrameSize(), QSize(41, 26));
    EXPECT_EQ(button.size(), QSize(41, 26));
    // A picture that cannot be found leaves the button with no frames.
    button.SetResourceName("NO_SUCH_PICTURE");
    EXPECT_EQ(button.FrameCount(), 0);
}

TEST(ImageButton, SpaceShowsPressedUntilReleasedThenClicksOnce)
{
    tImageButton button;
    button.SetResourceName("BUTTON");
    button.show();
    button.setFocus();
    QSignalSpy clicked(&button, &tImageButton::Clicked);
    // Frame 2 is painted while Space is held, and no Clicked has come yet. The release paints
    // frame 0 again and emits Clicked once. Return clicks in one key press and release.
    QTest::keyPress(&button, Qt::Key_Space);
    EXPECT_EQ(button.PaintedFrame(), 2);
    EXPECT_EQ(clicked.count(), 0);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(button.PaintedFrame(), 0);
    EXPECT_EQ(clicked.count(), 1);
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(ImageButton, MouseStatesAndAClickOnlyWhenReleasedInside)
{
    tImageButton button;
    button.SetAutoSize(true);
    button.SetResourceName("BUTTON");
    button.show();
    QSignalSpy clicked(&button, &tImageButton::Clicked);
    QSignalSpy out(&button, &tImageButton::MouseOut);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // MouseState is 2 when pressed inside, 1 when held outside (one MouseOut is emitted on
    // leaving) and 0 after release. A release outside the button emits no Clicked.
    EXPECT_EQ(button.MouseState(), 2);
    // The buttons argument carries LeftButton, so the move counts as a drag with the button still
    // held. x 60 lies beyond the button's 41-pixel width.
    QMouseEvent away(QEvent::MouseMove, QPointF(60, 5), button.mapToGlobal(QPointF(60, 5)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&button, &away);
    EXPECT_EQ(button.MouseState(), 1); // held outside
    EXPECT_EQ(out.count(), 1);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(button.MouseState(), 0);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ImageButton, CaptionPlacement)
{
    const QSize client(41, 26), text(20, 10);
    // Worked: centred at the bottom, x = (41 - 20) / 2 = 10 and y = 26 - 10 - 2 = 14.
    // Right-aligned and centred vertically with a margin of 3, x = 41 - 20 - 3 = 18 and y = (26 -
    // 10) / 2 = 8.
    EXPECT_EQ(ImageButtonCaptionPosition(client, text, tHorizAlign::Centre, tVertAlign::Bottom, 0, 2), QPoint(10, 14));
    EXPECT_EQ(ImageButtonCaptionPosition(client, text, tHorizAlign::Left, tVertAlign::Top, 3, 2), QPoint(3, 2));
    EXPECT_EQ(ImageButtonCaptionPosition(client, text, tHorizAlign::Right, tVertAlign::Centre, 3, 2), QPoint(18, 8));
}
