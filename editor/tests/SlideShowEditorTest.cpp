// The Slide Show page inside the song editor: showing it leaves the song
// unchanged, the embed box reaches the song through StoreToSong, what the
// page did survives a save and a load, and pictures and slides made in the
// real dialogs play at their times; a screenshot of the editor on the page.
#include "editor/PictureEditor.h"
#include "editor/SlideEditor.h"
#include "editor/SlideShowPage.h"
#include "editor/SongEditor.h"
#include "editor/TimeSpinEdit.h"
#include "render/Bitmaps.h"
#include "render/KaraokeScreen.h"

#include "services/Translation.h"
#include "testsupport/AnswerDialog.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace vocora {
namespace {

using test::AnswerDialog;

// Writes a 2 by 2 PNG to the file and makes a slide picture that links to that file and also holds
// the same bytes in its Stream. Every picture made here therefore has identical contents, and only
// its name and file tell it apart.
void AddPicture(tVocoraData &song, const std::string &name, const std::filesystem::path &file)
{
    // 16 bytes is 2 × 2 pixels × 4 channels, all set to 200.
    test::WriteFile(file, test::MakePng(2, 2, std::vector<uint8_t>(16, 200)));
    const std::string bytes = test::ReadFileBytes(file);
    // The picture record returned by AddSlidePicture is filled in place, so its Stream is part of
    // the song before the editor sees it.
    test::AddSlidePicture(song, name, file.string()).Stream.assign(bytes.begin(), bytes.end());
}

TEST(SlideShowEditor, ThePageEditsTheSongAndItsWorkIsSaved)
{
    test::tTempDir dir;
    tVocoraData song;
    for (const char *name : {"One", "Two", "Three"})
        AddPicture(song, name, dir / (std::string(name) + ".png"));
    // Slide i uses picture i % 3 and shows from i seconds to i seconds plus 900 ms. Pictures 0, 1,
    // 2 are each used by two slides: picture 0 by the slides starting at 0 and 3000.
    for (int i = 0; i < 6; ++i) {
        tSlideType slide{};
        slide.PictureIndex = static_cast<uint16_t>(i % 3);
        slide.StartTime = 1000 * i;
        slide.EndTime = 1000 * i + 900;
        song.Slides.AddSlide(slide);
    }
    song.SlideShowEnabled = 1;

    TSongEdit form(nullptr, &song);
    form.ShowPage(kPageSlideShow);
    ASSERT_EQ(form.Pages->currentWidget(), form.SlideShow);
    // Loading the song into the page and showing it must not count as an edit.
    EXPECT_FALSE(form.Changed()) << "showing the page changes nothing";
    EXPECT_EQ(form.SlideShow->Slides->topLevelItemCount(), 6);

    // The click only marks the form changed; the song's EmbedPics flag is checked after
    // StoreToSong copies the page back.
    form.SlideShow->EmbedPics->click();
    EXPECT_TRUE(form.Changed());
    form.StoreToSong();
    EXPECT_TRUE(song.EmbedPics);

    // "One" is listed first by file name: picture 0.
    form.SlideShow->Pictures->setCurrentItem(form.SlideShow->Pictures->topLevelItem(0));
    {
        // The answerer replies "OK" to the delete confirmation for as long as it is in scope. The
        // block ends it before the asserts.
        test::tBoxAnswerer boxes({"OK"});
        form.SlideShow->DelPicClick();
    }
    // Deleting picture 0 takes its slides at 0 and 3000 with it, leaving 4. The song already shows
    // this without StoreToSong.
    ASSERT_EQ(song.Slides.Count(), 4);

    const auto file = dir / "saved.vrd";
    // SaveToFile and LoadFromFile report success as 0 here.
    ASSERT_EQ(song.SaveToFile(file), 0);
    tVocoraData loaded;
    ASSERT_EQ(loaded.LoadFromFile(file, true), 0);
    // With "One" gone, "Two" moves from index 1 to index 0.
    ASSERT_EQ(loaded.Pictures.Count(), 2);
    EXPECT_EQ(loaded.Pictures.Get(0)->PictureName.Str(), "Two");
    EXPECT_EQ(loaded.Pictures.Get(0)->Stream, song.Pictures.Get(0)->Stream);
    ASSERT_EQ(loaded.Slides.Count(), 4) << "no slide was dropped for pointing at nothing";
    for (const tSlideType &slide : loaded.Slides.Items)
        EXPECT_EQ(slide.PictureIndex, (slide.StartTime / 1000) % 3 - 1) << slide.StartTime;

    // The screenshot part runs only when the environment names a folder. Otherwise the test ends
    // after the checks.
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        TSongEdit shown(nullptr, &loaded);
        shown.resize(900, 620);
        shown.show();
        shown.ShowPage(kPageSlideShow);
        QApplication::processEvents();
        shown.grab().save(QString(folder) + "/" + language + "-slides-editor.png");
        // Any box shown while the editor closes is answered "No".
        test::tBoxAnswerer boxes({"No"});
        shown.close();
    }
    // Restores the default language so that later tests compare against the untranslated texts.
    SetProgramLanguage("");
    LoadLanguage();
}

// The colour at (x, y) of the karaoke screen at a media time.
tColour ScreenColourAt(const tVocoraData &song, int32_t time, int x, int y)
{
    tRenderOptions options;
    options.Working = WorkingPixelFormat(0, 24);
    // The screen reads time only through this clock. The loop below advances it, so the screen
    // sees the same times it is given.
    int32_t clock = 0;
    options.Clock = [&clock] { return int64_t{clock}; };
    tKaraokeScreen screen(options);
    tKaraokeScreenSetup setup;
    setup.Width = 320;
    setup.Height = 240;
    screen.Setup(song, setup);
    // Composes a frame every 40 ms from 0, the first one full, so transitions run as in playback.
    // For time 4000 this is frames 0, 40, …, 3960, then a full frame at exactly 4000.
    for (bool full = true; clock < time; clock += 40, full = false)
        screen.Compose(clock, full);
    clock = time;
    screen.Compose(time, true);
    return screen.BackBuffer().Pixel(x, y);
}

TEST(SlideShowEditor, PicturesAndSlidesMadeInTheDialogsPlayAtTheirTimes)
{
    test::tTempDir dir;
    const tColour red = RGB(230, 20, 20), green = RGB(20, 210, 40);
    for (const auto &[name, colour] : {std::pair{"red", red}, std::pair{"green", green}}) {
        std::vector<uint8_t> rgba;
        // 16 × 12 opaque pixels of one colour, 4 bytes each.
        for (int i = 0; i < 16 * 12; ++i)
            rgba.insert(rgba.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour), 255});
        test::WriteFile(dir / (std::string(name) + ".png"), test::MakePng(16, 12, rgba));
    }

    TSongEdit form;
    form.ShowPage(kPageSlideShow);
    TSlideShowPage &page = *form.SlideShow;
    // The mode handler is called directly after setting the index.
    page.SSMode->setCurrentIndex(kFullScreenSlideShow);
    page.SSModeChange();
    // AnswerDialog runs the second function to open the picture editor from the Add button. It
    // fills the open dialog with the first function, which ends by pressing OK.
    for (const char *name : {"Red", "Green"})
        EXPECT_TRUE(AnswerDialog<TPictureEditor>(
            [&](TPictureEditor &editor) {
                editor.PicName->setText(name);
                editor.FileName->setText(
                    QString::fromStdString((dir / QString(name).toLower().toStdString()).string() + ".png"));
                editor.OkButton->click();
            },
            [&] { page.Addpic->click(); }));
    struct {
        const char *Picture;
        int32_t Start, End;
        int Transition;
    } const slides[] = {{"Red", 1000, 8000, 1}, {"Green", 8000, 15000, 2}, {"Red", 15000, -1, 0}};
    for (const auto &slide : slides)
        EXPECT_TRUE(AnswerDialog<TSlideEditor>(
            [&](TSlideEditor &editor) {
                editor.PicName->setCurrentIndex(editor.PicName->findText(slide.Picture));
                editor.TimeStart->SetTime(slide.Start);
                editor.DispMode->setCurrentIndex(slide.End < 0 ? 0 : 1);
                if (slide.End >= 0)
                    editor.TimeEnd->SetTime(slide.End);
                editor.Transition->setCurrentIndex(slide.Transition);
                editor.TimePeriod->setText("0.5");
                editor.OkButton->click();
            },
            [&] { page.AddSlide->click(); }));
    EXPECT_EQ(page.Slides->topLevelItemCount(), 3);
    EXPECT_TRUE(form.Changed());

    form.StoreToSong();
    const auto file = dir / "slides.vrd";
    ASSERT_EQ(form.Song().SaveToFile(file), 0);
    tVocoraData loaded;
    ASSERT_EQ(loaded.LoadFromFile(file, true), 0);
    EXPECT_TRUE(loaded.FullScreenSlideShow);
    // Choosing full screen sets only that flag, so the ordinary slide show flag stays off.
    EXPECT_FALSE(loaded.SlideShowEnabled);
    ASSERT_EQ(loaded.Slides.Count(), 3);
    EXPECT_EQ(loaded.Slides.Items[1].TransitionTime, 5);
    // A corner, away from the lyrics: each slide once its transition is over.
    const struct {
        int32_t Time;
        tColour Colour;
    } shots[] = {{4000, red}, {12000, green}, {30000, red}};
    for (const auto &shot : shots) {
        const tColour seen = ScreenColourAt(loaded, shot.Time, 3, 3);
        // A tolerance of 8 allows for small changes during pixel conversion. Blue is not compared.
        EXPECT_NEAR(RedOf(seen), RedOf(shot.Colour), 8) << shot.Time;
        EXPECT_NEAR(GreenOf(seen), GreenOf(shot.Colour), 8) << shot.Time;
    }
    test::tBoxAnswerer boxes({"No"});
}

} // namespace
} // namespace vocora
