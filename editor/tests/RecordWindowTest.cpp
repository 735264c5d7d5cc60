// The recorder window end to end on a real X server with real media: one line
// recorded by dragging the mouse, the next by taps, each time written within
// 30 ms of the player's position when its event was sent; taps sent to the
// focused control as a keyboard sends them, held keys included; ESC before
// and after Record; a medium that does not open keeps the part's timings.
#include "document/VocoraData.h"
#include "editor/RecordWindow.h"
#include "editor/RecorderOptions.h"
#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/MediaFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vocora {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kTolerance = 30;

struct tSongOnDisk {
    fs::path Dir = fs::temp_directory_path() / ("vocora-record-" + std::to_string(::getpid()));
    tVocoraData Song;
    tSongOnDisk()
    {
        fs::create_directories(Dir);
        mci::fixtures::WriteWav(Dir / "song.wav", 12.0);
        Song.Multibyte = false;
        Song.MediaIsFile = 1;
        Song.MediaFileName.Set((Dir / "song.wav").string());
        tLyricsData &part = *Song.GetPart(0);
        part.StartOffset = 2000;
        for (const char *text : {"Hello world", "and fare-well", "good night"}) {
            tTimingsLineType *line = part.AddLine();
            line->SetNewLineDefaults();
            line->SetText(text);
        }
    }
    ~tSongOnDisk() { fs::remove_all(Dir); }
    tLyricsData &Part() { return *Song.GetPart(0); }
};

void SaveShot(QWidget &form, const char *name)
{
    if (const char *dir = std::getenv("VOCORA_SHOT_DIR"))
        form.grab().save(QString(dir) + "/" + name + "-" + QString::fromStdString(ProgramLanguage()) + ".png");
}

// A held-button move on the list.
void DragTo(TRecAll &rec, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, rec.List->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(rec.List, &move);
}

TEST(RecordWindow, OneLineByMouseAndOneByTapsFollowThePlayersClock)
{
    tSongOnDisk disk;
    RecorderOptions() = {};
    TRecAll rec;
    ASSERT_TRUE(rec.Open(0, disk.Song));
    rec.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rec));
    EXPECT_TRUE(rec.Fakewin->isVisible());
    SaveShot(rec, "recorder-intro");
    rec.RecordButton->click();
    ASSERT_TRUE(rec.Player()->IsPlaying());
    EXPECT_EQ(disk.Part().TimingsRecorded, 1);
    QTRY_VERIFY_WITH_TIMEOUT(rec.Player()->GetPosition() > 300, 3000);

    const int h = rec.RowHeight();
    const auto rowY = [&](int row) { return double(-rec.ScrollOffset() + row * h + h / 2); };
    // Press at the left edge of line 0, then drag right a few pixels a step.
    int32_t pressedAt = rec.Player()->GetPosition();
    QTest::mousePress(rec.List, Qt::LeftButton, {}, QPoint(0, int(rowY(0))));
    const tTimingsLineType &line0 = *disk.Part().GetLine(0);
    EXPECT_NEAR(line0.StartTime, pressedAt + 2000, kTolerance) << "the part's offset is added";
    std::vector<int32_t> sentAt; // player position when each new timing's event went
    for (int x = 2; x < rec.List->width() / 2 && line0.Timings.size() < 11; x += 4) {
        QTest::qWait(15);
        const size_t before = line0.Timings.size();
        const int32_t now = rec.Player()->GetPosition();
        DragTo(rec, QPointF(x, rowY(0)));
        if (line0.Timings.size() > before)
            sentAt.push_back(now);
    }
    ASSERT_EQ(line0.Timings.size(), sentAt.size());
    ASSERT_GE(line0.Timings.size(), 5u);
    EXPECT_EQ(line0.Timings.back().RevealCount, 11) << "the whole line is lit";
    for (size_t k = 0; k < sentAt.size(); ++k)
        EXPECT_NEAR(line0.StartTime + line0.Timings[k].Offset, sentAt[k] + 2000, kTolerance) << k;
    SaveShot(rec, "recorder-recording");
    QTest::mouseRelease(rec.List, Qt::LeftButton, {}, QPoint(rec.List->width() / 2, int(rowY(0))));

    // Line 1 by taps: Enter starts it, four taps light "and ", "fare-", "well".
    rec.TapModeBox->setChecked(true);
    QTest::qWait(200);
    int32_t enterAt = rec.Player()->GetPosition();
    QTest::keyClick(rec.List, Qt::Key_Return);
    const tTimingsLineType &line1 = *disk.Part().GetLine(1);
    EXPECT_NEAR(line1.StartTime, enterAt + 2000, kTolerance);
    std::vector<int32_t> tapAt;
    for (int k = 0; k < 3; ++k) {
        QTest::qWait(150);
        tapAt.push_back(rec.Player()->GetPosition());
        QTest::keyClick(rec.List, Qt::Key_Space);
    }
    ASSERT_EQ(line1.Timings.size(), 3u);
    const uint8_t lit[] = {4, 9, 13};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(line1.Timings[k].RevealCount, lit[k]);
        EXPECT_NEAR(line1.StartTime + line1.Timings[k].Offset, tapAt[k] + 2000, kTolerance) << k;
    }
    QTest::keyClick(rec.List, Qt::Key_Backspace);
    EXPECT_EQ(line1.Timings.size(), 2u) << "Backspace takes the last tap back";
    SaveShot(rec, "recorder-taps");

    QTest::keyClick(rec.List, Qt::Key_Escape);
    EXPECT_EQ(rec.result(), QDialog::Accepted) << "ESC after Record is OK";
    EXPECT_FALSE(rec.Player()->IsPlaying());
}

// One key of a tap-mode session, sent to whatever has the focus as a person's
// keyboard sends it; `Held` is a press repeated by the keyboard while the key
// stays down.
struct tKeyStep {
    Qt::Key Key;
    bool Held = false;
};
// What a line should hold afterwards: started at the moment of key step
// `StartedAt` (-1: never started), and one timing per {lit count, step}.
struct tLineExpect {
    int StartedAt = -1;
    std::vector<std::pair<uint8_t, int>> Timings;
};

TEST(RecordWindow, TapsTimeWhatWasSungAndAHeldKeyIsOnePress)
{
    const struct {
        const char *Name;
        std::vector<tKeyStep> Keys;
        std::vector<tLineExpect> Lines; // "Hello world", "and fare-well", "good night"
    } cases[] = {
        {"the first tap starts the line, the next lights its first syllable",
         {{Qt::Key_Space}, {Qt::Key_Space}, {Qt::Key_Space}},
         {{0, {{6, 1}, {11, 2}}}, {}, {}}},
        {"a held tap key is one tap",
         {{Qt::Key_Space}, {Qt::Key_Space}, {Qt::Key_Space, true}, {Qt::Key_Space, true}, {Qt::Key_Space}},
         {{0, {{6, 1}, {11, 4}}}, {}, {}}},
        {"a held Enter starts one line",
         {{Qt::Key_Space}, {Qt::Key_Space}, {Qt::Key_Return}, {Qt::Key_Return, true}, {Qt::Key_Space}},
         {{0, {{6, 1}}}, {2, {{4, 4}}}, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        tSongOnDisk disk;
        RecorderOptions() = {};
        RecorderOptions().TapMode = true; // Space taps
        TRecAll rec;
        ASSERT_TRUE(rec.Open(0, disk.Song));
        rec.show();
        rec.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&rec));
        ASSERT_EQ(QApplication::focusWidget(), rec.RecordButton);
        QTest::keyClick(rec.RecordButton, Qt::Key_Space);
        ASSERT_TRUE(rec.Recording());
        ASSERT_TRUE(rec.Player()->IsPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(rec.Player()->GetPosition() > 300, 3000);

        std::vector<int32_t> sentAt; // player position as each key went
        for (const tKeyStep &step : c.Keys) {
            QTest::qWait(150);
            sentAt.push_back(rec.Player()->GetPosition());
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (step.Held) {
                QKeyEvent repeat(QEvent::KeyPress, step.Key, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(focus, &repeat);
            } else {
                QTest::keyPress(focus, step.Key);
                QTest::keyRelease(focus, step.Key);
            }
        }
        for (size_t i = 0; i < c.Lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const tTimingsLineType &line = *disk.Part().GetLine(static_cast<int>(i));
            const tLineExpect &want = c.Lines[i];
            if (want.StartedAt < 0) {
                EXPECT_EQ(line.StartTime, 0);
                EXPECT_TRUE(line.Timings.empty());
                continue;
            }
            EXPECT_NEAR(line.StartTime, sentAt[want.StartedAt] + 2000, kTolerance);
            ASSERT_EQ(line.Timings.size(), want.Timings.size());
            for (size_t k = 0; k < want.Timings.size(); ++k) {
                EXPECT_EQ(line.Timings[k].RevealCount, want.Timings[k].first) << k;
                EXPECT_NEAR(line.StartTime + line.Timings[k].Offset, sentAt[want.Timings[k].second] + 2000,
                            kTolerance)
                    << k;
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

TEST(RecordWindow, EscapeOnTheIntroCancelsAndAMissingMediumKeepsTheTimings)
{
    tSongOnDisk disk;
    disk.Part().GetLine(0)->Timings = {{5, 300}};
    disk.Part().GetLine(0)->StartTime = 1234;
    {
        TRecAll rec;
        rec.Open(0, disk.Song);
        rec.show();
        QTest::keyClick(&rec, Qt::Key_Escape);
        EXPECT_EQ(rec.result(), QDialog::Rejected);
    }
    disk.Song.MediaFileName.Set((disk.Dir / "gone.wav").string());
    test::tBoxAnswerer boxes;
    TRecAll rec;
    rec.Open(0, disk.Song);
    rec.show();
    rec.RecordButton->click();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_TRUE(boxes.Seen[0].Text.startsWith("An error occured when attempting to play the media you have selected: "));
    EXPECT_EQ(boxes.Seen[0].Caption, "Error Playing Media");
    EXPECT_EQ(rec.result(), QDialog::Rejected);
    EXPECT_EQ(disk.Part().GetLine(0)->Timings.size(), 1u);
    EXPECT_EQ(disk.Part().GetLine(0)->StartTime, 1234);
    EXPECT_EQ(disk.Part().TimingsRecorded, 0);
}

} // namespace
} // namespace vocora
