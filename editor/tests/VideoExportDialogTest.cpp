/*
 * Drives the video export dialog with a short generated tone song. The tests check that the
 * controls' choices become the export options, and that an export runs while the dialog reports
 * Running and can be stopped. They also check that a missing media file is reported in an error
 * box, and take screenshots when asked. tToneSong owns a temporary folder holding the wave and the
 * song file, and loads the song from it, so each test starts from files on disk. ChooseQuickExport
 * picks the first size and frame rate with no title to keep runs short.
 */
#include "editor/VideoExportDialog.h"
#include "editor/VideoExportJob.h"

#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/MediaFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

// Upper bound for every QTRY wait on a running export.
constexpr int kExportTimeoutMs = 60000;

struct tToneSong {
    tTempDir Dir;
    tVocoraData Song;
    // seconds sets the tone's length; a longer tone keeps the export running long enough to be
    // stopped or shot.
    explicit tToneSong(double seconds = 2)
    {
        mci::fixtures::WriteWav(Dir / "tone.wav", seconds);
        WriteSong(Dir / "tone.vrd", {.Name = "Tone", .Parts = {{"La la la"}}, .MediaFile = (Dir / "tone.wav").string()});
        // A constructor cannot use ASSERT, so a non-zero load result throws and fails the test
        // instead.
        if (Song.LoadFromFile(Dir / "tone.vrd", true) != 0)
            throw std::runtime_error("cannot load the tone song");
    }
};

// The smallest picture the dialog offers, no title: a quick export.
void ChooseQuickExport(TVideoExportDialog &dialog, const std::filesystem::path &target)
{
    dialog.Target->setText(QString::fromStdString(target.string()));
    dialog.SizeBox->setCurrentIndex(0);
    dialog.FpsBox->setCurrentIndex(0);
    dialog.TitleBox->setChecked(false);
}

} // namespace

TEST(VideoExportDialog, ControlsChooseTheExport)
{
    tToneSong s;
    TVideoExportDialog dialog(s.Song, s.Dir / "tone.vrd", nullptr);
    // Beside the song by default, 1280x720 at 30 with the title.
    tExportOptions options = dialog.ChosenOptions();
    // With no target typed, the output sits beside the song, named after it with .mp4.
    EXPECT_EQ(options.Output, s.Dir / "tone.mp4");
    EXPECT_EQ(options.Width, 1280);
    EXPECT_EQ(options.Height, 720);
    EXPECT_EQ(options.Fps, 30);
    EXPECT_TRUE(options.Title);
    // Without a song path, the default name is karaoke.mp4.
    EXPECT_EQ(DefaultVideoTarget({}), "karaoke.mp4");

    dialog.SizeBox->setCurrentIndex(3);
    dialog.FpsBox->setCurrentIndex(1);
    dialog.TitleBox->setChecked(false);
    dialog.KeyBox->setValue(-9); // held to the range
    dialog.ReduceBox->setChecked(true);
    options = dialog.ChosenOptions();
    // Index 3 of the size box is 1920x1080, and index 1 of the rate box is 25.
    EXPECT_EQ(options.Width, 1920);
    EXPECT_EQ(options.Height, 1080);
    EXPECT_EQ(options.Fps, 25);
    EXPECT_FALSE(options.Title);
    EXPECT_EQ(options.Key, kMinSongKey);
    EXPECT_TRUE(options.ReduceVocals);
    // An empty string means the options pass the check.
    EXPECT_EQ(CheckExportOptions(options), "");
}

TEST(VideoExportDialog, ExportsOnAWorkerAndStops)
{
    tToneSong s(4);
    TVideoExportDialog dialog(s.Song, s.Dir / "tone.vrd", nullptr);
    dialog.show();

    // Stopped at once: nothing under the target's name, nothing beside it.
    ChooseQuickExport(dialog, s.Dir / "out.mp4");
    dialog.ExportButton->click();
    // While an export runs, only Stop is usable; Export and Close are disabled.
    EXPECT_TRUE(dialog.Running());
    EXPECT_FALSE(dialog.ExportButton->isEnabled());
    EXPECT_FALSE(dialog.CloseButton->isEnabled());
    EXPECT_TRUE(dialog.StopButton->isEnabled());
    dialog.StopButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kExportTimeoutMs);
    EXPECT_EQ(dialog.Status->text(), "The export was stopped");
    EXPECT_FALSE(std::filesystem::exists(s.Dir / "out.mp4"));
    // Only the two input files remain, so a stopped export leaves nothing behind under any name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.Dir.Path), {}), 2); // the song and its wave

    // Run to the end, the window stays responsive and the bar fills.
    dialog.ExportButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kExportTimeoutMs);
    EXPECT_EQ(dialog.Status->text(), "The video was written");
    EXPECT_EQ(dialog.Progress->value(), 100);
    EXPECT_TRUE(std::filesystem::exists(s.Dir / "out.mp4"));
    EXPECT_TRUE(dialog.ExportButton->isEnabled());
    EXPECT_FALSE(dialog.StopButton->isEnabled());
}

TEST(VideoExportDialog, FailureIsShownWithTheReason)
{
    tTempDir dir;
    WriteSong(dir / "song.vrd", {.MediaFile = (dir / "gone.wav").string()});
    tVocoraData song;
    ASSERT_EQ(song.LoadFromFile(dir / "song.vrd", true), 0);
    TVideoExportDialog dialog(song, dir / "song.vrd", nullptr);
    dialog.show();
    ChooseQuickExport(dialog, dir / "out.mp4");
    tBoxAnswerer answerer;
    dialog.ExportButton->click();
    // The failure is reported in a message box; the test waits for it, then checks its caption,
    // the path it names, and that no output was written.
    QTRY_VERIFY_WITH_TIMEOUT(!answerer.Seen.empty(), kExportTimeoutMs);
    EXPECT_TRUE(answerer.Seen[0].Text.startsWith("The song's media file could not be found:\n")) << answerer.Seen[0].Text.toStdString();
    EXPECT_TRUE(answerer.Seen[0].Text.contains("gone.wav"));
    EXPECT_EQ(answerer.Seen[0].Caption, "Error");
    EXPECT_FALSE(dialog.Running());
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4"));
}

// The dialog before and while exporting, English and German, for a person to
// look at: VOCORA_SCREENSHOTS names the folder.
TEST(VideoExportDialog, Screenshots)
{
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SCREENSHOTS to a folder to write them";
    std::filesystem::create_directories(folder.toStdString());
    tToneSong s(6);
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        const QString prefix = QString(folder) + "/" + language + "-export-video-";
        TVideoExportDialog dialog(s.Song, s.Dir / "tone.vrd", nullptr);
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(prefix + "idle.png");
        ChooseQuickExport(dialog, s.Dir / "shot.mp4");
        dialog.ExportButton->click();
        // The shot is taken once the bar reaches 20, or as soon as the export has already ended.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.Progress->value() >= 20 || !dialog.Running(), kExportTimeoutMs);
        dialog.grab().save(prefix + "running.png");
        dialog.StopButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kExportTimeoutMs);
    }
    SetProgramLanguage("");
    LoadLanguage();
}
