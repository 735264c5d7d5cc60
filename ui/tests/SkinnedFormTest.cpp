/*
 * Tests the skinned window bases. For the caption bar it checks the gradient colour of each row,
 * where the gadgets and logo go, which picture a gadget shows, the shortened title and a shape
 * rounded only at the top. For tFullSkinnedForm it checks that picture pieces and resize grips
 * follow the window size, gadgets pack to the right, inner pieces and grips hide below 200 pixels
 * of height, and the frame can swap to the bubble picture and back. Most checks call free layout
 * functions with plain sizes; the rest show a form and read its widgets and mask.
 */
#include "ui/BitmapAnimator.h"
#include "ui/FullSkinnedForm.h"
#include "ui/ImageButton.h"
#include "ui/SkinnedForm.h"
#include "ui/MessageBox.h"
#include "ui/SkinImages.h"

#include <gtest/gtest.h>

using namespace vocora;

TEST(SkinnedForm, CaptionGradientDarkensDownTheBar)
{
    // p = (y - 1) * 100 div B - 2 per cent of the dark colour, limited to 0..100.
    EXPECT_EQ(CaptionRowColour(1, 25, true), QColor(167, 193, 225));
    EXPECT_EQ(CaptionRowColour(24, 25, true), QColor((90 * 63 + 10 * 167) / 100, (90 * 88 + 10 * 193) / 100,
                                                     (90 * 127 + 10 * 225) / 100));
    EXPECT_EQ(CaptionRowColour(24, 25, false), QColor((90 * 80 + 10 * 160) / 100, (90 * 80 + 10 * 160) / 100,
                                                      (90 * 80 + 10 * 160) / 100));
}

TEST(SkinnedForm, GadgetsFromTheRightAndTheLogoBesideThem)
{
    const tCaptionMetrics dialog = CaptionMetrics(tBorderStyle::Dialog); // 3-pixel frame, 22-pixel caption
    const tCaptionLayout all = LayoutCaption(300, dialog, true, true, true, false);
    // On a 300-wide dialog, gadgets step 15 pixels leftward: 284, 269, 254. The logo sits at 220,
    // left of the last gadget. With only close it moves right to 250. A hidden gadget is parked at
    // -100,-100. When maximised, close moves to 283,7 and the logo to 249,6.
    EXPECT_EQ(all.Gadgets[kGadgetClose], QRect(284, 6, 13, 14));
    EXPECT_EQ(all.Gadgets[kGadgetMaximise].left(), 269);
    EXPECT_EQ(all.Gadgets[kGadgetMinimise].left(), 254);
    EXPECT_EQ(all.Logo, QPoint(220, 5));
    const tCaptionLayout closeOnly = LayoutCaption(300, dialog, true, false, false, false);
    EXPECT_EQ(closeOnly.Gadgets[kGadgetMinimise].topLeft(), QPoint(-100, -100));
    EXPECT_EQ(closeOnly.Logo.x(), 250);
    const tCaptionLayout maximised = LayoutCaption(300, dialog, true, false, false, true);
    EXPECT_EQ(maximised.Gadgets[kGadgetClose].topLeft(), QPoint(283, 7));
    EXPECT_EQ(maximised.Logo, QPoint(249, 6));
    // A tool window has no minimise or maximise gadget whatever its icons.
    const tCaptionLayout tool = LayoutCaption(300, CaptionMetrics(tBorderStyle::ToolWindow), true, true, true, false);
    EXPECT_LT(tool.Gadgets[kGadgetMaximise].left(), 0);

    EXPECT_EQ(GadgetAt(all, QPoint(284, 6)), kGadgetClose);
    // QRect(284, 6, 13, 14) ends at 296,19 inclusive, yet GadgetAt still counts 297,20. A point
    // one past the right and bottom therefore belongs to the gadget.
    EXPECT_EQ(GadgetAt(all, QPoint(297, 20)), kGadgetClose) << "edges included";
    EXPECT_EQ(GadgetAt(all, QPoint(100, 10)), kNoGadget);
}

TEST(SkinnedForm, GadgetPictureByState)
{
    // The picture index depends on the gadget and on the four states; inactive close is 1, and
    // maximise while maximised shows the restore picture, 9.
    EXPECT_EQ(GadgetImage(kGadgetClose, true, false, false, false), 0);
    EXPECT_EQ(GadgetImage(kGadgetClose, false, false, false, false), 1) << "inactive";
    EXPECT_EQ(GadgetImage(kGadgetMinimise, true, true, false, false), 4);
    EXPECT_EQ(GadgetImage(kGadgetMaximise, true, true, true, false), 8);
    EXPECT_EQ(GadgetImage(kGadgetMaximise, true, false, false, true), 9) << "restore while maximised";
}

TEST(SkinnedForm, LongCaptionEndsInAnEllipsisAndOnlyTopCornersAreRound)
{
    QFont arial("Arial");
    arial.setPointSize(10);
    // The '&' is dropped from the title, and a title wider than 120 pixels is cut to end in an
    // ellipsis.
    const QString title = CaptionTitle("A &very long caption that cannot fit in the bar at all", arial, 120);
    EXPECT_TRUE(title.endsWith(QChar(0x2026))) << title.toStdString();
    EXPECT_EQ(CaptionTitle("&Short", arial, 120), "Short");

    // Both top corners lie outside the shape, while both bottom corners, taken at the width and
    // height themselves, lie inside.
    const QRegion shape = SkinnedFormShape(QSize(200, 100));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(200, 0)));
    EXPECT_TRUE(shape.contains(QPoint(0, 100)));
    EXPECT_TRUE(shape.contains(QPoint(200, 100)));
}

TEST(FullSkinnedForm, PiecesStretchWithTheWindow)
{
    // Worked with W = 600 and H = 500: the top piece is 600 - 255 = 345 wide and the bottom 600 -
    // 209 = 391. The left middle is 500 - 445 = 55 high and the right middle 500 - 424 = 76. The
    // right pieces start at 600 - 50 = 550.
    const auto pieces = PieceGeometry(600, 500);
    EXPECT_EQ(pieces[0], QRect(0, 0, 188, 122));      // top left
    EXPECT_EQ(pieces[2], QRect(188, 0, 345, 122));    // top, W - 255 wide
    EXPECT_EQ(pieces[5], QRect(92, 478, 391, 22));    // bottom, W - 209 wide
    EXPECT_EQ(pieces[13], QRect(0, 316, 45, 55));     // left middle, H - 445 high
    EXPECT_EQ(pieces[16], QRect(550, 284, 50, 76));   // right middle, H - 424 high
    EXPECT_EQ(pieces[17], QRect(550, 360, 50, 92));
    const auto grips = GripGeometry(600, 500);
    // The bottom grip spans x 20..580 over the last 10 rows, and the bottom-right corner grip is
    // the last 20 x 20.
    EXPECT_EQ(grips[2].Rect, QRect(20, 490, 560, 10));
    EXPECT_EQ(grips[7].Rect, QRect(580, 480, 20, 20));
}

TEST(FullSkinnedForm, HiddenGadgetsTakeNoRoom)
{
    // On a 400-wide form, close is at 375 and each next gadget 14 pixels further left. A gadget
    // whose flag is missing gives up its place, so the next gadget takes its x.
    const struct {
        int Flags;
        int Close, Maximise, Minimise;
    } cases[] = {{kAllGadgets, 375, 361, 347},
                 {kMaximiseGadget | kMinimiseGadget, 375, 375, 361},
                 {kCloseGadget | kMinimiseGadget, 375, 361, 361}};
    for (const auto &c : cases) {
        const tGadgetPlaces places = PlaceGadgets(400, c.Flags);
        EXPECT_EQ(places.Close, c.Close) << c.Flags;
        EXPECT_EQ(places.Maximise, c.Maximise) << c.Flags;
        EXPECT_EQ(places.Minimise, c.Minimise) << c.Flags;
    }
    tFullSkinnedForm form;
    form.resize(400, 300);
    form.show();
    form.SetGadgets(kMaximiseGadget | kMinimiseGadget);
    // Without the close flag, button 0 hides and button 2 moves to close's former x of 375, at y
    // 7.
    EXPECT_FALSE(form.GadgetButton(0)->isVisible());
    EXPECT_EQ(form.GadgetButton(2)->pos(), QPoint(375, 7));
}

TEST(FullSkinnedForm, LowWindowHidesTheInnerPiecesAndGrips)
{
    tFullSkinnedForm form;
    form.resize(400, 300);
    form.show();
    // A resizable form has eight grips. The tall layout and the grips show from 200 pixels of
    // height up and hide at 199.
    ASSERT_EQ(form.Grips().size(), 8u);
    EXPECT_TRUE(form.TallLayoutShown());
    form.resize(400, 199);
    EXPECT_FALSE(form.TallLayoutShown());
    EXPECT_FALSE(form.Grips()[0]->isVisible());
    form.resize(400, 200);
    EXPECT_TRUE(form.TallLayoutShown());
    EXPECT_TRUE(form.Grips()[0]->isVisible());
    EXPECT_FALSE(form.mask().contains(QPoint(0, 0))) << "rounded corners";

    // SetRectangular drops the mask altogether, and FullSkinnedShape gives an empty region for a
    // maximised window too.
    form.SetRectangular(true);
    EXPECT_TRUE(form.mask().isEmpty());
    EXPECT_TRUE(FullSkinnedShape(QSize(400, 300), true, false).isEmpty()) << "maximised: no region";

    tFullSkinnedForm fixed;
    // A form that cannot be resized creates no grips at all.
    fixed.SetResizable(false);
    fixed.resize(300, 300);
    fixed.show();
    EXPECT_TRUE(fixed.Grips().empty());
}

TEST(FullSkinnedForm, TheBubbleTakesThePlaceOfTheFrameAndGivesItBack)
{
    tFullSkinnedForm form;
    form.SetGadgets(kCloseGadget | kMinimiseGadget);
    form.resize(580, 453);
    form.show();
    form.SetBubble(true);
    // The test sets the bubble's fixed size itself after SetBubble.
    form.setFixedSize(kBubbleWindowSize);
    EXPECT_EQ(form.mask(), BubbleWindowShape());
    EXPECT_EQ(form.Logo()->pos(), kBubbleLogoPlace);
    // While the bubble is on, all three gadgets and every grip are hidden. SetGadgets cannot bring
    // a gadget back until the bubble is off.
    for (int tag = 0; tag < 3; ++tag)
        EXPECT_FALSE(form.GadgetButton(tag)->isVisible()) << tag;
    for (QWidget *grip : form.Grips())
        EXPECT_FALSE(grip->isVisible());
    form.SetGadgets(kAllGadgets);
    EXPECT_FALSE(form.GadgetButton(2)->isVisible()) << "none while the bubble is on";
    // Its picture fills the window: a pixel inside the big bubble is the picture's.
    const QImage shot = form.grab().toImage();
    // The grabbed pixel matches the BUBBLE_WINDOW skin image at the same point, so the picture is
    // drawn from the window's top left.
    EXPECT_EQ(shot.pixel(300, 200), SkinImage("BUBBLE_WINDOW").pixel(300, 200));

    form.SetGadgets(kCloseGadget | kMinimiseGadget);
    // Turning the bubble off restores the frame's mask, moves the logo off the bubble place and
    // shows only the gadgets whose flags are set, plus the grips.
    form.SetBubble(false);
    form.setFixedSize(580, 453);
    EXPECT_EQ(form.mask(), FullSkinnedShape(form.size(), false, false));
    EXPECT_NE(form.Logo()->pos(), kBubbleLogoPlace);
    EXPECT_TRUE(form.GadgetButton(0)->isVisible() && form.GadgetButton(1)->isVisible());
    EXPECT_FALSE(form.GadgetButton(2)->isVisible());
    EXPECT_TRUE(form.Grips()[0]->isVisible());
}

// The bases and the message box as pictures, for a person to look at:
// VOCORA_SHOTS names the folder.
TEST(SkinnedForm, Shots)
{
    // Runs only when VOCORA_SHOTS is set. It writes a caption-bar form with an over-long title,
    // full forms 420 and 170 high to show the tall and the low layout, and a message box.
    const QByteArray folder = qgetenv("VOCORA_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SHOTS to a folder to write them";
    tSkinnedForm skinned;
    skinned.setWindowTitle("Vocora Song Editor - a very long song name that does not fit in the bar");
    skinned.SetBorderIcons(true, true);
    skinned.resize(420, 160);
    skinned.show();
    skinned.grab().save(QString(folder) + "/skinned-form.png");
    for (int height : {420, 170}) {
        tFullSkinnedForm full;
        full.resize(560, height);
        full.show();
        full.grab().save(QString(folder) + QString("/full-skinned-form-%1.png").arg(height));
    }
    TMyMessageBox box("The song file could not be found. Do you want to look for it?", "Song Not Found",
                      MB_YESNOCANCEL | MB_ICONQUESTION);
    box.show();
    box.grab().save(QString(folder) + "/message-box.png");
}
