// The finder's windows driven as a user drives them: the find form with its
// results and its stand-alone starts, the code generator, the song selector
// and the folder chooser. With VOCORA_SCREENSHOTS set to a folder, each
// window is also saved there as a picture, in English and in German.

#include "finder/CodeGeneratorForm.h"
#include "finder/FileSelector.h"
#include "finder/FindForm.h"
#include "finder/FolderSelect.h"
#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/SongFileBuilder.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>

namespace vocora {
namespace {

using test::ReadFileBytes;
using test::tTempDir;
using test::WriteSong;

// Does nothing unless VOCORA_SCREENSHOTS is set; the file name joins the window's name with the
// program language, or "none" when it is empty, e.g. TFG-deutsch.png.
void Screenshot(QWidget *window, const QString &name)
{
    if (!qEnvironmentVariableIsSet("VOCORA_SCREENSHOTS"))
        return;
    // Pending events are handled first so the grab shows the window as laid out and painted.
    QApplication::processEvents();
    window->grab().save(qEnvironmentVariable("VOCORA_SCREENSHOTS") + "/" + name + "-" +
                        QString::fromStdString(ProgramLanguage().empty() ? "none" : ProgramLanguage()) + ".png");
}

// A small song collection, English and German.
void MakeCollection(const std::filesystem::path &root)
{
    // Three songs under Party Hits (one of them in Oldies) and four under Schlager; the two Nena
    // songs share an artist, which the sort checks rely on.
    std::filesystem::create_directories(root / "Party Hits" / "Oldies");
    std::filesystem::create_directories(root / "Schlager");
    WriteSong(root / "Party Hits" / "love_song.vrd",
              {.Name = "Love Song", .Artist = "The Cure", .Album = "Disintegration",
               .Parts = {{"However far away", "I will always love you"}}});
    WriteSong(root / "Party Hits" / "lovely.vrd",
              {.Name = "Lovely Day", .Artist = "Bill Withers", .Album = "Menagerie",
               .Parts = {{"When I wake up in the morning, love"}}});
    WriteSong(root / "Party Hits" / "Oldies" / "stand.vrd",
              {.Name = "Stand By Me", .Artist = "Ben E. King", .Album = "Don't Play That Song!",
               .Parts = {{"When the night has come"}}});
    WriteSong(root / "Schlager" / "atemlos.vrd",
              {.Name = "Atemlos durch die Nacht", .Artist = "Helene Fischer", .Album = "Farbenspiel",
               .Parts = {{"Atemlos durch die Nacht", "Spür, was Liebe mit uns macht"}}});
    WriteSong(root / "Schlager" / "griechischer.vrd",
              {.Name = "Griechischer Wein", .Artist = "Udo Jürgens", .Album = "Griechischer Wein",
               .Parts = {{"Es war schon dunkel"}}});
    WriteSong(root / "Schlager" / "99.vrd",
              {.Name = "99 Luftballons", .Artist = "Nena", .Album = "Nena", .Parts = {{"Hast du etwas Zeit für mich"}}});
    WriteSong(root / "Schlager" / "kinder.vrd",
              {.Name = "Liebe ist", .Artist = "Nena", .Album = "Oldschool", .Parts = {{"Liebe ist"}}});
}

// The texts of one column of the top-level rows, in the order the list shows them.
std::vector<QString> Column(const QTreeWidget *list, int column)
{
    std::vector<QString> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.push_back(list->topLevelItem(i)->text(column));
    return out;
}

class FinderWindows : public testing::Test {
protected:
    // XDG_CONFIG_HOME points at a temporary folder for each test, so settings kept under the XDG
    // configuration place start empty and do not touch the user's own.
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", (config / "").c_str(), 1);
        MakeCollection(songs.Path);
    }
    void TearDown() override
    {
        // The language goes back to the empty one, so each test starts untranslated.
        SetProgramLanguage("");
        LoadLanguage();
    }
    // Each test in English and in German: the screenshots of both.
    template <typename F>
    void InBothLanguages(F run)
    {
        // `run` is called once per language and builds its own windows each time, so everything it
        // checks must hold in both.
        for (const char *language : {"default", "deutsch"}) {
            SetProgramLanguage(language);
            LoadLanguage();
            run();
        }
    }
    tTempDir config;
    tTempDir songs;
};

TEST_F(FinderWindows, FindFormSearchesSortsAndRemembersItsChoices)
{
    InBothLanguages([&] {
        TFindform form;
        form.show();
        form.Edit2->setText(QString::fromStdString(songs.Path.string()));
        // "LOVE" in Contain mode over song names and lyrics finds the two Party Hits songs whose
        // name or lyrics hold it, in walk order.
        form.Edit1->setText("LOVE");
        form.Mode->setCurrentIndex(0);
        form.SongName->setChecked(true);
        form.SLyrics->setChecked(true);
        // Return in the form starts the search just as the Find button does.
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_EQ(Column(form.FilesFound, 0), (std::vector<QString>{"love_song.vrd", "lovely.vrd"}));
        EXPECT_EQ(form.Status->text(), Tr("Search Completed") + "...");
        // Column 3 holds the song names, as the expected values show.
        form.SortBy(3);
        EXPECT_EQ(Column(form.FilesFound, 3), (std::vector<QString>{"Love Song", "Lovely Day"}));
        // Lower-case "nena" still finds both Nena songs by artist, since search text and artists
        // are upper-cased alike.
        form.Edit1->setText("nena");
        form.SLyrics->setChecked(false);
        form.SongName->setChecked(false);
        form.Artists->setChecked(true);
        form.FindButton->click();
        form.SortBy(3);
        EXPECT_EQ(Column(form.FilesFound, 3), (std::vector<QString>{"99 Luftballons", "Liebe ist"}));
        form.Edit1->setText("e");
        form.Album->setChecked(true);
        form.FindButton->click();
        form.SortBy(4);
        // Row 2 is chosen only so the screenshot shows a selected row.
        form.FilesFound->setCurrentItem(form.FilesFound->topLevelItem(2));
        Screenshot(&form, "TFindform");
        // Mode 3, Don't contain, is set just before the form is closed without a search, and the
        // check after the loop expects it to be remembered.
        form.Mode->setCurrentIndex(3);
        form.reject();
    });
    // The choices come back with the next form.
    TFindform again;
    EXPECT_TRUE(again.Artists->isChecked());
    EXPECT_TRUE(again.Album->isChecked());
    EXPECT_FALSE(again.SongName->isChecked());
    EXPECT_EQ(again.Mode->currentIndex(), 3);
}

TEST_F(FinderWindows, OkHandsBackTheSelectedSongAndStartsItsFolderWhereTheSongIs)
{
    TFindform form;
    // Set before show, the chosen song makes the form start in its folder, as the next check
    // expects.
    form.SelectedFile = (songs.Path / "Schlager" / "99.vrd").string();
    form.show();
    EXPECT_EQ(form.Edit2->text().toStdString(), (songs.Path / "Schlager").string());
    form.Edit1->setText("griech");
    form.FindButton->click();
    ASSERT_EQ(form.FilesFound->topLevelItemCount(), 1);
    form.FilesFound->setCurrentItem(form.FilesFound->topLevelItem(0));
    form.Ok->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Ok hands back the path of the chosen row, replacing the song the form started with.
    EXPECT_EQ(form.SelectedFile, (songs.Path / "Schlager" / "griechischer.vrd").string());
}

TEST_F(FinderWindows, StandAloneStartsVocoraWithTheWholePathAsOneArgument)
{
    tTempDir dir;
    const auto folder = dir / "my karaoke songs";
    std::filesystem::create_directories(folder);
    WriteSong(folder / "a song with blanks.vrd", {.Name = "Blank Song"});
    // Stands in for vocora: writes each argument it got on a line of its own.
    const auto program = dir / "fake vocora";
    const auto out = dir / "arguments";
    // The script appends each argument in brackets on a line of its own, so a path split at its
    // blanks would show as several lines.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> '" << out.string() << "'\n";
    // owner_all includes the execute bit the script needs.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    TFindform form;
    form.StandAlone = true;
    form.VocoraProgram = program.string();
    form.show();
    // A stand-alone form opens at (20, 20).
    EXPECT_EQ(form.pos(), QPoint(20, 20));
    form.Edit2->setText(QString::fromStdString(dir.Path.string()));
    form.Edit1->setText("blank");
    form.FindButton->click();
    ASSERT_EQ(form.FilesFound->topLevelItemCount(), 1);
    form.FilesFound->setCurrentItem(form.FilesFound->topLevelItem(0));
    // Polls up to 500 times 10 ms, about five seconds, because the program runs while the form
    // goes on; on time-out it returns quietly and the final check fails.
    const auto waitForLines = [&](size_t lines) {
        for (int i = 0; i < 500; ++i) {
            const std::string text = std::filesystem::exists(out) ? ReadFileBytes(out) : std::string();
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    form.Ok->click(); // play
    waitForLines(2);
    form.Stop->click(); // edit
    waitForLines(4);
    EXPECT_TRUE(form.isVisible()) << "the form stays open";
    const std::string song = (folder / "a song with blanks.vrd").string();
    // Play passes the path and /PLAY, Edit the path and /EDIT, each path as a single argument.
    EXPECT_EQ(ReadFileBytes(out), "[" + song + "]\n[/PLAY]\n[" + song + "]\n[/EDIT]\n");
}

// Types into a line of the form as a person does: select all, then the text.
void TypeInto(QLineEdit *edit, const std::filesystem::path &text)
{
    // Ctrl+A selects any text already there, so the typed text replaces it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromStdString(text.string()));
}

TEST_F(FinderWindows, CodeGeneratorReportsWhatItRenamedAndWhatNot)
{
    InBothLanguages([&] {
        tTempDir dir;
        WriteSong(dir / "b.vrd", {.Name = "Beta", .Artist = "Bob"});
        WriteSong(dir / "c.vrd", {.Name = "Gamma", .Artist = "Cy"});
        // In byte order S02.vrd comes first and is skipped as a non-song; b.vrd becomes S01 and
        // c.vrd, planned as S02, keeps its name.
        std::ofstream(dir / "S02.vrd") << "not a song, but the name of the second code";
        TFG form;
        form.show();
        TypeInto(form.Input, dir.Path);
        TypeInto(form.OutFile, dir / "list.csv");
        TypeInto(form.Prefix, "S");
        test::tBoxAnswerer boxes({Tr("Yes")});
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // Two boxes are expected: the question, answered Yes, then the report checked below.
        ASSERT_EQ(boxes.Seen.size(), 2u);
        const QString text = boxes.Seen[1].Text;
        EXPECT_TRUE(text.startsWith(Tr("Processing Complete") + "!")) << text.toStdString();
        EXPECT_TRUE(text.contains(Tr("Songs renamed") + ": 1")) << text.toStdString();
        EXPECT_TRUE(text.contains("c.vrd \u2192 S02.vrd: " + Tr("a file of that name exists"))) << text.toStdString();
        EXPECT_TRUE(text.contains(Tr("Files skipped (not songs or unreadable)") + ": 1")) << text.toStdString();
        // The catalogue uses the translated "MEDIA File" label and lists c under its old name.
        EXPECT_EQ(ReadFileBytes(dir / "list.csv"),
                  "\"S01\",\"Beta\",\"Bob\",\"" + Translate("MEDIA File") + ": .mp3\"\r\n"
                  "\"c\",\"Gamma\",\"Cy\",\"" + Translate("MEDIA File") + ": .mp3\"\r\n");
        EXPECT_EQ(form.Progress->value(), form.Progress->maximum());
        EXPECT_TRUE(form.Button2->isEnabled());
        Screenshot(&form, "TFG");
    });
}

TEST_F(FinderWindows, CodeGeneratorRenamesNothingWithoutACatalogueOrWithoutTheUsersYes)
{
    InBothLanguages([&] {
        tTempDir dir, out;
        WriteSong(dir / "twinkle (duet).vrd", {.Name = "Twinkle"});
        const std::set<std::string> songs{"twinkle (duet).vrd"};
        const auto names = [&] {
            std::set<std::string> now;
            for (const auto &e : std::filesystem::directory_iterator(dir.Path))
                now.insert(e.path().filename().string());
            return now;
        };
        TFG form;
        form.show();
        TypeInto(form.Input, dir.Path);
        // The answers go to the boxes in the order they appear: the two refusals, then No and Yes
        // to the question.
        test::tBoxAnswerer boxes({"OK", "OK", Tr("No"), Tr("Yes")});

        // Output left empty: said, and the focus goes where the name is missing.
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        ASSERT_EQ(boxes.Seen.size(), 1u);
        EXPECT_TRUE(boxes.Seen[0].Text.contains(Tr("Please choose the output CSV file first")));
        EXPECT_TRUE(boxes.Seen[0].Text.contains(Tr("Nothing was renamed")));
        EXPECT_EQ(names(), songs);
        // After the refusal the focus waits in the empty output field.
        EXPECT_EQ(form.focusWidget(), form.OutFile);

        // A catalogue over a song: refused before anything is renamed.
        QTest::keyClicks(form.OutFile, QString::fromStdString((dir / "twinkle (duet).vrd").string()));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        ASSERT_EQ(boxes.Seen.size(), 2u);
        EXPECT_TRUE(boxes.Seen[1].Text.contains(QString::fromStdString(Translate("it is a song"))))
            << boxes.Seen[1].Text.toStdString();
        EXPECT_EQ(names(), songs);

        // One question, naming the folder and the number of songs; No leaves all as it was.
        std::ofstream(out / "list.csv") << "an old list";
        TypeInto(form.OutFile, out / "list.csv");
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        ASSERT_EQ(boxes.Seen.size(), 3u);
        const QString question = boxes.Seen[2].Text;
        EXPECT_TRUE(question.contains(QString::fromStdString(dir.Path.string()))) << question.toStdString();
        EXPECT_TRUE(question.contains(Tr("Songs") + ": 1")) << question.toStdString();
        EXPECT_TRUE(question.contains(Tr("The catalogue file exists and will be replaced")));
        EXPECT_EQ(names(), songs);
        EXPECT_EQ(ReadFileBytes(out / "list.csv"), "an old list");

        // Yes: renamed, and the catalogue says so.
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // The click asks again, Yes this time, and the report box that follows makes five.
        ASSERT_EQ(boxes.Seen.size(), 5u);
        // No prefix was typed, so the only song is coded 01.
        EXPECT_EQ(names(), std::set<std::string>{"01.vrd"});
        EXPECT_TRUE(ReadFileBytes(out / "list.csv").starts_with("\"01\",\"Twinkle\","));
    });
}

TEST_F(FinderWindows, CodeGeneratorFinishesAStoppedRunBeforeItsOwn)
{
    tTempDir dir, out;
    for (int i = 0; i < 5; ++i)
        WriteSong(dir / ("song " + std::to_string(i) + ".vrd"), {.Name = "Song " + std::to_string(i)});
    const auto catalogue = out / "list.csv";
    // A run stopped after two renames, as a kill leaves it.
    const auto plan =
        tCodeGenerator::Plan(tCodeGenerator::CollectSongs(dir.Path, false, {}, nullptr), {.Prefix = "Z"});
    // Carry is broken off after two renames; the journal it leaves makes the form finish that run
    // first.
    EXPECT_THROW(tCodeGenerator().Carry(plan, catalogue,
                                        [](size_t done, const tCodeEntry &, int) {
                                            if (done == 2)
                                                throw std::runtime_error("stopped");
                                        }),
                 std::runtime_error);

    TFG form;
    form.show();
    TypeInto(form.Input, dir.Path);
    TypeInto(form.OutFile, catalogue);
    TypeInto(form.Prefix, "Z");
    test::tBoxAnswerer boxes({Tr("Yes")});
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    ASSERT_EQ(boxes.Seen.size(), 2u);
    EXPECT_TRUE(boxes.Seen[0].Text.contains(Tr("A run that was stopped is finished first")));
    // The question speaks of the stopped run and not of replacing the catalogue.
    EXPECT_FALSE(boxes.Seen[0].Text.contains(Tr("The catalogue file exists and will be replaced")));
    EXPECT_TRUE(boxes.Seen[1].Text.contains(Tr("Songs renamed") + ": 5")) << boxes.Seen[1].Text.toStdString();
    std::string expected;
    for (int i = 0; i < 5; ++i) {
        // Five songs take two digits, so song i ends as Z0 followed by i + 1.
        const std::string code = "Z0" + std::to_string(i + 1);
        EXPECT_TRUE(std::filesystem::exists(dir / (code + ".vrd"))) << code;
        // No artist was given, so the artist field is empty.
        expected += "\"" + code + "\",\"Song " + std::to_string(i) + "\",\"\",\"MEDIA File: .mp3\"\r\n";
    }
    EXPECT_EQ(ReadFileBytes(catalogue), expected);
}

TEST_F(FinderWindows, SongSelectorBrowsesSortsAndChoosesWithItsKeys)
{
    InBothLanguages([&] {
        // Schlager is opened sorted by artist: Helene Fischer, Nena twice, Udo Jürgens.
        TFileSelector selector((songs.Path / "Schlager").string(), kSortByArtist);
        selector.show();
        // The folder is read once the window has been painted.
        for (int i = 0; i < 100 && selector.Files.Count() == 0; ++i)
            QTest::qWait(5);
        selector.resize(1024, 640);
        // Keys go where a person's go: to the focused control, the list.
        ASSERT_EQ(QApplication::focusWidget(), selector.List);
        const auto titles = [&] {
            std::vector<std::string> out;
            for (const auto &f : selector.Files.Items)
                out.push_back(f->Title);
            return out;
        };
        // By artist; Nena's two songs keep their folder order.
        EXPECT_EQ(titles(), (std::vector<std::string>{"<parent directory>", "Atemlos durch die Nacht",
                                                      "99 Luftballons", "Liebe ist", "Griechischer Wein"}));
        // Key 8 sorts by name and lights the name button; digits sort before letters, so "99
        // Luftballons" leads. Key 9 switches back to artist.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_8);
        EXPECT_EQ(titles(), (std::vector<std::string>{"<parent directory>", "99 Luftballons",
                                                      "Atemlos durch die Nacht", "Griechischer Wein", "Liebe ist"}));
        EXPECT_TRUE(selector.SortNameButton->property("on").toBool());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
        EXPECT_EQ(selector.SortMethod, kSortByArtist);
        selector.List->setCurrentRow(2);
        Screenshot(&selector, "TFileSelector");

        // Up to the collection, in two columns on a wide screen.
        selector.List->setCurrentRow(0);
        // Row 0 is the parent entry; Return on it goes up to the collection, the folder ending in
        // "/".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(selector.CurrentFolder, songs.Path.string() + "/");
        // After the parent, folders by title: Party Hits before Schlager.
        EXPECT_EQ(selector.Files.Get(1)->Title, "Party Hits");
        selector.resize(1280, 640);
        EXPECT_EQ(selector.Columns(), 2);
        selector.List->setCurrentRow(1);
        // Key 1, with row 1 current, enters Party Hits.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        EXPECT_EQ(selector.CurrentFolder, (songs.Path / "Party Hits").string() + "/");
        Screenshot(&selector, "TFileSelector-wide");
        ASSERT_EQ(selector.Files.Get(1)->Title, "Oldies");
        // Row 3 is the second song, after the parent and Oldies, in artist order.
        selector.List->setCurrentRow(3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(selector.result(), QDialog::Accepted);
        // By artist: Bill Withers before The Cure.
        EXPECT_EQ(selector.ChosenFile, (songs.Path / "Party Hits" / "love_song.vrd").string());
    });
}

TEST_F(FinderWindows, SongSelectorLeavesWithEscapeAndShowsTheDrives)
{
    TFileSelector selector("/", kSortByName);
    // Reading the root makes its parent entry point at ".", the drive list.
    selector.ReadFolder("/");
    EXPECT_EQ(selector.Files.Get(0)->Path, ".");
    selector.OpenEntry(0);
    EXPECT_EQ(selector.CurrentFolder, ".");
    // The drive list starts with the root, "/".
    EXPECT_EQ(selector.Files.Get(0)->Title, "/");
    QTest::keyClick(&selector, Qt::Key_Escape);
    // Escape closes the selector without choosing, leaving ChosenFile empty.
    EXPECT_EQ(selector.result(), QDialog::Rejected);
    EXPECT_TRUE(selector.ChosenFile.empty());
}

TEST_F(FinderWindows, FolderChooserAcceptsOnlyAnExistingFolder)
{
    TDirSelect dialog("Select search directory", QString::fromStdString(songs.Path.string() + "/"));
    // The title given is shown after "Vocora - ".
    EXPECT_EQ(dialog.windowTitle(), "Vocora - Select search directory");
    // The trailing "/" of the folder given is dropped.
    EXPECT_EQ(dialog.SelectedFolder().toStdString(), songs.Path.string());
    EXPECT_TRUE(dialog.Ok->isEnabled());
    TDirSelect nowhere("Where", "/no/such/folder");
    // Ok stays disabled for a folder that does not exist.
    EXPECT_FALSE(nowhere.Ok->isEnabled());
}

} // namespace
} // namespace vocora
