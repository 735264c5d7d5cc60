/*
 * Drives the voice suppressor's window as a user would, with a real event loop. Modal message
 * boxes block the test inside their own loops, so tBoxAnswerer answers them from a polling timer
 * and records what each one showed. Single-shot timers scheduled before a click fire during the
 * conversion's first event pump, where they press stop, close the window or look at its state.
 * Each test gets new temporary folders for the wave files and for XDG_CONFIG_HOME.
 */
#include "voicesuppressor/VoiceSuppressorDialog.h"
#include "testsupport/WaveFixture.h"

#include "services/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include "ui/MessageBox.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using namespace vocora;
using namespace vocora::test;

namespace {

struct tSeenBox {
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon;
};

// Answers the message boxes that come up, in turn, and tells what they said.
class tBoxAnswerer {
public:
    explicit tBoxAnswerer(std::deque<QMessageBox::StandardButton> answers) : answers_(std::move(answers))
    {
        // The timer fires inside the modal box's own event loop, the only place the box can be
        // reached while the code that raised it waits.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<TMyMessageBox *>(QApplication::activeModalWidget());
            // A box is marked once answered, since the timer can fire again before a pressed box
            // has gone away.
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            Seen.push_back({box->Text(), box->windowTitle(), box->IconKind()});
            // Answers are used in the order the boxes appear; once they run out, every further box
            // gets OK.
            const auto answer = answers_.empty() ? QMessageBox::Ok : answers_.front();
            if (!answers_.empty())
                answers_.pop_front();
            // The program's box has buttons of its own: press the one captioned
            // as the answer; a plain box closes with the answer.
            const QString caption = answer == QMessageBox::Cancel ? "Cancel"
                                    : answer == QMessageBox::Yes  ? "Yes"
                                    : answer == QMessageBox::No   ? "No"
                                                                  : "OK";
            if (!box->PressButton(caption))
                box->EndBy(tBoxEnd::Escape);
        });
        // Polls every 5 ms for as long as the answerer lives.
        timer_.start(5);
    }
    std::vector<tSeenBox> Seen;

private:
    std::deque<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

class VoiceRemForm : public testing::Test {
protected:
    // Set before any form is built, since a form reads its options in its constructor.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QString Path(const std::string &name) const { return QString::fromStdString((dir_ / name).string()); }

    // Shows the window set to convert in.wav, made of these frames, into out.wav.
    void Prepare(TVoiceRem &form, const tFrames &frames)
    {
        WriteBytes(dir_ / "in.wav", WaveBytes({}, frames));
        form.show();
        form.Input->setText(Path("in.wav"));
        form.Output->setText(Path("out.wav"));
    }

    QTemporaryDir config_;
    tTempDir dir_;
};

} // namespace

TEST_F(VoiceRemForm, ControlsTheirListsAndTheStoredOptions)
{
    {
        TVoiceRem form;
        EXPECT_EQ(form.windowTitle(), "Vocora Voice Supressor");
        EXPECT_EQ(form.StartButton->text(), "&Begin VoiceSupressor");
        EXPECT_EQ(form.TimeLeft->text(), "??:??");
        const QStringList items{"NONE", "Level 1 (low)", "Level 2", "Level 3", "Level 4", "Level 5 (high)"};
        for (QComboBox *list : {form.BB, form.ReverbLevel}) {
            QStringList seen;
            for (int i = 0; i < list->count(); ++i)
                seen << list->itemText(i);
            EXPECT_EQ(seen, items);
        }
        EXPECT_EQ(form.Reduce->minimum(), 50);
        EXPECT_EQ(form.Reduce->maximum(), 100);
        EXPECT_EQ(form.RD->maximum(), 9);
        // Nothing stored yet: the defaults.
        const tVoiceRemOptions o = form.Options();
        EXPECT_EQ(std::tie(o.Reduce, o.TrebleCut, o.Reverb, o.ReverbDelay, o.Recursive),
                  std::make_tuple(90, 1, 5, 4, true));
        EXPECT_EQ(form.REffect->text(), "90%");
        form.Reduce->setValue(75);
        EXPECT_EQ(form.REffect->text(), "75%");
        form.BB->setCurrentIndex(3);
        form.Recurse->setChecked(false);
        form.show();
        // Clicking Close goes through reject() and done(), which store the options as the window
        // hides.
        form.CloseButton->click();
        EXPECT_FALSE(form.isVisible());
    }
    tSettingsStore store;
    EXPECT_EQ(store.ReadInteger("VoiceRem", "ReducePos", 0), 75);
    EXPECT_EQ(store.ReadInteger("VoiceRem", "BassBoostLevel", 0), 3);
    // Reverb and delay were not touched, so their defaults 5 and 4 were stored.
    EXPECT_EQ(store.ReadInteger("VoiceRem", "ReverbLevel", 0), 5);
    EXPECT_EQ(store.ReadInteger("VoiceRem", "ReverbDelay", 0), 4);
    EXPECT_FALSE(store.ReadFlag("VoiceRem", "RecursiveReverb", true));

    // Values from an edited file are brought into range.
    store.WriteInteger("VoiceRem", "ReverbLevel", 9);
    store.WriteInteger("VoiceRem", "ReducePos", 10);
    store.Flush();
    // Reverb 9 clamps to 5 and Reduce 10 clamps to 50, while TrebleCut keeps the 3 stored above.
    // The slider already sits at 50, so no valueChanged comes for 50; the 50% comes from the
    // explicit ReduceChanged call in FormCreate.
    TVoiceRem again;
    EXPECT_EQ(again.Options().Reverb, 5);
    EXPECT_EQ(again.Options().Reduce, 50);
    EXPECT_EQ(again.Options().TrebleCut, 3);
    EXPECT_EQ(again.REffect->text(), "50%");
}

TEST_F(VoiceRemForm, ConvertsWithTheChosenOptionsAndSaysSo)
{
    TVoiceRem form;
    // Reduce 100 with no treble cut or reverb gives the side unchanged: 2 × (1000 − (−1000)) =
    // 4000 for every frame.
    Prepare(form, tFrames(70000, {1000, -1000}));
    form.Reduce->setValue(100);
    form.BB->setCurrentIndex(0);
    form.ReverbLevel->setCurrentIndex(0);
    bool disabledWhileConverting = false;
    // Runs during the first pump of events, while the conversion is under way, to see the window
    // as the user sees it then.
    QTimer::singleShot(0, &form, [&] {
        disabledWhileConverting = !form.Reduce->isEnabled() && !form.Input->isEnabled() &&
                                  !form.OutputBrowse->isEnabled() && form.StartButton->text() == "&STOP!" &&
                                  form.Tag() == TVoiceRem::kConverting && form.StartTag() == 1;
    });
    // One OK, for the completion box.
    tBoxAnswerer boxes({QMessageBox::Ok});
    form.StartButton->click();

    EXPECT_TRUE(disabledWhileConverting);
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "Voice Supression completed sucessfully");
    EXPECT_EQ(boxes.Seen[0].Caption, "Finished!");
    EXPECT_EQ(boxes.Seen[0].Icon, QMessageBox::Information);
    EXPECT_EQ(OutputSamples(ReadFileBytes(dir_ / "out.wav"), 16), std::vector<int>(70000, 4000));
    EXPECT_TRUE(form.Reduce->isEnabled());
    EXPECT_TRUE(form.InputBrowse->isEnabled());
    EXPECT_EQ(form.StartButton->text(), "&Begin VoiceSupressor");
    EXPECT_EQ(form.TimeLeft->text(), "??:??");
    EXPECT_EQ(form.Progress->value(), 0);
    EXPECT_EQ(form.Tag(), TVoiceRem::kIdle);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(VoiceRemForm, ErrorsAreShownWithTheWarningIcon)
{
    TVoiceRem form;
    form.show();
    form.Input->setText(Path("missing.wav"));
    form.Output->setText(Path("out.wav"));
    // No answers given, so the one error box gets OK.
    tBoxAnswerer boxes({});
    form.StartButton->click();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "Input file cannot be found");
    EXPECT_EQ(boxes.Seen[0].Caption, "Error");
    EXPECT_EQ(boxes.Seen[0].Icon, QMessageBox::Warning);
    EXPECT_TRUE(form.Input->isEnabled());
}

TEST_F(VoiceRemForm, TheStopButtonStopsAndThePartialOutputMayGo)
{
    TVoiceRem form;
    Prepare(form, tFrames(20000, {0, 0}));
    // Clicked again during the first pump of events: the button now stops.
    QTimer::singleShot(0, form.StartButton, &QPushButton::click);
    // OK to the delete question, so the partial out.wav is removed.
    tBoxAnswerer boxes({QMessageBox::Ok});
    form.StartButton->click();
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "Voice removal process was not complete, delete partial output file?");
    EXPECT_EQ(boxes.Seen[0].Caption, "Stopped");
    EXPECT_EQ(boxes.Seen[0].Icon, QMessageBox::Question);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.wav"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Tag(), TVoiceRem::kIdle);
    EXPECT_EQ(form.StartTag(), 0);
}

TEST_F(VoiceRemForm, ClosingWhileConvertingAsksThenStopsThenCloses)
{
    TVoiceRem form;
    Prepare(form, tFrames(20000, {0, 0}));
    form.RD->setValue(7);
    // Closed during the first pump of events; OK to stop, then keep the partial output.
    QTimer::singleShot(0, &form, &QWidget::close);
    tBoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Cancel});
    form.StartButton->click();
    ASSERT_EQ(boxes.Seen.size(), 2u);
    EXPECT_EQ(boxes.Seen[0].Text, "Processing is in progress, stop and exit?");
    EXPECT_EQ(boxes.Seen[0].Caption, "Well?");
    EXPECT_EQ(boxes.Seen[0].Icon, QMessageBox::Question);
    EXPECT_EQ(boxes.Seen[1].Caption, "Stopped");
    EXPECT_FALSE(form.isVisible());
    // The header and nothing more: the samples made were still in the buffer.
    EXPECT_EQ(ReadFileBytes(dir_ / "out.wav").size(), 44u);
    // The options are stored by the deferred done() after the run ends, so the delay set before
    // the run is what is kept.
    EXPECT_EQ(tSettingsStore().ReadInteger("VoiceRem", "ReverbDelay", 0), 7) << "stored on close";
}
