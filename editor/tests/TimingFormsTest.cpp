// The windows of timing: the time control's buttons and keys, the line
// timings editor's commands and messages, copying timings from another part,
// the Lyrics Timings page (tabs, start-time bounds, warnings, record and
// remove), the time selectors; and their screenshots in English and German.
#include "document/VocoraData.h"
#include "editor/LineTimingsEditor.h"
#include "editor/LyricsTimingsPage.h"
#include "editor/PlayFromSelector.h"
#include "editor/RecordWindow.h"
#include "editor/RecorderOptions.h"
#include "editor/TimeSelector.h"
#include "editor/TimeSpinEdit.h"
#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "ui/TranslateForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vocora {
namespace {

using test::tBoxAnswerer;

// Two parts: "Lead" recorded, "Choir" with one line left untimed.
void FillSong(tVocoraData &song)
{
    // Part 0 is used without AddPart, so a fresh song already holds one part; the Choir added
    // below becomes part 1.
    song.Multibyte = false;
    tLyricsData &lead = *song.GetPart(0);
    lead.PartName.Set("Lead");
    // Marking the part recorded makes it a copy source and lets the timings page list its timings;
    // the copy test later clears the Choir's flag to reach the no-source message.
    lead.TimingsRecorded = 1;
    const char *texts[] = {"Hello world", "so long my friend", "and fare-well", "good night"};
    for (int i = 0; i < 4; ++i) {
        tTimingsLineType *line = lead.AddLine();
        line->SetNewLineDefaults();
        line->SetText(texts[i]);
        line->StartTime = 1000 + i * 3000;
        // Each timing reveals RevealCount characters at Offset ms after the line's start; for
        // "Hello world", {5, 1000} shows "Hello" at 00:00:01.000, which is what the editor's
        // second row reads.
        line->Timings = {{3, 400}, {5, 1000}};
    }
    tLyricsData &choir = *song.AddPart();
    choir.PartName.Set("Choir");
    choir.TimingsRecorded = 1;
    // The Choir's first line is timed and its second, "oh oh", gets no timings, so the page has a
    // line to flag.
    choir.AddLine()->SetText("la la la");
    choir.GetLine(0)->StartTime = 2000;
    choir.GetLine(0)->Timings = {{2, 100}, {8, 900}};
    choir.AddLine()->SetText("oh oh");
}

void SaveShot(QWidget &form, const QString &name)
{
    // Shots are written only when VOCORA_SHOT_DIR is set, and the program language is part of the
    // file name, so the English and German runs do not overwrite each other.
    if (const char *dir = std::getenv("VOCORA_SHOT_DIR"))
        form.grab().save(QString(dir) + "/" + name + "-" + QString::fromStdString(ProgramLanguage()) + ".png");
}

TEST(TimeSpinEdit, ButtonsKeysAndClamping)
{
    TTimeSpinEdit box;
    int changes = 0;
    QObject::connect(&box, &TTimeSpinEdit::OnChange, [&] { ++changes; });
    // 3723004 ms is 1 h (3600000) + 2 min (120000) + 3 s (3000) + 4 ms, shown as 01:02:03.004.
    box.SetTime(3723004);
    EXPECT_EQ(box.GetTimeString(), "01:02:03.004");
    EXPECT_GE(changes, 1) << "setting the time is a change too";
    box.MaxValue = 5000;
    box.SetTime(0);
    box.DownButton->click(); // unfocused: the tenths digit, borrowing to 99:59:59.900, then clamped
    EXPECT_EQ(box.GetTime(), 5000);
    box.MaxValue = kNoMaxTime;
    box.SetTime(59999);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.Edit->setFocus();
    // Position 11 of "00:00:59.999" sits before the last digit, so the arrow keys step single
    // milliseconds: 59999 + 1 carries into the minutes as 00:01:00.000.
    box.Edit->setCursorPosition(11);
    QTest::keyClick(box.Edit, Qt::Key_Up);
    EXPECT_EQ(box.GetTimeString(), "00:01:00.000");
    EXPECT_EQ(box.Edit->selectedText(), "0") << "the stepped digit is selected";
    QTest::keyClick(box.Edit, Qt::Key_Down);
    EXPECT_EQ(box.GetTimeString(), "00:00:59.999") << "and back, borrowing";
}

TEST(LineTimingsEditor, InsertsDeletesAndSaysWhyNot)
{
    tVocoraData song;
    FillSong(song);
    TLinetime form;
    form.Prepare(0, 0, song);
    EXPECT_EQ(form.Tims->topLevelItemCount(), 2);
    EXPECT_EQ(form.Tims->topLevelItem(1)->text(0), "00:00:01.000");
    EXPECT_EQ(form.Tims->topLevelItem(1)->text(1), "Hello");
    EXPECT_FALSE(form.SpinEdit1->isEnabled());

    // Answers go to the message boxes in order: the two notices, then Cancel and OK for the two
    // deletes. Once the script is used up, the answerer replies OK, which covers Remove All.
    tBoxAnswerer boxes({"OK", "OK", "Cancel", "OK"});
    form.InsertButtonClicked();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "You must first select where to insert the timing...");

    form.SelectTiming(1);
    EXPECT_TRUE(form.SpinEdit1->isEnabled());
    // The new offset must come after the previous timing's 400 ms, hence 401. It must also end
    // before the next line's start, measured from this line's start: 4000 - 1000 - 1.
    EXPECT_EQ(form.SpinEdit1->MinValue, 401);
    EXPECT_EQ(form.SpinEdit1->MaxValue, 4000 - 1000 - 1) << "up to just before the next line";
    // With {5, 1000} selected, the inserted timing lands before it; here its 4 and 700 lie halfway
    // between {3, 400} and {5, 1000} in both count and offset.
    form.InsertButtonClicked();
    const auto &timings = song.GetPart(0)->GetLine(0)->Timings;
    ASSERT_EQ(timings.size(), 3u);
    EXPECT_EQ(timings[1].RevealCount, 4);
    EXPECT_EQ(timings[1].Offset, 700);
    EXPECT_EQ(form.SelectedTiming(), 1);
    EXPECT_TRUE(form.Modified());

    // Row 1 is now {4, 700}, following {3, 400}. The reveal counts differ by one, so no character
    // is left to time, and the box gives only that reason, not the other message text.
    form.InsertButtonClicked(); // between {3, 400} and {4, 700}
    ASSERT_EQ(boxes.Seen.size(), 2u);
    EXPECT_TRUE(boxes.Seen[1].Text.contains("there is no space for an extra character timing here"));
    EXPECT_FALSE(boxes.Seen[1].Text.contains("aren't great enough"));

    // The time box and the character count write straight into the selected timing inside the
    // song.
    form.SelectTiming(2);
    form.SpinEdit1->SetTime(2500);
    EXPECT_EQ(timings[2].Offset, 2500);
    form.CDisp->setValue(11);
    EXPECT_EQ(timings[2].RevealCount, 11);

    form.DeleteButtonClicked(); // "Cancel"
    EXPECT_EQ(timings.size(), 3u);
    form.DeleteButtonClicked(); // "OK"
    EXPECT_EQ(timings.size(), 2u);
    // Deleting row 2, the last one, moves the selection up to the new last row.
    EXPECT_EQ(form.SelectedTiming(), 1) << "the last row was deleted";

    form.RemoveAllButtonClicked(); // "OK" once the script has run out
    EXPECT_TRUE(timings.empty());
    // With the list empty, an insert starts from nothing: one character at offset 0.
    form.InsertButtonClicked();
    ASSERT_EQ(timings.size(), 1u);
    EXPECT_EQ(timings[0].RevealCount, 1);
    EXPECT_EQ(timings[0].Offset, 0);
    SaveShot(form, "linetime");

    // A fifth line with no text. Its editor refuses inserts with the sixth box, and Prepare leaves
    // the editor unmodified.
    tTimingsLineType &empty = *song.GetPart(0)->AddLine();
    (void)empty;
    form.Prepare(0, 4, song);
    form.InsertButtonClicked();
    ASSERT_EQ(boxes.Seen.size(), 6u);
    EXPECT_EQ(boxes.Seen[5].Text, "Can't add timings to this line because it contains no words...");
    EXPECT_FALSE(form.Modified());
}

TEST(LineTimingsEditor, CopiesTimingsFromALineOfAnotherPart)
{
    tVocoraData song;
    FillSong(song);
    TLinetime form;
    form.Prepare(0, 1, song);
    // CopyFromButtonClicked runs the line chooser modally and blocks, so the checks run from a
    // timer that fires inside that dialog's event loop.
    QTimer::singleShot(50, [] {
        auto *select = qobject_cast<TSelectLine *>(QApplication::activeModalWidget());
        ASSERT_TRUE(select);
        EXPECT_EQ(select->Tabs->count(), 1) << "only the other recorded part";
        EXPECT_EQ(select->Tabs->tabText(0), "Choir");
        EXPECT_TRUE(select->CopyStartTime->isChecked());
        SaveShot(*select, "selectline");
        tBoxAnswerer noLine;
        // OK without a chosen line shows a box and leaves the chooser open for the second OK;
        // QTRY_COMPARE waits until the box has been answered.
        select->OkButtonClicked();
        QTRY_COMPARE(noLine.Seen.size(), size_t{1});
        EXPECT_EQ(noLine.Seen[0].Text, "You have not selected a line.");
        select->Line->setCurrentRow(0);
        select->OkButtonClicked();
    });
    form.CopyFromButtonClicked();
    const tTimingsLineType &line = *song.GetPart(0)->GetLine(1);
    ASSERT_EQ(line.Timings.size(), 2u);
    EXPECT_EQ(line.Timings[1].RevealCount, 8);
    EXPECT_EQ(line.StartTime, 2000);
    EXPECT_TRUE(form.Modified());

    // With the Choir no longer recorded, no part can serve as a source: a box says so and nothing
    // is chosen.
    song.GetPart(1)->TimingsRecorded = 0;
    tBoxAnswerer none;
    EXPECT_FALSE(SelectTimingsSource(song, 0).Chosen);
    ASSERT_EQ(none.Seen.size(), 1u);
    EXPECT_EQ(none.Seen[0].Text, "There are no other song parts that have timings recorded available.");
}

TEST(LyricsTimingsPage, TabsBoundsWarningsRecordAndRemove)
{
    tVocoraData song;
    FillSong(song);
    TLyricsTimingsPage page(nullptr);
    int changes = 0;
    QObject::connect(&page, &TLyricsTimingsPage::Changed, [&] { ++changes; });
    page.SetSong(&song);
    page.resize(640, 420);
    // Refill builds the part tabs and the line list with no line selected, so the start-time box
    // starts disabled.
    page.Refill();
    ASSERT_EQ(page.PartTimings->count(), 2);
    EXPECT_EQ(page.LinesTimings->count(), 4);
    EXPECT_FALSE(page.Timing->isEnabled());

    // Line 2 starts before line 1's last timing: selecting it pushes it on.
    song.GetPart(0)->GetLine(2)->StartTime = 4500;
    page.LinesTimings->setCurrentRow(2);
    EXPECT_TRUE(page.Timing->isEnabled());
    EXPECT_EQ(song.GetPart(0)->GetLine(2)->StartTime, 4000 + 1 + 1000);
    EXPECT_EQ(changes, 0) << "a pushed start time does not mark the song";
    // A start time typed into the box is a real edit and emits Changed once.
    page.Timing->SetTime(5500);
    EXPECT_EQ(song.GetPart(0)->GetLine(2)->StartTime, 5500);
    EXPECT_EQ(changes, 1);
    page.Timing->SetTime(90000); // past the next line's start
    EXPECT_EQ(song.GetPart(0)->GetLine(2)->StartTime, 10000 - 1);
    SaveShot(page, "timingspage");

    page.PartTimings->setCurrentIndex(1);
    EXPECT_EQ(page.LinesTimings->count(), 2);
    // Qt::UserRole + 1 on each item marks a line that has no timings.
    EXPECT_FALSE(page.LinesTimings->item(0)->data(Qt::UserRole + 1).toBool());
    EXPECT_TRUE(page.LinesTimings->item(1)->data(Qt::UserRole + 1).toBool()) << "\"oh oh\" has no timings";

    // Cancel goes to the record question and OK to Remove All; the third answer is never asked
    // for.
    tBoxAnswerer boxes({"Cancel", "OK", "OK"});
    int recorded = 0;
    page.RunRecorder = [&](int part, tVocoraData &, QWidget *) {
        ++recorded;
        EXPECT_EQ(part, 1);
        return true;
    };
    page.RecordAllTimingsClick(); // "Cancel"
    EXPECT_EQ(recorded, 0);
    page.DelAllTimingsClick(); // "OK"
    // Remove All clears the recorded flag and every timing of the part.
    EXPECT_EQ(song.GetPart(1)->TimingsRecorded, 0);
    EXPECT_TRUE(song.GetPart(1)->GetLine(0)->Timings.empty());
    EXPECT_EQ(song.GetPart(1)->GetLine(0)->StartTime, 2000) << "start times stay";
    // A part with nothing recorded shows the NoTimings page instead of the line list.
    EXPECT_EQ(page.Pages->currentWidget(), page.NoTimings);
    SaveShot(page, "timingspage-none");
    page.Button12->click(); // no question: nothing recorded to lose
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(boxes.Seen.size(), 2u);
}

// A right click previews the row under the pointer; the page then selects
// the line the preview ended on. Re-record in the timings editor refills its
// list with the new timings.
TEST(LyricsTimingsPage, PreviewAndRerecordOpenTheirWindows)
{
    tVocoraData song;
    FillSong(song);
    TLyricsTimingsPage page(nullptr);
    int changes = 0;
    QObject::connect(&page, &TLyricsTimingsPage::Changed, [&] { ++changes; });
    page.SetSong(&song);
    page.resize(640, 420);
    page.show();
    page.Refill();
    std::vector<int> previewed;
    // The line is passed by reference so the preview can report where it stopped. Setting 3 acts
    // as if Next was pressed, and returning true has the page select that line.
    page.RunLinePreview = [&](tVocoraData &, int part, int &line, QWidget *) {
        EXPECT_EQ(part, 0);
        previewed.push_back(line);
        line = 3; // moved on with Next
        return true;
    };
    EXPECT_TRUE(page.PreviewTiming->isEnabled());
    const QRect row2 = page.LinesTimings->visualItemRect(page.LinesTimings->item(2));
    // Emitting the signal with row 2's centre acts as a right click on it; the page finds the row
    // from the point.
    emit page.LinesTimings->customContextMenuRequested(row2.center());
    EXPECT_EQ(previewed, std::vector<int>{2});
    EXPECT_EQ(page.SelectedLine(), 3);
    // The preview that returned true counts as one change.
    EXPECT_EQ(changes, 1);
    // The button previews the selected line, which is now 3.
    page.PreviewTiming->click();
    EXPECT_EQ(previewed, (std::vector<int>{2, 3}));

    TLinetime editor;
    editor.Prepare(0, 1, song);
    EXPECT_TRUE(editor.RerecordButton->isEnabled());
    EXPECT_TRUE(editor.PreviewButton->isEnabled());
    // This recorder writes two new timings and returns true. The editor then reloads them into the
    // tree and reports itself modified.
    editor.RunRecorder = [](tVocoraData &s, int part, int line, QWidget *) {
        s.GetPart(part)->GetLine(line)->Timings = {{0, 100}, {16, 900}};
        return true;
    };
    bool previewAsked = false;
    editor.RunPreview = [&](tVocoraData &, int, int line, QWidget *) {
        EXPECT_EQ(line, 1);
        previewAsked = true;
        return false;
    };
    editor.RerecordButton->click();
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.Tims->topLevelItemCount(), 2);
    editor.PreviewButton->click();
    EXPECT_TRUE(previewAsked);
}

TEST(TimeSelectors, ALineGivesItsMediaStartAndPlayFromRemembersIt)
{
    tVocoraData song;
    FillSong(song);
    song.GetPart(1)->StartOffset = 500;
    TTimeSelector selector(song);
    selector.Part->setCurrentIndex(1);
    ASSERT_EQ(selector.Lyrics->count(), 2);
    selector.Lyrics->setCurrentRow(0);
    selector.LyricsClick();
    EXPECT_EQ(selector.Timing->GetTime(), 1500);
    selector.setWindowTitle("Please select a new start time");
    SaveShot(selector, "timeselector");

    TPlayFromSelector from(song);
    from.Time->SetTime(42000);
    SaveShot(from, "playfrom");
    // OK stores the time for the rest of the run, and the next selector opens on it.
    from.OkButtonClicked();
    EXPECT_EQ(LastPlayFromTime(), 42000);
    TPlayFromSelector again(song);
    EXPECT_EQ(again.Time->GetTime(), 42000) << "kept for the rest of the run";
}

TEST(RecordWindow, TheIntroShowsTheOptionsAndKeepsTheirChanges)
{
    tVocoraData song;
    FillSong(song);
    // RecorderOptions() is shared state, so it is reset here and again at the end, keeping other
    // tests on defaults.
    RecorderOptions() = {};
    RecorderOptions().AutoPause = true;
    RecorderOptions().TapMode = true;
    RecorderOptions().TapKey = Qt::Key_Z;
    std::vector<tRecorderOptions> saved;
    // Each options save the window makes lands in this list.
    SetRecorderOptionsSaver([&](const tRecorderOptions &o) { saved.push_back(o); });
    {
        TRecAll rec;
        rec.Open(0, song);
        rec.show();
        EXPECT_TRUE(rec.AutoPauseBox->isChecked());
        EXPECT_TRUE(rec.TapModeBox->isChecked());
        EXPECT_EQ(rec.TapKeyBox->currentText(), "Z");
        EXPECT_TRUE(saved.empty()) << "showing them is no change";
        EXPECT_EQ(rec.IntroTitle->text(), "Record All Timings For Part \"Lead\"");
        // Toggling one box saves once, carrying the whole option set, so TapMode is still true in
        // the saved copy.
        rec.AutoPauseBox->setChecked(false);
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_FALSE(saved[0].AutoPause);
        EXPECT_TRUE(saved[0].TapMode);
        QTest::keyClick(&rec, Qt::Key_Escape);
        EXPECT_EQ(rec.result(), QDialog::Rejected) << "ESC on the intro cancels";
    }
    // The saver and the options are cleared before any later test runs.
    SetRecorderOptionsSaver(nullptr);
    RecorderOptions() = {};
}

// Renders the recorder's intro and every dialog in German as well (the
// English shots come from the tests above).
TEST(TimingScreenshots, EnglishAndGerman)
{
    if (!std::getenv("VOCORA_SHOT_DIR"))
        GTEST_SKIP() << "VOCORA_SHOT_DIR not set";
    for (const char *language : {"default", "deutsch"}) {
        // Each language is set and then loaded before that pass builds its windows, so every form
        // in the loop is created anew in that language.
        SetProgramLanguage(language);
        LoadLanguage();
        tVocoraData song;
        FillSong(song);
        TRecAll rec;
        rec.Open(0, song);
        rec.resize(900, 600);
        rec.show();
        SaveShot(rec, "recorder-intro");
        // The recording layout (the Xvfb test shoots it with music playing).
        rec.Fakewin->hide();
        rec.Ctrls->show();
        SaveShot(rec, "recorder-controls");
        rec.close();
        TLinetime line;
        line.Prepare(0, 0, song);
        // With a timing selected, the shot shows the time box enabled.
        line.SelectTiming(1);
        SaveShot(line, "linetime");
        TSelectLine select(song, 0);
        select.Line->setCurrentRow(0);
        SaveShot(select, "selectline");
        TLyricsTimingsPage page(nullptr);
        page.SetSong(&song);
        page.resize(640, 420);
        page.Refill();
        page.LinesTimings->setCurrentRow(1);
        SaveShot(page, "timingspage");
        // The Choir tab carries the warning for its untimed line.
        page.PartTimings->setCurrentIndex(1);
        SaveShot(page, "timingspage-warning");
        TTimeSelector selector(song);
        selector.setWindowTitle(Tr("Please select a new start time"));
        SaveShot(selector, "timeselector");
        TPlayFromSelector from(song);
        SaveShot(from, "playfrom");
    }
    // Back to English so later tests compare English texts.
    SetProgramLanguage("default");
    LoadLanguage();
}

} // namespace
} // namespace vocora
