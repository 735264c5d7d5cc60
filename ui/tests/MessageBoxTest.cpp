/*
 * Tests TMyMessageBox, the program's message box. It covers which key or button gives which answer
 * for each MB_ button set, and which buttons, icon, title, size and bubble shape a box takes. It
 * also checks that German captions fit the buttons and where the box is placed on two screens
 * while a playback runs. Boxes are shown before keys or clicks are sent, and Answer() is read once
 * the box has closed. Tests that change the language or the playback flag set it back before they
 * end.
 */
#include "ui/ScreenMonitors.h"
#include "services/MonitorList.h"
#include "services/ProgramInfo.h"
#include "services/Translation.h"
#include "ui/ScreenMonitors.h"
#include "ui/MessageBox.h"
#include "ui/ImageButton.h"
#include "ui/BitmapAnimator.h"
#include "ui/SkinnedForm.h"

#include <QAbstractButton>
#include <QLabel>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace vocora;

// Keys on a shown box: what it answers, or 0 when it stays open.
TEST(MessageBox, EscEnterAndLettersAnswerByTheButtonSet)
{
    // Esc gives the set's backing-out answer: Abort for abort-retry-ignore, No for yes-no, Cancel
    // elsewhere. Return gives the set's first positive answer. R, I, N and C pick Retry, Ignore,
    // No and Cancel. X matches nothing, so the box stays open.
    struct tCase {
        unsigned Flags;
        Qt::Key Key;
        int Answer;
    };
    const tCase cases[] = {
        {MB_ABORTRETRYIGNORE, Qt::Key_Escape, IDABORT}, {MB_ABORTRETRYIGNORE, Qt::Key_Return, IDRETRY},
        {MB_ABORTRETRYIGNORE, Qt::Key_R, IDRETRY},      {MB_ABORTRETRYIGNORE, Qt::Key_I, IDIGNORE},
        {MB_ABORTRETRYIGNORE, Qt::Key_X, 0},            {MB_YESNOCANCEL, Qt::Key_Escape, IDCANCEL},
        {MB_YESNOCANCEL, Qt::Key_Return, IDYES},        {MB_YESNOCANCEL, Qt::Key_N, IDNO},
        {MB_YESNO, Qt::Key_Escape, IDNO},               {MB_YESNO, Qt::Key_Return, IDYES},
        {MB_RETRYCANCEL, Qt::Key_Escape, IDCANCEL},     {MB_RETRYCANCEL, Qt::Key_Return, IDRETRY},
        {MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},        {MB_OKCANCEL, Qt::Key_Return, IDOK},
        {MB_OKCANCEL, Qt::Key_C, IDCANCEL},             {MB_OK, Qt::Key_Return, IDOK},
    };
    for (const tCase &c : cases) {
        // A new box is made for each case, so each answer comes from a box that has not answered
        // before.
        TMyMessageBox box("Text", "Caption", c.Flags | MB_ICONQUESTION);
        box.show();
        QTest::keyClick(&box, c.Key);
        if (c.Answer == 0) {
            EXPECT_TRUE(box.isVisible()) << c.Flags << " " << c.Key;
            continue;
        }
        EXPECT_FALSE(box.isVisible()) << c.Flags << " " << c.Key;
        EXPECT_EQ(box.Answer(), c.Answer) << c.Flags << " " << c.Key;
    }
}

TEST(MessageBox, ButtonsIconCaptionAndTheBubble)
{
    TMyMessageBox yesNo("Delete it?", "Question", MB_YESNO | MB_ICONEXCLAMATION);
    // Buttons fill from the right. A two-button set leaves B1 hidden and Button(0) null, and puts
    // Yes in 1 and No in 2. A lone OK sits in 2, the B3 place.
    EXPECT_EQ(yesNo.Button(0), nullptr);
    EXPECT_FALSE(yesNo.B1->isVisibleTo(&yesNo));
    EXPECT_EQ(yesNo.Button(1)->Caption(), "Yes");
    EXPECT_EQ(yesNo.Button(2)->Caption(), "No");
    EXPECT_EQ(yesNo.IconKind(), QMessageBox::Warning);
    EXPECT_EQ(yesNo.windowTitle(), "Question");
    EXPECT_EQ(yesNo.MainTitle->text(), "Question");
    EXPECT_EQ(yesNo.Text(), "Delete it?");
    // The box takes the bubble's 480 x 278, and its mask is the shared bubble shape, the same one
    // a full skinned form uses in bubble mode.
    EXPECT_EQ(yesNo.size(), QSize(480, 278));
    EXPECT_EQ(yesNo.mask(), BubbleWindowShape());
    EXPECT_EQ(yesNo.Logo->geometry(), QRect(22, 20, 143, 95)) << "the logo links to the web site";
    EXPECT_EQ(yesNo.B3->geometry(), QRect(412, 224, 41, 26));
    TMyMessageBox plain("x", "y", MB_OK | 0x70);
    EXPECT_EQ(plain.IconKind(), QMessageBox::Information) << "any other icon bits: information";
    EXPECT_EQ(plain.Button(2)->Caption(), "OK");
}

// The buttons are as small as their strip (41 x 26) in the narrow small face:
// the longest German caption, "Abbrechen", still fits.
TEST(MessageBox, GermanCaptionsFitTheirButtons)
{
    SetProgramLanguage("deutsch");
    LoadLanguage();
    for (unsigned type : {MB_YESNOCANCEL, MB_ABORTRETRYIGNORE, MB_RETRYCANCEL}) {
        TMyMessageBox box("Text", "Caption", type);
        for (tImageButton *button : {box.B1, box.B2, box.B3}) {
            if (button->isHidden())
                continue;
            // The '&' is removed before measuring because it only marks the accelerator and is not
            // drawn. Every visible button of the three widest sets must fit within its 41-pixel
            // width.
            const int text = QFontMetrics(button->font()).horizontalAdvance(QString(button->Caption()).remove('&'));
            EXPECT_LE(text, button->width()) << button->Caption().toStdString();
        }
    }
    SetProgramLanguage("default");
    LoadLanguage();
}

// MessageBoxAnswer maps a button set and the button that closed the box to an answer. B1 to B3 run
// left to right, so two-button sets answer from B2 and B3, and MB_OK answers only from B3.
TEST(MessageBox, AButtonAnswersByTheResultsTable)
{
    const struct {
        unsigned Flags;
        tBoxEnd End;
        int Answer;
    } cases[] = {{MB_ABORTRETRYIGNORE, tBoxEnd::B1, IDABORT}, {MB_ABORTRETRYIGNORE, tBoxEnd::B3, IDIGNORE},
                 {MB_YESNOCANCEL, tBoxEnd::B2, IDNO},        {MB_YESNOCANCEL, tBoxEnd::B3, IDCANCEL},
                 {MB_YESNO, tBoxEnd::B2, IDYES},             {MB_RETRYCANCEL, tBoxEnd::B3, IDCANCEL},
                 {MB_OKCANCEL, tBoxEnd::B2, IDOK},           {MB_OK, tBoxEnd::B3, IDOK}};
    for (const auto &c : cases)
        EXPECT_EQ(MessageBoxAnswer(c.Flags, c.End), c.Answer) << c.Flags;
    TMyMessageBox box("Text", "Caption", MB_YESNOCANCEL);
    box.show();
    // The click at 20,13 lands in the middle of the 41 x 26 button.
    QTest::mouseClick(box.B1, Qt::LeftButton, {}, QPoint(20, 13));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.Answer(), IDYES);
}

// The binary runs on two screens; the second is the operator's.
TEST(MessageBox, CentredOnTheControlMonitorWhilePlaying)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    // Monitors are enumerated from Qt's screens. Monitor 0 is then chosen for playback and monitor
    // 1 for control.
    InstallScreenEnumerator();
    MonitorList().RefreshMonitors();
    MonitorList().SetChosenMonitors(MonitorList().DisplayName(0), MonitorList().DisplayName(1));
    // What the application installs.
    SetMessageBoxPlacement([](QWidget *window) { CentreOnControlMonitorWhilePlaying(window); });
    const QRect second = QGuiApplication::screens()[1]->geometry();

    // With InPlaybackMode set, the installed placement moves the box, as it shows, to the centre
    // of the control monitor.
    ProgramStatus().InPlaybackMode = true;
    TMyMessageBox box("The song could not be found.", "Error", MB_RETRYCANCEL | MB_ICONHAND);
    box.show();
    // Centres differ by the halving of odd sizes at most.
    EXPECT_NEAR(box.frameGeometry().center().x(), second.center().x(), 1);
    EXPECT_NEAR(box.frameGeometry().center().y(), second.center().y(), 1);
    EXPECT_TRUE(second.contains(box.geometry()));
    // Only when VOCORA_SHOTS is set: each screen is painted as an inset, labelled rectangle, and
    // the box's own grab is drawn at its position relative to the desktop's top left.
    if (const char *out = std::getenv("VOCORA_SHOTS")) {
        // The desktop of both screens with the box where it stands, to look at.
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        QPixmap shot(desktop.size());
        shot.fill(Qt::black);
        QPainter p(&shot);
        p.fillRect(QGuiApplication::screens()[0]->geometry().adjusted(2, 2, -2, -2), QColor(0x20, 0x20, 0x60));
        p.fillRect(second.adjusted(2, 2, -2, -2), QColor(0x30, 0x50, 0x30));
        p.setPen(Qt::white);
        p.drawText(QGuiApplication::screens()[0]->geometry(), Qt::AlignTop | Qt::AlignHCenter, "playback screen");
        p.drawText(second, Qt::AlignTop | Qt::AlignHCenter, "control screen");
        p.drawPixmap(box.geometry().topLeft() - desktop.topLeft(), box.grab());
        p.end();
        shot.save(QString(out) + "/message-box-two-screens.png");
    }
    // The flag is reset before the next box, so that box is placed normally and later tests do not
    // run in playback mode.
    ProgramStatus().InPlaybackMode = false;

    TMyMessageBox normal("Not playing", "Info", MB_OK);
    normal.show();
    EXPECT_FALSE(second.contains(normal.geometry())) << "only while a playback runs";
}
