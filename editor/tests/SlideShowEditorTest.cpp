// The Slide Show page inside the song editor: showing it leaves the song
// unchanged, the embed box reaches the song through StoreToSong, and what the
// page did survives a save and a load; a screenshot of the editor on the page.
#include "editor/SlideShowPage.h"
#include "editor/SongEditor.h"

#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vocora {
namespace {

void AddPicture(tVocoraData &song, const std::string &name, const std::filesystem::path &file)
{
    test::WriteFile(file, test::MakePng(2, 2, std::vector<uint8_t>(16, 200)));
    const std::string bytes = test::ReadFileBytes(file);
    test::AddSlidePicture(song, name, file.string()).Stream.assign(bytes.begin(), bytes.end());
}

TEST(SlideShowEditor, ThePageEditsTheSongAndItsWorkIsSaved)
{
    test::tTempDir dir;
    tVocoraData song;
    for (const char *name : {"One", "Two", "Three"})
        AddPicture(song, name, dir / (std::string(name) + ".png"));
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
    EXPECT_FALSE(form.Changed()) << "showing the page changes nothing";
    EXPECT_EQ(form.SlideShow->Slides->topLevelItemCount(), 6);

    form.SlideShow->EmbedPics->click();
    EXPECT_TRUE(form.Changed());
    form.StoreToSong();
    EXPECT_TRUE(song.EmbedPics);

    // "One" is listed first by file name: picture 0.
    form.SlideShow->Pictures->setCurrentItem(form.SlideShow->Pictures->topLevelItem(0));
    {
        test::tBoxAnswerer boxes({"OK"});
        form.SlideShow->DelPicClick();
    }
    ASSERT_EQ(song.Slides.Count(), 4);

    const auto file = dir / "saved.vrd";
    ASSERT_EQ(song.SaveToFile(file), 0);
    tVocoraData loaded;
    ASSERT_EQ(loaded.LoadFromFile(file, true), 0);
    ASSERT_EQ(loaded.Pictures.Count(), 2);
    EXPECT_EQ(loaded.Pictures.Get(0)->PictureName.Str(), "Two");
    EXPECT_EQ(loaded.Pictures.Get(0)->Stream, song.Pictures.Get(0)->Stream);
    ASSERT_EQ(loaded.Slides.Count(), 4) << "no slide was dropped for pointing at nothing";
    for (const tSlideType &slide : loaded.Slides.Items)
        EXPECT_EQ(slide.PictureIndex, (slide.StartTime / 1000) % 3 - 1) << slide.StartTime;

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
        test::tBoxAnswerer boxes({"No"});
        shown.close();
    }
    SetProgramLanguage("");
    LoadLanguage();
}

} // namespace
} // namespace vocora
