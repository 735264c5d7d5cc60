/*
 * Builds the voice suppressor's window and runs RemoveVoice from it on the window's own thread.
 * StartButtonClicked starts a run with a tFormClient, whose Progress updates the bar and the
 * estimate and pumps events. A second click or a close request handled inside that pump only sets
 * tag_, and Progress reports that back so the conversion stops. done() keeps the window open while
 * tag_ is not kIdle and leaves closeRequested_ for StartButtonClicked to act on once the run has
 * unwound. Options are read from the settings when the window is built and written back only when
 * it closes.
 */
#include "voicesuppressor/VoiceSuppressorDialog.h"

#include "ui/TranslateForm.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace vocora {
namespace {

const char *const kKey = "VoiceRem";
const char *const kWaveFilter = "Wave Files (*.wav);;All Files (*)";
// Shown before a run, while no estimate has come yet, and again after each run.
const char *const kUnknownTime = "??:??";

// The '&' in the caption marks a mnemonic, and setBuddy makes that mnemonic move focus to the
// given control. The label is parented to the form, which owns it.
QLabel *BuddyLabel(const char *caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(Tr(caption), parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Shows what the conversion reports in the window and pumps its events.
class tFormClient : public tVoiceRemClient {
public:
    explicit tFormClient(TVoiceRem &form) : form_(form) {}

    // Tr translates the English text from the conversion before it is shown. FileError is not
    // overridden here, so file messages arrive through the base class's default with only their
    // text.
    void Error(const std::string &text) override { ShowMessageBox(Tr(text), Tr("Error"), MB_ICONWARNING, &form_); }

    bool Progress(const tVoiceRemProgress &p) override
    {
        // Inputs of less than one unit would leave an empty range, which a
        // progress bar shows as busy.
        const int maximum = std::max(1, p.Maximum);
        if (form_.Progress->maximum() != maximum)
            form_.Progress->setMaximum(maximum);
        if (form_.Progress->value() != p.Position)
            form_.Progress->setValue(p.Position);
        if (p.Remaining)
            form_.TimeLeft->setText(QString::fromStdString(*p.Remaining));
        // The pump runs the window's handlers. A click on the stop button or a close request lands
        // in StartButtonClicked or done(), which set tag_ to kStopRequested. Reading tag_ after
        // the pump lets this same step report the stop.
        QCoreApplication::processEvents();
        return form_.tag_ == TVoiceRem::kStopRequested;
    }

    // OK answers true, which asks the conversion to delete the partial output; Cancel keeps it.
    bool DeletePartialOutput() override
    {
        return ShowMessageBox(Tr("Voice removal process was not complete, delete partial output file?"),
                              Tr("Stopped"), MB_OKCANCEL | MB_ICONQUESTION, &form_) == IDOK;
    }

private:
    TVoiceRem &form_;
};

TVoiceRem::TVoiceRem(QWidget *parent) : tSkinnedForm(parent)
{
    FormCreate();
}

void TVoiceRem::FormCreate()
{
    setObjectName("VoiceRem");
    setWindowTitle(Tr("Vocora Voice Supressor"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);

    auto *files = new QGridLayout;
    Input = new QLineEdit(this);
    Input->setObjectName("Input");
    InputBrowse = new QPushButton(Tr("Browse..."), this);
    InputBrowse->setObjectName("InputBrowse");
    Output = new QLineEdit(this);
    Output->setObjectName("Output");
    OutputBrowse = new QPushButton(Tr("Browse..."), this);
    OutputBrowse->setObjectName("OutputBrowse");
    files->addWidget(BuddyLabel("Stereo &Input File:", Input, this), 0, 0);
    files->addWidget(Input, 0, 1);
    files->addWidget(InputBrowse, 0, 2);
    files->addWidget(BuddyLabel("MONO &Output File:", Output, this), 1, 0);
    files->addWidget(Output, 1, 1);
    files->addWidget(OutputBrowse, 1, 2);
    files->setColumnMinimumWidth(1, 300);
    outer->addLayout(files);

    auto *optionsBox = new QGroupBox(this);
    auto *options = new QGridLayout(optionsBox);
    Reduce = new QSlider(Qt::Horizontal, this);
    Reduce->setObjectName("Reduce");
    Reduce->setRange(kReduceMin, kReduceMax);
    REffect = new QLabel(this);
    REffect->setObjectName("REffect");
    REffect->setMinimumWidth(40);
    options->addWidget(BuddyLabel("Reduction E&ffect:", Reduce, this), 0, 0);
    options->addWidget(Reduce, 0, 1, 1, 2);
    options->addWidget(REffect, 0, 3);

    // "NONE", then the five levels; the index is the value.
    QStringList levels{Tr("NONE")};
    for (int i = 1; i <= kLevelMax; ++i) {
        QString item = Tr("Level ") + QString::number(i);
        if (i == 1)
            item += Tr(" (low)");
        else if (i == kLevelMax)
            item += Tr(" (high)");
        levels << item;
    }
    BB = new QComboBox(this);
    BB->setObjectName("BB");
    BB->addItems(levels);
    ReverbLevel = new QComboBox(this);
    ReverbLevel->setObjectName("ReverbLevel");
    ReverbLevel->addItems(levels);
    options->addWidget(BuddyLabel("Treble C&ut:", BB, this), 1, 0);
    options->addWidget(BB, 1, 1);
    options->addWidget(BuddyLabel("Re&verb:", ReverbLevel, this), 2, 0);
    options->addWidget(ReverbLevel, 2, 1);

    RD = new QSlider(Qt::Horizontal, this);
    RD->setObjectName("RD");
    // RD's value is the number of delay-line rows in use less one, so 0..9 means one to ten rows.
    // A page step of 1 makes each page key move one row.
    RD->setRange(0, kReverbDelayMax);
    RD->setPageStep(1);
    RD->setTickPosition(QSlider::TicksBelow);
    options->addWidget(BuddyLabel("Reverb &Delay:", RD, this), 3, 0);
    options->addWidget(RD, 3, 1, 1, 2);
    Recurse = new QCheckBox(Tr("Recursive &Reverb"), this);
    Recurse->setObjectName("Recurse");
    options->addWidget(Recurse, 2, 2, 1, 2);
    outer->addWidget(optionsBox);

    auto *progressRow = new QHBoxLayout;
    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setTextVisible(false);
    TimeLeft = new QLabel(kUnknownTime, this);
    TimeLeft->setObjectName("TimeLeft");
    TimeLeft->setMinimumWidth(TimeLeft->fontMetrics().horizontalAdvance("00:00:00"));
    TimeLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressRow->addWidget(Progress, 1);
    progressRow->addWidget(TimeLeft);
    outer->addLayout(progressRow);

    auto *buttons = new QHBoxLayout;
    StartButton = new QPushButton(Tr("&Begin VoiceSupressor"), this);
    StartButton->setObjectName("StartButton");
    StartButton->setDefault(true);
    CloseButton = new QPushButton(Tr("&Close"), this);
    CloseButton->setObjectName("CloseButton");
    buttons->addStretch();
    buttons->addWidget(StartButton);
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);

    connect(Reduce, &QSlider::valueChanged, this, &TVoiceRem::ReduceChanged);
    connect(InputBrowse, &QPushButton::clicked, this, &TVoiceRem::InputBrowseClicked);
    connect(OutputBrowse, &QPushButton::clicked, this, &TVoiceRem::OutputBrowseClicked);
    connect(StartButton, &QPushButton::clicked, this, &TVoiceRem::StartButtonClicked);
    // reject() goes through the overridden done(), so during a run the Close button is refused or
    // deferred like every other way of closing.
    connect(CloseButton, &QPushButton::clicked, this, &TVoiceRem::reject);

    ReadOptions();
    // ReadOptions' setValue only signals when the value changes. After setRange the slider already
    // sits at 50, so a stored 50 would leave REffect blank without this call.
    ReduceChanged(Reduce->value());
}

void TVoiceRem::ReadOptions()
{
    const tSettingsStore store;
    const tVoiceRemOptions defaults;
    tVoiceRemOptions o;
    // TrebleCut is kept under the key BassBoostLevel. The defaults are those of tVoiceRemOptions.
    o.Reduce = store.ReadInteger(kKey, "ReducePos", defaults.Reduce);
    o.TrebleCut = store.ReadInteger(kKey, "BassBoostLevel", defaults.TrebleCut);
    o.Reverb = store.ReadInteger(kKey, "ReverbLevel", defaults.Reverb);
    o.ReverbDelay = store.ReadInteger(kKey, "ReverbDelay", defaults.ReverbDelay);
    o.Recursive = store.ReadFlag(kKey, "RecursiveReverb", defaults.Recursive);
    // A value from an edited file may lie outside what the controls offer.
    o = ClampedOptions(o);
    Reduce->setValue(o.Reduce);
    BB->setCurrentIndex(o.TrebleCut);
    ReverbLevel->setCurrentIndex(o.Reverb);
    RD->setValue(o.ReverbDelay);
    Recurse->setChecked(o.Recursive);
}

// Called only from done() once no run is going, so options are stored on close and not when a run
// starts.
void TVoiceRem::WriteOptions() const
{
    tSettingsStore store;
    const tVoiceRemOptions o = Options();
    store.WriteInteger(kKey, "ReducePos", o.Reduce);
    store.WriteInteger(kKey, "BassBoostLevel", o.TrebleCut);
    store.WriteInteger(kKey, "ReverbLevel", o.Reverb);
    store.WriteInteger(kKey, "ReverbDelay", o.ReverbDelay);
    store.WriteFlag(kKey, "RecursiveReverb", o.Recursive);
    store.Flush();
}

tVoiceRemOptions TVoiceRem::Options() const
{
    tVoiceRemOptions o;
    o.Reduce = Reduce->value();
    o.TrebleCut = BB->currentIndex();
    o.Reverb = ReverbLevel->currentIndex();
    o.ReverbDelay = RD->value();
    o.Recursive = Recurse->isChecked();
    return o;
}

void TVoiceRem::ReduceChanged(int value)
{
    REffect->setText(QString::number(value) + "%");
}

void TVoiceRem::InputBrowseClicked()
{
    // Opens in the folder of the current input path. ExistingFile refuses names that do not exist.
    QFileDialog dialog(this, Tr("Select a wave file to convert:"), QFileInfo(Input->text()).path(), kWaveFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("wav");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Input->setText(dialog.selectedFiles().first());
}

void TVoiceRem::OutputBrowseClicked()
{
    QFileDialog dialog(this, Tr("Save vocals reduced file as:"), QString(), kWaveFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("wav");
    // The current output is preselected only when that file already exists. Otherwise the dialog
    // opens in its own default folder.
    if (QFileInfo::exists(Output->text()))
        dialog.selectFile(Output->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Output->setText(dialog.selectedFiles().first());
}

void TVoiceRem::SetOptionControlsEnabled(bool enabled)
{
    // StartButton stays enabled because it turns into the stop button. CloseButton stays enabled
    // because done() handles closing during a run.
    for (QWidget *w : std::initializer_list<QWidget *>{Reduce, BB, ReverbLevel, RD, Recurse, Input, Output,
                                                       InputBrowse, OutputBrowse})
        w->setEnabled(enabled);
}

void TVoiceRem::StartButtonClicked()
{
    // startTag_ 1 means a run is under way. This click came from the event pump inside Progress,
    // so it only flags the stop and returns, letting the running call unwind.
    if (startTag_ == 1) {
        tag_ = kStopRequested;
        startTag_ = 2;
        return;
    }
    tag_ = kConverting;
    Progress->setMaximum(10);
    Progress->setValue(0);
    SetOptionControlsEnabled(false);
    StartButton->setText(Tr("&STOP!"));
    startTag_ = 1;

    tFormClient client(*this);
    // RemoveVoice runs to the end here, on this thread; the form stays responsive only through the
    // pumps in tFormClient::Progress. QFile::encodeName gives the paths in the local 8-bit
    // file-name encoding for the std::string interface.
    const tVoiceRemOutcome outcome =
        RemoveVoice(QFile::encodeName(Input->text()).toStdString(), QFile::encodeName(Output->text()).toStdString(),
                    Options(), client);

    SetOptionControlsEnabled(true);
    // Only a completed run gets a message here; other outcomes show nothing more at this point.
    if (outcome == tVoiceRemOutcome::Completed)
        ShowMessageBox(Tr("Voice Supression completed sucessfully"), Tr("Finished") + "!", MB_ICONINFORMATION,
                       this);
    StartButton->setText(Tr("&Begin VoiceSupressor"));
    startTag_ = 0;
    TimeLeft->setText(kUnknownTime);
    Progress->setValue(0);
    // tag_ must be kIdle before the deferred close below, or done() would ask its question again
    // instead of closing.
    tag_ = kIdle;
    if (closeRequested_) {
        closeRequested_ = false;
        // The close requested during the run happens now: done() stores the options and closes
        // with Rejected.
        done(QDialog::Rejected);
    }
}

void TVoiceRem::done(int result)
{
    // During a run the window never closes directly. OK only flags the stop and leaves the close
    // for StartButtonClicked; Cancel lets the run go on. Either way the window stays open for now.
    if (tag_ != kIdle) {
        if (ShowMessageBox(Tr("Processing is in progress, stop and exit") + "?", Tr("Well") + "?",
                           MB_OKCANCEL | MB_ICONQUESTION, this) == IDOK) {
            tag_ = kStopRequested;
            closeRequested_ = true;
        }
        return;
    }
    WriteOptions();
    tSkinnedForm::done(result);
}

} // namespace vocora
