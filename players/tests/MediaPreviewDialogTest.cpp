// The media preview plays the song's media, shows where it plays from and
// which back end plays it, and closes with a message when it cannot open it.
#include "document/VocoraData.h"
#include "testsupport/MediaFixtures.h"
#include "testsupport/BoxAnswerer.h"
#include "players/MediaPreviewDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace vocora {
namespace {

namespace fs = std::filesystem;

// A scratch folder named after the process id. It is created on construction and removed with all
// its contents on destruction, so each test's media goes away even when an expectation fails.
struct tFolder {
    fs::path Dir = fs::temp_directory_path() / ("vocora-preview-" + std::to_string(::getpid()));
    tFolder() { fs::create_directories(Dir); }
    ~tFolder() { fs::remove_all(Dir); }
};

void SaveShot(QWidget &form, const char *name)
{
    // Only writes a screenshot when VOCORA_SHOT_DIR is set. Otherwise nothing touches the disk.
    if (const char *dir = std::getenv("VOCORA_SHOT_DIR"))
        form.grab().save(QString(dir) + "/" + name);
}

TEST(MediaTester, BackEndNamesAndTimes)
{
    // As checked here, the second flag picks between the two Windows Media Player labels, and the
    // third adds "(fast mode)" to DirectShow.
    EXPECT_EQ(PlayingUsingName(kPlayerMCI, false, false), "MCI Player");
    EXPECT_EQ(PlayingUsingName(kPlayerWMP, true, false), "Windows Media Player 9/10");
    EXPECT_EQ(PlayingUsingName(kPlayerWMP, false, false), "Windows Media Player 6");
    EXPECT_EQ(PlayingUsingName(kPlayerDirectShow, false, true), "DirectShow (fast mode)");
    EXPECT_EQ(PlayingUsingName(kPlayerDirectShow, false, false), "DirectShow");
    // 3723999 ms is 3723 s, which is 1 h 2 min 3 s, and the 999 ms are dropped. A negative time
    // shows as zero.
    EXPECT_EQ(PreviewTimeText(3723999), "01:02:03");
    EXPECT_EQ(PreviewTimeText(-5), "00:00:00");
}

TEST(MediaTester, AnAudioOnlyFileGivesAShortFormWithoutVideoAndTheSliderSeeks)
{
    tFolder f;
    mci::fixtures::WriteWav(f.Dir / "tone.wav", 3.0);
    tVocoraData song;
    song.MediaIsFile = 1;
    song.MediaFileName.Set((f.Dir / "tone.wav").string());
    song.MediaHasVideo = 0;

    // Checked before show(): the file name replaces "Loading..." only once the media has been
    // opened.
    TMediaTester form(song);
    EXPECT_EQ(form.windowTitle(), "Media Preview");
    EXPECT_EQ(form.Filename->text(), "Loading...");
    form.show();
    // The height is taken before the media opens. Once Tag turns 1, an audio-only song hides the
    // video panel and the form shrinks to below half of it.
    const int tallHeight = form.height();
    QTRY_COMPARE_WITH_TIMEOUT(form.Tag, 1, 3000);
    EXPECT_TRUE(form.MediaWindow->isHidden());
    EXPECT_LT(form.height(), tallHeight / 2);
    EXPECT_LE(form.height(), form.Tracker->geometry().bottom() + 20) << "the form ends at the slider";
    EXPECT_EQ(form.Filename->text(), "tone.wav");
    // A 3-second file gives a maximum of 30, so each slider step is a tenth of a second and the
    // value 20 below means 2 s.
    EXPECT_EQ(form.Tracker->maximum(), 30);

    // Polls until the tick has written the position into the title. It is followed by " of ", the
    // length and the back end's name.
    QTRY_VERIFY_WITH_TIMEOUT(form.windowTitle().startsWith("Media Preview - 00:00:0"), 2000);
    EXPECT_TRUE(form.windowTitle().endsWith(" of 00:00:03 Playing Using: MCI Player")) << form.windowTitle().toStdString();
    SaveShot(form, "preview-audio.png");

    form.Tracker->setValue(20); // the user drags to 2 s
    // Setting the value seeks at once. 1900 leaves some slack below the 2000 ms asked for.
    EXPECT_GE(form.Player()->GetPosition(), 1900);
    EXPECT_TRUE(form.Player()->IsPlaying());
    EXPECT_TRUE(form.windowTitle().startsWith("Media Preview - 00:00:02")) << "the tick runs at once";

    form.Button1->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(MediaTester, AVideoFileShowsItsPicture)
{
    tFolder f;
    mci::fixtures::EncodeMedia(f.Dir / "clip.avi", {.Seconds = 2.0, .AudioCodec = "pcm_s16le", .Width = 320,
                                                    .Height = 180, .Fps = 25});
    tVocoraData song;
    song.MediaIsFile = 1;
    song.MediaFileName.Set((f.Dir / "clip.avi").string());
    song.MediaHasVideo = 1;
    // Preferring MCI is what makes the title end with "MCI Player".
    song.PreferredPlayer = kPlayerMCI;

    TMediaTester form(song);
    form.show();
    const QSize size = form.size();
    QTRY_COMPARE_WITH_TIMEOUT(form.Tag, 1, 3000);
    EXPECT_FALSE(form.MediaWindow->isHidden());
    // Unlike the audio-only case, a video song keeps the form at its first size.
    EXPECT_EQ(form.size(), size);
    QTRY_VERIFY_WITH_TIMEOUT(form.windowTitle().endsWith("Playing Using: MCI Player"), 2000);
    // Gives the device time to paint frames before the grab.
    QTest::qWait(300);
    const QImage shot = form.grab().toImage();
    SaveShot(form, "preview-video.png");
    // The picture fills the middle of the black panel.
    const QPoint centre = form.MediaWindow->geometry().center();
    EXPECT_NE(shot.pixelColor(centre), QColor(Qt::black));
}

TEST(MediaTester, AMissingFileShowsTheErrorAndCloses)
{
    tVocoraData song;
    song.MediaIsFile = 1;
    song.MediaFileName.Set("/nonexistent/vocora/song.wav");
    // Collects the message boxes shown while it lives in Seen, so the single error box can be
    // checked.
    test::tBoxAnswerer boxes;
    TMediaTester form(song);
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 3000);
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Caption, "Error Opening Media");
    EXPECT_EQ(boxes.Seen[0].Text, "Error opening media: The file could not be found...");
    // Tag stays 0 because the media never opened, and the dialog ends rejected.
    EXPECT_EQ(form.Tag, 0);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

} // namespace
} // namespace vocora
