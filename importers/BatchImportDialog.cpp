/*
 * The batch converter window: a file list, checkable templates, an output folder and a progress
 * panel shown only while a run is going. StartConverting builds a tBatchConverter from the list
 * and the ticked templates; a single-shot timer then calls convertTimer, which converts one file,
 * records any failure in failed_, rebuilds the queue view and restarts the timer until the
 * converter is done or a stop was asked for. StopConverting puts the unconverted files back into
 * the list, shows the summary with the failure lines and drops the converter, whose presence is
 * what Converting() tests. A stop asked for while a file is being converted is held back through
 * working_ and stopRequested_ until that file ends.
 */
#include "importers/BatchImportDialog.h"

#include "importers/QtImportForm.h"
#include "ui/TranslateForm.h"
#include "services/ProgramInfo.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <random>

namespace vocora {
namespace {

// The pause between two files; short, so a run moves on quickly while pending window events are
// still handled between files.
constexpr int kTimerInterval = 10; // ms
// Stored template names starting with this byte are shown without it; the full stored name is what
// gets applied.
constexpr char kHiddenTemplateMark = '\x01';
const char *const kDefaultTemplate = "Vocora Default Template";

// Only the file name, for the labels and the failure lines; the full path stays in the lists.
QString FileNameOf(const std::filesystem::path &path)
{
    return QString::fromStdString(path.filename().string());
}

} // namespace

TBatchImport::TBatchImport(std::vector<std::string> templateNames, tApplyTemplate apply, tSettingsStore &settings,
                           QWidget *parent, tImportForm *form)
    : tSkinnedForm(parent), apply_(std::move(apply)), settings_(settings)
{
    // With no form given, a Qt form over this window is created and owned here; ownForm_ keeps it
    // alive for as long as form_ points at it.
    if (!form) {
        ownForm_ = std::make_unique<tQtImportForm>(this, settings_);
        form = ownForm_.get();
    }
    form_ = form;
    FormCreate(templateNames);
}

TBatchImport::~TBatchImport() = default;

void TBatchImport::FormCreate(const std::vector<std::string> &templateNames)
{
    setWindowTitle("Vocora - " + Tr("Batch File Converter"));
    setMinimumSize(460, 200);
    setAcceptDrops(true);

    auto *intro = new QLabel(Tr("Converts karaoke files into Vocora songs, each with one of the ticked templates "
                                "picked at random.") +
                                 " " + Tr("It can also be used to apply random styles to existing karaoke .VRD files"),
                             this);
    intro->setWordWrap(true);

    auto *filesBox = new QGroupBox(Tr("Files to convert"), this);
    InFiles = new QListWidget(filesBox);
    InFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddButton = new QPushButton(Tr("&Add Files..."), filesBox);
    RemoveButton = new QPushButton(Tr("Remo&ve Files..."), filesBox);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(AddButton);
    fileButtons->addWidget(RemoveButton);
    fileButtons->addStretch();
    auto *filesLayout = new QVBoxLayout(filesBox);
    filesLayout->addWidget(InFiles);
    filesLayout->addLayout(fileButtons);

    auto *templatesBox = new QGroupBox(Tr("Templates"), this);
    Templates = new QListWidget(templatesBox);
    std::vector<std::string> sorted = templateNames;
    // Sorted by the name as shown, ignoring the mark and letter case, so marked templates sort
    // among the others.
    std::sort(sorted.begin(), sorted.end(), [](const std::string &a, const std::string &b) {
        auto shown = [](const std::string &s) { return QString::fromStdString(s).remove(0, s.starts_with(kHiddenTemplateMark) ? 1 : 0); };
        return QString::compare(shown(a), shown(b), Qt::CaseInsensitive) < 0;
    });
    for (const auto &name : sorted) {
        QString shown = QString::fromStdString(name);
        if (name.starts_with(kHiddenTemplateMark))
            shown.remove(0, 1);
        auto *item = new QListWidgetItem(shown, Templates);
        // UserRole keeps the stored name, mark included; TickedTemplates reads it back from there,
        // not from the shown text.
        item->setData(Qt::UserRole, QString::fromStdString(name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Only the default template starts ticked; with none of that name, Convert stays disabled
        // until one is ticked.
        item->setCheckState(shown == kDefaultTemplate ? Qt::Checked : Qt::Unchecked);
    }
    (new QVBoxLayout(templatesBox))->addWidget(Templates);

    auto *outputRow = new QHBoxLayout;
    // The output folder starts as the process's working directory.
    Output = new QLineEdit(QDir::currentPath(), this);
    BrowseButton = new QPushButton("...", this);
    BrowseButton->setFixedWidth(BrowseButton->fontMetrics().horizontalAdvance("...") + 24);
    outputRow->addWidget(new QLabel(Tr("Output directory") + ":", this));
    outputRow->addWidget(Output, 1);
    outputRow->addWidget(BrowseButton);

    ProgressPanel = new QWidget(this);
    CurrentFile = new QLabel(ProgressPanel);
    CurrentTemplate = new QLabel(ProgressPanel);
    P1 = new QProgressBar(ProgressPanel);
    P2 = new QProgressBar(ProgressPanel);
    auto *queueBox = new QGroupBox(Tr(" Importer Queue "), ProgressPanel);
    Queue = new QListWidget(queueBox);
    (new QVBoxLayout(queueBox))->addWidget(Queue);
    auto *progressLayout = new QVBoxLayout(ProgressPanel);
    progressLayout->addWidget(CurrentFile);
    progressLayout->addWidget(CurrentTemplate);
    progressLayout->addWidget(P1);
    progressLayout->addWidget(P2);
    progressLayout->addWidget(queueBox);
    ProgressPanel->hide();

    pr2 = new QProgressBar(this);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setWordWrap(true);
    ConvertButton = new QPushButton(Tr("C&onvert Now..."), this);
    CloseButton = new QPushButton(Tr("&Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pr2, 1);
    buttons->addWidget(ConvertButton);
    buttons->addWidget(CloseButton);

    auto *lists = new QHBoxLayout;
    lists->addWidget(filesBox, 3);
    lists->addWidget(templatesBox, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(lists, 1);
    layout->addLayout(outputRow);
    layout->addWidget(ProgressPanel, 1);
    layout->addWidget(SummaryLabel);
    layout->addLayout(buttons);

    convert = new QTimer(this);
    convert->setInterval(kTimerInterval);
    // Single-shot: each tick restarts the timer only after its file is done, so ticks never queue
    // up behind a slow conversion.
    convert->setSingleShot(true);

    connect(AddButton, &QPushButton::clicked, this, &TBatchImport::AddButtonClicked);
    connect(RemoveButton, &QPushButton::clicked, this, &TBatchImport::RemoveButtonClicked);
    connect(BrowseButton, &QPushButton::clicked, this, &TBatchImport::BrowseButtonClicked);
    connect(ConvertButton, &QPushButton::clicked, this, &TBatchImport::ConvertButtonClicked);
    connect(CloseButton, &QPushButton::clicked, this, &tSkinnedForm::close);
    connect(convert, &QTimer::timeout, this, &TBatchImport::convertTimer);
    // Ticking or unticking a template can enable or disable Convert, so the button follows every
    // item change.
    connect(Templates, &QListWidget::itemChanged, this, &TBatchImport::UpdateConvertButton);
    UpdateConvertButton();
}

void TBatchImport::AddFiles(const QStringList &paths)
{
    // The maximum is at least 1, so an empty drop does not leave the bar at a zero range; every
    // path counts, including skipped ones.
    pr2->setMaximum(std::max<int>(static_cast<int>(paths.size()), 1));
    pr2->setValue(0);
    for (const QString &path : paths) {
        // Paths of a type the converter does not take are dropped without a message.
        if (IsConvertibleFile(path.toStdString()))
            InFiles->addItem(path);
        pr2->setValue(pr2->value() + 1);
    }
    UpdateConvertButton();
}

void TBatchImport::AddButtonClicked()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, Tr("Please select karaoke files to import"), QString(),
        "All Supported Files (*.MID *.KAR *.MIDI *.RMI *.vrd *.kok *.lrc *.mid *.kar *.midi *.rmi *.VRD *.KOK *.LRC);;"
        "Midi Karaoke Files (*.midi *.mid *.kar *.rmi *.MIDI *.MID *.KAR *.RMI);;KOK Karaoke Files (*.kok *.KOK);;"
        "LRC Karaoke Files (*.lrc *.LRC);;Vocora Files (*.vrd *.VRD);;All Files (*)");
    // Files picked here go in without the type check of AddFiles; an unknown type then turns into
    // an import failure during the run.
    InFiles->addItems(files);
    UpdateConvertButton();
}

void TBatchImport::RemoveButtonClicked()
{
    // Deleting a list item takes it out of its list.
    qDeleteAll(InFiles->selectedItems());
    UpdateConvertButton();
}

void TBatchImport::BrowseButtonClicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, Tr("Select Output directory"), Output->text());
    // A cancelled folder dialog returns an empty string, which keeps the old folder.
    if (!folder.isEmpty())
        Output->setText(folder);
}

std::vector<std::string> TBatchImport::TickedTemplates() const
{
    std::vector<std::string> names;
    for (int i = 0; i < Templates->count(); ++i)
        if (Templates->item(i)->checkState() == Qt::Checked)
            names.push_back(Templates->item(i)->data(Qt::UserRole).toString().toStdString());
    return names;
}

void TBatchImport::UpdateConvertButton()
{
    // While a run is going the button is STOP!, so it stays enabled; otherwise it needs at least
    // one file and one ticked template.
    ConvertButton->setEnabled(Converting() || (InFiles->count() > 0 && !TickedTemplates().empty()));
}

void TBatchImport::ConvertButtonClicked()
{
    if (Converting())
        StopConverting();
    else
        StartConverting();
}

void TBatchImport::StartConverting()
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < InFiles->count(); ++i)
        files.emplace_back(InFiles->item(i)->text().toStdString());
    // The converter gets copies of the list and the ticked names; a fresh random seed gives a new
    // template spread on every run.
    converter_ = std::make_unique<tBatchConverter>(files, TickedTemplates(), Output->text().toStdString(), apply_,
                                                   std::random_device{}());
    // Failure lines and the summary of the previous run are cleared, so each run reports only
    // itself.
    failed_.clear();
    SummaryLabel->clear();
    P1->setValue(0);
    P2->setValue(0);
    ShowQueue();
    ProgressPanel->show();
    ConvertButton->setText(Tr("STOP").toUpper() + "!");
    // pr2 is reused here to count finished files, one step per tick.
    pr2->setMaximum(std::max<int>(static_cast<int>(files.size()), 1));
    pr2->setValue(0);
    // The first file is converted on the first tick, after the window has shown the panel.
    convert->start();
}

void TBatchImport::ShowQueue()
{
    // The queue view is rebuilt each time: files still to do first, then the failure lines so far.
    Queue->clear();
    if (converter_)
        for (const auto &path : converter_->Queue())
            Queue->addItem(QString::fromStdString(path.string()));
    Queue->addItems(failed_);
}

void TBatchImport::convertTimer()
{
    convert->stop();
    // A tick that arrives after StopConverting has dropped the converter does nothing.
    if (!converter_)
        return;
    // Done is checked first because ConvertNext takes the queue's front, which must exist.
    if (converter_->Done()) {
        StopConverting();
        return;
    }
    CurrentFile->setText(Tr("File") + ": " + FileNameOf(converter_->Queue().front()));
    // Embedded progress is held off only for this one conversion; the earlier value is put back
    // afterwards, whatever it was.
    const bool suppressed = ProgramStatus().SuppressEmbedProgress;
    ProgramStatus().SuppressEmbedProgress = true;
    // STOP! and Close may be handled while the progress callback lets events
    // run; they only ask for the stop, which happens once the file is done.
    working_ = true;
    // A copy, so the outcome stays valid if StopConverting below drops the converter that holds
    // it.
    const tConvertOutcome outcome = converter_->ConvertNext(ImportProgress(P1, P2), form_);
    working_ = false;
    ProgramStatus().SuppressEmbedProgress = suppressed;
    // The marker byte is removed wherever it stands in the name shown.
    CurrentTemplate->setText(Tr("Template") + ": " + QString::fromStdString(outcome.Template).remove(kHiddenTemplateMark));
    if (outcome.Status == tConvertStatus::ImportFailed)
        failed_ << FileNameOf(outcome.Input) + " - " + Tr("not imported") + ": " +
                       QString::fromStdString(outcome.Message);
    else if (outcome.Status == tConvertStatus::WriteFailed)
        failed_ << FileNameOf(outcome.Input) + " - " + Tr("not written") + ": " +
                       QString::fromStdString(outcome.Message);
    ShowQueue();
    pr2->setValue(pr2->value() + 1);
    // A stop asked for during the conversion is carried out here, once the file is finished and
    // working_ is false again.
    if (stopRequested_)
        StopConverting();
    else
        convert->start();
}

void TBatchImport::StopConverting()
{
    convert->stop();
    if (!converter_)
        return;
    // Called from inside ConvertNext through the progress callback, the converter must not be
    // dropped under it; only the request is recorded and convertTimer acts on it.
    if (working_) {
        stopRequested_ = true;
        return;
    }
    stopRequested_ = false;
    // Converted files leave the list and the ones not reached are put back, so a later Convert
    // goes on with them.
    const auto left = converter_->Stop();
    // The counts come first, then one line per failed file, if any.
    SummaryLabel->setText(QString::fromStdString(converter_->Summary([](std::string_view s) { return Translate(s); })) +
                          (failed_.isEmpty() ? QString() : "\n" + failed_.join("\n")));
    converter_.reset();
    InFiles->clear();
    for (const auto &path : left)
        InFiles->addItem(QString::fromStdString(path.string()));
    ProgressPanel->hide();
    ConvertButton->setText(Tr("Convert Now") + "...");
    UpdateConvertButton();
}

void TBatchImport::closeEvent(QCloseEvent *event)
{
    // Cancel keeps the window open and the run going; with OK, a file in progress still finishes
    // before the run ends, since StopConverting only records the request then.
    if (Converting() && ShowMessageBox(Tr("Abort conversion in progress") + "?", Tr("Stop process") + "?",
                                       MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK) {
        event->ignore();
        return;
    }
    StopConverting();
    event->accept();
}

void TBatchImport::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag with URLs is accepted here; which ones are local files of a usable type is sorted
    // out on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TBatchImport::dropEvent(QDropEvent *event)
{
    // The wait cursor covers the whole add, which checks each path's type.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList paths;
    // Only local files are taken; other URLs are ignored.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    AddFiles(paths);
    QApplication::restoreOverrideCursor();
    event->acceptProposedAction();
}

} // namespace vocora
