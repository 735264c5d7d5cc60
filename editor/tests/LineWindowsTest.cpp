// The single-line recorder and the line preview on a real X server with real
// media: one line recorded again by dragging the mouse leaves every other
// line of the saved file byte for byte as it was; a held tap key is one tap;
// the preview lights its line as the music plays, stops at the line's end
// without navigation and runs on to the last line with it; a medium that does
// not open is reported.
#include "document/VocoraData.h"
#include "editor/LinePreview.h"
#include "editor/RecorderOptions.h"
#include "editor/SingleLineRecorder.h"
#include "render/LyricLine.h"
#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/TimedSong.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace vocora {
namespace {

namespace fs = std::filesystem;

// Largest gap in milliseconds allowed between the player position read just before a drag event is
// sent and the absolute time of the timing that event wrote.
constexpr int32_t kTolerance = 60;

// A song saved under a per-process temporary directory, so parallel runs do not share files, and
// removed with it. Besides what FillTimedSong adds, a second part holds one timed line, used to
// check that saving after a re-recording keeps later parts intact.
struct tSongOnDisk {
    fs::path Dir = fs::temp_directory_path() / ("vocora-lines-" + std::to_string(::getpid()));
    tVocoraData Song;
    tSongOnDisk()
    {
        fs::create_directories(Dir);
        test::FillTimedSong(Song, Dir);
        tLyricsData &choir = *Song.AddPart();
        choir.AddLine()->SetText("oh oh");
        choir.GetLine(0)->StartTime = 4000;
        choir.GetLine(0)->Timings = {{5, 700}};
    }
    ~tSongOnDisk() { fs::remove_all(Dir); }
    // The first part, which every test here records or previews.
    tLyricsData &Part() { return *Song.GetPart(0); }
};

void SaveShot(QWidget &form, const QString &name)
{
    // Shots are taken only when VOCORA_SHOT_DIR is set; the language in the name keeps the English
    // and German shots apart.
    if (const char *dir = std::getenv("VOCORA_SHOT_DIR"))
        form.grab().save(QString(dir) + "/" + name + "-" + QString::fromStdString(ProgramLanguage()) + ".png");
}

// The bytes of each line of the first part as the file stores them: the
// line record followed by its timings.
std::vector<std::string> StoredLinesOfFirstPart(const fs::path &file, int count)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tFileHeader header;
    // The header is copied out to find where part 0's lines begin. From there each record's length
    // is the fixed record size plus one timing entry per count in its TimingCount byte, so the
    // records are walked one after another.
    std::memcpy(&header, bytes.data(), sizeof header);
    std::vector<std::string> lines;
    size_t at = static_cast<size_t>(header.Part0LinesPosition);
    for (int i = 0; i < count; ++i) {
        const auto timings = static_cast<uint8_t>(bytes.at(at + offsetof(tLineRecord, TimingCount)));
        const size_t size = kLineRecordSize + timings * sizeof(tTimingMemoryData);
        lines.push_back(bytes.substr(at, size));
        at += size;
    }
    return lines;
}

// A held-button move on the recorder's line area.
void DragTo(TRecLine &rec, QPointF at)
{
    // No button changed, but the left button is held, so the recorder sees a drag step during a
    // press.
    QMouseEvent move(QEvent::MouseMove, at, rec.Area->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(rec.Area, &move);
}

// Records line 1 by dragging from its start to its end; answers the
// player position when each new timing's event was sent.
std::vector<int32_t> RecordLineOne(TRecLine &rec, const tTimingsLineType &line)
{
    rec.RecordButton->click();
    EXPECT_TRUE(rec.Player()->IsPlaying());
    EXPECT_TRUE(line.Timings.empty()) << "Record clears the line";
    // The vertical middle of the line's row, so every press and move hits that line.
    const double y = rec.LineTop() + rec.RowHeight() / 2.0;
    // Before the line's start (4 000 ms) the pointer lights nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rec.Player()->GetPosition() > 2300; }, 4000));
    QTest::mousePress(rec.Area, Qt::LeftButton, {}, QPoint(20, int(y)));
    EXPECT_EQ(rec.Recorder()->LitCount(), -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rec.Player()->GetPosition() >= 4050; }, 4000));
    std::vector<int32_t> sentAt;
    // The loop moves 6 pixels every 15 ms. It ends when the recorder hides itself after the whole
    // line is lit, or at the area's right edge.
    for (int x = 1; rec.isVisible() && x < rec.Area->width(); x += 6) {
        QTest::qWait(15);
        const size_t before = line.Timings.size();
        // The position is read before the move is sent, so each timing is compared with the moment
        // its event went out.
        const int32_t now = rec.Player()->GetPosition();
        DragTo(rec, QPointF(x, y));
        // Only moves that added a timing are noted, so sentAt pairs one to one with the line's
        // timings.
        if (line.Timings.size() > before)
            sentAt.push_back(now);
    }
    return sentAt;
}

TEST(SingleLineRecorder, ReRecordingALineLeavesEveryOtherLineOfTheFileAsItWas)
{
    tSongOnDisk disk;
    // RecorderOptions() is shared by every test; resetting it keeps a TapMode set elsewhere from
    // turning this run into taps.
    RecorderOptions() = {};
    ASSERT_EQ(disk.Song.SaveToFile(disk.Dir / "before.vrd"), 0);
    TRecLine rec;
    ASSERT_TRUE(rec.Open(disk.Song, 0, 1));
    rec.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rec));
    EXPECT_TRUE(rec.FakeWin->isVisible());
    // Before Record the intro frame shows and the controls are hidden.
    EXPECT_FALSE(rec.Ctrls->isVisible());

    const tTimingsLineType &line = *disk.Part().GetLine(1);
    const std::vector<int32_t> sentAt = RecordLineOne(rec, line);
    EXPECT_EQ(rec.result(), QDialog::Accepted) << "a whole lit line closes the recorder";
    EXPECT_FALSE(rec.isVisible());
    ASSERT_EQ(line.Timings.size(), sentAt.size());
    ASSERT_GE(line.Timings.size(), 5u);
    EXPECT_EQ(line.Timings.front().RevealCount, 0) << "the moment singing begins";
    EXPECT_EQ(line.Timings.back().RevealCount, 11);
    EXPECT_EQ(line.StartTime, 4000);
    // Each timing's absolute time is the line start plus its offset, compared with the send time
    // noted for it.
    for (size_t k = 0; k < sentAt.size(); ++k)
        EXPECT_NEAR(line.StartTime + line.Timings[k].Offset, sentAt[k], kTolerance) << k;

    ASSERT_EQ(disk.Song.SaveToFile(disk.Dir / "after.vrd"), 0);
    const auto before = StoredLinesOfFirstPart(disk.Dir / "before.vrd", 4);
    const auto after = StoredLinesOfFirstPart(disk.Dir / "after.vrd", 4);
    for (int i : {0, 2, 3})
        EXPECT_EQ(before[i], after[i]) << "line " << i;
    EXPECT_NE(before[1], after[1]);
    tVocoraData reread;
    // The second part is written after part 0's changed line; reading it back shows its line kept
    // its start and timing.
    ASSERT_EQ(reread.LoadFromFile(disk.Dir / "after.vrd", false), 0);
    const tTimingsLineType &choir = *reread.GetPart(1)->GetLine(0);
    EXPECT_EQ(choir.StartTime, 4000);
    ASSERT_EQ(choir.Timings.size(), 1u);
    EXPECT_EQ(choir.Timings[0].Offset, 700);
}

TEST(SingleLineRecorder, AHeldTapKeyIsOneTap)
{
    tSongOnDisk disk;
    RecorderOptions() = {};
    RecorderOptions().TapMode = true; // Space taps
    TRecLine rec;
    ASSERT_TRUE(rec.Open(disk.Song, 0, 1)); // "la la la la", from 4 000 ms
    rec.show();
    rec.activateWindow();
    // The window must be active so the keys below reach the focused control.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rec));
    rec.RecordButton->click();
    ASSERT_TRUE(rec.Player()->IsPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Player()->GetPosition() >= 4050; }, 6000));
    // Keys go to whichever widget holds the focus, as a keyboard delivers them.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const tTimingsLineType &line = *disk.Part().GetLine(1);

    QTest::keyPress(focus, Qt::Key_Space);
    EXPECT_EQ(rec.Recorder()->LitCount(), 3) << "\"la \"";
    for (int k = 0; k < 2; ++k) {
        QTest::qWait(50);
        // The final true marks the press as an auto-repeat, as a keyboard sends while the key
        // stays down.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(" "), true);
        QApplication::sendEvent(focus, &repeat);
    }
    QTest::keyRelease(focus, Qt::Key_Space);
    EXPECT_EQ(rec.Recorder()->LitCount(), 3) << "the key was held, not tapped again";
    EXPECT_EQ(line.Timings.size(), 1u);
    QTest::keyClick(focus, Qt::Key_Space);
    // A fresh press after the release lights the next syllable, 3 more characters.
    EXPECT_EQ(rec.Recorder()->LitCount(), 6);
    // The line is not yet fully lit, so the recorder stays open until Escape.
    EXPECT_TRUE(rec.isVisible());
    QTest::keyClick(focus, Qt::Key_Escape);
}

TEST(SingleLineRecorder, EscapeCancelsOnTheIntroAndAMissingMediumKeepsTheLine)
{
    tSongOnDisk disk;
    {
        // Escape before Record rejects the dialog; the scope destroys this recorder before the
        // second one opens.
        TRecLine rec;
        rec.Open(disk.Song, 0, 1);
        rec.show();
        QTest::keyClick(&rec, Qt::Key_Escape);
        EXPECT_EQ(rec.result(), QDialog::Rejected);
    }
    disk.Song.MediaFileName.Set((disk.Dir / "gone.wav").string());
    // Collects each message box shown, checked through Seen.
    test::tBoxAnswerer boxes;
    TRecLine rec;
    rec.Open(disk.Song, 0, 1);
    rec.show();
    rec.SChange->setChecked(true);
    rec.RecordButton->click();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_TRUE(boxes.Seen[0].Text.startsWith("An error occured when attempting to play the media you have selected: "));
    EXPECT_EQ(boxes.Seen[0].Caption, "Error Playing Media");
    EXPECT_EQ(rec.result(), QDialog::Rejected);
    EXPECT_EQ(disk.Part().GetLine(1)->Timings.size(), 2u);
    EXPECT_EQ(disk.Part().GetLine(1)->StartTime, 4000) << "the start-time repair is undone too";
}

// Pixels of the frame in the line's sung colour (red).
int SungPixels(const tBitmap &frame)
{
    int n = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            const tColour c = frame.Pixel(x, y);
            // Each strongly red pixel adds 1, since the comparison converts to 0 or 1.
            n += RedOf(c) > 200 && GreenOf(c) < 80 && BlueOf(c) < 80;
        }
    return n;
}

TEST(LinePreview, LightsTheLineAsTheMusicPlaysAndStopsAtItsEnd)
{
    tSongOnDisk disk;
    TLinePreview preview;
    ASSERT_TRUE(preview.Open(disk.Song, 0, 0, false));
    EXPECT_FALSE(preview.NextButton->isVisible());
    EXPECT_FALSE(preview.Editor->isVisible());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY_WITH_TIMEOUT(preview.Playing(), 2000);
    // The line starts at 1 500 ms and is lit by 3 000 ms.
    std::vector<std::pair<int32_t, int>> samples;
    // Samples every 100 ms while playing, capped at 200 samples, which ends the loop after about
    // 20 s if playback never stops.
    while (preview.Playing() && samples.size() < 200) {
        QTest::qWait(100);
        samples.emplace_back(preview.Player()->GetPosition(), SungPixels(preview.Frame()));
    }
    EXPECT_FALSE(preview.Playing()) << "stops at the end of the line";
    EXPECT_EQ(preview.CurrentLine(), 0);
    int early = -1, middle = -1, late = -1;
    // Each window keeps its last sample; -1 remains if no sample fell inside it.
    for (auto [at, sung] : samples) {
        if (at > 600 && at < 1300)
            early = sung;
        if (at > 1900 && at < 2200)
            middle = sung;
        if (at > 2500)
            late = sung;
    }
    EXPECT_EQ(early, 0) << "nothing sung before the line starts";
    EXPECT_GT(middle, 0);
    EXPECT_GT(late, middle) << "the lit part grows";
}

TEST(LinePreview, WithNavigationPlaysOnToTheLastLineAndPositionsByThePartsOffset)
{
    tSongOnDisk disk;
    // Adding 2000 to the offset and to every start leaves each start less the offset as before, so
    // the positions expected below do not change.
    disk.Part().StartOffset = 2000;
    for (int i = 0; i < 4; ++i)
        disk.Part().GetLine(i)->StartTime += 2000; // the same media times
    TLinePreview preview;
    ASSERT_TRUE(preview.Open(disk.Song, 0, 1, true));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY_WITH_TIMEOUT(preview.Playing(), 2000);
    EXPECT_NEAR(preview.Player()->GetPosition(), 4000 - 1000, 300) << "line 1's media start less a second";
    EXPECT_TRUE(preview.PrevButton->isEnabled());
    preview.NextButton->click();
    EXPECT_EQ(preview.CurrentLine(), 2);
    QTest::qWait(100);
    EXPECT_NEAR(preview.Player()->GetPosition(), 6500 - 1000, 300);
    preview.PrevButton->click();
    EXPECT_EQ(preview.CurrentLine(), 1);
    QTest::qWait(100);
    EXPECT_NEAR(preview.Player()->GetPosition(), 4000 - 1000, 300);
    int32_t lastHeard = 0;
    // lastHeard keeps the position last seen while playing, waiting up to 12 s for the preview to
    // stop on its own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (preview.Playing())
                lastHeard = preview.Player()->GetPosition();
            return !preview.Playing();
        },
        12000));
    EXPECT_EQ(preview.CurrentLine(), 3) << "ran on through the following lines";
    EXPECT_FALSE(preview.NextButton->isEnabled());
    EXPECT_GT(lastHeard, 9000 + 1500 - 200) << "until the last line finished";
}

// Edit closes the media for the timings editor and opens it again; a line
// starting within the first second asks the player for a position before
// the media's start, which plays from the start.
TEST(LinePreview, EditReopensTheMediaAndAnEarlyLinePlaysFromTheStart)
{
    tSongOnDisk disk;
    // Starting at 300 ms, one second earlier would be -700 ms. The player is expected to start
    // from 0 instead, then pass 200 ms while staying under 1000.
    disk.Part().GetLine(0)->StartTime = 300;
    TLinePreview preview;
    int edited = 0;
    // Stands in for the timings editor: it checks that it gets this part, line and medium, counts
    // its calls and reports a change by returning true.
    preview.RunLineEditor = [&](int part, int line, tVocoraData &song, QWidget *) {
        EXPECT_EQ(part, 0);
        EXPECT_EQ(line, 0);
        EXPECT_EQ(song.MediaFileName.Str(), disk.Song.MediaFileName.Str());
        ++edited;
        return true;
    };
    ASSERT_TRUE(preview.Open(disk.Song, 0, 0, true));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY_WITH_TIMEOUT(preview.Playing() && preview.Player()->GetPosition() > 200, 3000);
    EXPECT_LT(preview.Player()->GetPosition(), 1000);
    preview.Editor->click();
    EXPECT_EQ(edited, 1);
    EXPECT_TRUE(preview.Changed());
    // After Edit the preview stays open but does not play until Play is pressed.
    EXPECT_FALSE(preview.Playing());
    EXPECT_TRUE(preview.isVisible());
    preview.PlayButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(preview.Player()->GetPosition() > 200, 3000);
    preview.StopButton->click();
    EXPECT_FALSE(preview.Playing());
}

TEST(LinePreview, AMissingMediumIsReportedAndNothingOpens)
{
    tSongOnDisk disk;
    disk.Song.MediaFileName.Set((disk.Dir / "gone.wav").string());
    test::tBoxAnswerer boxes;
    int line = 2;
    EXPECT_FALSE(LinePreview(disk.Song, 0, line, true, nullptr));
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_TRUE(boxes.Seen[0].Text.startsWith("Unable to load/play the media that you have specified\r\n"));
    EXPECT_EQ(boxes.Seen[0].Caption, "Error playing media");
    EXPECT_EQ(line, 2);
}

// The recorder's intro and recording, and the preview at three moments, in
// English and German.
TEST(LineWindowsScreenshots, EnglishAndGerman)
{
    if (!std::getenv("VOCORA_SHOT_DIR"))
        GTEST_SKIP() << "VOCORA_SHOT_DIR not set";
    // Each pass switches the program language and loads it before building the windows, so their
    // text is in that language.
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        tSongOnDisk disk;
        {
            TRecLine rec;
            rec.Open(disk.Song, 0, 1);
            rec.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&rec));
            SaveShot(rec, "recline-intro");
            rec.RecordButton->click();
            QTest::qWait(300);
            SaveShot(rec, "recline-waiting");
            QTRY_VERIFY_WITH_TIMEOUT(rec.Player()->GetPosition() >= 4100, 5000);
            const double y = rec.LineTop() + rec.RowHeight() / 2.0;
            QTest::mousePress(rec.Area, Qt::LeftButton, {}, QPoint(1, int(y)));
            DragTo(rec, QPointF(60, y));
            SaveShot(rec, "recline-recording");
            QTest::keyClick(&rec, Qt::Key_Escape);
        }
        TLinePreview preview;
        ASSERT_TRUE(preview.Open(disk.Song, 0, 0, true));
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        for (int32_t at : {1000, 2000, 2800}) {
            QTRY_VERIFY_WITH_TIMEOUT(preview.Player()->GetPosition() >= at, 5000);
            QTest::qWait(60);
            SaveShot(preview, QString("linepreview-%1").arg(at));
        }
    }
    // English is restored for later tests, whose message checks expect English text.
    SetProgramLanguage("default");
    LoadLanguage();
}

} // namespace
} // namespace vocora
