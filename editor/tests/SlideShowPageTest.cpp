// The Slide Show page and its two editors: the covering panel, the mode
// flags, deleting a picture with its slides, sorting, the no-pictures
// message, and the editors' checks that keep undecodable pictures and slides
// hidden before they are shown out of the song; screenshots in English and
// German.
#include "editor/PictureEditor.h"
#include "editor/PicturePreviewWindow.h"
#include "editor/SlideEditor.h"
#include "editor/SlideShowPage.h"
#include "editor/TimeSpinEdit.h"

#include "services/Translation.h"
#include "ui/TranslateForm.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/MediaFixtures.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace vocora {
namespace {

using test::tBoxAnswerer;
using test::tTempDir;

// A solid width × height PNG. Only the red channel varies; green is 90, blue 160, alpha 255.
test::tFileBytes Png(int width, int height, uint8_t red)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {red, 90, 160, 255});
    return test::MakePng(width, height, rgba);
}

// Reads a file into a tStream so that it can be compared with a picture's Stream.
tStream FileBytes(const std::filesystem::path &path)
{
    const std::string bytes = test::ReadFileBytes(path);
    return tStream(bytes.begin(), bytes.end());
}

using test::AddSlidePicture;
using test::MakeSlide;

// Three pictures on disk and five slides.
struct tSlideSong {
    tTempDir Dir;
    tVocoraData Song;
    // Pictures 0, 1, 2 are Sunrise, Beach and Mountains, with red 0, 80 and 160. Each is written
    // to disk and linked by path.
    tSlideSong()
    {
        const char *names[] = {"Sunrise", "Beach", "Mountains"};
        for (int i = 0; i < 3; ++i) {
            const auto file = Dir / (std::string(names[i]) + ".png");
            test::WriteFile(file, Png(64, 48, static_cast<uint8_t>(80 * i)));
            AddSlidePicture(Song, names[i], file.string());
        }
        Song.SlideShowEnabled = 1;
        // Arguments are picture index, show time, hide time, leave on and transition. Beach (1) is
        // used by two slides, Mountains (2) by two and Sunrise (0) by one. The last two slides are
        // left on.
        for (const tSlideType &slide : {MakeSlide(0, 0, 5000, false, 1), MakeSlide(1, 5000, 12000, false, 17),
                                        MakeSlide(2, 12000, 20000, false, 2), MakeSlide(1, 20000, 0, true, 0),
                                        MakeSlide(2, 30000, 0, true, 24)})
            Song.Slides.AddSlide(slide);
    }
};

// Texts of one column for each top-level row, in the order the list currently shows them.
std::vector<QString> Column(const QTreeWidget *list, int column)
{
    std::vector<QString> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(column));
    return texts;
}

void Select(QTreeWidget *list, int row)
{
    // Makes the row both current and selected.
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
}

TEST(SlideShowPage, TheVideoPanelCoversThePageOnlyForAVideoFile)
{
    // Only a media file that has video covers the page.
    const struct {
        bool IsFile, HasVideo, Covered;
    } cases[] = {{true, true, true}, {true, false, false}, {false, false, false}};
    for (const auto &c : cases) {
        tVocoraData song;
        song.MediaIsFile = c.IsFile;
        song.MediaHasVideo = c.HasVideo;
        TSlideShowPage page(nullptr);
        page.SetSong(&song);
        page.resize(600, 400);
        // PageShown decides whether the panel is shown and sizes it.
        page.PageShown();
        // isVisibleTo is used because the page itself is never shown, so isVisible would always be
        // false.
        EXPECT_EQ(page.NoSlideshow->isVisibleTo(&page), c.Covered) << c.IsFile << c.HasVideo;
        // The panel is sized to the whole page even when it is hidden.
        EXPECT_EQ(page.NoSlideshow->geometry(), page.rect());
    }
}

TEST(SlideShowPage, TheModeSetsOneFlagAndEnablesTheLists)
{
    tSlideSong s;
    TSlideShowPage page(nullptr);
    page.SetSong(&s.Song);
    // Counts every Changed signal from here on, PageShown included.
    int changes = 0;
    QObject::connect(&page, &TSlideShowPage::Changed, [&] { ++changes; });
    page.PageShown();
    // SlideShowEnabled alone selects item 1.
    EXPECT_EQ(page.SSMode->currentIndex(), 1);
    EXPECT_TRUE(page.SlideTabs->isEnabled());
    // The picture list starts sorted by file name, so Beach.png comes first, even though Sunrise
    // is picture 0.
    EXPECT_EQ(Column(page.Pictures, 1), (std::vector<QString>{"Beach", "Mountains", "Sunrise"}));
    EXPECT_EQ(Column(page.Pictures, 0), (std::vector<QString>{"Beach.png", "Mountains.png", "Sunrise.png"}));
    EXPECT_EQ(Column(page.Pictures, 2), (std::vector<QString>(3, "Ok")));

    // Item 2 is full screen. It clears SlideShowEnabled while setting FullScreenSlideShow.
    page.SSMode->setCurrentIndex(2);
    page.SSModeChange();
    EXPECT_TRUE(s.Song.FullScreenSlideShow);
    EXPECT_FALSE(s.Song.SlideShowEnabled);
    page.SSMode->setCurrentIndex(0);
    page.SSModeChange();
    EXPECT_FALSE(s.Song.FullScreenSlideShow || s.Song.SlideShowEnabled);
    // With no slide show, both the lists and the embed box are disabled.
    EXPECT_FALSE(page.SlideTabs->isEnabled());
    EXPECT_FALSE(page.EmbedPics->isEnabled());
    EXPECT_EQ(changes, 3);
}

TEST(SlideShowPage, DeletingAPictureTakesItsSlidesAndRenumbersTheOthers)
{
    tSlideSong s;
    TSlideShowPage page(nullptr);
    page.SetSong(&s.Song);
    page.PageShown();
    // Row 0 of the name-sorted list is Beach, whose index in the song is 1. SelectedPicture maps
    // the row back to that index.
    Select(page.Pictures, 0); // "Beach", picture 1
    ASSERT_EQ(page.SelectedPicture(), 1);
    {
        // Cancel must leave the song untouched. The single box shown names the two slides that
        // would go.
        tBoxAnswerer boxes({"Cancel"});
        page.DelPicClick();
        ASSERT_EQ(boxes.Seen.size(), 1u);
        EXPECT_EQ(boxes.Seen[0].Caption, "Delete Picture");
        EXPECT_TRUE(boxes.Seen[0].Text.contains("used by 2 slide(s)"));
    }
    EXPECT_EQ(s.Song.Pictures.Count(), 3);
    {
        tBoxAnswerer boxes({"OK"});
        page.DelPicClick();
    }
    // Beach's two slides (at 5000 and 20000) are deleted, leaving 3. Mountains moves from index 2
    // to index 1.
    ASSERT_EQ(s.Song.Pictures.Count(), 2);
    ASSERT_EQ(s.Song.Slides.Count(), 3);
    for (const tSlideType &slide : s.Song.Slides.Items)
        EXPECT_EQ(slide.PictureIndex, slide.StartTime == 0 ? 0 : 1) << slide.StartTime;
    // The slide list is sorted by picture name, ascending, by default, so both Mountains rows come
    // before Sunrise.
    EXPECT_EQ(Column(page.Slides, 0), (std::vector<QString>{"Mountains", "Mountains", "Sunrise"}));
    EXPECT_EQ(page.Pictures->topLevelItemCount(), 2);
}

TEST(SlideShowPage, SortingByDisplayEndListsTheSlidesLeftOnFirst)
{
    tSlideSong s;
    TSlideShowPage page(nullptr);
    page.SetSong(&s.Song);
    page.PageShown();
    // Column 2 is the hide time. On the first click it sorts ascending, with the slides left on
    // placed before any time.
    page.SlidesColumnClick(2);
    EXPECT_EQ(Column(page.Slides, 2), (std::vector<QString>{"and leave on", "and leave on", "00:00:05.000",
                                                            "00:00:12.000", "00:00:20.000"}));
    Select(page.Slides, 2); // the slide ending at 5 s
    // A second click on the same column reverses the order. The selected row is found again by
    // slide index, which is 0 for the slide ending at 5 s.
    page.SlidesColumnClick(2); // descending; the selection stays on the same slide
    EXPECT_EQ(Column(page.Slides, 2).front(), "00:00:20.000");
    EXPECT_EQ(page.SelectedSlide(), 0);
    page.SlidesColumnClick(3);
    // Transition names sort as text: 17 is Dissolve, 2 is Wipe Left, 0 is No Transition, 1 is
    // Cross-Fade and 24 is Random.
    EXPECT_EQ(Column(page.Slides, 3), (std::vector<QString>{"Cross-Fade", "Dissolve", "No Transition", "Random",
                                                            "Wipe Left"}));
}

TEST(SlideShowPage, AddingASlideWithoutPicturesOnlyExplains)
{
    tVocoraData song;
    song.SlideShowEnabled = 1;
    TSlideShowPage page(nullptr);
    page.SetSong(&song);
    page.PageShown();
    int changes = 0, editors = 0;
    QObject::connect(&page, &TSlideShowPage::Changed, [&] { ++changes; });
    // The stub would accept, so if the editor were reached a slide would be added. The counters
    // prove the page stopped before it.
    page.RunSlideEditor = [&](tVocoraData &, tSlideType &, QWidget *) {
        ++editors;
        return TSlideShowPage::tEditResult{true, true};
    };
    tBoxAnswerer boxes;
    page.AddSlideClick();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "You cannot create any slides until you have added some pictures");
    EXPECT_EQ(boxes.Seen[0].Caption, "Error");
    EXPECT_EQ(editors, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(song.Slides.Count(), 0);
}

TEST(SlideShowPage, NewPicturesAndSlidesAreAddedOnlyOnOk)
{
    tSlideSong s;
    TSlideShowPage page(nullptr);
    page.SetSong(&s.Song);
    page.PageShown();
    bool ok = false;
    // Both hooks return `ok` as the first result. Setting it to false makes the editors report a
    // cancel.
    page.RunPictureEditor = [&](bool, bool, tPictureType &picture, QWidget *) {
        picture.PictureName.Set("Added");
        return TSlideShowPage::tEditResult{ok, true};
    };
    page.RunSlideEditor = [&](tVocoraData &, tSlideType &slide, QWidget *) {
        slide.StartTime = 99000;
        return TSlideShowPage::tEditResult{ok, true};
    };
    // With ok false, neither click may add anything.
    page.AddpicClick();
    page.AddSlideClick();
    EXPECT_EQ(s.Song.Pictures.Count(), 3);
    EXPECT_EQ(s.Song.Slides.Count(), 5);
    ok = true;
    page.AddpicClick();
    page.AddSlideClick();
    ASSERT_EQ(s.Song.Pictures.Count(), 4);
    EXPECT_EQ(s.Song.Pictures.Get(3)->PictureName.Str(), "Added");
    // A picture accepted from the editor is appended at the end with FitMode 0.
    EXPECT_EQ(s.Song.Pictures.Get(3)->FitMode, 0);
    ASSERT_EQ(s.Song.Slides.Count(), 6);
    // New slides are appended after the five existing ones, and the list shows all six.
    EXPECT_EQ(s.Song.Slides.Items[5].StartTime, 99000);
    EXPECT_EQ(page.Slides->topLevelItemCount(), 6);
}

// ---- Picture editor ----------------------------------------------------

TEST(PictureEditor, OkLoadsThePictureAndRefusesMissingOrUndecodableFiles)
{
    tTempDir dir;
    test::WriteFile(dir / "good.png", Png(20, 10, 200));
    test::WriteFile(dir / "bad.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    tPictureType picture;
    picture.PictureName.Set("Old");
    picture.Stream = {1, 2, 3};

    // A missing file and a file with non-PNG bytes are each refused with their own message.
    for (const char *file : {"missing.png", "bad.png"}) {
        TPictureEditor editor(true, false, picture, nullptr);
        editor.PicName->setText("New");
        editor.FileName->setText(QString::fromStdString((dir / file).string()));
        tBoxAnswerer boxes;
        editor.OkClick();
        ASSERT_EQ(boxes.Seen.size(), 1u) << file;
        EXPECT_EQ(boxes.Seen[0].Text, std::string(file) == "bad.png"
                                          ? "No suitable graphics plugin was found to load this file..."
                                          : "Error loading picture, file was not found.");
        // Result 0 means the dialog was neither accepted nor rejected. The picture keeps its old
        // name and bytes.
        EXPECT_EQ(editor.result(), 0) << "the editor stays open";
        EXPECT_EQ(picture.PictureName.Str(), "Old");
        EXPECT_EQ(picture.Stream, (tStream{1, 2, 3}));
    }

    TPictureEditor editor(true, false, picture, nullptr);
    // This name has 25 characters. It is stored cut to its first 20, "A name longer than t".
    editor.PicName->setText("A name longer than twenty");
    editor.FileName->setText(QString::fromStdString((dir / "good.png").string()));
    editor.Mode1->setChecked(true);
    editor.OkClick();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(picture.PictureName.Str(), "A name longer than t");
    EXPECT_EQ(picture.PictureFile.Str(), (dir / "good.png").string());
    // Checking Mode1 stores FitMode 1. The Stream becomes the file's bytes.
    EXPECT_EQ(picture.FitMode, 1);
    EXPECT_EQ(picture.Stream, FileBytes(dir / "good.png"));
}

TEST(PictureEditor, EmbeddedBytesAreThePictureAndCanBeSaved)
{
    tTempDir dir;
    const test::tFileBytes png = Png(30, 20, 10);
    tPictureType picture;
    picture.PictureName.Set("Held");
    picture.PictureFile.Set("/gone/away.png");
    // The linked file does not exist, so only the embedded bytes hold the picture.
    picture.Stream.assign(png.begin(), png.end());

    // With these flags, the file name box is disabled and the Mode0 button is hidden.
    TPictureEditor editor(false, true, picture, nullptr);
    EXPECT_FALSE(editor.FileName->isEnabled());
    EXPECT_FALSE(editor.Mode0->isVisibleTo(&editor));
    EXPECT_FALSE(editor.Changed());
    QString title, filter, suffix;
    // Replaces the save dialog. It records what the editor asks for and answers with a path in the
    // temporary folder.
    editor.ChooseSaveFile = [&](QWidget *, const QString &t, const QString &f, const QString &s, QString &file) {
        title = t, filter = f, suffix = s;
        file = QString::fromStdString((dir / "copy.png").string());
        return true;
    };
    editor.SaveAsClick();
    EXPECT_EQ(title, "Save picture to");
    // The filter and suffix come from the extension of the linked file, ".png".
    EXPECT_EQ(filter, ".png files|*.png|All files|*.*");
    EXPECT_EQ(suffix, "png");
    // Saving writes the embedded bytes unchanged.
    EXPECT_EQ(FileBytes(dir / "copy.png"), png);

    // Saving into a folder that does not exist says why.
    editor.ChooseSaveFile = [&](QWidget *, const QString &, const QString &, const QString &, QString &file) {
        // Neither the "no" folder nor its "such" subfolder exists, so writing fails.
        file = QString::fromStdString((dir / "no" / "such" / "x.png").string());
        return true;
    };
    tBoxAnswerer boxes;
    editor.SaveAsClick();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_TRUE(boxes.Seen[0].Text.startsWith("An error occured saving the picture: "));

    // OK with the file box disabled keeps the bytes and takes the name.
    editor.PicName->setText("Kept");
    editor.OkClick();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // OK does not reload from the missing file, so the stored bytes keep their size.
    EXPECT_EQ(picture.Stream.size(), png.size());
    EXPECT_EQ(picture.PictureName.Str(), "Kept");
}

TEST(PictureEditor, PreviewOfAnEmptyPictureShowsTheError)
{
    tPictureType picture;
    TPictureEditor editor(true, false, picture, nullptr);
    tBoxAnswerer boxes;
    // An empty picture has no bytes and no file, so the preview reports an error instead of
    // opening.
    editor.PreviewClick();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Caption, "Error previewing picture");
    EXPECT_EQ(boxes.Seen[0].Text, "The file was empty or not found");
}

// ---- Slide editor ------------------------------------------------------

TEST(SlideEditor, StoresTheTransitionTimeInTenthsEvenWithoutATransition)
{
    tSlideSong s;
    s.Song.FullScreenSlideShow = 1;
    // A 1 to 4 s Mountains slide with transition 3. The editor shows it with the period box
    // enabled.
    tSlideType slide = MakeSlide(2, 1000, 4000, false, 3);
    TSlideEditor editor(s.Song, slide, nullptr);
    EXPECT_EQ(editor.PicName->currentText(), "Mountains");
    EXPECT_EQ(editor.Transition->currentIndex(), 3);
    EXPECT_TRUE(editor.TimePeriod->isEnabled());
    EXPECT_FALSE(editor.Changed());
    editor.TimePeriod->setText("2.5");
    // Choosing transition 0 disables the period box. The 2.5 typed before is still stored on OK.
    editor.Transition->setCurrentIndex(0);
    EXPECT_FALSE(editor.TimePeriod->isEnabled());
    editor.PicName->setCurrentIndex(editor.PicName->findText("Beach"));
    editor.OkClick();
    EXPECT_TRUE(editor.Changed());
    EXPECT_EQ(slide.TransitionTime, 25);
    EXPECT_EQ(slide.Transition, 0);
    // The slide takes the index of Beach in the song (1), not its position in the combo box.
    EXPECT_EQ(slide.PictureIndex, 1);
}

TEST(SlideEditor, TheHideTimeStaysAfterTheShowTime)
{
    tSlideSong s;
    // Left on, so there is no hide time to show.
    tSlideType slide = MakeSlide(0, 0, 0, true);
    TSlideEditor editor(s.Song, slide, nullptr);
    EXPECT_FALSE(editor.TimeEnd->isVisibleTo(&editor)); // left on: no hide time
    // A later show time moves the hidden hide time along instead of being held back.
    editor.TimeStart->SetTimeString("00:01:00.000");
    EXPECT_EQ(editor.TimeStart->GetTime(), 60000);
    // The hidden hide time follows one millisecond after the new show time.
    EXPECT_EQ(editor.TimeEnd->GetTime(), 60001);
    editor.DispMode->setCurrentIndex(1);
    EXPECT_TRUE(editor.TimeEnd->isVisibleTo(&editor));

    // A hide time typed before the show time is refused on OK.
    editor.TimeEnd->Edit->setText("00:00:30.000");
    tBoxAnswerer boxes;
    editor.OkClick();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "The hide time must be after the show time");
    EXPECT_EQ(editor.result(), 0);
    // The refused OK writes nothing, and the slide keeps its start and left-on state.
    EXPECT_EQ(slide.StartTime, 0);
    EXPECT_TRUE(slide.LeaveUntilRemoved);

    editor.TimeEnd->SetTimeString("00:01:30.000");
    editor.OkClick();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(slide.StartTime, 60000);
    EXPECT_EQ(slide.EndTime, 90000);
    // Accepting with display mode 1 clears left on and stores both times.
    EXPECT_FALSE(slide.LeaveUntilRemoved);
}

TEST(SlideEditor, PreviewSaysWhetherTheSlideShows)
{
    tSlideSong s;
    // A 6 s WAV, long enough to play through the slide from 2.5 to 3 s.
    mci::fixtures::WriteWav(s.Dir / "tone.wav", 6.0);
    s.Song.MediaIsFile = 1;
    s.Song.MediaFileName.Set((s.Dir / "tone.wav").string());
    tSlideType slide = MakeSlide(0, 2500, 3000);
    TSlideEditor editor(s.Song, slide, nullptr);
    editor.show();
    editor.PreviewClick(); // plays from 0.5 s
    ASSERT_EQ(editor.PreviewButton->text(), "STOP!");
    bool hidden = false, displaying = false;
    // Polls for up to 200 × 20 ms = 4 s until the status has shown both "Hidden" and "Displaying",
    // before and during the slide.
    for (int i = 0; i < 200 && !(hidden && displaying); ++i) {
        QTest::qWait(20);
        hidden |= editor.Status->isVisible() && editor.Status->text() == "Hidden";
        displaying |= editor.Status->isVisible() && editor.Status->text() == "Displaying";
    }
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(displaying);
    // The play position stays under 10 s, so it starts with "00:00:0".
    EXPECT_TRUE(editor.PositionLabel->text().startsWith("Play Position: 00:00:0"));
    // A second click stops playback and restores the button text.
    editor.PreviewClick();
    EXPECT_EQ(editor.PreviewButton->text(), "Preview");
    EXPECT_FALSE(editor.Player()->IsPlaying());
}

TEST(SlideEditor, MediaThatCannotOpenIsReported)
{
    tSlideSong s;
    s.Song.MediaIsFile = 1;
    // The named WAV is never written, so opening the media fails when the preview starts.
    s.Song.MediaFileName.Set((s.Dir / "nothing.wav").string());
    tSlideType slide = MakeSlide(0, 0, 1000);
    TSlideEditor editor(s.Song, slide, nullptr);
    tBoxAnswerer boxes;
    editor.PreviewClick();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Caption, "Error Opening Media");
    EXPECT_TRUE(boxes.Seen[0].Text.startsWith("Error opening media: "));
    // After the failure the button is not left in its stop state.
    EXPECT_EQ(editor.PreviewButton->text(), "Preview");
}

// Screenshots of the page's two tabs, both editors and the preview window,
// English and German, for a person to look at: VOCORA_SCREENSHOTS names the
// folder.
TEST(SlideShowPage, Screenshots)
{
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SCREENSHOTS to a folder to write them";
    // The folder is created if needed before any image is saved.
    std::filesystem::create_directories(folder.toStdString());
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        const QString prefix = QString(folder) + "/" + language + "-slides-";
        tSlideSong s;
        s.Song.SlideShowEnabled = 0;
        s.Song.FullScreenSlideShow = 1;
        // The linked file is never written, so this picture's row shows as not found.
        AddSlidePicture(s.Song, "Lost", (s.Dir / "lost.jpg").string());
        TSlideShowPage page(nullptr);
        page.SetSong(&s.Song);
        page.resize(660, 420);
        // Loads the song into the page before PageShown, so both lists are filled.
        page.LoadFromSong();
        page.PageShown();
        page.show();
        Select(page.Pictures, 1);
        page.grab().save(prefix + "pictures.png");
        page.SlideTabs->setCurrentIndex(1);
        Select(page.Slides, 2);
        page.grab().save(prefix + "slides.png");
        // Makes the media a video file. A second PageShown then covers the page with its panel.
        s.Song.MediaIsFile = s.Song.MediaHasVideo = 1;
        page.PageShown();
        page.grab().save(prefix + "video.png");

        tPictureType &picture = *s.Song.Pictures.Get(0);
        TPictureEditor pictures(true, false, picture, nullptr);
        pictures.show();
        pictures.grab().save(prefix + "picture-editor.png");
        // Transition 1 with a period of 15 tenths, shown as 1.5 s.
        tSlideType slide = MakeSlide(1, 61500, 75000, false, 1);
        slide.TransitionTime = 15;
        TSlideEditor slides(s.Song, slide, nullptr);
        slides.show();
        // The play position and status are set by hand, so the image shows a playing state without
        // any media.
        slides.PositionLabel->setText(Tr("Play Position") + ": 00:01:02.250");
        slides.Status->setText(Tr("Displaying"));
        slides.Status->setStyleSheet("color: red;");
        slides.Status->show();
        QApplication::processEvents();
        slides.grab().save(prefix + "slide-editor.png");
        auto preview = TPicPreviewWindow::CreateFromFile(PictureFileText(picture), nullptr);
        preview->show();
        preview->grab().save(prefix + "preview.png");
    }
    // Puts the default language back for the tests that follow.
    SetProgramLanguage("");
    LoadLanguage();
}

} // namespace
} // namespace vocora
