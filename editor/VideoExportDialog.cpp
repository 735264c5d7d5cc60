/*
 * Gathers the export choices, runs a tVideoExportJob and watches it with a timer. ExportClicked
 * builds the options through ChosenOptions, creates the job, which starts working at once, and
 * starts polling. Poll copies the job's progress into the bar and, once the job reports finished,
 * takes its result, destroys the job and shows the outcome. While a job exists every choice and
 * Close are disabled and only Stop is enabled, so the options cannot change under a running
 * export. Leaving the dialog another way still passes through reject, which stops the job.
 */
#include "editor/VideoExportDialog.h"

#include "editor/VideoExportJob.h"
#include "platform/MessageBoxFlags.h"
#include "players/PlayerSettings.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace vocora {
namespace {

// Ten progress checks a second.
constexpr int kPollMs = 100;

QString PathText(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
}

} // namespace

TVideoExportDialog::TVideoExportDialog(const tVocoraData &song, const std::filesystem::path &songFile,
                                       QWidget *parent)
    : QDialog(parent), song_(song)
{
    setObjectName("VideoExportDialog");
    setWindowTitle("Export Video");
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    column->addLayout(form);

    auto *targetRow = new QHBoxLayout;
    // The box starts with the song's file under an .mp4 extension, or "karaoke.mp4" when the song
    // has no file yet.
    Target = new QLineEdit(PathText(DefaultVideoTarget(songFile)), this);
    Target->setObjectName("Target");
    Target->setMinimumWidth(320);
    BrowseButton = new QPushButton("Browse...", this);
    BrowseButton->setObjectName("BrowseButton");
    targetRow->addWidget(Target, 1);
    targetRow->addWidget(BrowseButton);
    form->addRow(new QLabel("Video file:", this), targetRow);

    SizeBox = new QComboBox(this);
    SizeBox->setObjectName("SizeBox");
    for (const tVideoSize &s : kExportSizes)
        SizeBox->addItem(QString("%1 x %2").arg(s.Width).arg(s.Height));
    // The defaults are indices into the tables: 2 picks 1280 x 720 here, and at the frame rates 2
    // picks 30.
    SizeBox->setCurrentIndex(kDefaultExportSize);
    form->addRow(new QLabel("Picture size:", this), SizeBox);

    FpsBox = new QComboBox(this);
    FpsBox->setObjectName("FpsBox");
    for (const int fps : kExportFrameRates)
        FpsBox->addItem(QString::number(fps));
    FpsBox->setCurrentIndex(kDefaultExportFrameRate);
    form->addRow(new QLabel("Frames per second:", this), FpsBox);

    KeyBox = new QSpinBox(this);
    KeyBox->setObjectName("KeyBox");
    KeyBox->setRange(kMinSongKey, kMaxSongKey);
    // The key starts at 0 semitones and stays within kMinSongKey..kMaxSongKey.
    KeyBox->setValue(0);
    form->addRow(new QLabel("Key (semitones):", this), KeyBox);

    TitleBox = new QCheckBox("Show the title screen first", this);
    TitleBox->setObjectName("TitleBox");
    TitleBox->setChecked(true);
    column->addWidget(TitleBox);
    ReduceBox = new QCheckBox("Reduce the vocals", this);
    ReduceBox->setObjectName("ReduceBox");
    column->addWidget(ReduceBox);

    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setRange(0, 100);
    Progress->setValue(0);
    column->addWidget(Progress);
    Status = new QLabel(this);
    Status->setObjectName("Status");
    column->addWidget(Status);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ExportButton = new QPushButton("Export", this);
    ExportButton->setObjectName("ExportButton");
    ExportButton->setDefault(true);
    StopButton = new QPushButton("Stop", this);
    StopButton->setObjectName("StopButton");
    // Stop is enabled only while a job exists; SetRunning switches it.
    StopButton->setEnabled(false);
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    buttons->addWidget(ExportButton);
    buttons->addWidget(StopButton);
    buttons->addWidget(CloseButton);
    column->addLayout(buttons);

    // The timer stays stopped until an export starts and is stopped again once the job finishes or
    // the dialog is left.
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &TVideoExportDialog::Poll);
    connect(BrowseButton, &QPushButton::clicked, this, &TVideoExportDialog::BrowseClicked);
    connect(ExportButton, &QPushButton::clicked, this, &TVideoExportDialog::ExportClicked);
    connect(StopButton, &QPushButton::clicked, this, &TVideoExportDialog::StopClicked);
    // Close goes through reject, as Escape and the window's close button do in QDialog, so every
    // way out stops a running export the same way.
    connect(CloseButton, &QPushButton::clicked, this, &TVideoExportDialog::reject);
    TranslateForm(this);
}

TVideoExportDialog::~TVideoExportDialog() = default;

tExportOptions TVideoExportDialog::ChosenOptions() const
{
    tExportOptions options;
    options.Output = Target->text().trimmed().toStdString();
    // currentIndex is -1 for an empty box; the clamp keeps the index inside the table, so -1
    // becomes 0 and anything above 3 becomes 3.
    const tVideoSize size = kExportSizes[std::clamp(SizeBox->currentIndex(), 0, int(std::size(kExportSizes)) - 1)];
    options.Width = size.Width;
    options.Height = size.Height;
    options.Fps = kExportFrameRates[std::clamp(FpsBox->currentIndex(), 0, int(std::size(kExportFrameRates)) - 1)];
    options.Title = TitleBox->isChecked();
    options.Key = KeyBox->value();
    options.ReduceVocals = ReduceBox->isChecked();
    // As the karaoke window plays the song: the user's lyric settings and SoundFont.
    options.Render = CurrentRenderOptions();
    // The render settings are copied as they are except Clock, which the export is handed empty.
    options.Render.Clock = nullptr;
    options.SoundFont = CurrentPlayerSettings().SoundFont;
    return options;
}

void TVideoExportDialog::BrowseClicked()
{
    QFileDialog dialog(this, Tr("Save video as"));
    dialog.setObjectName("SaveVideoDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("mp4");
    dialog.setNameFilters({Tr("MP4 video") + " (*.mp4)", Tr("All Files") + " (*)"});
    dialog.selectFile(Target->text());
    // The target changes only when the file dialog is accepted with at least one file; Cancel
    // leaves the box as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Target->setText(dialog.selectedFiles().front());
}

void TVideoExportDialog::ExportClicked()
{
    // One export at a time: while a job exists, a further click does nothing.
    if (job_)
        return;
    const tExportOptions options = ChosenOptions();
    // The name was trimmed, so a box holding only spaces counts as empty and no job starts.
    if (options.Output.empty()) {
        ShowMessageBox(Tr("Please choose where to save the video"), Tr("Error"), MB_ICONWARNING, this);
        return;
    }
    Progress->setValue(0);
    Status->setText(Tr("Exporting video") + "...");
    // Building the job starts its worker thread at once; song_ is held by reference and must not
    // change until the job finishes.
    job_ = std::make_unique<tVideoExportJob>(song_, options);
    SetRunning(true);
    poll_->start();
}

void TVideoExportDialog::StopClicked()
{
    if (!job_)
        return;
    // Stop only asks the job to end; Poll still waits for Finished and shows whatever outcome
    // comes back. Disabling the button keeps it from being asked twice.
    job_->Stop();
    StopButton->setEnabled(false);
}

void TVideoExportDialog::Poll()
{
    if (!job_)
        return;
    const tExportProgress p = job_->Progress();
    // The bar shows whole percent: 30 done of 120 gives 25. A Total of 0 leaves the bar as it is.
    if (p.Total > 0)
        Progress->setValue(int(p.Done * 100 / p.Total));
    if (!job_->Finished())
        return;
    poll_->stop();
    // The result is copied out before reset destroys the job; the worker has already stored it, so
    // the join in the job's destructor returns quickly.
    const tExportResult result = job_->Result();
    job_.reset();
    SetRunning(false);
    switch (result.Outcome) {
    case tExportOutcome::Written:
        Progress->setValue(100);
        Status->setText(Tr("The video was written"));
        break;
    case tExportOutcome::Stopped:
        Progress->setValue(0);
        Status->setText(Tr("The export was stopped"));
        break;
    case tExportOutcome::Failed: {
        Progress->setValue(0);
        Status->clear();
        // The message is translated, and the detail, when there is one, follows untranslated after
        // a colon and a line break.
        QString text = Tr(result.Text);
        if (!result.Detail.empty())
            text += ":\n" + QString::fromStdString(result.Detail);
        ShowMessageBox(text, Tr("Error"), MB_ICONERROR, this);
        break;
    }
    }
}

// These controls are switched together, and Stop the other way, so a running export can be stopped
// but not changed or closed by the button.
void TVideoExportDialog::SetRunning(bool running)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Target, BrowseButton, SizeBox, FpsBox, KeyBox, TitleBox,
                                                       ReduceBox, ExportButton, CloseButton})
        w->setEnabled(!running);
    StopButton->setEnabled(running);
}

void TVideoExportDialog::reject()
{
    // Closing while the export runs stops it first; nothing is left behind.
    if (job_) {
        // Resetting the job waits for its worker thread to end, so the dialog closes only after
        // the export has stopped.
        job_->Stop();
        job_.reset();
        poll_->stop();
    }
    QDialog::reject();
}

} // namespace vocora
