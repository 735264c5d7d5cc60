/*
 * These tests drive the main menu window and RunVocora as a person would: digit keys, clicks on
 * buttons and captions, dropped files and command lines. A click that opens a modal window only
 * returns when that window closes. So single-shot or polling timers, firing inside the modal loop,
 * read the active modal widget's title and close it. Message boxes are answered by the local
 * tBoxAnswerer, or by the test-support one with scripted answers, and their texts and captions are
 * compared afterwards. Several tests point XDG_CONFIG_HOME and XDG_DATA_HOME at a temporary folder
 * and unset them at the end, so settings written during the run stay out of the user's folders.
 */
#include "app/Main.h"
#include "app/Settings.h"
#include "finder/CodeGeneratorForm.h"
#include "finder/FileSelector.h"
#include "testsupport/AnswerDialog.h"
#include "testsupport/EventWait.h"
#include "testsupport/BoxAnswerer.h"
#include "services/Translation.h"
#include "ui/TranslateForm.h"
#include "ui/MessageBox.h"
#include "testsupport/SongFileBuilder.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vocora;

namespace {

// What one answered box showed: its message and its window title.
struct tSeenMessage {
    QString Text;
    QString Caption;
};

// Answers every message box while it lives as Esc would (OK, No or Cancel),
// and tells what they said. Its timer ends with it, so no box of a later test
// is answered by an earlier one.
class tBoxAnswerer {
public:
    tBoxAnswerer()
    {
        // Every 20 ms the timer looks at the active modal widget. Only a TMyMessageBox is recorded
        // and ended, so other modal windows are left for the test's own timers.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<TMyMessageBox *>(QApplication::activeModalWidget())) {
                Seen.push_back({box->Text(), box->windowTitle()});
                box->EndBy(tBoxEnd::Escape);
            }
        });
        timer_.start(20);
    }
    // Boxes in the order they appeared. Tests index this list, so its order is part of what they
    // check.
    std::vector<tSeenMessage> Seen;

private:
    QTimer timer_;
};

} // namespace

TEST(MainMenu, NineNumberedButtonsWithHintsInTheStatusLine)
{
    TMainCTRL menu;
    menu.show();
    EXPECT_EQ(menu.windowTitle(), "Vocora - Main Menu");
    EXPECT_EQ(menu.contentsRect().size(), QSize(610, 147)) << "the frame lies round the designed area";
    EXPECT_TRUE(menu.Version->text().startsWith("Version "));
    EXPECT_EQ(menu.Status->text(), "Welcome to Vocora\nKaraoke Made Easy");
    // The buttons are numbered in keyboard order: the first is Play and the ninth is About,
    // matching digit keys 1 to 9.
    ASSERT_EQ(menu.NumberedButtons().size(), 9u);
    EXPECT_EQ(menu.NumberedButtons()[0], menu.PlayButton);
    EXPECT_EQ(menu.NumberedButtons()[8], menu.AboutButton);

    // Every window of the menu is in this build.
    for (QToolButton *b : menu.NumberedButtons()) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(b->toolTip().contains("not available in this build"));
    }
    EXPECT_TRUE(menu.HELP->isEnabled());

    // The hint belongs to the button's parent cell, so Enter and Leave are sent to the cell and
    // not to the button. Leave must bring the welcome text back.
    QWidget *cell = menu.VoiceSupressorButton->parentWidget();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(cell, &enter);
    EXPECT_TRUE(menu.Status->text().startsWith("Click here to use the WAV voice supressor"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cell, &leave);
    EXPECT_EQ(menu.Status->text(), menu.WelcomeText());
}

TEST(MainMenu, DigitKeysClickTheButtonsInOrder)
{
    TMainCTRL menu;
    menu.show();
    QSignalSpy clicked(menu.CodeGenButton, &QToolButton::clicked);
    // A zero-delay timer runs inside the modal loop the key click starts, so it closes whatever
    // window key 5 opened. Otherwise keyClick would not return.
    QTimer::singleShot(0, &menu, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::keyClick(&menu, Qt::Key_5);
    EXPECT_EQ(clicked.count(), 1);
    // A disabled button ignores the digit key: the click count stays at 1.
    menu.CodeGenButton->setEnabled(false); // as a window this build lacks would be
    QTest::keyClick(&menu, Qt::Key_5);     // disabled: nothing happens
    EXPECT_EQ(clicked.count(), 1);
}

TEST(MainMenu, ButtonsOpenTheirWindowsModally)
{
    const struct {
        Qt::Key Key;
        const char *Title;
    } cases[] = {{Qt::Key_4, "Vocora - Batch File Converter"},
                 {Qt::Key_5, "Vocora - File Sorter and List Generator"},
                 {Qt::Key_6, "Vocora Voice Supressor"},
                 {Qt::Key_7, "Vocora - Tip of the Day"},
                 {Qt::Key_8, "Vocora Preferences"},
                 {Qt::Key_9, "Vocora - About"},
                 // Play Karaoke: the song selector, until it is left.
                 {Qt::Key_1, "Vocora - File Selector"}};
    // The tip and the preferences keep their settings: in a folder of the test's own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    // Each case gets a fresh menu, so a window opened by one key leaves no state behind for the
    // next.
    for (const auto &c : cases) {
        TMainCTRL menu;
        menu.show();
        QString opened;
        // The timer fires inside the opened window's modal loop. If no modal window is up, opened
        // stays empty and the title check fails.
        QTimer::singleShot(0, &menu, [&opened] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = modal->windowTitle();
            modal->close();
        });
        QTest::keyClick(&menu, c.Key);
        EXPECT_EQ(opened, c.Title);
        // Once the window closes, the menu must be out of its collapsed state.
        EXPECT_FALSE(menu.IsCollapsed());
    }
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

TEST(MainMenu, TheCaptionUnderAButtonIsALinkToIt)
{
    TMainCTRL menu;
    menu.show();
    QString opened;
    QTimer::singleShot(0, &menu, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle();
            modal->close();
        }
    });
    // Each caption label is named after its button plus "Caption". A mouse click on it opens the
    // same window as the button.
    auto *caption = menu.findChild<QLabel *>("CodeGenButtonCaption");
    ASSERT_TRUE(caption);
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_EQ(opened, "Vocora - File Sorter and List Generator");
    // A caption of a window this build does not have does nothing.
    menu.PrefsButton->setEnabled(false);
    // With the button disabled, clicking its caption emits no clicked signal.
    QSignalSpy clicked(menu.PrefsButton, &QToolButton::clicked);
    QTest::mouseClick(menu.findChild<QLabel *>("PrefsButtonCaption"), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
}

// The code generator as a person reaches it, with key 5. Start with no
// output file renames nothing and says what is missing; with one, a single
// question naming the folder and the songs comes first, and No leaves every
// song as it was.
TEST(MainMenu, TheCodeGeneratorNeedsItsCatalogueAndAsksBeforeRenaming)
{
    vocora::test::tTempDir dir, out;
    vocora::test::WriteSong(dir / "twinkle (duet).vrd", {.Name = "Twinkle"});
    // Ctrl+A selects what the field already holds, so the typed path replaces it instead of being
    // appended.
    const auto type = [](QLineEdit *edit, const std::filesystem::path &text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromStdString(text.string()));
    };
    TMainCTRL menu;
    menu.show();
    std::vector<vocora::test::tSeenBox> seen;
    bool opened = false;
    // If the active modal window is not the code generator, the lambda returns and opened stays
    // false, failing the assertion after the key click.
    QTimer::singleShot(0, &menu, [&] {
        auto *form = qobject_cast<TFG *>(QApplication::activeModalWidget());
        if (!form)
            return;
        opened = true;
        // The scripted answers go to the boxes in turn: "OK" for the first, then the translated
        // "No" for the question. The answerer lives only inside this lambda.
        vocora::test::tBoxAnswerer boxes({"OK", Tr("No")});
        type(form->Input, dir.Path);
        // The first press of Button2 comes before an output file is set, so it raises the box
        // asking for one. The second press, after typing list.csv, raises the question.
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        type(form->OutFile, out / "list.csv");
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        seen = boxes.Seen;
        // This click must end the form's modal loop, or the key click below would never return.
        QTest::mouseClick(form->Button3, Qt::LeftButton);
    });
    QTest::keyClick(&menu, Qt::Key_5);
    ASSERT_TRUE(opened);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].Text.contains("Please choose the output CSV file first")) << seen[0].Text.toStdString();
    EXPECT_TRUE(seen[1].Text.contains("Songs: 1")) << seen[1].Text.toStdString();
    EXPECT_TRUE(seen[1].Text.contains(QString::fromStdString(dir.Path.string()))) << seen[1].Text.toStdString();
    // After No, the song keeps its name and no list file is written.
    EXPECT_TRUE(std::filesystem::exists(dir / "twinkle (duet).vrd"));
    EXPECT_FALSE(std::filesystem::exists(out / "list.csv"));
}

// German captions are longer than the English ones, some single words wider
// than a button's column: each still shows whole, broken only where its
// translation allows, and the status line keeps its two lines.
TEST(MainMenu, EveryCaptionShowsWholeInEnglishAndGerman)
{
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        TMainCTRL menu;
        menu.show();
        QApplication::processEvents();
        int captions = 0;
        for (QLabel *caption : menu.findChildren<QLabel *>()) {
            if (!caption->objectName().endsWith("Caption"))
                continue;
            ++captions;
            const QString what = QString("%1 %2: %3").arg(language, caption->objectName(), caption->text());
            // Width at least the minimum size hint and height at least heightForWidth mean the
            // wrapped caption fits whole in its label.
            EXPECT_GE(caption->width(), caption->minimumSizeHint().width()) << what.toStdString();
            EXPECT_GE(caption->height(), caption->heightForWidth(caption->width())) << what.toStdString();
            // The caption's rectangle is mapped into menu coordinates, so a caption pushed off the
            // menu's edge fails.
            const QRect onMenu(caption->mapTo(&menu, QPoint(0, 0)), caption->size());
            EXPECT_TRUE(menu.rect().contains(onMenu)) << what.toStdString();
        }
        // Exactly ten labels have names ending in "Caption". Adding or renaming one changes this
        // count.
        EXPECT_EQ(captions, 10);
        // The welcome text's two lines, whatever hint the pointer brought up.
        auto *status = menu.findChild<QLabel *>("Status");
        ASSERT_TRUE(status);
        status->setText(Tr("Welcome to") + " Vocora\n" + Tr("Karaoke Made Easy"));
        QApplication::processEvents();
        EXPECT_GE(status->height(), status->sizeHint().height()) << language;
        EXPECT_TRUE(menu.rect().contains(status->geometry())) << language;
    }
    // The loop ends in German, so the default language is set and loaded again for the tests after
    // this one.
    SetProgramLanguage("default");
    LoadLanguage();
}

TEST(MainMenu, CollapseAndRestoreKeepTheGeometry)
{
    TMainCTRL menu;
    menu.show();
    menu.move(100, 100);
    const QRect before(menu.pos(), menu.size());
    // Collapse moves the window so its top-left sits at the old centre, and disables it. With the
    // window at (100, 100) and 626 pixels wide, x becomes 100 + 313 = 413.
    menu.Collapse();
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_EQ(menu.pos(), QPoint(before.left() + before.width() / 2, before.top() + before.height() / 2));
    menu.Restore();
    EXPECT_TRUE(menu.isEnabled());
    // Restore must give back the exact position and size, not only re-enable the window.
    EXPECT_EQ(QRect(menu.pos(), menu.size()), before);
}

TEST(MainMenu, DroppedFilesUseOnlyTheFirstAndReportWhatFails)
{
    const auto dir = std::filesystem::temp_directory_path() / "vocora-menu-drop";
    std::filesystem::create_directories(dir);
    // The file holds a sound-file header, not a song, though it ends in .vrd.
    std::ofstream(dir / "not-a-song.vrd") << "RIFF....WAVE";

    TMainCTRL menu;
    menu.show();
    tBoxAnswerer answerer;
    auto *seen = &answerer.Seen;
    // x.wav is never created. Only the first file of a drop is used, so this drop gives one box
    // ("Error loading specified file.") and the .vrd after it raises nothing. That is why three
    // drops give exactly three boxes.
    menu.FilesDropped({QString::fromStdString((dir / "x.wav").string()),
                       QString::fromStdString((dir / "not-a-song.vrd").string())});
    menu.FilesDropped({QString::fromStdString((dir / "not-a-song.vrd").string())});
    // The extension is upper-case, and the file is still treated as a playlist: it gets the
    // playlist message and not the song one.
    std::ofstream(dir / "not-a-list.VPL") << "Vocora playlist";
    menu.FilesDropped({QString::fromStdString((dir / "not-a-list.VPL").string())});
    ASSERT_EQ(seen->size(), 3u);
    EXPECT_EQ((*seen)[2].Text, "This is not a valid Vocora playlist file...");
    EXPECT_EQ((*seen)[0].Text, "Error loading specified file.");
    EXPECT_EQ((*seen)[0].Caption, "Error");
    EXPECT_EQ((*seen)[1].Text, "This is not a valid Vocora file...");
    EXPECT_EQ((*seen)[1].Caption, "Please Note...");
    EXPECT_TRUE(menu.isEnabled()) << "the menu is restored afterwards";
    EXPECT_FALSE(menu.IsCollapsed());
    std::filesystem::remove_all(dir);
}

TEST(MainMenu, BatchPlayOpensTheConsoleOverTheCollapsedMenu)
{
    TMainCTRL menu;
    menu.show();
    bool wasCollapsed = false;
    QString title;
    // This timer has no context object and fires after 50 ms, inside the console's modal loop. A
    // failed ASSERT there leaves only the lambda, so the checks after the key click catch it too.
    QTimer::singleShot(50, [&] {
        QWidget *console = QApplication::activeModalWidget();
        ASSERT_NE(console, nullptr);
        title = console->windowTitle();
        wasCollapsed = menu.IsCollapsed();
        QTest::keyClick(console, Qt::Key_Escape); // a new list closes unasked
    });
    QTest::keyClick(&menu, Qt::Key_2);
    EXPECT_EQ(title, "Vocora Batch Play Setup");
    EXPECT_TRUE(wasCollapsed);
    EXPECT_FALSE(menu.IsCollapsed());
}

TEST(MainMenu, PlayFromTheCommandLineReportsAFileThatIsNotASong)
{
    const auto dir = std::filesystem::temp_directory_path() / "vocora-cmdline";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.vrd") << "nothing";
    // The run ends by saving the settings: into a folder of the test's own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    tBoxAnswerer answerer;
    auto *seen = &answerer.Seen;
    // A run that fails to load its song returns non-zero. "/play" and "/PLAY" are both accepted,
    // since each run raises a box.
    EXPECT_NE(RunVocora({(dir / "bad.vrd").string(), "/play"}), 0);
    EXPECT_NE(RunVocora({(dir / "missing.vrd").string(), "/PLAY"}), 0);
    ASSERT_EQ(seen->size(), 2u);
    EXPECT_EQ((*seen)[0].Text, "This is not a valid Vocora file...");
    EXPECT_EQ((*seen)[0].Caption, "Error");
    // For a missing file the message carries the system's error text after a line break.
    EXPECT_EQ((*seen)[1].Text, "Error loading the specified file:\nNo such file or directory");
    // The settings file lands under the temporary config folder, in a vendor subfolder, which
    // shows the run saved its settings there.
    EXPECT_TRUE(QFile::exists(home.path() + "/config/Morvane Software/Vocora.ini")) << "saved once at the end";
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dir);
}

TEST(MainMenu, ADamagedSongIsReportedBeforeItPlaysAndNotPlayedOnNo)
{
    test::tTempDir dir;
    // The damaged song holds two parts with three lines in all, and those counts appear in the
    // question.
    test::WriteDamagedSong(dir / "cut.vrd", {.Name = "Half a Song", .Parts = {{"first line", "second line"}, {"duet"}}});
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    tBoxAnswerer answerer; // answers No: a box with Yes and No has no OK
    auto *seen = &answerer.Seen;
    // Escape on a Yes/No box answers No, so the command line stops without playing and returns
    // non-zero.
    EXPECT_NE(RunVocora({(dir / "cut.vrd").string(), "/PLAY"}), 0) << "the command line's play stops on No";
    {
        TMainCTRL menu;
        menu.show();
        // Dropping the same damaged song asks the same question. After No the menu is not left
        // collapsed.
        menu.FilesDropped({QString::fromStdString((dir / "cut.vrd").string())});
        EXPECT_FALSE(menu.IsCollapsed());
    }
    // One box from the command line and one from the drop, and nothing more after either No.
    ASSERT_EQ(seen->size(), 2u) << "one question each, and no requester for an empty song";
    for (const auto &box : *seen) {
        EXPECT_EQ(box.Caption, "Damaged Song");
        EXPECT_EQ(box.Text, "The song file \"cut.vrd\" is damaged; only what stands before the damage was read.\n"
                            "Read: \"Half a Song\", 2 part(s), 3 line(s).\n\n"
                            "Do you want to go on with what could be read?");
    }
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

TEST(MainMenu, EditKaraokeOpensANewSongOverTheCollapsedMenu)
{
    TMainCTRL menu;
    menu.show();
    EXPECT_TRUE(menu.EditFileButton->isEnabled());
    QString title;
    bool wasCollapsed = false;
    QTimer::singleShot(50, [&] {
        QWidget *editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        title = editor->windowTitle();
        wasCollapsed = menu.IsCollapsed();
        editor->close(); // nothing changed: closes unasked
    });
    // Key 3 opens a new, empty song. The menu must be collapsed while the editor is up and
    // restored once it closes.
    QTest::keyClick(&menu, Qt::Key_3);
    EXPECT_EQ(title, "Vocora Song Editor (new file)");
    EXPECT_TRUE(wasCollapsed);
    EXPECT_FALSE(menu.IsCollapsed());
}

// At start-up the tip of the day comes over the main menu, once, while the
// settings ask for it; a run with tips switched off goes straight to the menu.
TEST(MainMenu, TheTipOfTheDayComesAtStartUpWhenSwitchedOn)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    // The same start-up runs with tips on and then off. The poll timer is recreated each round and
    // stops when it goes out of scope.
    for (const bool tips : {true, false}) {
        Settings().TipsEnabled = tips;
        QStringList seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Any modal window is closed and its title recorded. With tips on, exactly one, the
            // tip window, must appear.
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen << modal->windowTitle();
                modal->close();
                return;
            }
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *menu = qobject_cast<TMainCTRL *>(w); menu && menu->isVisible()) {
                    // Long enough for the start-up timer to have run.
                    if (menu->property("polls").toInt() > 10)
                        menu->close();
                    menu->setProperty("polls", menu->property("polls").toInt() + 1);
                }
        });
        poll.start(10);
        EXPECT_EQ(RunVocora({}), 0);
        EXPECT_EQ(seen, tips ? QStringList{"Vocora - Tip of the Day"} : QStringList{}) << tips;
    }
    // Settings() is shared state, so it is reset to a default tSettingsClass for the tests that
    // follow.
    Settings() = tSettingsClass();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

// The command the file types' "Edit with Vocora" entry runs: the song in the
// editor, then the main menu.
TEST(MainMenu, EditFromTheCommandLineOpensTheEditorWithTheSongThenTheMainMenu)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    // With tips off, the only modal window at start-up is the editor.
    Settings().TipsEnabled = false;
    const std::filesystem::path song = (home.path() + "/SONG.vrd").toStdString();
    {
        tVocoraData data;
        data.GetPart(0)->AddLine()->SetWideText(u"Twinkle twinkle");
        // SaveToFile returns 0 on success. The song has one line, so the editor opens an existing
        // file and not a new one.
        ASSERT_EQ(data.SaveToFile(song), 0);
    }
    QString editorTitle;
    bool mainMenuShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The editor is recognised by its title prefix with "[", which the new-file title lacks.
        if (modal && modal->windowTitle().startsWith("Vocora Song Editor [")) {
            editorTitle = modal->windowTitle();
            modal->close();
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<TMainCTRL *>(w); menu && menu->isVisible() && !editorTitle.isEmpty()) {
                mainMenuShown = true;
                menu->close();
            }
    });
    poll.start(20);
    EXPECT_EQ(RunVocora({song.string(), "/EDIT"}), 0);
    EXPECT_EQ(editorTitle, "Vocora Song Editor [SONG.vrd]");
    EXPECT_TRUE(mainMenuShown);
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

// Play Karaoke's song selector is driven with a few keys as a person types
// them: into the focused control, the list, which keeps its own arrows.
TEST(MainMenu, TheSongSelectorAnswersItsKeysTypedIntoTheList)
{
    const test::tTempDir songs;
    std::filesystem::create_directories(songs / "Inner" / "Deeper");
    const std::string root = songs.Path.string() + "/";
    const std::string inner = root + "Inner/";
    const auto home = [](QStandardPaths::StandardLocation where) {
        return QFile::encodeName(QStandardPaths::writableLocation(where)).toStdString() + "/";
    };
    const struct {
        Qt::Key Key;
        bool StartByArtist;
        std::string Folder; // where the selector is afterwards
        bool ByArtist;
        int Row; // the list's current row afterwards; -1 when it does not matter
        bool Left;
        QString Opened; // a window the key opened over the selector
    } cases[] = {
        // "Inner" is selected: the play keys open it, once.
        {Qt::Key_1, false, inner, false, -1, false, {}},
        {Qt::Key_Space, false, inner, false, -1, false, {}},
        {Qt::Key_Return, false, inner, false, -1, false, {}},
        {Qt::Key_Enter, false, inner, false, -1, false, {}},
        {Qt::Key_2, false, root, false, -1, false, "Vocora - Find Songs"},
        {Qt::Key_3, false, ".", false, -1, false, {}},
        {Qt::Key_4, false, home(QStandardPaths::DesktopLocation), false, -1, false, {}},
        {Qt::Key_5, false, home(QStandardPaths::DocumentsLocation), false, -1, false, {}},
        {Qt::Key_6, false, root, false, -1, true, {}},
        {Qt::Key_Escape, false, root, false, -1, true, {}},
        {Qt::Key_8, true, root, false, -1, false, {}},
        {Qt::Key_9, false, root, true, -1, false, {}},
        {Qt::Key_Up, false, root, false, 0, false, {}},
    };
    // The folder and the sort order are shared settings that every case overwrites, so they are
    // saved here and put back after the loop.
    const std::string folderBefore = Settings().FileSelPath;
    const bool sortBefore = Settings().SortMethod;
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.Key).toString().toStdString());
        Settings().FileSelPath = root;
        Settings().SortMethod = c.StartByArtist;
        TMainCTRL menu;
        menu.show();
        std::string folder;
        // byArtist starts as the opposite of the expected value and row as -2. If the callback
        // never runs, both checks fail instead of passing by default.
        bool byArtist = !c.ByArtist;
        int row = -2;
        bool left = false;
        QString opened;
        // AnswerDialog runs the first callback once the file selector is up, after the second one
        // has opened it with key 1. It returns whether the selector appeared.
        const bool shown = test::AnswerDialog<TFileSelector>(
            [&](TFileSelector &selector) {
                // The list is filled asynchronously. The test waits until it holds two entries, of
                // which row 1 is "Inner".
                ASSERT_TRUE(test::WaitFor([&] { return selector.List->count() == 2; }));
                // A click on "Inner", then the key where the focus is.
                QTest::mouseClick(selector.List->viewport(), Qt::LeftButton, {},
                                  selector.List->visualItemRect(selector.List->item(1)).center());
                ASSERT_EQ(selector.List->currentRow(), 1);
                QWidget *focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                // 100 ms after the key, this timer closes any modal window other than the selector
                // and records its title. Without it, a key that opens a window would block
                // keyClick.
                QTimer closer;
                closer.setSingleShot(true);
                QObject::connect(&closer, &QTimer::timeout, [&] {
                    QWidget *modal = QApplication::activeModalWidget();
                    if (modal && modal != &selector) {
                        opened = modal->windowTitle();
                        modal->close();
                    }
                });
                closer.start(100);
                // The key goes to the widget holding the focus after the click on the list, as a
                // person's typing would.
                QTest::keyClick(focus, c.Key);
                folder = selector.CurrentFolder;
                byArtist = selector.SortMethod == kSortByArtist;
                row = selector.List->currentRow();
                left = !selector.isVisible();
                // A selector still open after the key is rejected, which ends its modal loop so
                // that the menu's key click returns.
                if (!left)
                    selector.reject();
            },
            [&] { QTest::keyClick(&menu, Qt::Key_1); });
        ASSERT_TRUE(shown);
        EXPECT_EQ(folder, c.Folder);
        EXPECT_EQ(byArtist, c.ByArtist);
        if (c.Row >= 0) {
            EXPECT_EQ(row, c.Row);
        }
        EXPECT_EQ(left, c.Left);
        EXPECT_EQ(opened, c.Opened);
    }
    Settings().FileSelPath = folderBefore;
    Settings().SortMethod = sortBefore;
}
