#include "ui/ScreenMonitors.h"
#include "services/MonitorList.h"
#include "services/ProgramInfo.h"
#include "ui/ScreenMonitors.h"
#include "ui/MessageBox.h"

#include <QAbstractButton>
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
        TMessageBox box("Text", "Caption", c.Flags | MB_ICONQUESTION);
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

TEST(MessageBox, ButtonsIconAndCaption)
{
    TMessageBox yesNo("Delete it?", "Question", MB_YESNO | MB_ICONEXCLAMATION);
    EXPECT_EQ(yesNo.Button(0), nullptr);
    EXPECT_EQ(yesNo.Button(1)->text(), "Yes");
    EXPECT_EQ(yesNo.Button(2)->text(), "No");
    EXPECT_EQ(yesNo.icon(), QMessageBox::Warning);
    EXPECT_EQ(yesNo.windowTitle(), "Question");
    EXPECT_EQ(yesNo.text(), "Delete it?");
    TMessageBox plain("x", "y", MB_OK | 0x70);
    EXPECT_EQ(plain.icon(), QMessageBox::Information) << "any other icon bits: information";
    EXPECT_EQ(plain.Button(2)->text(), "OK");
}

// The binary runs on two screens; the second is the operator's.
TEST(MessageBox, CentredOnTheControlMonitorWhilePlaying)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    InstallScreenEnumerator();
    MonitorList().RefreshMonitors();
    MonitorList().SetChosenMonitors(MonitorList().DisplayName(0), MonitorList().DisplayName(1));
    // What the application installs.
    SetMessageBoxPlacement([](QWidget *window) { CentreOnControlMonitorWhilePlaying(window); });
    const QRect second = QGuiApplication::screens()[1]->geometry();

    ProgramStatus().InPlaybackMode = true;
    TMessageBox box("The song could not be found.", "Error", MB_RETRYCANCEL | MB_ICONHAND);
    box.show();
    // Centres differ by the halving of odd sizes at most.
    EXPECT_NEAR(box.frameGeometry().center().x(), second.center().x(), 1);
    EXPECT_NEAR(box.frameGeometry().center().y(), second.center().y(), 1);
    EXPECT_TRUE(second.contains(box.geometry()));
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
    ProgramStatus().InPlaybackMode = false;

    TMessageBox normal("Not playing", "Info", MB_OK);
    normal.show();
    EXPECT_FALSE(second.contains(normal.geometry())) << "only while a playback runs";
}
