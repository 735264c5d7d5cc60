/*
 * Tests that translating a window replaces the texts of its title, labels, buttons, tooltips,
 * combo items, tab titles, menus and actions with entries from a language file, and shifts its
 * fonts by the file's size change. The fixture writes that file into the languages folder before
 * each test. After each test it returns to the default language and deletes the file, so one
 * test's language does not carry into the next. Texts without an entry, and running with no
 * language set, leave the form as built.
 */
#include "services/Translation.h"
#include "ui/TranslateForm.h"
#include "services/Translation.h"

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace vocora;

namespace {

// A window with one control of each kind the translation reaches.
struct tForm {
    // Members initialise in declaration order: Window comes first so every control can take it as
    // parent, and Menus and File must come before the lines that build on them.
    QWidget Window;
    QLabel *Label = new QLabel("Play Karaoke", &Window);
    QPushButton *Button = new QPushButton("Close", &Window);
    QComboBox *Combo = new QComboBox(&Window);
    QTabWidget *Tabs = new QTabWidget(&Window);
    QMenuBar *Menus = new QMenuBar(&Window);
    QMenu *File = Menus->addMenu("File");
    QAction *Open = File->addAction("Open");
    // Each control gets a source text that the test's language file translates, except the second
    // combo item, which has no entry.
    tForm()
    {
        Window.setWindowTitle("Voice Supressor");
        Button->setToolTip("Close the window");
        Combo->addItems({"NONE", "Level 1 (low)"});
        Tabs->addTab(new QWidget, "Options");
        // The label starts at 9 points, so the file's FontSize of -3 should take it to 6, and the
        // second test can show the size left untouched.
        QFont font = Label->font();
        font.setPointSize(9);
        Label->setFont(font);
    }
};

class TranslateFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps the file name distinct when several test processes share the
        // languages folder.
        language_ = "formtest-" + std::to_string(::getpid());
        file_ = LanguagesFolder() / (language_ + ".ini");
        // The escaped bytes are split from the letters after them because a hex escape would
        // otherwise swallow the following hex digits e, f or c.
        std::ofstream(file_) << "[info]\nLanguage=Test\nFontSize=-3\n[translation]\n"
                                "Play Karaoke=Karaoke spielen\nClose=Schlie\xC3\x9F" "en\n"
                                "Close the window=Das Fenster schlie\xC3\x9F" "en\nNONE=KEINE\nOptions=Optionen\n"
                                "File=Datei\nOpen=\xC3\x96" "ffnen\nVoice Supressor=Stimmunterdr\xC3\xBC" "cker\n";
    }
    void TearDown() override
    {
        // Resets the shared program language so later tests start from the default, whatever this
        // test set.
        SetProgramLanguage("default");
        LoadLanguage();
        std::filesystem::remove(file_);
    }
    std::string language_;
    std::filesystem::path file_;
};

} // namespace

TEST_F(TranslateFormTest, EveryKindOfControlAndTheFontSizeChange)
{
    // The test's file is made current and loaded first; TranslateForm is then applied once to the
    // whole window and must reach the nested menu, action and tab from there.
    SetProgramLanguage(language_);
    LoadLanguage();
    tForm form;
    TranslateForm(&form.Window);
    EXPECT_EQ(form.Window.windowTitle(), QString::fromUtf8("Stimmunterdr\xC3\xBC" "cker"));
    EXPECT_EQ(form.Label->text(), "Karaoke spielen");
    EXPECT_EQ(form.Button->text(), QString::fromUtf8("Schlie\xC3\x9F" "en"));
    EXPECT_EQ(form.Button->toolTip(), QString::fromUtf8("Das Fenster schlie\xC3\x9F" "en"));
    EXPECT_EQ(form.Combo->itemText(0), "KEINE");
    EXPECT_EQ(form.Combo->itemText(1), "Level 1 (low)") << "texts without a translation stay";
    EXPECT_EQ(form.Tabs->tabText(0), "Optionen");
    EXPECT_EQ(form.File->title(), "Datei");
    EXPECT_EQ(form.Open->text(), QString::fromUtf8("\xC3\x96" "ffnen"));
    // 9 points less 3 is below 8: the small bitmap face at 6 points.
    EXPECT_EQ(form.Label->font().pointSize(), 6);
    EXPECT_EQ(form.Label->font().family(), "Small Fonts");
}

TEST_F(TranslateFormTest, NoLanguageLeavesTheFormAlone)
{
    // An empty language name: the label should keep both its text and its 9-point size.
    SetProgramLanguage("");
    LoadLanguage();
    tForm form;
    TranslateForm(&form.Window);
    EXPECT_EQ(form.Label->text(), "Play Karaoke");
    EXPECT_EQ(form.Label->font().pointSize(), 9);
}
