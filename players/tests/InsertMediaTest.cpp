// The insert-media requester: what it shows of the song and its medium, the
// media check, its buttons and keys, and what the caller gets back.
#include "document/TemplateManager.h"
#include "documentforms/ApplyTemplateDialog.h"
#include "document/VocoraData.h"
#include "testsupport/MemoryTemplateStore.h"
#include "testsupport/MediaFixtures.h"
#include "players/InsertMediaDialog.h"
#include "players/MyMediaPlayer.h"
#include "players/PlayerSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace vocora {
namespace {

namespace fs = std::filesystem;

// The folder is named by process id and removed on destruction, so a failing assertion still
// cleans up.
struct tFolder {
    fs::path Dir = fs::temp_directory_path() / ("vocora-request-" + std::to_string(::getpid()));
    tFolder() { fs::create_directories(Dir); }
    ~tFolder() { fs::remove_all(Dir); }
};

// A song of `parts` parts playing `media` (a file when given, else CD track 3).
void MakeSong(tVocoraData &song, const fs::path &media = {}, int parts = 1)
{
    // This only adds parts, so a song that already has more keeps them.
    while (song.Count() < parts)
        song.AddPart();
    // An empty path makes the medium CD track 3. Any other path makes it a file, whether the file
    // exists or not.
    song.MediaIsFile = media.empty() ? 0 : 1;
    song.MediaFileName.Set(media.string());
    song.CDTrackNumber = 3;
    song.SetSongNameWide(u"The Song");
    song.SetSongArtistWide(u"The Artist");
    // MCI is preferred, which the form shows as "MCI Player".
    song.PreferredPlayer = kPlayerMCI;
}

// Runs `act` on the next modal window of type W, once; without an act it
// rejects every modal dialog that comes up and counts them.
template <class W>
class tOnModal {
public:
    // The timer polls every 10 ms, since a modal exec blocks the test's own code. last_ keeps each
    // window from being handled twice, and Seen counts every new modal, matched or not.
    explicit tOnModal(std::function<void(W *)> act) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == last_)
                return;
            last_ = modal;
            ++Seen;
            if (auto *w = qobject_cast<W *>(modal); w && act_) {
                // The timer stops before act_ runs, so the act runs once only.
                timer_.stop();
                act_(w);
            } else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        timer_.start(10);
    }
    int Seen = 0;

private:
    std::function<void(W *)> act_;
    QWidget *last_ = nullptr;
    QTimer timer_;
};

TEST(InsertMedia, ShowsTheSongAndPicksThePageOfItsMedium)
{
    tFolder f;
    mci::fixtures::WriteWav(f.Dir / "tone.wav", 0.5);
    struct tCase {
        const char *Name;
        fs::path Media;
        bool Embedded;
        int Page;
        QString Warning;
    } cases[] = {
        {"CD", {}, false, 0, "None"},
        {"file", f.Dir / "tone.wav", false, 1, "None"},
        {"missing file", f.Dir / "gone.wav", false, 1, "Media file could not be found..."},
        {"embedded", f.Dir / "tone.wav", true, 2, "None"},
        {"embedded copy gone", f.Dir / "gone.wav", true, 2, "Embedded media could not be found..."},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        tVocoraData song;
        MakeSong(song, c.Media);
        song.EmbedMedia = c.Embedded;
        // Video is set only with embedding, so the notes end with "contains video" only then.
        song.MediaHasVideo = c.Embedded;
        TGetMedia form(song);
        form.Prepare(true, false);
        EXPECT_EQ(form.windowTitle(), "Vocora - Insert Media Requester");
        EXPECT_EQ(form.Media->currentIndex(), c.Page);
        EXPECT_EQ(form.WarningsLabel->text(), c.Warning);
        // Play is enabled and the cross hidden only when there is no warning.
        EXPECT_EQ(form.PlayButton->isEnabled(), c.Warning == "None");
        EXPECT_EQ(form.Cross->isHidden(), c.Warning == "None");
        EXPECT_EQ(form.SongNameLabel->text(), "The Song");
        EXPECT_EQ(form.PlayerLabel->text(), "MCI Player");
        EXPECT_EQ(form.Track->text(), "3");
        EXPECT_EQ(form.NotesLabel->text(), c.Embedded ? "1 song part(s), contains video" : "1 song part(s)");
        if (c.Embedded) {
            EXPECT_EQ(form.EmbeddedName->text(), "Embedded in file of type .wav");
        }
    }
}

TEST(InsertMedia, WhatIsOfferedFollowsTheSongAndTheCaller)
{
    tFolder f;
    mci::fixtures::WriteWav(f.Dir / "tone.wav", 0.5);
    {
        tVocoraData song;
        MakeSong(song, f.Dir / "tone.wav");
        TGetMedia form(song);
        form.Prepare(true, false);
        EXPECT_FALSE(form.Stepper->isHidden());
        EXPECT_FALSE(form.ApplyTemp->isHidden());
        EXPECT_TRUE(form.SongSkip->isHidden());
        EXPECT_FALSE(form.Browse->isHidden());
        EXPECT_TRUE(form.Filename->isEnabled());
    }
    tVocoraData duet;
    MakeSong(duet, f.Dir / "tone.wav", 2);
    // kPlayerNone shows as "Any suitable player".
    duet.PreferredPlayer = kPlayerNone;
    duet.RightToLeft = 1;
    TGetMedia form(duet);
    // As in the Keys cases, the second argument shows the skip button. With false first, the
    // medium cannot be changed: no browsing, no spin, and the name and track are locked.
    form.Prepare(false, true);
    // Clicking the stepper on a song of two parts leaves it hidden.
    form.StepperClicked();
    // A screenshot is saved only when VOCORA_SHOT_DIR is set.
    if (const char *dir = std::getenv("VOCORA_SHOT_DIR"))
        form.grab().save(QString(dir) + "/requester-locked.png");
    EXPECT_TRUE(form.Stepper->isHidden()) << "step mode needs a song of one part";
    EXPECT_TRUE(form.StepperLabel->isHidden());
    EXPECT_TRUE(form.ApplyTemp->isHidden());
    EXPECT_FALSE(form.SongSkip->isHidden());
    EXPECT_FALSE(form.SongSkipLabel->isHidden());
    EXPECT_TRUE(form.Browse->isHidden());
    EXPECT_TRUE(form.TrackSpin->isHidden());
    EXPECT_FALSE(form.Filename->isEnabled());
    EXPECT_TRUE(form.Track->isReadOnly());
    EXPECT_EQ(form.NotesLabel->text(), "2 song part(s)");
    EXPECT_EQ(form.PlayerLabel->text(), "Any suitable player");
}

TEST(InsertMedia, TheTrackEditTakesDigitsOnlyAndTheSpinStepsIt)
{
    tVocoraData song;
    MakeSong(song);
    TGetMedia form(song);
    form.Prepare(true, false);
    form.show();
    // With no act, any modal that opens is rejected and counted. Seen at 0 at the end shows that
    // typing raised none.
    tOnModal<QDialog> anyModal(nullptr);
    form.Track->setFocus();
    // The edit refuses a letter, which leaves the track at 3.
    QTest::keyClicks(form.Track, "a");
    EXPECT_EQ(form.Track->text(), "3");
    form.Track->clear();
    // Digits typed in the edit go to it, although 1, 2, 7, 8 and 9 are the form's keys elsewhere.
    // The song's track number follows the text at once.
    QTest::keyClicks(form.Track, "12");
    EXPECT_EQ(form.Track->text(), "12") << "digits in the edit are the user's, not the form's keys";
    EXPECT_EQ(song.CDTrackNumber, 12);
    EXPECT_FALSE(form.StepMode);
    form.Track->setText("99");
    // Up stays at 99, and Down steps to 98.
    form.TrackSpin->Up->click();
    EXPECT_EQ(form.Track->text(), "99");
    form.TrackSpin->Down->click();
    EXPECT_EQ(song.CDTrackNumber, 98);
    QTest::qWait(50);
    EXPECT_EQ(anyModal.Seen, 0);
    EXPECT_TRUE(form.isVisible());
}

TEST(InsertMedia, ClearingTheFileNameDisablesPlayHalfASecondLater)
{
    tFolder f;
    mci::fixtures::WriteWav(f.Dir / "tone.wav", 0.5);
    tVocoraData song;
    MakeSong(song, f.Dir / "tone.wav");
    TGetMedia form(song);
    form.Prepare(true, false);
    form.show();
    ASSERT_TRUE(form.PlayButton->isEnabled());
    // The file name in the song clears at once, but the media check waits: Play is still enabled
    // at 350 ms and disabled by 750 ms.
    form.Filename->clear();
    EXPECT_EQ(song.MediaFileName.Str(), "");
    QTest::qWait(350);
    EXPECT_TRUE(form.PlayButton->isEnabled()) << "not before the half second";
    QTRY_VERIFY_WITH_TIMEOUT(!form.PlayButton->isEnabled(), 400);
    EXPECT_FALSE(form.Cross->isHidden());
    EXPECT_EQ(form.WarningsLabel->text(), "Media file could not be found...");
    if (const char *dir = std::getenv("VOCORA_SHOT_DIR"))
        form.grab().save(QString(dir) + "/requester-missing.png");

    // Return and 8 accept the form in the Keys cases, but here they must not close it.
    QTest::keyClick(&form, Qt::Key_Return);
    QTest::keyClick(&form, Qt::Key_8);
    EXPECT_TRUE(form.isVisible()) << "no playing while the cross shows";
}

TEST(InsertMedia, Keys)
{
    tFolder f;
    mci::fixtures::WriteWav(f.Dir / "tone.wav", 0.5);
    struct tCase {
        Qt::Key Key;
        bool ShowSkip;
        bool Closes;
        QDialog::DialogCode Result;
        bool Skip;
    } cases[] = {
        {Qt::Key_Return, false, true, QDialog::Accepted, false},
        {Qt::Key_Enter, false, true, QDialog::Accepted, false},
        {Qt::Key_8, false, true, QDialog::Accepted, false},
        {Qt::Key_Escape, true, true, QDialog::Rejected, false},
        {Qt::Key_9, true, true, QDialog::Rejected, false},
        {Qt::Key_7, true, true, QDialog::Rejected, true},
        {Qt::Key_7, false, false, QDialog::Rejected, false},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(QTest::toString(QKeySequence(c.Key)));
        tVocoraData song;
        MakeSong(song, f.Dir / "tone.wav");
        TGetMedia form(song);
        form.Prepare(true, c.ShowSkip);
        form.show();
        QTest::keyClick(&form, c.Key);
        EXPECT_EQ(!form.isVisible(), c.Closes);
        if (c.Closes) {
            EXPECT_EQ(form.result(), c.Result);
        }
        EXPECT_EQ(form.Skip, c.Skip);
    }
}

TEST(InsertMedia, StepModeToggles)
{
    tVocoraData song;
    MakeSong(song);
    TGetMedia form(song);
    form.Prepare(true, false);
    form.show();
    // Key 2 toggles step mode and bolds its label.
    QTest::keyClick(&form, Qt::Key_2);
    if (const char *dir = std::getenv("VOCORA_SHOT_DIR"))
        form.grab().save(QString(dir) + "/requester-step.png");
    EXPECT_TRUE(form.StepMode);
    EXPECT_TRUE(form.Stepper->isChecked());
    EXPECT_TRUE(form.StepperLabel->font().bold());
    form.Stepper->click();
    EXPECT_FALSE(form.StepMode);
    EXPECT_FALSE(form.Stepper->isChecked());
    EXPECT_FALSE(form.StepperLabel->font().bold());

    tVocoraData duet;
    MakeSong(duet, {}, 2);
    TGetMedia duetForm(duet);
    duetForm.Prepare(true, false);
    duetForm.show();
    // A song of two parts ignores the key.
    QTest::keyClick(&duetForm, Qt::Key_2);
    EXPECT_FALSE(duetForm.StepMode) << "no step mode for a song of two parts";
}

TEST(InsertMedia, TheTemplateKeyAppliesTheChosenTemplate)
{
    // The store is global: it holds one template, "Party", of 800x600, and is cleared at the end.
    auto store = std::make_shared<tMemoryTemplateStore>();
    tVocoraData look;
    look.PlayWidth = 800;
    look.PlayHeight = 600;
    store->Values["Party"] = BuildTemplateRecord(look);
    SetTemplateStore(store);

    tVocoraData song;
    MakeSong(song);
    song.PlayWidth = 1024;
    TGetMedia form(song);
    form.Prepare(true, false);
    form.show();
    QString title;
    tOnModal<TApplyTemplate> choose([&](TApplyTemplate *dialog) {
        title = dialog->windowTitle();
        dialog->List->setCurrentRow(1);
        dialog->TheOK->click();
    });
    // Key 1 opens the template chooser as a modal. The act picks row 1, and the form stays open
    // with PlayWidth moved from 1024 to 800.
    QTest::keyClick(&form, Qt::Key_1);
    EXPECT_EQ(title, "Select a template to apply");
    EXPECT_EQ(song.PlayWidth, 800);
    EXPECT_EQ(form.NotesLabel->text(), "1 song part(s), Template: Party");
    EXPECT_TRUE(form.isVisible());
    SetTemplateStore(nullptr);
}

TEST(InsertMedia, PlayMakesTheChosenDriveCurrentAndSkipCancels)
{
    tFolder f;
    std::string images;
    // Two discs, each an image in its own subfolder, joined by colons.
    for (const char *disc : {"one", "two"}) {
        fs::create_directories(f.Dir / disc);
        images += (images.empty() ? "" : ":") + mci::fixtures::WriteCdImage(f.Dir / disc, {2.0}).string();
    }
    // Read by the module that lists the drives.
    ::setenv("VOCORA_CD_IMAGES", images.c_str(), 1);
    const std::vector<std::string> roots = CDDriveRoots();
    ASSERT_GE(roots.size(), 2u);
    // The drive letter is the first character of its root.
    const std::string second = roots[1].substr(0, 1);
    CurrentPlayerSettings().DefaultCDROM = 0;

    tVocoraData song;
    MakeSong(song);
    // This act picks the second drive, turns step mode on and plays.
    tOnModal<TGetMedia> play([&](TGetMedia *form) {
        if (const char *dir = std::getenv("VOCORA_SHOT_DIR"))
            form->grab().save(QString(dir) + "/requester.png");
        EXPECT_EQ(form->CDDrive->currentText().toStdString(), roots[0]) << "the first drive stands in for none";
        form->CDDrive->setCurrentIndex(1);
        form->Stepper->click();
        form->PlayButton->click();
    });
    // RequestMedia runs the form modally, and the act answers it from the timer.
    const tMediaRequest played = RequestMedia(song, true, false);
    EXPECT_TRUE(played.Play);
    EXPECT_TRUE(played.StepMode);
    EXPECT_FALSE(played.Skip);
    // Playing makes the chosen drive's letter the default.
    EXPECT_EQ(std::string(1, CurrentPlayerSettings().DefaultCDROM), second);

    // The next request opens on that drive, and Skip cancels play without changing the default
    // drive.
    tOnModal<TGetMedia> skip([&](TGetMedia *form) {
        EXPECT_EQ(form->CDDrive->currentText().toStdString(), roots[1]) << "now the current drive";
        form->SongSkip->click();
    });
    const tMediaRequest skipped = RequestMedia(song, true, true);
    EXPECT_FALSE(skipped.Play);
    EXPECT_TRUE(skipped.Skip);
    EXPECT_EQ(std::string(1, CurrentPlayerSettings().DefaultCDROM), second);

    // The default drive and the image list are global, so both are reset.
    CurrentPlayerSettings().DefaultCDROM = 0;
    ::unsetenv("VOCORA_CD_IMAGES");
}

} // namespace
} // namespace vocora
