/*
 * Drives the batch converter window and the import result dialog through their own widgets, with
 * settings kept in a temporary config folder. Each test builds a window with Converter(), which
 * lists three templates and applies a ticked one by writing its name as the song year, so a
 * converted file shows which template was used. Files come in by drag and drop or AddFiles.
 * ConvertButton starts and stops a run, and failures reach the summary label and the recording
 * form. The result dialog test answers the modal dialog from a zero-delay timer, because the call
 * does not return until the dialog is closed.
 */
#include "importers/BatchImportDialog.h"
#include "importers/ImportResultDialog.h"
#include "testsupport/MidiBuilder.h"
#include "importers/tests/ImportTestSupport.h"

#include "services/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

struct ImportForms : ::testing::Test {
    QTemporaryDir home;
    std::filesystem::path dir;
    std::unique_ptr<tSettingsStore> settings;
    tRecordingForm form;

    void SetUp() override
    {
        // Must be set before the settings store is made, so that settings are read and written
        // inside the temporary folder and not the user's own.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        settings = std::make_unique<tSettingsStore>();
        dir = home.path().toStdString();
        std::filesystem::create_directory(dir / "out");
        // Each file holds two lines: la, then a second la opened by the slash. The broken file
        // lets a run show a failure.
        for (const char *name : {"a.kar", "b.kar", "c.kar", "d.kar"})
            WriteFile(dir / name, MidiFile({tMidiTrack().Lyric(0, "la").Lyric(10, "/la").End()}));
        WriteFile(dir / "broken.mid", "not midi");
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    std::unique_ptr<TBatchImport> Converter()
    {
        // The names are given unsorted and one begins with a control byte. The tests check both
        // the sorted display and that the stored name reaches the callback unchanged.
        auto window = std::make_unique<TBatchImport>(
            std::vector<std::string>{"Zebra", "\x01Hidden", "Vocora Default Template"},
            [](tVocoraData &song, const std::string &name) { song.SetSongYear(name); }, *settings, nullptr, &form);
        window->Output->setText(QString::fromStdString((dir / "out").string()));
        return window;
    }
    QStringList Paths(std::initializer_list<const char *> names)
    {
        QStringList out;
        for (auto *n : names)
            out << QString::fromStdString((dir / n).string());
        return out;
    }
    static QStringList Items(QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST_F(ImportForms, ConvertNowNeedsFilesAndATickedTemplate)
{
    auto window = Converter();
    // The list is sorted and drops the leading control byte from what it shows. The default
    // template starts ticked, so the button waits only for files.
    EXPECT_EQ(Items(window->Templates), (QStringList{"Hidden", "Vocora Default Template", "Zebra"}));
    EXPECT_EQ(window->Templates->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(window->Templates->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(window->ConvertButton->isEnabled());

    // Dropped files are taken only when the converter reads them.
    QMimeData data;
    // notes.txt is refused by its kind and is never even written. a.kar is taken.
    data.setUrls({QUrl::fromLocalFile(Paths({"notes.txt"})[0]), QUrl::fromLocalFile(Paths({"a.kar"})[0])});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(Items(window->InFiles), Paths({"a.kar"}));
    EXPECT_TRUE(window->ConvertButton->isEnabled());

    // With no template ticked the button disables again, even though a file is listed.
    window->Templates->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(window->ConvertButton->isEnabled());
}

TEST_F(ImportForms, ARunConvertsEveryFileAndSumsUpTheFailures)
{
    auto window = Converter();
    window->Templates->item(0)->setCheckState(Qt::Checked); // "\x01Hidden" as stored
    window->Templates->item(1)->setCheckState(Qt::Unchecked);
    // a.kar is listed twice and both copies convert, one of them into a1.vrd. The broken file is
    // the one failure in the summary.
    window->AddFiles(Paths({"a.kar", "broken.mid", "a.kar"}));
    window->ConvertButton->click();
    EXPECT_EQ(window->ConvertButton->text(), "STOP!");
    // The run goes on outside this call, so events are pumped for up to ten seconds until
    // Converting() turns false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Converting(); }, 10000));

    EXPECT_EQ(window->InFiles->count(), 0);
    EXPECT_TRUE(window->SummaryLabel->text().startsWith("2 converted, 1 failed to import, 0 could not be written."))
        << window->SummaryLabel->text().toStdString();
    EXPECT_TRUE(window->SummaryLabel->text().contains("broken.mid - not imported: This file is NOT a MIDI file..."));
    EXPECT_EQ(window->ConvertButton->text(), "Convert Now...");
    tVocoraData song;
    // The year written by the template callback shows that the hidden template was applied with
    // its control byte intact.
    ASSERT_EQ(song.LoadFromFile(dir / "out" / "a1.vrd", false), 0);
    EXPECT_EQ(song.SongYear(), "\x01Hidden");
    // The interactive import showed the converter's failure as it would in the editor.
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_EQ(form.Messages[0].Text, "This file is NOT a MIDI file...");
}

TEST_F(ImportForms, StoppingLeavesTheRestInTheList)
{
    auto window = Converter();
    window->AddFiles(Paths({"a.kar", "b.kar", "c.kar", "d.kar", "broken.mid"}));
    window->ConvertButton->click();
    // Each round halts convert and calls convertTimer by hand, so exactly one file is converted
    // per call: a.kar, then b.kar.
    for (int i = 0; i < 2; ++i) {
        window->convert->stop();
        window->convertTimer();
    }
    window->convert->stop();
    if (qEnvironmentVariableIsSet("VOCORA_SCREENSHOTS")) {
        window->resize(640, 520);
        window->grab().save(qEnvironmentVariable("VOCORA_SCREENSHOTS") + "/TBatchImport.png");
    }
    // The button is still the stop button here. Clicking it ends the run and keeps the unconverted
    // files listed.
    window->ConvertButton->click();
    EXPECT_FALSE(window->Converting());
    EXPECT_EQ(Items(window->InFiles), Paths({"c.kar", "d.kar", "broken.mid"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "b.vrd"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "c.vrd"));
}

TEST_F(ImportForms, ResultDialogCanBeTurnedOffPerFileType)
{
    bool shown = false;
    // Runs inside the modal dialog's event loop, which the zero-delay timer below enters, since
    // ShowImportResultDialog blocks until OK is clicked.
    auto tickAndClose = [&] {
        auto *dialog = qobject_cast<TImpSuc *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), "Vocora - Import Sucessful");
        EXPECT_EQ(dialog->HeadingLabel->text(), "File import was sucessful!!!");
        EXPECT_FALSE(dialog->DontShowBox->isChecked());
        if (qEnvironmentVariableIsSet("VOCORA_SCREENSHOTS"))
            dialog->grab().save(qEnvironmentVariable("VOCORA_SCREENSHOTS") + "/TImpSuc.png");
        // Ticking the box before OK stores the LRC flag as false. The KAR flag keeps its default.
        dialog->DontShowBox->setChecked(true);
        dialog->OKButton->click();
    };
    QTimer::singleShot(0, tickAndClose);
    ShowImportResultDialog(tImportKind::Lrc, "Import of the LRC file x.lrc was sucessful.", nullptr, *settings);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(settings->ReadFlag("MiscSettings", "ShowLRCImportResult", true));
    EXPECT_TRUE(settings->ReadFlag("MiscSettings", "ShowKARImportResult", true));

    // Turned off: nothing is shown (a dialog would block the test here).
    ShowImportResultDialog(tImportKind::Lrc, "again", nullptr, *settings);
}

} // namespace
