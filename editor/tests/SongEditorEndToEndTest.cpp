// The song editor on a real X server, driven with synthetic keys and clicks:
// a new song, two parts of typed lyrics, the demo song's MIDI as media, saved
// and read back by vocora-tool; and the whole path on to timings recorded
// while the music plays, one corrected in the line timings editor.
#include "editor/SongEditor.h"

#include "documentforms/ApplyTemplateDialog.h"
#include "document/VocoraData.h"
#include "editor/LineEditDialog.h"
#include "editor/LineTimingsEditor.h"
#include "editor/AnimationWizard.h"
#include "editor/LyricsEffectsPage.h"
#include "editor/LyricsTimingsPage.h"
#include "editor/PictureEditor.h"
#include "editor/SlideEditor.h"
#include "editor/SlideShowPage.h"
#include "editor/TitleEffectsPage.h"
#include "editor/RecordWindow.h"
#include "editor/RecorderOptions.h"
#include "editor/TimeSpinEdit.h"
#include "testsupport/AnswerDialog.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/FileDialogAnswer.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QSpinBox>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vocora {
namespace {

using test::TypeIntoFileDialog;

// Runs `answer` once on the first modal dialog of type T that comes up.
template <typename T>
class tDialogAnswer {
public:
    explicit tDialogAnswer(std::function<void(T &)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()); dialog && !done_) {
                done_ = true;
                answer_(*dialog);
            }
        });
        timer_.start(20);
    }
    bool Done() const { return done_; }

private:
    std::function<void(T &)> answer_;
    QTimer timer_;
    bool done_ = false;
};

// Shortcuts reach the window that has the keyboard focus.
bool Activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Opens the menu bar's menu that holds `item` with a click and clicks the item.
void ClickMenuItem(TSongEdit &form, QAction *item)
{
    for (QAction *top : form.MainMenu->actions()) {
        QMenu *menu = top->menu();
        if (!menu || !menu->actions().contains(item))
            continue;
        QTest::mouseClick(form.MainMenu, Qt::LeftButton, {}, form.MainMenu->actionGeometry(top).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return;
    }
    FAIL() << "no menu holds " << item->objectName().toStdString();
}

void TypeLines(QPlainTextEdit *memo, const QStringList &lines)
{
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    for (const QString &line : lines) {
        QTest::keyClicks(memo, line);
        QTest::keyClick(memo, Qt::Key_Return);
    }
}

const QStringList kLyrics[] = {{"Twinkle twinkle little star", "How I wonder what you are"},
                                {"Little star", "What you are"}};

// File > New, the two parts of kLyrics typed (the second named "Echo") and
// `media` chosen as the song's audio file with "Browse...".
void NewSongWithLyricsAndMedia(TSongEdit &form, const QString &media)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(Activate(form));

    // File > New (Ctrl+N): the template chooser has no Cancel.
    {
        tDialogAnswer<TApplyTemplate> chooser([](TApplyTemplate &dialog) {
            EXPECT_TRUE(!dialog.Can || dialog.Can->isHidden());
            QTest::mouseClick(dialog.TheOK, Qt::LeftButton);
        });
        QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(chooser.Done());
    }
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file)");

    // Song Lyrics: the first part typed, a second part added and typed.
    form.ShowPage(kPageSongLyrics);
    TypeLines(form.LyricsMemo, kLyrics[0]);
    {
        tDialogAnswer<TLEdit> entry([](TLEdit &dialog) {
            dialog.Edit->selectAll();
            QTest::keyClicks(dialog.Edit, "Echo");
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        });
        QTest::mouseClick(form.AddPartButton, Qt::LeftButton);
        EXPECT_TRUE(entry.Done());
    }
    ASSERT_EQ(form.TabsonLyrics->count(), 2);
    TypeLines(form.LyricsMemo, kLyrics[1]);
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file) (changes made)");

    // Song Media: an audio file, chosen with "Browse...".
    form.ShowPage(kPageSongMedia);
    // On its indicator: a radio button takes clicks on its indicator and text
    // only, not across the width the layout gives it.
    QAbstractButton *audioOnly = form.MediaType->button(1);
    QTest::mouseClick(audioOnly, Qt::LeftButton, {}, QPoint(6, audioOnly->height() / 2));
    ASSERT_EQ(form.MediaType->checkedId(), 1);
    {
        tDialogAnswer<QFileDialog> browse([&](QFileDialog &dialog) { TypeIntoFileDialog(dialog, media); });
        QTest::mouseClick(form.BrowseMedia, Qt::LeftButton);
        EXPECT_TRUE(browse.Done());
    }
    EXPECT_EQ(form.MediaFilename->text(), media);
}

// File > Save, which asks for the name of a new song.
void SaveNewSong(TSongEdit &form, const QString &file)
{
    tDialogAnswer<QFileDialog> saveAs([&](QFileDialog &dialog) { TypeIntoFileDialog(dialog, file); });
    ClickMenuItem(form, form.SaveFileItem);
    EXPECT_TRUE(saveAs.Done());
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor [" + QFileInfo(file).fileName() + "]");
}

// The song file as vocora-tool dumps it.
QJsonObject Dump(const QString &file)
{
    QProcess tool;
    tool.start(VOCORA_TOOL_PATH, {"dump", "--no-media", file});
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
}

TEST(SongEditorEndToEnd, NewSongTypedWithMediaSavedAndDumped)
{
    test::tTempDir dir;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir.Path / "config").string()));
    const QString saved = QString::fromStdString((dir / "first.vrd").string());
    const QString midi = VOCORA_SOURCE_DIR "/samples/twinkle.mid";

    TSongEdit form;
    NewSongWithLyricsAndMedia(form, midi);
    ASSERT_FALSE(HasFatalFailure());
    // Song Information: the song's name.
    form.ShowPage(kPageSongInformation);
    QTest::mouseClick(form.SongNameBox, Qt::LeftButton);
    QTest::keyClicks(form.SongNameBox, "Twinkle");
    SaveNewSong(form, saved);

    const QJsonObject dump = Dump(saved);
    EXPECT_EQ(dump["SongName"].toString(), "Twinkle");
    EXPECT_EQ(dump["MediaFileName"].toString(), midi);
    EXPECT_TRUE(dump["MediaIsFile"].toBool());
    const QJsonArray parts = dump["Parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    for (int p = 0; p < 2; ++p) {
        QStringList lines;
        for (const auto &line : parts[p].toObject()["Lines"].toArray())
            lines << line.toObject()["LineText"].toString();
        EXPECT_EQ(lines, kLyrics[p]) << p;
    }
    EXPECT_EQ(parts[1].toObject()["PartName"].toString(), "Echo");
    qunsetenv("XDG_CONFIG_HOME");
}

// The player's position, in the recorder's window, at the moment each event
// of one line was sent: the event that started the line and each one that
// added a timing.
struct tLineEvents {
    int32_t StartedAt = -1;
    std::vector<int32_t> TimingsAt;
};

int32_t PlayerClock(TRecAll &rec) { return rec.Player()->GetPosition(); }

int RowY(TRecAll &rec, int row) { return -rec.ScrollOffset() + row * rec.RowHeight() + rec.RowHeight() / 2; }

// A held-button move on the recorder's list.
void DragTo(TRecAll &rec, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(rec.List->mapToGlobal(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rec.List, &move);
}

// Line `row` recorded by mouse: the button pressed (first line) or dragged
// (later lines) to the line's left edge, then the pointer dragged right a few
// pixels a step until the whole line is lit.
tLineEvents DragAlongLine(TRecAll &rec, const tTimingsLineType &line, int row, int length)
{
    tLineEvents events;
    events.StartedAt = PlayerClock(rec);
    if (row == 0)
        QTest::mousePress(rec.List, Qt::LeftButton, {}, QPoint(0, RowY(rec, row)));
    else
        DragTo(rec, QPoint(0, RowY(rec, row)));
    for (int x = 2; x < rec.List->width() && (line.Timings.empty() || line.Timings.back().RevealCount < length);
         x += 4) {
        QTest::qWait(15);
        const size_t before = line.Timings.size();
        const int32_t now = PlayerClock(rec);
        DragTo(rec, QPoint(x, RowY(rec, row)));
        if (line.Timings.size() > before)
            events.TimingsAt.push_back(now);
    }
    return events;
}

// Line recorded by taps: Enter starts it, then `taps` taps of the tap key.
tLineEvents TapLine(TRecAll &rec, int taps)
{
    tLineEvents events;
    QTest::qWait(150);
    events.StartedAt = PlayerClock(rec);
    QTest::keyClick(rec.List, Qt::Key_Return);
    for (int k = 0; k < taps; ++k) {
        QTest::qWait(150);
        events.TimingsAt.push_back(PlayerClock(rec));
        QTest::keyClick(rec.List, Qt::Key_Space);
    }
    return events;
}

// Runs `record` in the recorder the page opens for its selected part, once
// the music plays, and closes the recorder with "Finished".
void RecordPart(TLyricsTimingsPage &page, bool byTaps, const std::function<void(TRecAll &)> &record)
{
    tDialogAnswer<TRecAll> recorder([&](TRecAll &rec) {
        [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&rec));
            ASSERT_TRUE(rec.Fakewin->isVisible());
            if (rec.TapModeBox->isChecked() != byTaps)
                QTest::mouseClick(rec.TapModeBox, Qt::LeftButton, {}, QPoint(4, rec.TapModeBox->height() / 2));
            ASSERT_EQ(rec.TapModeBox->isChecked(), byTaps);
            test::tBoxAnswerer boxes; // a medium that does not play says so and closes the recorder
            QTest::mouseClick(rec.RecordButton, Qt::LeftButton);
            for (const test::tSeenBox &box : boxes.Seen)
                ADD_FAILURE() << box.Caption.toStdString() << ": " << box.Text.toStdString();
            ASSERT_TRUE(rec.Recording());
            ASSERT_TRUE(rec.Player() && rec.Player()->IsPlaying()) << "the MIDI file plays";
            QTRY_VERIFY_WITH_TIMEOUT(rec.Player()->GetPosition() > 300, 10000);
            record(rec);
        }();
        if (rec.Recording())
            QTest::mouseClick(rec.FinishedButton, Qt::LeftButton);
        else if (rec.isVisible())
            rec.reject();
    });
    QPushButton *button = page.Pages->currentWidget() == page.NoTimings ? page.Button12 : page.RecordAllTimings;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(recorder.Done());
}

void SelectTab(QTabBar *tabs, int index)
{
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    ASSERT_EQ(tabs->currentIndex(), index);
}

// A time typed into a time box over the text that is there.
void TypeTime(TTimeSpinEdit &box, int32_t ms)
{
    QTest::mouseClick(box.Edit, Qt::LeftButton);
    QTest::keyClick(box.Edit, Qt::Key_Home);
    QTest::keyClicks(box.Edit, QString::fromStdString(TimeToText(ms)).remove(':').remove('.'));
}

void SaveShot(QWidget &form, const QString &name)
{
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    if (!folder.isEmpty())
        form.grab().save(QString(folder) + "/" + name + ".png");
}

// The whole path of making a song: new, lyrics, media, part 1 recorded by
// mouse and part 2 by taps while the MIDI file plays through the real
// recorder, one timing corrected in the line timings editor, saved; the
// saved times are the player's clock at each synthetic event.
TEST(SongEditorEndToEnd, LyricsTimedByMouseAndTapsOneFixedSavedAndDumped)
{
    constexpr int32_t kTolerance = 30;
    test::tTempDir dir;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir.Path / "config").string()));
    RecorderOptions() = {}; // mouse mode, Space the tap key
    const QString saved = QString::fromStdString((dir / "timed.vrd").string());
    const QString midi = VOCORA_SOURCE_DIR "/samples/twinkle.mid";

    TSongEdit form;
    form.resize(900, 620);
    NewSongWithLyricsAndMedia(form, midi);
    ASSERT_FALSE(HasFatalFailure());

    form.ShowPage(kPageLyricsTimings);
    auto *page = form.findChild<TLyricsTimingsPage *>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->PartTimings->count(), 2);
    ASSERT_EQ(page->Pages->currentWidget(), page->NoTimings);

    std::vector<tLineEvents> events[2];
    tVocoraData &song = form.Song();
    RecordPart(*page, false, [&](TRecAll &rec) {
        for (int row = 0; row < 2; ++row) {
            events[0].push_back(DragAlongLine(rec, *song.GetPart(0)->GetLine(row), row, kLyrics[0][row].size()));
            ASSERT_EQ(song.GetPart(0)->GetLine(row)->Timings.size(), events[0].back().TimingsAt.size()) << row;
        }
        QTest::mouseRelease(rec.List, Qt::LeftButton, {}, QPoint(rec.List->width() / 2, RowY(rec, 1)));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(events[0].size(), 2u);
    EXPECT_EQ(page->Pages->currentIndex(), 0) << "the timed lines are listed";

    SelectTab(page->PartTimings, 1);
    ASSERT_EQ(page->Pages->currentWidget(), page->NoTimings);
    const int taps[] = {2, 3}; // "Little |star", "What |you |are"
    RecordPart(*page, true, [&](TRecAll &rec) {
        for (int row = 0; row < 2; ++row)
            events[1].push_back(TapLine(rec, taps[row]));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(events[1].size(), 2u);
    EXPECT_TRUE(RecorderOptions().TapMode) << "the keyboard mode is remembered";
    SaveShot(form, "lyrics-timings-recorded");

    // Part 1, line 2: a timing in the middle moved halfway to the one before.
    SelectTab(page->PartTimings, 0);
    QTest::mouseClick(page->LinesTimings->viewport(), Qt::LeftButton, {},
                      page->LinesTimings->visualItemRect(page->LinesTimings->item(1)).center());
    ASSERT_EQ(page->SelectedLine(), 1);
    const tTimingsLineType &fixedLine = *song.GetPart(0)->GetLine(1);
    const int fixedIndex = static_cast<int>(fixedLine.Timings.size() / 2);
    ASSERT_GE(fixedIndex, 1);
    const int32_t typed = (fixedLine.Timings[fixedIndex - 1].Offset + fixedLine.Timings[fixedIndex].Offset) / 2;
    {
        tDialogAnswer<TLinetime> editor([&](TLinetime &dialog) {
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                QTreeWidgetItem *item = dialog.Tims->topLevelItem(fixedIndex);
                ASSERT_NE(item, nullptr);
                QTest::mouseClick(dialog.Tims->viewport(), Qt::LeftButton, {},
                                  dialog.Tims->visualItemRect(item).center());
                ASSERT_EQ(dialog.SelectedTiming(), fixedIndex);
                ASSERT_TRUE(dialog.SpinEdit1->isEnabled());
                ASSERT_LT(dialog.SpinEdit1->MinValue, typed);
                ASSERT_GT(dialog.SpinEdit1->MaxValue, typed);
                TypeTime(*dialog.SpinEdit1, typed);
                EXPECT_EQ(dialog.SpinEdit1->GetTime(), typed);
                SaveShot(dialog, "line-timings-fixed");
            }();
            QTest::mouseClick(dialog.CloseButton, Qt::LeftButton);
        });
        QTest::mouseClick(page->EditTiming, Qt::LeftButton);
        EXPECT_TRUE(editor.Done());
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(fixedLine.Timings[fixedIndex].Offset, typed);
    events[0][1].TimingsAt[fixedIndex] = -1; // the typed value, not the clock

    SaveNewSong(form, saved);
    const QJsonArray parts = Dump(saved)["Parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    for (int p = 0; p < 2; ++p) {
        const QJsonObject part = parts[p].toObject();
        EXPECT_EQ(part["TimingsRecorded"].toInt(), 1) << p;
        const int32_t offset = part["StartOffset"].toInt();
        const QJsonArray lines = part["Lines"].toArray();
        ASSERT_EQ(lines.size(), 2) << p;
        for (int l = 0; l < 2; ++l) {
            const QJsonObject line = lines[l].toObject();
            EXPECT_EQ(line["LineText"].toString(), kLyrics[p][l]);
            const tLineEvents &sent = events[p][l];
            const int start = line["StartTime"].toInt();
            EXPECT_NEAR(start, sent.StartedAt + offset, kTolerance) << p << "/" << l;
            const QJsonArray timings = line["Timings"].toArray();
            ASSERT_EQ(timings.size(), static_cast<qsizetype>(sent.TimingsAt.size())) << p << "/" << l;
            int lastCount = 0, lastOffset = -1;
            for (qsizetype k = 0; k < timings.size(); ++k) {
                const int count = timings[k].toArray()[0].toInt();
                const int at = timings[k].toArray()[1].toInt();
                EXPECT_GT(count, lastCount) << p << "/" << l << "/" << k;
                EXPECT_GT(at, lastOffset) << p << "/" << l << "/" << k;
                lastCount = count;
                lastOffset = at;
                if (sent.TimingsAt[k] < 0)
                    EXPECT_EQ(at, typed) << "the fixed timing";
                else
                    EXPECT_NEAR(start + at, sent.TimingsAt[k] + offset, kTolerance) << p << "/" << l << "/" << k;
            }
            EXPECT_EQ(lastCount, kLyrics[p][l].size()) << "the whole line is lit";
        }
    }
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace vocora

namespace vocora {
namespace {

// A picture of one colour, as PNG.
void WriteColourPicture(const std::filesystem::path &file, int width, int height, tColour colour)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour), 255});
    test::WriteFile(file, test::MakePng(width, height, rgba));
}

// `vocora-tool render` of the song into a PNG: at a media time, or (title)
// at a time of the title screen.
QImage RenderFrame(const QString &song, const std::filesystem::path &png, int32_t time, bool title = false)
{
    QProcess tool;
    tool.start(VOCORA_TOOL_PATH, {"render", song, title ? "--title-time" : "--time", QString::number(time), "--size",
                                  "320x240", "-o", QString::fromStdString(png.string())});
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QImage(QString::fromStdString(png.string()));
}

} // namespace

// The demo song dressed on the editor's pages: two pictures and three slides
// with transitions, a title effect, a lyrics text mode and a custom ball
// joined by the animation wizard from a picture strip; saved, the tool draws
// each slide at its time and the title in its effect, and dumps what the
// pages set.
TEST(SongEditorEndToEnd, DemoSongWithSlidesTitleEffectTextModeAndCustomBall)
{
    test::tTempDir dir;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir.Path / "config").string()));
    std::filesystem::copy_file(VOCORA_SOURCE_DIR "/samples/twinkle.vrd", dir / "twinkle.vrd");
    const QString song = QString::fromStdString((dir / "twinkle.vrd").string());
    const tColour red = RGB(230, 20, 20), green = RGB(20, 210, 40);
    WriteColourPicture(dir / "red.png", 64, 48, red);
    WriteColourPicture(dir / "green.png", 64, 48, green);
    // The ball's strip: four 24-pixel frames side by side.
    WriteColourPicture(dir / "ball.png", 96, 24, RGB(250, 200, 0));
    const QImage titleBefore = RenderFrame(song, dir / "title-before.png", 1500, true);

    TSongEdit form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.OpenFile(dir / "twinkle.vrd", false);
    ASSERT_EQ(form.windowTitle(), "Vocora Song Editor [twinkle.vrd]");

    // Slide Show: full screen, two pictures, three slides.
    form.ShowPage(kPageSlideShow);
    TSlideShowPage &slides = *form.SlideShow;
    slides.SSMode->setCurrentIndex(2);
    // What a choice in the list (its activated signal) runs.
    slides.SSModeChange();
    for (const char *name : {"Red", "Green"})
        EXPECT_TRUE(test::AnswerDialog<TPictureEditor>(
            [&](TPictureEditor &editor) {
                editor.PicName->setText(name);
                editor.FileName->setText(QString::fromStdString((dir.Path / name).string()).toLower() + ".png");
                QTest::mouseClick(editor.OkButton, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(slides.Addpic, Qt::LeftButton); }));
    const struct {
        const char *Picture;
        int32_t Start, End;
        int Transition;
    } shows[] = {{"Red", 1000, 8000, 1}, {"Green", 8000, 15000, 2}, {"Red", 15000, -1, 3}};
    for (const auto &show : shows)
        EXPECT_TRUE(test::AnswerDialog<TSlideEditor>(
            [&](TSlideEditor &editor) {
                editor.PicName->setCurrentIndex(editor.PicName->findText(show.Picture));
                editor.TimeStart->SetTime(show.Start);
                editor.DispMode->setCurrentIndex(show.End < 0 ? 0 : 1);
                if (show.End >= 0)
                    editor.TimeEnd->SetTime(show.End);
                editor.Transition->setCurrentIndex(show.Transition);
                editor.TimePeriod->setText("0.5");
                QTest::mouseClick(editor.OkButton, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(slides.AddSlide, Qt::LeftButton); }));
    EXPECT_EQ(slides.Slides->topLevelItemCount(), 3);

    // Title Effects: the fourth effect.
    form.ShowPage(kPageTitleEffects);
    auto *title = form.findChild<TTitleEffectsPage *>();
    ASSERT_NE(title, nullptr);
    title->EffectNumber->setCurrentIndex(3);

    // Lyrics Effects: characters highlighted one by one, and a custom ball
    // from the strip, embedded.
    form.ShowPage(kPageLyricsEffects);
    auto *lyrics = form.findChild<TLyricsEffectsPage *>();
    ASSERT_NE(lyrics, nullptr);
    lyrics->TextMode->setCurrentIndex(2);
    lyrics->BBallType->setCurrentIndex(2);
    EXPECT_TRUE(test::AnswerDialog<TAnimWizard>(
        [&](TAnimWizard &wizard) {
            wizard.Mode0->setChecked(true);
            wizard.NextButton->click(); // to the file
            wizard.FName->setText(QString::fromStdString((dir / "ball.png").string()));
            wizard.FrameCount->setValue(4);
            wizard.NextButton->click(); // to the options
            wizard.Embed->setChecked(true);
            wizard.NextButton->click(); // ready
            wizard.NextButton->click(); // close
        },
        [&] { QTest::mouseClick(lyrics->BBCustomize, Qt::LeftButton); }));
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor [twinkle.vrd] (changes made)");

    ClickMenuItem(form, form.SaveFileItem);
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor [twinkle.vrd]");
    form.close();

    const QJsonObject dump = Dump(song);
    EXPECT_TRUE(dump["FullScreenSlideShow"].toBool());
    EXPECT_FALSE(dump["SlideShowEnabled"].toBool());
    EXPECT_EQ(dump["PictureCount"].toInt(), 2);
    const QJsonArray slideList = dump["Slides"].toArray();
    ASSERT_EQ(slideList.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slideList[i].toObject()["Transition"].toInt(), shows[i].Transition) << i;
        EXPECT_EQ(slideList[i].toObject()["TransitionTime"].toInt(), 5) << i;
    }
    EXPECT_EQ(dump["TitleEffect"].toInt(), 3);
    const QJsonObject part = dump["Parts"].toArray()[0].toObject();
    EXPECT_EQ(part["TextMode"].toInt(), 3) << "Highlight Characters";
    const QJsonObject ball = part["CustomBall"].toObject();
    EXPECT_TRUE(ball["Enabled"].toBool());
    EXPECT_TRUE(ball["Embedded"].toBool());
    EXPECT_EQ(ball["FrameCount"].toInt(), 4);
    EXPECT_GT(ball["EmbeddedSize"].toInt(), 0) << "the strip is in the song";

    // Each slide fills the screen's corner at its time, the transition over.
    const struct {
        int32_t Time;
        tColour Colour;
    } frames[] = {{4000, red}, {12000, green}, {20000, red}};
    for (const auto &frame : frames) {
        const QColor seen =
            RenderFrame(song, dir / ("slide" + std::to_string(frame.Time) + ".png"), frame.Time).pixelColor(3, 3);
        EXPECT_NEAR(seen.red(), RedOf(frame.Colour), 8) << frame.Time;
        EXPECT_NEAR(seen.green(), GreenOf(frame.Colour), 8) << frame.Time;
    }
    // The title screen in its new effect differs from the one it had.
    const QImage titleAfter = RenderFrame(song, dir / "title-after.png", 1500, true);
    ASSERT_FALSE(titleAfter.isNull());
    EXPECT_EQ(titleAfter.size(), titleBefore.size());
    EXPECT_NE(titleAfter, titleBefore);
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace vocora
