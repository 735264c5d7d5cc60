// The song editor's window: the title and the changed flag, the save
// question, the part commands through the entry dialog, colours on selected
// rows, damaged files, failed saves, dropped karaoke files, and screenshots
// of every page in English and German.
#include "editor/SongEditor.h"

#include "document/VocoraData.h"
#include "editor/LineEditDialog.h"
#include "editor/LyricsTimingsPage.h"
#include "editor/VideoExportDialog.h"
#include "platform/SystemInfo.h"
#include "services/Translation.h"
#include "testsupport/AnswerDialog.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/FileDialogAnswer.h"
#include "testsupport/MidiBuilder.h"
#include "testsupport/SongFileBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>

namespace vocora {
namespace {

using test::AnswerDialog;
using test::tBoxAnswerer;
using test::tTempDir;

class SongEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The import result dialog reads its switch from the user's settings.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.Path / "config").string()));
    }
    // Only unsets the variable; a value it had before the test is not put back.
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // Each test gets its own temporary folder, and home.Path / "config" is where the editor looks
    // for the user's settings during that test.
    tTempDir home;
};

// Runs one of the editor's commands that opens the entry dialog, types `text` into it and clicks
// OK or Cancel. The first lambda answers the TLEdit that the second lambda's command opens.
void EnterLine(TSongEdit &form, const QString &text, bool ok, void (TSongEdit::*command)())
{
    AnswerDialog<TLEdit>(
        [&](TLEdit &dialog) {
            dialog.Edit->setText(text);
            (ok ? dialog.OkButton : dialog.CancelButton)->click();
        },
        [&] { (form.*command)(); });
}

// The memo is filled with setPlainText rather than key events. Later checks still see the editor's
// changed flag set by it, as in QuerySaveChangesAnswers.
void TypeLyrics(TSongEdit &form, const QString &text)
{
    form.ShowPage(kPageSongLyrics);
    form.LyricsMemo->setPlainText(text);
}

// Writes a one-part song with one line per string to dir/SONG.vrd and returns that path. Each byte
// becomes one UTF-16 unit, which keeps ASCII text as it is. A second call overwrites the same
// file.
std::filesystem::path SavedSong(const tTempDir &dir, const std::vector<std::string> &lines)
{
    tVocoraData song;
    for (const auto &text : lines)
        song.GetPart(0)->AddLine()->SetWideText(std::u16string(text.begin(), text.end()));
    const auto file = dir / "SONG.vrd";
    // A failed save is only recorded here; the path is still returned.
    EXPECT_EQ(song.SaveToFile(file), 0);
    return file;
}

TEST_F(SongEditor, TitleFollowsTheFileAndTheFirstRealEdit)
{
    TSongEdit form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file)");
    // Showing a page may fill its controls from the song, and none of that may set the changed
    // flag.
    for (int page : {kPageSongMedia, kPageSongLyrics, kPageLyricsColours, kPageLyricsTimings, kPagePlaybackEffects,
                     kPageAdvancedSettings, kPageTitleEffects, kPageLyricsEffects, kPageInstrumentalAnim,
                     kPagePreviewMode, kPageSongInformation})
        form.ShowPage(page);
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file)") << "switching pages is no change";
    // The first real edit: the name typed into the box reaches the song data and adds the
    // "(changes made)" suffix.
    form.SongNameBox->setText("Twinkle");
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file) (changes made)");
    EXPECT_EQ(form.Song().SongNameText(), "Twinkle");

    tTempDir dir;
    // Opening a file replaces the edited new song. The title then shows the file name in brackets
    // with no suffix, so the opened song starts unchanged.
    form.OpenFile(SavedSong(dir, {"la la"}), false);
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor [SONG.vrd]");
    // Only the tree nodes of pages not in this build are disabled, each saying why.
    for (QTreeWidgetItemIterator it(form.SelectedPage); *it; ++it)
        EXPECT_EQ((*it)->isDisabled(), !(*it)->toolTip(0).isEmpty()) << (*it)->text(0).toStdString();
    EXPECT_TRUE(form.PreviewFromTimeItem->isEnabled());
}

// Each case is one answer to the save question, whether the caller may go on, and whether the file
// is then written.
TEST_F(SongEditor, QuerySaveChangesAnswers)
{
    tTempDir dir;
    struct {
        const char *Answer;
        bool GoOn;
        bool Saved;
    } cases[] = {{"Yes", true, true}, {"No", true, false}, {"Cancel", false, false}};
    for (const auto &c : cases) {
        // The file is written anew each round, so every case starts from a one-line song on disk.
        const auto file = SavedSong(dir, {"one"});
        TSongEdit form;
        form.OpenFile(file, false);
        // Two lines typed against one on disk: rereading gives 2 lines only if the answer saved.
        TypeLyrics(form, "one\ntwo\n");
        ASSERT_TRUE(form.Changed());
        tBoxAnswerer boxes({c.Answer});
        // Exactly one box comes. Yes saves and goes on, No goes on without saving, and Cancel
        // stops the caller.
        EXPECT_EQ(form.QuerySaveChanges(), c.GoOn) << c.Answer;
        ASSERT_EQ(boxes.Seen.size(), 1u);
        EXPECT_EQ(boxes.Seen[0].Caption, "File has changed, save changes?");
        tVocoraData reread;
        ASSERT_EQ(reread.LoadFromFile(file, false), 0);
        EXPECT_EQ(reread.GetPart(0)->Count(), c.Saved ? 2 : 1) << c.Answer;
        EXPECT_EQ(form.Changed(), !c.Saved) << c.Answer;
    }
    // Without changes nothing is asked.
    TSongEdit clean;
    // No answers are given, so any box that did appear would be recorded in Seen.
    tBoxAnswerer boxes;
    EXPECT_TRUE(clean.QuerySaveChanges());
    EXPECT_TRUE(boxes.Seen.empty());
}

TEST_F(SongEditor, ClosingWithChangesAsksAndCancelKeepsTheEditorOpen)
{
    TSongEdit form;
    form.show();
    TypeLyrics(form, "la\n");
    // Answers are used in order. The first close gets Cancel and the window stays; the second gets
    // No and it closes without saving.
    tBoxAnswerer boxes({"Cancel", "No"});
    form.close();
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(boxes.Seen.size(), 2u);
}

TEST_F(SongEditor, TypingAnExtraSeparatorIsAChangeClosingAsksAbout)
{
    TSongEdit form;
    form.show();
    form.ShowPage(kPageSongLyrics);
    // A key click reaches only the focus widget of an active window, so the window is activated
    // and waited for before focusing the field.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ExtraSeparator->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form.ExtraSeparator);
    // A real key press rather than setText, so the field's own key handling stores the separator
    // in the song.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Slash);
    EXPECT_EQ(form.Song().ExtraWordSeparatorLow, '/');
    EXPECT_TRUE(form.Changed());
    tBoxAnswerer boxes({"Cancel"});
    form.close();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Caption, "File has changed, save changes?");
    EXPECT_TRUE(form.isVisible()) << "Cancel keeps the typed separator";
    // Answered No so this close goes through and no question is left open when the test ends.
    tBoxAnswerer no({"No"});
    form.close();
}

TEST_F(SongEditor, PartCommandsThroughTheEntryDialog)
{
    TSongEdit form;
    form.show();
    form.ShowPage(kPageSongLyrics);
    // Add proposes the next number; a long name is cut to 40.
    AnswerDialog<TLEdit>(
        [&](TLEdit &dialog) {
            // The song has one part, so the proposed name carries number 2.
            EXPECT_EQ(dialog.Edit->text(), "Unnamed Part 2");
            EXPECT_EQ(dialog.windowTitle(), "New Song Part");
            dialog.Edit->setText(QString(60, 'x'));
            dialog.OkButton->click();
        },
        [&] { form.AddPartClicked(); });
    ASSERT_EQ(form.Song().Count(), 2);
    // 60 letters were typed and 40 are kept.
    EXPECT_EQ(PartNameForDisplay(*form.Song().GetPart(1)), std::string(40, 'x'));
    EXPECT_EQ(form.TabsonLyrics->count(), 2);
    // The new part's tab becomes current, so the memo text below goes into part 1.
    EXPECT_EQ(form.TabsonLyrics->currentIndex(), 1);
    form.LyricsMemo->setPlainText("second\nvoice\n"); // into the new part

    EnterLine(form, "Duet", true, &TSongEdit::RenamePartClicked);
    EXPECT_EQ(PartNameForDisplay(*form.Song().GetPart(1)), "Duet");
    EXPECT_EQ(form.TabsonLyrics->tabText(1), "Duet");

    // Copies the current part, the renamed one holding the two memo lines. The memo shows them
    // without the trailing newline given to setPlainText.
    EnterLine(form, "Copy", true, &TSongEdit::CopyPartClicked);
    ASSERT_EQ(form.Song().Count(), 3);
    EXPECT_EQ(form.Song().GetPart(2)->Count(), 2);
    EXPECT_EQ(form.LyricsMemo->toPlainText(), "second\nvoice");

    EnterLine(form, "Never", false, &TSongEdit::AddPartClicked);
    EXPECT_EQ(form.Song().Count(), 3) << "cancel adds nothing";

    {
        // Two confirmations answered OK take the song from three parts down to one.
        tBoxAnswerer boxes({"OK", "OK"});
        form.DeletePartClicked();
        form.DeletePartClicked();
        EXPECT_EQ(form.Song().Count(), 1);
        ASSERT_EQ(boxes.Seen.size(), 2u);
        EXPECT_EQ(boxes.Seen[0].Caption, "Delete Song Part");
    }
    // With one part left the command shows a message with no answer needed, and the part count
    // stays 1.
    tBoxAnswerer boxes;
    form.DeletePartClicked();
    EXPECT_EQ(form.Song().Count(), 1);
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "Your song must have at least one song part\r\nYou cannot delete the last part");
}

TEST_F(SongEditor, RecordedPartsShowTheTimedListNotTheMemo)
{
    tTempDir dir;
    tVocoraData song;
    tLyricsData &part = *song.GetPart(0);
    // With TimingsRecorded set, the lyrics page shows its second mode, the timed line list,
    // instead of the memo.
    part.TimingsRecorded = 1;
    part.AddLine()->SetWideText(u"timed");
    ASSERT_EQ(song.SaveToFile(dir / "timed.vrd"), 0);
    TSongEdit form;
    form.OpenFile(dir / "timed.vrd", false);
    form.show();
    form.ShowPage(kPageSongLyrics);
    EXPECT_EQ(form.LyricsModes->currentIndex(), 1);
    ASSERT_EQ(form.TimedLines->count(), 1);
    // Adding through the timed list adds a line to the part. Editing an item's text is written
    // straight into that line's wide text and counts as a change.
    form.TimedAddClicked();
    ASSERT_EQ(form.Song().GetPart(0)->Count(), 2);
    form.TimedLines->item(1)->setText("added");
    EXPECT_EQ(form.Song().GetPart(0)->GetLine(1)->WideText(), u"added");
    EXPECT_TRUE(form.Changed());
}

TEST_F(SongEditor, PresetColoursGoToTheSelectedLinesOfTheChosenKind)
{
    TSongEdit form;
    form.show();
    TypeLyrics(form, "a\nb\nc\n");
    form.ShowPage(kPageLyricsColours);
    // One colour row for each of the three typed lines.
    ASSERT_EQ(form.LyricsCols->count(), 3);
    form.ColMode->setCurrentIndex(1); // Highlighted Text
    form.LyricsCols->item(0)->setSelected(true);
    form.LyricsCols->item(2)->setSelected(true);
    // Only the selected rows 0 and 2 get the green of preset 10. Row 1 keeps 0x0000FF. Because
    // ColMode chose highlighted text, the normal colour of row 0 is not set by the preset.
    form.PresetClicked(10); // green
    const tLyricsData &part = *form.Song().GetPart(0);
    EXPECT_EQ(part.GetLine(0)->HighlightColour, 0x008000u);
    EXPECT_EQ(part.GetLine(1)->HighlightColour, 0x0000FFu);
    EXPECT_EQ(part.GetLine(2)->HighlightColour, 0x008000u);
    EXPECT_EQ(part.GetLine(0)->NormalColour, 0x00FFFFu);
    // Clicking a row shows its colour and selects the preset that has it.
    form.LyricsCols->setCurrentRow(0);
    EXPECT_EQ(form.PanelColour(), 0x008000u);
    // Row 10 of ColSelector is the preset whose colour equals the current row's.
    EXPECT_EQ(form.ColSelector->currentRow(), 10);
}

TEST_F(SongEditor, DamagedFileGivesTheMessageACleanNewSongAndStaysUntouched)
{
    tTempDir dir;
    const auto file = dir / "damaged.vrd";
    {
        std::ofstream out(file, std::ios::binary);
        // Plain text with none of a song file's records.
        out << "this is no karaoke song at all";
    }
    // The bytes before opening are compared at the end: opening must not write to the file.
    const std::string before = test::ReadFileBytes(file);
    TSongEdit form;
    // A typed, unsaved line before the open. The single box seen is the error, so no save question
    // comes first, and afterwards the typed line is gone and the flag is clear.
    TypeLyrics(form, "typed\n");
    tBoxAnswerer boxes;
    form.OpenFile(file, false);
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "This is not a valid Vocora file...");
    EXPECT_EQ(boxes.Seen[0].Caption, "Error");
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file)");
    EXPECT_EQ(form.Song().Count(), 1);
    EXPECT_EQ(form.Song().GetPart(0)->Count(), 0);
    EXPECT_FALSE(form.Changed());
    EXPECT_EQ(test::ReadFileBytes(file), before);
}

// A song cut off inside its records: the editor says so and what could be
// read; Yes opens that as a song without a name (a save asks for one, so the
// damaged file is never overwritten), No leaves a clean new song.
TEST_F(SongEditor, CutOffSongIsReportedAndNeverSavedOverItself)
{
    tTempDir dir;
    const auto file = dir / "cut.vrd";
    // A song named Half with one part of two lines, cut off inside its records.
    test::WriteDamagedSong(file, {.Name = "Half", .Parts = {{"one", "two"}}});
    const std::string before = test::ReadFileBytes(file);
    // Yes keeps the two lines read before the damage; No leaves an empty part.
    for (const char *answer : {"Yes", "No"}) {
        TSongEdit form;
        tBoxAnswerer boxes({answer});
        form.OpenFile(file, false);
        ASSERT_EQ(boxes.Seen.size(), 1u) << answer;
        EXPECT_EQ(boxes.Seen[0].Caption, "Damaged Song");
        EXPECT_TRUE(boxes.Seen[0].Text.contains("is damaged; only what stands before the damage was read"));
        EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file)") << answer;
        EXPECT_EQ(form.Song().GetPart(0)->Count(), std::string(answer) == "Yes" ? 2 : 0) << answer;
        // Neither answer counts as a change.
        EXPECT_FALSE(form.Changed());
    }
    EXPECT_EQ(test::ReadFileBytes(file), before);
}

// A disk that fills up while it lives: no file may grow past a few bytes
// (a write beyond fails with EFBIG).
class tFullDisk {
public:
    // Keeps the old limit for the destructor. SIGXFSZ is ignored because its default action ends
    // the process; ignored, a write past the limit fails with EFBIG instead.
    tFullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        // Only the soft limit is lowered, to 512 bytes. The hard limit stays, so the destructor
        // may raise the soft limit back.
        tiny.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~tFullDisk() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

TEST_F(SongEditor, FailedSaveKeepsTheChangedMarkAndTheOldFile)
{
    tTempDir dir;
    const auto file = SavedSong(dir, {"old"});
    const std::string before = test::ReadFileBytes(file);
    TSongEdit form;
    form.OpenFile(file, false);
    // Two new lines, so the song to save differs from the one on disk.
    TypeLyrics(form, "new words\nand more\n");
    tBoxAnswerer boxes;
    {
        // The limit lives only in this scope, so it is lifted before the checks below read the
        // file.
        const tFullDisk full;
        form.SaveSong();
    }
    ASSERT_EQ(boxes.Seen.size(), 1u);
    // Either of the editor's two save error messages is accepted.
    EXPECT_TRUE(boxes.Seen[0].Text.startsWith("An unknown error occured saving the file") ||
                boxes.Seen[0].Text.startsWith("Error saving the file:"))
        << boxes.Seen[0].Text.toStdString();
    EXPECT_TRUE(form.Changed());
    EXPECT_TRUE(form.windowTitle().endsWith("(changes made)"));
    // The old song's bytes are still all there after the failed save.
    EXPECT_EQ(test::ReadFileBytes(file), before);
}

// Load... or Save... under the lyrics clicked and `file` chosen in the file
// dialog; the dialog's own question whether to replace a file is answered Yes.
void LyricsFileCommand(QPushButton *button, const std::filesystem::path &file)
{
    // Every 5 ms, a message box that is the active modal widget gets Yes clicked; this answers the
    // file dialog's replace question. qobject_cast yields null for the file dialog itself, which
    // is left to the handler below. The timer stops when this function returns.
    QTimer replace;
    QObject::connect(&replace, &QTimer::timeout, [] {
        if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            question->button(QMessageBox::Yes)->click();
    });
    replace.start(5);
    // AnswerDialog reports whether a file dialog came at all; the path is typed in whole.
    const bool chosen = AnswerDialog<QFileDialog>(
        [&](QFileDialog &dialog) { test::TypeIntoFileDialog(dialog, QString::fromStdString(file.string())); },
        [&] { QTest::mouseClick(button, Qt::LeftButton); });
    EXPECT_TRUE(chosen) << "no file dialog";
}

// The editor on its lyrics page, "Support Multi-Byte Character Sets
// (Unicode)" ticked or not first (unticking it asks whether the user is sure).
void ShowLyricsPage(TSongEdit &form, bool unicode)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The tick box is clicked only when its state differs from the one wanted.
    if (form.Multibyte->isChecked() != unicode) {
        // The Multibyte box sits on the song information page, so that page is shown before
        // clicking it.
        form.ShowPage(kPageSongInformation);
        tBoxAnswerer sure({"OK"});
        // Clicks 6 pixels from the left edge at mid-height, on the tick mark rather than the label
        // text.
        QTest::mouseClick(form.Multibyte, Qt::LeftButton, {}, QPoint(6, form.Multibyte->height() / 2));
    }
    // An ASSERT here only returns from this helper, so callers check HasFatalFailure() afterwards
    // to stop the test.
    ASSERT_EQ(form.Song().Multibyte, unicode);
    form.ShowPage(kPageSongLyrics);
}

// The lines of one part as the song displays them, part 0 unless another is named.
std::vector<std::string> PartLines(TSongEdit &form, int part = 0)
{
    std::vector<std::string> lines;
    for (const auto &line : form.Song().GetPart(part)->Lines)
        lines.push_back(form.Song().LineTextForDisplay(*line));
    return lines;
}

TEST_F(SongEditor, LoadedLyricsAreReadInTheEncodingOfTheirFile)
{
    // Each case pairs the raw bytes of a text file with the lines it must yield, in a song with
    // Unicode support ticked or not. Line ends are LF or CRLF, and the last line of the
    // Windows-1252 case has none.
    struct {
        const char *Name;
        const char *Bytes;
        bool Unicode;
        std::vector<std::string> Lines;
    } cases[] = {
        {"UTF-8", "Caf\xC3\xA9 au lait\nLa vie\n", false, {"Café au lait", "La vie"}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\r\n", false,
         {"Crème brûlée"}},
        {"Windows-1252", "Caf\xE9 au lait\r\n\x80 5", false, {"Café au lait", "€ 5"}},
        {"UTF-8 in a Unicode song", "\xC5\x81\xC3\xB3" "d\xC5\xBA caf\xC3\xA9\n", true, {"Łódź café"}},
        {"Windows-1252 in a Unicode song", "Caf\xE9 \x80\n", true, {"Café €"}},
    };
    tTempDir dir;
    for (const auto &c : cases) {
        const auto file = dir / "lyrics.txt";
        // The temporary stream truncates and closes at once, so each case's file holds only its
        // own bytes.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Bytes;
        TSongEdit form;
        ShowLyricsPage(form, c.Unicode);
        ASSERT_FALSE(HasFatalFailure()) << c.Name;
        tBoxAnswerer boxes;
        LyricsFileCommand(form.LoadTextButton, file);
        // The message after << is only built on failure, so Seen[0] is read only when a box was
        // actually seen.
        EXPECT_TRUE(boxes.Seen.empty()) << c.Name << ": " << boxes.Seen[0].Text.toStdString();
        EXPECT_EQ(PartLines(form), c.Lines) << c.Name;
        // The memo shows the loaded lines too, checked by its first line.
        EXPECT_EQ(form.LyricsMemo->toPlainText().split('\n').front().toStdString(), c.Lines.front()) << c.Name;
        // Loading renames the part after the text file.
        EXPECT_EQ(form.TabsonLyrics->tabText(0), "Imported from lyrics.txt") << c.Name;
    }
}

TEST_F(SongEditor, SavedLyricsAreUtf8AndReplaceTheOldFileWhole)
{
    // The typed text and the exact bytes the saved file must hold. Both cases are written as UTF-8
    // whatever the Unicode setting, with a newline added after the last line.
    struct {
        bool Unicode;
        const char *Typed;
        std::string Bytes;
    } cases[] = {
        {true, "Łódź café", "\xC5\x81\xC3\xB3" "d\xC5\xBA caf\xC3\xA9\n"},
        {false, "Café €", "Caf\xC3\xA9 \xE2\x82\xAC\n"},
    };
    tTempDir dir;
    const auto file = dir / "lyrics.txt";
    for (const auto &c : cases) {
        // Old words are written first; exact equality afterwards shows nothing of them is left.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "the old words\n";
        TSongEdit form;
        ShowLyricsPage(form, c.Unicode);
        ASSERT_FALSE(HasFatalFailure()) << c.Typed;
        // The click gives the memo the keyboard focus before typing.
        QTest::mouseClick(form.LyricsMemo->viewport(), Qt::LeftButton);
        // Letters outside ASCII come as a keyboard layout sends them: a key
        // with its text.
        for (const QChar letter : QString::fromUtf8(c.Typed))
            QTest::sendKeyEvent(QTest::Click, form.LyricsMemo, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        tBoxAnswerer boxes;
        LyricsFileCommand(form.SaveTextButton, file);
        EXPECT_TRUE(boxes.Seen.empty()) << c.Typed;
        EXPECT_EQ(test::ReadFileBytes(file), c.Bytes) << c.Typed;
        // Only lyrics.txt remains in the folder, so no helper or backup file is left behind.
        EXPECT_EQ(test::FolderNames(dir.Path), std::vector<std::string>{"lyrics.txt"}) << c.Typed;
    }
}

TEST_F(SongEditor, FailedLyricsSaveNamesTheFileAndKeepsTheOldOne)
{
    tTempDir dir;
    const auto file = dir / "lyrics.txt";
    const std::string before = "the old words\nof the song\n";
    std::ofstream(file, std::ios::binary) << before;
    TSongEdit form;
    ShowLyricsPage(form, false);
    ASSERT_FALSE(HasFatalFailure());
    // 40 lines of 24 bytes make 960 bytes, past the 512-byte limit, so the write fails.
    form.LyricsMemo->setPlainText(QString("la la la la la la la la\n").repeated(40));
    tBoxAnswerer boxes;
    {
        const tFullDisk full;
        LyricsFileCommand(form.SaveTextButton, file);
    }
    ASSERT_EQ(boxes.Seen.size(), 1u);
    // The message names the full path and the system's text for EFBIG.
    EXPECT_EQ(boxes.Seen[0].Text, "Error saving to the file " + QString::fromStdString(file.string()) + ": " +
                                      QString::fromStdString(SystemErrorText(EFBIG)));
    EXPECT_EQ(test::ReadFileBytes(file), before);
    EXPECT_EQ(test::FolderNames(dir.Path), std::vector<std::string>{"lyrics.txt"});
}

TEST_F(SongEditor, LoadingLyricsOverTimingsAsksFirst)
{
    tTempDir dir;
    const auto song = dir / "SONG.vrd";
    {
        // A recorded part with start offset 250 and two lines, each with two timings; the No
        // branch checks that these all survive.
        tVocoraData timed;
        tLyricsData &part = *timed.GetPart(0);
        part.TimingsRecorded = 1;
        part.StartOffset = 250;
        for (const char *text : {"twinkle twinkle", "little star"}) {
            tTimingsLineType &line = *part.AddLine();
            line.SetText(text);
            line.Timings = {{8, 400}, {15, 900}};
        }
        ASSERT_EQ(timed.SaveToFile(song), 0);
    }
    const auto text = dir / "new.txt";
    std::ofstream(text, std::ios::binary) << "new words\n";
    // Each answer gets a fresh editor opened from the same song file.
    for (const char *answer : {"No", "Yes"}) {
        TSongEdit form;
        form.OpenFile(song, false);
        form.show();
        form.ShowPage(kPageSongLyrics);
        tBoxAnswerer boxes({answer});
        LyricsFileCommand(form.LoadTextButton, text);
        ASSERT_EQ(boxes.Seen.size(), 1u) << answer;
        EXPECT_EQ(boxes.Seen[0].Caption, "Load Lyrics");
        EXPECT_EQ(boxes.Seen[0].Text, "This song part has timings. The lines of the text file replace its lines and "
                                      "its timings are lost. Load the text file anyway?");
        const tLyricsData &part = *form.Song().GetPart(0);
        // No leaves the lines, the timings, the offset and the changed flag as they were.
        if (std::string(answer) == "No") {
            EXPECT_EQ(PartLines(form), (std::vector<std::string>{"twinkle twinkle", "little star"}));
            EXPECT_EQ(part.TimingsRecorded, 1);
            EXPECT_EQ(part.StartOffset, 250);
            EXPECT_EQ(part.GetLine(1)->Count(), 2);
            EXPECT_FALSE(form.Changed());
        } else {
            EXPECT_EQ(PartLines(form), std::vector<std::string>{"new words"});
            EXPECT_EQ(part.TimingsRecorded, 0);
            EXPECT_EQ(part.GetLine(0)->Count(), 0);
            EXPECT_TRUE(form.Changed());
        }
    }
    // A part without timings is replaced without a question.
    TSongEdit untimed;
    untimed.show();
    untimed.ShowPage(kPageSongLyrics);
    tBoxAnswerer boxes;
    LyricsFileCommand(untimed.LoadTextButton, text);
    EXPECT_TRUE(boxes.Seen.empty());
    EXPECT_EQ(PartLines(untimed), std::vector<std::string>{"new words"});
}

TEST_F(SongEditor, DroppedKarFileIsImportedAsANewSong)
{
    tTempDir dir;
    const auto kar = dir / "song.kar";
    {
        test::tMidiTrack track;
        // One track with a text event, three lyric events at increasing ticks, a note and its end.
        track.Text(0, "@TSong").Lyric(0, "\\Hel").Lyric(240, "lo").Lyric(240, "/world").Note(0, 60).End(480);
        std::ofstream(kar, std::ios::binary) << test::MidiFile({track});
    }
    const std::string before = test::ReadFileBytes(kar);
    TSongEdit form;
    form.show();
    tBoxAnswerer boxes;
    // The import finishes later. The loop below processes events in steps of 10 ms, up to 200
    // steps, until the part has lines.
    form.FilesDropped({QString::fromStdString(kar.string())});
    // The result dialog of the import is answered like a box.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        // Accepts any modal dialog except the editor itself and message boxes, which tBoxAnswerer
        // records instead.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            dialog && dialog->objectName() != "TSongEdit" && !qobject_cast<TMyMessageBox *>(dialog))
            dialog->accept();
    });
    closer.start(10);
    for (int i = 0; i < 200 && form.Song().GetPart(0)->Count() == 0; ++i)
        QTest::qWait(10);
    ASSERT_GT(form.Song().GetPart(0)->Count(), 0);
    // The imported song has no file name yet.
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file)");
    EXPECT_EQ(test::ReadFileBytes(kar), before) << "an import never changes its source";

    // notes.wav is never created here, and dropping it gives the load error.
    form.FilesDropped({QString::fromStdString((dir / "notes.wav").string())});
    ASSERT_FALSE(boxes.Seen.empty());
    EXPECT_EQ(boxes.Seen.back().Text, "Error loading specified file");
}

TEST_F(SongEditor, ExportVideoOpensTheExportDialogForTheOpenSong)
{
    tTempDir dir;
    const auto file = SavedSong(dir, {"One line"});
    TSongEdit form;
    form.OpenFile(file, false);
    form.show();
    // The menu action is found by its object name.
    auto *item = form.findChild<QAction *>("ExportVideoItem");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Export Video...");
    EXPECT_TRUE(item->isEnabled());
    QString target;
    // The zero-delay timer fires inside the modal dialog's event loop. It reads the proposed
    // target, then closes the dialog so trigger() returns.
    QTimer::singleShot(0, [&target] {
        if (auto *dialog = qobject_cast<TVideoExportDialog *>(QApplication::activeModalWidget())) {
            target = dialog->Target->text();
            dialog->CloseButton->click();
        }
    });
    item->trigger();
    // The target is the song's own path with the extension .mp4.
    EXPECT_EQ(target.toStdString(), (dir / "SONG.mp4").string());
}

// Screenshots of every page and dialog, English and German, for a person to
// look at: VOCORA_SCREENSHOTS names the folder.
TEST_F(SongEditor, Screenshots)
{
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    // Without a folder the test is skipped, so ordinary runs write no images.
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SCREENSHOTS to a folder to write them";
    std::filesystem::create_directories(folder.toStdString());
    // Each language name is set, then loaded, before the window is built, so every text on the
    // window comes in that language.
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        const QString prefix = QString(folder) + "/" + language + "-";
        TSongEdit form;
        // A fixed size gives every image the same frame.
        form.resize(900, 620);
        form.show();
        form.SongNameBox->setText("Twinkle Twinkle");
        form.SongArtistBox->setText("Traditional");
        TypeLyrics(form, "Twinkle twinkle little star\nHow I wonder what you are\nUp above the world so high\n"
                         "Like a diamond in the sky\n");
        const int pages[] = {kPageSongInformation, kPageSongMedia, kPageSongLyrics, kPageLyricsColours,
                             kPageLyricsTimings};
        for (int page : pages) {
            form.ShowPage(page);
            if (page == kPageLyricsColours) {
                form.LyricsCols->item(1)->setSelected(true);
                form.LyricsCols->setCurrentRow(1);
            }
            // Lets layout and painting finish before the window is grabbed.
            QApplication::processEvents();
            form.grab().save(prefix + QString("page%1.png").arg(page));
        }
        // The Lyrics Timings page once the part is recorded, the last line
        // left untimed (its warning shows), the second line selected.
        tLyricsData &part = *form.Song().GetPart(0);
        part.TimingsRecorded = 1;
        // i + 1 < Count leaves the last of the four lines untimed. The others start at 1000, 4000
        // and 7000 with three timings each.
        for (int i = 0; i + 1 < part.Count(); ++i) {
            part.GetLine(i)->StartTime = 1000 + 3000 * i;
            part.GetLine(i)->Timings = {{8, 400}, {16, 900}, {20, 1500}};
        }
        form.ShowPage(kPageLyricsTimings);
        auto *timings = form.findChild<TLyricsTimingsPage *>();
        // Refill reloads the page from the part, whose fields were set directly above.
        timings->Refill();
        timings->LinesTimings->setCurrentRow(1);
        QApplication::processEvents();
        form.grab().save(prefix + QString("page%1-recorded.png").arg(kPageLyricsTimings));
        form.ShowProgressPanel(true);
        form.Prog1->setValue(40);
        form.grab().save(prefix + "progress.png");
        form.ShowProgressPanel(false);
        // The entry dialog is grabbed, then cancelled, so no part is added.
        AnswerDialog<TLEdit>(
            [&](TLEdit &dialog) {
                dialog.grab().save(prefix + "tledit.png");
                dialog.CancelButton->click();
            },
            [&] { form.AddPartClicked(); });
        form.ShowPage(kPageSongMedia);
        form.MediaType->button(1)->click();
        form.grab().save(prefix + "page1-file.png");
        // The song has changes, so closing asks; No closes without saving.
        tBoxAnswerer boxes({"No"});
        form.close();
    }
    // An empty language name is set and loaded again for the tests run after this one.
    SetProgramLanguage("");
    LoadLanguage();
}

} // namespace
} // namespace vocora
