// The song editor's appearance pages in the editor: what each control stores
// in which part, the controls they enable and disable, the changed flag, the
// background picture's file handling, the preview timer's life, and
// screenshots of every page with its preview running, English and German.
#include "editor/AdvancedSettingsPage.h"
#include "editor/AppearanceRules.h"
#include "editor/FontChoice.h"
#include "editor/InstrumentalAnimationPage.h"
#include "editor/LinePreviewModePage.h"
#include "editor/LyricsEffectsPage.h"
#include "editor/PlaybackEffectsPage.h"
#include "editor/PreviewPanel.h"
#include "editor/SongEditor.h"
#include "editor/TitleEffectsPage.h"

#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vocora {
namespace {

using test::tBoxAnswerer;
using test::tTempDir;

// An editor on a song of two parts, the second with one timed line.
struct Pages : ::testing::Test {
    // The song is a field the form only points at, so each test reads the stored values straight
    // from it after working a control.
    tVocoraData song;
    // Declared after song, so the form is destroyed before the song it points at.
    std::unique_ptr<TSongEdit> form;
    void SetUp() override
    {
        // A new song already has one part, so AddPart makes the second, index 1, and the editor
        // has two parts to choose between.
        song.AddPart()->PartName.Set("Duet");
        // Only the second part gets a line, so part 0 stays without lines.
        tTimingsLineType &line = *song.GetPart(1)->AddLine();
        line.SetText("Hello there");
        line.StartTime = 1000;
        line.AddTiming({5, 400});
        // The form is built after both parts exist, which is why the part list on the lyrics page
        // counts two entries.
        form = std::make_unique<TSongEdit>(nullptr, &song);
        form->resize(900, 640);
    }
    // Shows page number first, then returns the form's first descendant of type T, or null when
    // there is none; every test asserts on that null before using the page.
    template <typename T>
    T *Page(int number)
    {
        form->ShowPage(number);
        return form->findChild<T *>();
    }
};

// The effects combo writes the code of the chosen list item into the part picked in LyreffPart,
// and only into that part.
TEST_F(Pages, LyricsEffectsStoreCodesInTheSelectedPart)
{
    auto *page = Page<TLyricsEffectsPage>(kPageLyricsEffects);
    ASSERT_TRUE(page);
    // A freshly built form counts as unchanged; the first edit below must set the flag.
    EXPECT_FALSE(form->Changed());
    ASSERT_EQ(page->LyreffPart->count(), 2);
    page->LyreffPart->setCurrentIndex(1);
    // List item 3 stores code 5, the item-to-code order being 0, 2, 3, 5, 4, 1, 6.
    page->TextMode->setCurrentIndex(3); // "highlight Blocks ..."
    EXPECT_EQ(song.GetPart(1)->TextMode, 5);
    // Part 0 keeps its own mode, so the edit went only to the selected part.
    EXPECT_NE(song.GetPart(0)->TextMode, 5);
    EXPECT_TRUE(form->Changed());
    page->TextMode->setCurrentIndex(5); // "Highlight Line"
    EXPECT_EQ(song.GetPart(1)->TextMode, 1);
    // The position list is top, middle, bottom, but their codes are 1, 0, 2, so item 0 stores 1.
    page->LyricsPos->setCurrentIndex(0);
    EXPECT_EQ(song.GetPart(1)->LyricsPosition, 1);

    // A stored "reveal line" shows as such when the part is selected.
    song.GetPart(0)->TextMode = 2;
    // Selecting part 0 reloads its stored code 2 into the list, and code 2 is item 1.
    page->LyreffPart->setCurrentIndex(0);
    EXPECT_EQ(page->TextMode->currentText(), "Reveal Line");

    // The label and the spin box follow the format: index 5 relabels it "Size:" and keeps spacing
    // editable, index 0 relabels it "Spacing:" and disables both the box and its label.
    page->TextFormat->setCurrentIndex(5);
    EXPECT_EQ(page->MyLab->text(), "Size:");
    EXPECT_TRUE(page->TextSpacing->isEnabled());
    page->TextFormat->setCurrentIndex(0);
    EXPECT_EQ(page->MyLab->text(), "Spacing:");
    EXPECT_FALSE(page->TextSpacing->isEnabled());
    EXPECT_FALSE(page->MyLab->isEnabled());
}

// The Customize button opens the ball selector for a built-in ball and the animation wizard for a
// custom one; the page's changed flag follows what the dialog returns.
TEST_F(Pages, BallChoiceAndItsCustomizeDialogs)
{
    auto *page = Page<TLyricsEffectsPage>(kPageLyricsEffects);
    int selectorCalls = 0, wizardCalls = 0;
    page->RunBallSelector = [&](tVocoraData &s, int part, QWidget *) {
        EXPECT_EQ(&s, &song);
        EXPECT_EQ(part, 0);
        ++selectorCalls;
        return false;
    };
    // Stands in for the wizard and checks that the page hands over part 0's ball stream, the part
    // itself as options, and its custom ball slot; returning true reports a change.
    page->RunAnimationWizard = [&](tStream &stream, tLyricsData *options, tAnimationSlot &slot, QWidget *) {
        EXPECT_EQ(&stream, &song.GetPart(0)->BallStream);
        EXPECT_EQ(options, song.GetPart(0));
        EXPECT_EQ(&slot, &song.GetPart(0)->CustomBall);
        ++wizardCalls;
        return true;
    };
    song.GetPart(0)->BallIndex = 50;
    // With no ball chosen there is nothing to customize, so the button is off.
    page->BBallType->setCurrentIndex(0);
    EXPECT_FALSE(page->BBCustomize->isEnabled());
    page->BBallType->setCurrentIndex(kBallBuiltIn);
    EXPECT_EQ(song.GetPart(0)->BallKind, 1);
    ASSERT_TRUE(page->BBCustomize->isEnabled());
    // Cleared so that the checks after the click see only the dialog's effect.
    form->ClearChanged();
    page->BBCustomize->click();
    EXPECT_EQ(selectorCalls, 1);
    EXPECT_FALSE(form->Changed()); // nothing changed in the selector
    // The custom item sets the custom ball's Enabled flag at once, before any dialog runs.
    page->BBallType->setCurrentIndex(kBallCustom);
    EXPECT_TRUE(song.GetPart(0)->CustomBall.Enabled);
    form->ClearChanged();
    page->BBCustomize->click();
    EXPECT_EQ(wizardCalls, 1);
    EXPECT_TRUE(form->Changed());
}

// Which controls the advanced page enables follows the song's video and slide settings, and the
// offset spin box edits the value of whichever tab is current.
TEST_F(Pages, AdvancedSettingsFollowVideoAndEditOffsetsPerTab)
{
    // A video file shown full screen: the screen split and its percentage are off and the text
    // cutout is on.
    song.MediaIsFile = true;
    song.MediaHasVideo = true;
    song.FullScreenVideo = true;
    // Stored player code 2 shows as the QuickTime item.
    song.PreferredPlayer = 2;
    // The fields are set after the form was built, so they are loaded in again before the page is
    // read.
    form->LoadFromSong();
    auto *page = Page<TAdvancedSettingsPage>(kPageAdvancedSettings);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->VidPos->isEnabled());
    EXPECT_FALSE(page->SplitSize->isEnabled());
    EXPECT_FALSE(page->SizePer->isEnabled());
    EXPECT_TRUE(page->CutoutText->isEnabled());
    EXPECT_EQ(page->PreferredPlayer->currentText(), "Try Apple Quicktime");
    // The item is found by its text; MCI's code is 4, the third entry of the player list.
    page->PreferredPlayer->setCurrentIndex(page->PreferredPlayer->findText("Try MCI Media Player (Old)"));
    EXPECT_EQ(song.PreferredPlayer, 4);

    // Three tabs: the slide show first, then one for each of the song's two parts.
    ASSERT_EQ(page->AdvTimeOffset->count(), 3);
    EXPECT_EQ(page->AdvTimeOffset->tabText(0), "Slide Show");
    page->StartOffset->setValue(-250);
    EXPECT_EQ(song.SongTimeOffset, -250);
    // Tab 2 edits part 1's StartOffset, which is still 0, so the spin box shows 0 and not the -250
    // of tab 0.
    page->AdvTimeOffset->setCurrentIndex(2);
    EXPECT_EQ(page->StartOffset->value(), 0);
    page->StartOffset->setValue(1200);
    EXPECT_EQ(song.GetPart(1)->StartOffset, 1200);
    // Writing through tab 2 leaves the slide show's offset as it was.
    EXPECT_EQ(song.SongTimeOffset, -250);
    page->AdvTimeOffset->setCurrentIndex(0);
    EXPECT_EQ(page->StartOffset->value(), -250);

    // The player flags are the Song Media page's too.
    page->TweekWinamp->setChecked(!page->TweekWinamp->isChecked());
    EXPECT_EQ(form->TweekTimings->isChecked(), page->TweekWinamp->isChecked());
    form->StoreToSong();
    EXPECT_EQ(song.TweakWinampTimings != 0, page->TweekWinamp->isChecked());

    // setValue still works on a disabled spin box; the value is stored and the label reads it as a
    // percentage: 65 gives "65%".
    page->SplitSize->setValue(65);
    EXPECT_EQ(page->SizePer->text(), "65%");
    EXPECT_EQ(song.SplitSize, 65);
    // The shift is checked only after StoreToSong, unlike SplitSize, which is read right after it
    // changes.
    page->Shift->setValue(-300);
    form->StoreToSong();
    EXPECT_EQ(song.VerticalShift, -300);
}

// Each radio button enables only its own mode's options; the choices reach the song through
// StoreToSong.
TEST_F(Pages, LinePreviewModeEnablesItsOptionsAndStoresThem)
{
    // Mode 3 enables its own label and FirstTop, and leaves mode 2's Half and label disabled.
    song.MultiLineMode = 3;
    form->LoadFromSong();
    auto *page = Page<TLinePreviewModePage>(kPagePreviewMode);
    ASSERT_TRUE(page);
    EXPECT_FALSE(form->Changed());
    EXPECT_TRUE(page->FirstTop->isEnabled());
    EXPECT_FALSE(page->Half->isEnabled());
    EXPECT_TRUE(page->ModeLabel[3]->isEnabled());
    EXPECT_FALSE(page->ModeLabel[2]->isEnabled());
    // Clicking mode 2 counts as a change, enables Half and the alignment, and disables the fade.
    page->MLMode[2]->click();
    EXPECT_TRUE(form->Changed());
    EXPECT_TRUE(page->Half->isEnabled());
    EXPECT_TRUE(page->HAlign->isEnabled());
    EXPECT_FALSE(page->PrevFade->isEnabled());
    // HAlign index 2 is stored as PreviewAlign 2, and VAlign index 1 as PreviewBelow set.
    page->HAlign->setCurrentIndex(2);
    page->VAlign->setCurrentIndex(1);
    // Flipped against the song's current value, so the store is checked whatever the default is.
    page->Blend->setChecked(!song.PreviewBlend);
    const bool blend = page->Blend->isChecked();
    form->StoreToSong();
    EXPECT_EQ(song.MultiLineMode, 2);
    EXPECT_EQ(song.PreviewAlign, 2);
    EXPECT_TRUE(song.PreviewBelow);
    EXPECT_EQ(song.PreviewBlend != 0, blend);
}

// The animation choice enables placement, scrolling and the Customize button; the placement is
// packed into one value.
TEST_F(Pages, InstrumentalAnimationPlacementAndScrolling)
{
    auto *page = Page<TInstrumentalAnimationPage>(kPageInstrumentalAnim);
    ASSERT_TRUE(page);
    // Item 0 is no animation, so neither the position nor the scroll choice applies.
    page->instAnim->setCurrentIndex(0);
    EXPECT_FALSE(page->HorizPos->isEnabled());
    EXPECT_FALSE(page->ScrollOnOff->isEnabled());
    page->instAnim->setCurrentIndex(2);
    EXPECT_TRUE(page->HorizPos->isEnabled());
    // Horizontal 1 and vertical 1 put the animation in the middle of both axes, where scrolling on
    // and off is refused.
    page->HorizPos->setCurrentIndex(1);
    page->VertPos->setCurrentIndex(1);
    EXPECT_FALSE(page->ScrollOnOff->isEnabled()); // middle of both
    page->VertPos->setCurrentIndex(2);
    ASSERT_TRUE(page->ScrollOnOff->isEnabled());
    page->ScrollOnOff->setChecked(true);
    EXPECT_EQ(song.GetPart(0)->InstrumentalAnimation, 2);
    // The packed placement is horizontal | vertical << 2 | 0x10 for scrolling: 1 + 8 + 16 = 25.
    EXPECT_EQ(song.GetPart(0)->AnimationPlacement(), 1 | 2 << 2 | 0x10);
    // A built-in animation has nothing to customize.
    EXPECT_FALSE(page->CustomAnim->isEnabled());
    // An instrumental animation has no lyrics options, so the wizard gets null for them, together
    // with the part's animation stream and slot.
    page->RunAnimationWizard = [&](tStream &stream, tLyricsData *options, tAnimationSlot &slot, QWidget *) {
        EXPECT_EQ(&stream, &song.GetPart(0)->AnimationStream);
        EXPECT_EQ(options, nullptr);
        EXPECT_EQ(&slot, &song.GetPart(0)->CustomAnimation);
        return true;
    };
    // Choosing the custom item sets the custom animation's Enabled flag before the button is used.
    page->instAnim->setCurrentIndex(kCustomAnimationItem);
    EXPECT_TRUE(song.GetPart(0)->CustomAnimation.Enabled);
    ASSERT_TRUE(page->CustomAnim->isEnabled());
    form->ClearChanged();
    page->CustomAnim->click();
    EXPECT_TRUE(form->Changed());
}

// Typing a file name loads its bytes into the song, and a missing file empties them. Save As
// writes the bytes back out or explains why it can't. An embedded picture locks the name.
TEST_F(Pages, BackgroundPictureLoadsOnEntryAndSavesItsBytes)
{
    tTempDir dir;
    const auto picture = dir.Path / "back.png";
    // A small real PNG, so the stream's size can be compared with the file's.
    test::WriteFile(picture, test::MakePng(2, 2, std::vector<uint8_t>(16, 200)));
    auto *page = Page<TPlaybackEffectsPage>(kPagePlaybackEffects);
    ASSERT_TRUE(page);
    // While the background picture is off, all of its controls are off.
    EXPECT_FALSE(page->BGFilename->isEnabled());
    page->BgPicEnable->click();
    EXPECT_TRUE(song.BackgroundEnabled);
    EXPECT_TRUE(page->BGFilename->isEnabled());
    EXPECT_TRUE(page->BGTile->isEnabled());
    // Save As stays off until the picture is embedded.
    EXPECT_FALSE(page->SaveBG->isEnabled());
    // Setting the text is enough to load the file; its whole content lands in BackgroundStream.
    page->BGFilename->setText(QString::fromStdString(picture.string()));
    EXPECT_EQ(song.BackgroundStream.size(), std::filesystem::file_size(picture));
    EXPECT_EQ(song.BackgroundFileName.Str(), picture.string());
    // A name that doesn't resolve leaves the stream empty, not holding the previous file's bytes.
    page->BGFilename->setText(QString::fromStdString((dir.Path / "missing.png").string()));
    EXPECT_TRUE(song.BackgroundStream.empty());

    // Save As on an embedded picture writes its bytes, with an empty one it says why not.
    page->BGFilename->setText(QString::fromStdString(picture.string()));
    const auto copy = dir.Path / "copy.png";
    // Stands in for the save dialog; the page passes the extension without its dot and a filter
    // built from it in Qt's ";;" form.
    page->SelectSaveFile = [&](QWidget *, const QString &, const QString &suffix, const QString &filter) {
        EXPECT_EQ(suffix, "png");
        EXPECT_EQ(filter, "png Files (*.png);;All Files (*.*)");
        return QString::fromStdString(copy.string());
    };
    page->SaveBGClick();
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(picture));
    song.BackgroundStream.clear();
    // Records each message box shown while it lives, with its text and caption, so the test can
    // read them.
    tBoxAnswerer boxes;
    page->SaveBGClick();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "Cannot save the background picture as it couldn't be found");
    EXPECT_EQ(boxes.Seen[0].Caption, "Error");

    // A picture the preview window cannot show: its text, captioned.
    page->ShowPicturePreview = [](const std::string &, const tStream &, QWidget *) {
        throw std::runtime_error("The file was empty or not found");
    };
    page->PreviewBGClick();
    ASSERT_EQ(boxes.Seen.size(), 2u);
    EXPECT_EQ(boxes.Seen[1].Text, "The file was empty or not found");
    EXPECT_EQ(boxes.Seen[1].Caption, "Error previewing picture");

    // A loaded song with its picture embedded: the name is fixed, Save As offered.
    song.EmbedBackground = true;
    song.BackgroundStream = {1, 2, 3};
    form->LoadFromSong();
    // Looked up again after LoadFromSong instead of reusing the earlier pointer.
    page = Page<TPlaybackEffectsPage>(kPagePlaybackEffects);
    EXPECT_FALSE(page->BGFilename->isEnabled());
    EXPECT_FALSE(page->BrowseBG->isEnabled());
    EXPECT_TRUE(page->SaveBG->isEnabled());
    // Unticking embed gives the name and Browse back.
    page->EmbedBg->click();
    EXPECT_TRUE(page->BGFilename->isEnabled());
    EXPECT_TRUE(page->BrowseBG->isEnabled());
}

// Only the shown appearance page's preview runs, a pause holder stops previews for its scope, and
// a change on the page updates the song.
TEST_F(Pages, PreviewTimerRunsOnlyWhileItsPageIsShown)
{
    // The form is shown so the preview of the page being shown can run.
    form->show();
    auto *title = Page<TTitleEffectsPage>(kPageTitleEffects);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->PreviewPanel->Running());
    {
        // While paused lives no preview runs; when the block ends the title preview is running
        // again.
        const tPreviewsPaused paused(form.get());
        EXPECT_FALSE(title->PreviewPanel->Running());
    }
    EXPECT_TRUE(title->PreviewPanel->Running());
    // Switching pages stops the page being left and starts the new one.
    auto *lyrics = Page<TLyricsEffectsPage>(kPageLyricsEffects);
    EXPECT_FALSE(title->PreviewPanel->Running());
    EXPECT_TRUE(lyrics->PreviewPanel->Running());
    // A change on the page renders afresh: the preview follows the song.
    title->EffectNumber->setCurrentIndex(4);
    EXPECT_EQ(song.TitleEffect, 4);
    // A page without a preview still stops the one it replaces.
    form->ShowPage(kPageSongInformation);
    EXPECT_FALSE(lyrics->PreviewPanel->Running());
    form->hide();
}

// The font dialog's choice is copied into the record; colour, and the underline effect when
// effects aren't offered, keep their old values.
TEST(FontChoice, TheChosenFontGoesIntoTheRecord)
{
    const auto choose = [](tFontRecord &font, bool colourAndEffects) {
        // ChooseFontRecord runs a modal dialog, so the answer is queued on a timer that fires
        // inside that dialog's event loop, picks a font and accepts.
        QTimer::singleShot(100, [] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            QFont chosen("DejaVu Sans", 20);
            chosen.setItalic(true);
            dialog->setCurrentFont(chosen);
            dialog->accept();
        });
        // True when the dialog was accepted, as both calls below assert.
        return ChooseFontRecord(nullptr, font, colourAndEffects);
    };
    tFontRecord font{};
    font.Name.Set("Arial");
    font.Size = 12;
    // Starts bold and underlined, so the result shows which bits the dialog may overwrite.
    font.Style = kFontBold | kFontUnderline;
    font.Colour = 0x00FFFF;
    ASSERT_TRUE(choose(font, false));
    EXPECT_EQ(font.Name.Str(), "DejaVu Sans");
    EXPECT_EQ(font.Size, 20);
    // Without effects offered the underline stays as it was; the colour too.
    EXPECT_EQ(font.Style, kFontItalic | kFontUnderline);
    EXPECT_EQ(font.Colour, 0x00FFFFu);
    ASSERT_TRUE(choose(font, true));
    // With effects offered the dialog's own underline setting, off here, wins.
    EXPECT_EQ(font.Style, kFontItalic);
}

// Screenshots of every appearance page with its preview running (several
// frames), English and German: VOCORA_SCREENSHOTS names the folder.
TEST(AppearancePageShots, Screenshots)
{
    // Without the variable there is nowhere to write, so the test skips.
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SCREENSHOTS to a folder to write them";
    std::filesystem::create_directories(folder.toStdString());
    // Each language builds its own song and form so the captions are the freshly loaded ones.
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        const QString prefix = QString(folder) + "/" + language + "-looks-";
        tVocoraData song;
        song.SetSongName("Twinkle Twinkle");
        song.SetSongArtist("Traditional");
        song.BackgroundColour = 0x402000;
        song.TitleEffect = 1;
        song.GetPart(0)->TextMode = 1;
        song.GetPart(0)->BallKind = 2;
        song.GetPart(0)->BallIndex = 3;
        song.GetPart(0)->InstrumentalAnimation = 3;
        song.MediaIsFile = true;
        song.MediaHasVideo = true;
        TSongEdit form(nullptr, &song);
        form.resize(900, 680);
        form.show();
        const int pages[] = {kPagePlaybackEffects, kPageAdvancedSettings, kPageTitleEffects,
                             kPageLyricsEffects,   kPageInstrumentalAnim, kPagePreviewMode};
        for (int page : pages) {
            form.ShowPage(page);
            // The three animated pages get three shots 700 ms apart to catch different frames; the
            // others one shot after 50 ms.
            const bool animated = page == kPageTitleEffects || page == kPageLyricsEffects ||
                                  page == kPageInstrumentalAnim;
            for (int shot = 0; shot < (animated ? 3 : 1); ++shot) {
                QTest::qWait(animated ? 700 : 50);
                // Files are named by language, page number and shot number.
                form.grab().save(prefix + QString("page%1-%2.png").arg(page).arg(shot));
            }
        }
        // The font dialogs: with colour and effects for the title, without for lyrics.
        const auto shootDialog = [&](const QString &name, const std::function<void()> &open) {
            QTimer::singleShot(300, [&, name] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    dialog->grab().save(prefix + name);
                    dialog->close();
                }
            });
            open();
        };
        form.ShowPage(kPageTitleEffects);
        shootDialog("titlefont.png", [&] { form.findChild<TTitleEffectsPage *>()->TitleFontClick(); });
        form.ShowPage(kPageLyricsEffects);
        shootDialog("lyricsfont.png", [&] { form.findChild<TLyricsEffectsPage *>()->LyricsfontClick(); });
        // Lives until the end of the loop body, so the box raised when closing gets the answer No
        // instead of blocking.
        tBoxAnswerer boxes({"No"});
        form.close();
    }
    // Back to the default language so other tests see the usual texts.
    SetProgramLanguage("");
    LoadLanguage();
}

} // namespace
} // namespace vocora
