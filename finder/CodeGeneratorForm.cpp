/*
 * Builds the file sorter's window and, on Start, runs a whole renaming: it checks where the
 * catalogue is to go, scans the folder (tree), makes a plan, asks the user, and then hands the
 * plan to a tCodeGenerator. A stopped run whose journal lies beside the catalogue is resumed
 * first, and the plan is made again, because that run's renames changed the names on disk. The
 * progress bar begins half full, for the reading, and fills over the renames. A final message
 * tells what was renamed, what kept its name and why, which files were skipped, which folders
 * could not be read, and any catalogue error.
 */
#include "finder/CodeGeneratorForm.h"

#include "services/Translation.h"
#include "ui/HelpDisplay.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstring>

namespace vocora {
namespace {

// Paths are held as native bytes; decodeName turns them into a QString for display, in the local
// file name encoding.
QString Local(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The reverse of Local: the text becomes the file system's bytes through encodeName, so the paths
// passed to the generator match what is on disk.
std::string Native(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace

TFG::TFG(QWidget *parent) : tSkinnedForm(parent)
{
    setObjectName("FG");
    setWindowTitle("Vocora - File Sorter and List Generator");
    resize(520, 250);
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Each caption goes in column 0 with its field as buddy, so the caption's & key moves the
    // focus to that field.
    const auto label = [&](const char *caption, QWidget *buddy, int row) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
    };
    Input = new QLineEdit(QDir::currentPath(), this);
    Input->setObjectName("Input");
    InputBrowse = new QPushButton("Browse...", this);
    InputBrowse->setObjectName("InputBrowse");
    label("Search &Directory:", Input, 0);
    grid->addWidget(Input, 0, 1, 1, 3);
    grid->addWidget(InputBrowse, 0, 4);
    SubScan = new QCheckBox("Scan s&ubdirectories ", this);
    SubScan->setObjectName("SubScan");
    grid->addWidget(SubScan, 1, 1, 1, 3);
    OutFile = new QLineEdit(this);
    OutFile->setObjectName("OutFile");
    OutBrowse = new QPushButton("Browse...", this);
    OutBrowse->setObjectName("OutBrowse");
    label("Output CS&V File:", OutFile, 2);
    grid->addWidget(OutFile, 2, 1, 1, 3);
    grid->addWidget(OutBrowse, 2, 4);
    Prefix = new QLineEdit(this);
    Prefix->setObjectName("Prefix");
    StartNum = new QSpinBox(this);
    StartNum->setObjectName("StartNum");
    // The value goes into tCodeOptions::StartNumber, which is a long.
    StartNum->setRange(0, 99999999);
    StartNum->setValue(1);
    EndFix = new QLineEdit(this);
    EndFix->setObjectName("EndFix");
    label("S&tart With:", Prefix, 3);
    grid->addWidget(Prefix, 3, 1);
    // This label sits in column 2, beside the prefix, so it is placed by hand; the label helper
    // always uses column 0.
    auto *numberLabel = new QLabel("Start &Number:", this);
    numberLabel->setBuddy(StartNum);
    grid->addWidget(numberLabel, 3, 2);
    grid->addWidget(StartNum, 3, 3);
    label("End &With:", EndFix, 4);
    grid->addWidget(EndFix, 4, 1);
    outer->addLayout(grid);

    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setTextVisible(false);
    Progress->setValue(0);
    outer->addWidget(Progress);
    Status = new QLabel(" ", this);
    Status->setObjectName("Status");
    Status->setFrameShape(QFrame::StyledPanel);
    Status->setWordWrap(true);
    outer->addWidget(Status);

    auto *buttons = new QHBoxLayout;
    HelpButton = new QPushButton("Help", this);
    HelpButton->setObjectName("HelpButton");
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    Button2 = new QPushButton("&Start", this);
    Button2->setObjectName("Button2");
    Button3 = new QPushButton("&Close", this);
    Button3->setObjectName("Button3");
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    outer->addLayout(buttons);

    connect(Button2, &QPushButton::clicked, this, &TFG::Button2Clicked);
    connect(Button3, &QPushButton::clicked, this, &tSkinnedForm::reject);
    connect(OutBrowse, &QPushButton::clicked, this, &TFG::OutBrowseClicked);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, {}, "codegenerator.html"); });
    connect(InputBrowse, &QPushButton::clicked, this, &TFG::InputBrowseClicked);
    // Called once every widget of the form exists.
    TranslateForm(this);
}

void TFG::OutBrowseClicked()
{
    // The dialog opens at the current text; a cancelled dialog returns an empty name and leaves
    // the field as it was.
    const QString file = QFileDialog::getSaveFileName(this, Tr("Save CFS File To:"), OutFile->text(),
                                                      "CSV Files (*.csv);;All Files (*)");
    if (!file.isEmpty())
        OutFile->setText(file);
}

void TFG::InputBrowseClicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, Tr("Select Search Directory"), Input->text());
    if (!folder.isEmpty())
        Input->setText(folder);
}

// Lists at most kShown (8) of the songs that kept their names, each as old file name → new name
// and the reason. EEXIST gets its own words; any other errno goes through strerror. With 10 such
// songs, 8 lines are shown and then "...". The hint to start again is added only when the journal
// was kept.
QString TFG::ReportText(const tCodeResult &result, const QString &catalogueError)
{
    QString text = Tr("Processing Complete") + "!";
    text += "\n\n" + Tr("Songs renamed") + ": " + QString::number(result.Renamed);
    if (!result.NotRenamed.empty()) {
        text += "\n" + Tr("Songs that kept their names") + ": " + QString::number(result.NotRenamed.size());
        constexpr size_t kShown = 8;
        for (size_t i = 0; i < result.NotRenamed.size() && i < kShown; ++i) {
            const tCodeProblem &p = result.NotRenamed[i];
            const QString why = p.Error == EEXIST ? Tr("a file of that name exists")
                                                  : QString::fromLocal8Bit(std::strerror(p.Error));
            text += "\n  " + Local(p.File.filename()) + " \u2192 " + Local(p.NewName) + ": " + why;
        }
        if (result.NotRenamed.size() > kShown)
            text += "\n  ...";
    }
    if (result.Skipped > 0)
        text += "\n" + Tr("Files skipped (not songs or unreadable)") + ": " + QString::number(result.Skipped);
    for (const std::string &e : result.FolderErrors)
        text += "\n" + Tr("Folder that could not be read") + ": " + Local(e);
    // The catalogue error comes in separately because it may come from Resume, which leaves
    // `result` at its defaults.
    if (!catalogueError.isEmpty())
        text += "\n\n" + Tr("The catalogue could not be written") + ": " + catalogueError +
                (result.JournalKept ? "\n" + Tr("Start again with the same catalogue file to write it") + "."
                                    : QString());
    return text;
}

void TFG::Button2Clicked()
{
    // Nothing is renamed until the catalogue has a place and the user has
    // seen what is going to happen.
    const QString outText = OutFile->text().trimmed();
    if (outText.isEmpty()) {
        ShowMessageBox(Tr("Please choose the output CSV file first") + ". " + Tr("Nothing was renamed") + ".",
                       "Vocora", MB_ICONEXCLAMATION, this);
        OutFile->setFocus();
        return;
    }
    const std::filesystem::path catalogue = Native(outText);
    // The place is checked before any scanning, so a catalogue that can not be written stops the
    // run before the user is asked anything.
    const tCatalogueTarget target = CheckCatalogueTarget(catalogue);
    if (target.Problem != tTargetProblem::None) {
        ShowMessageBox(Tr("The catalogue can not be written") + ": " + outText + ": " +
                           QString::fromStdString(CatalogueTargetText(target, Translate)) + ".\n" +
                           Tr("Nothing was renamed") + ".",
                       "Vocora", MB_ICONEXCLAMATION, this);
        OutFile->setFocus();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status->setText(" " + Tr("Reading Directory") + "...");
    Button2->setEnabled(false);
    std::vector<std::string> folderErrors;
    const QString folder = Input->text();
    tCodeOptions options;
    options.Prefix = Prefix->text().toStdString();
    options.StartNumber = StartNum->value();
    options.EndWith = EndFix->text().toStdString();
    options.SubFolders = SubScan->isChecked();
    // Captures the folder and options by reference, so a second call scans again with the same
    // settings. It clears folderErrors first, so a second scan does not list its errors twice.
    const auto makePlan = [&] {
        folderErrors.clear();
        const auto files = tCodeGenerator::CollectSongs(
            Native(folder), options.SubFolders,
            [this](const std::string &name) {
                Status->setText(Tr("Searching") + " " + QFile::decodeName(QByteArray::fromStdString(name)));
                // Running the event loop for each folder keeps the window painted and the status
                // text current during a long scan.
                QApplication::processEvents();
            },
            &folderErrors);
        return tCodeGenerator::Plan(files, options);
    };
    tCodePlan plan = makePlan();
    QApplication::restoreOverrideCursor();

    QString question = Tr("Rename the songs to their codes") + "?\n\n" + Tr("Folder") + ": " + folder;
    if (options.SubFolders)
        question += " (" + Tr("and its subfolders") + ")";
    question += "\n" + Tr("Songs") + ": " + QString::number(plan.Songs.size()) + "\n" + Tr("Catalogue") + ": " + outText;
    // When a journal is pending, the question says the stopped run is finished first and does not
    // warn that the file will be replaced.
    if (target.Exists && !target.Pending)
        question += "\n\n" + Tr("The catalogue file exists and will be replaced") + ".";
    if (target.Pending)
        question += "\n\n" + Tr("A run that was stopped is finished first") + ".";
    // On any answer but Yes, the plan is dropped and nothing on disk has changed.
    if (ShowMessageBox(question, "Vocora", MB_YESNO | MB_ICONQUESTION, this) != IDYES) {
        Status->setText(" " + Tr("Nothing was renamed") + ".");
        Button2->setEnabled(true);
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tCodeGenerator generator([](std::string_view text) { return Translate(text); });
    QString catalogueError;
    if (target.Pending) {
        // Only the resumed run's catalogue error is kept, and its counts are not shown. A failure
        // here skips Carry, so the new plan is never carried out over an unfinished run.
        const tCodeResult resumed = generator.Resume(catalogue);
        catalogueError = QString::fromLocal8Bit(resumed.CatalogueError.c_str());
        // The stopped run's renames changed the names the plan was made of.
        plan = makePlan();
    }
    // Stays at its defaults when Carry is skipped, so the report then shows 0 songs renamed.
    tCodeResult run;
    if (catalogueError.isEmpty()) {
        Status->setText(" " + Tr("Processing Files") + "...");
        const int count = static_cast<int>(plan.Songs.size());
        // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least
        // 1. With 50 songs the range is 0 to 100; the bar starts at 50, and after 20 renames it
        // stands at 70.
        Progress->setMaximum(std::max(1, 2 * count));
        Progress->setValue(count);
        run = generator.Carry(plan, catalogue, [&](size_t done, const tCodeEntry &, int) {
            Progress->setValue(count + static_cast<int>(done));
            QApplication::processEvents();
        });
        catalogueError = QString::fromLocal8Bit(run.CatalogueError.c_str());
    }
    // The folder errors of the last scan go into the run's report, whichever scan that was.
    run.FolderErrors = std::move(folderErrors);

    Status->setText(" " + Tr("Ready") + "...  " + Tr("Songs renamed") + ": " + QString::number(run.Renamed) +
                    (run.NotRenamed.empty() ? QString()
                                            : ", " + Tr("Songs that kept their names") + ": " +
                                                  QString::number(run.NotRenamed.size())));
    QApplication::restoreOverrideCursor();
    // Decides the message's icon; skipped files alone do not count against a clean run.
    const bool clean = run.NotRenamed.empty() && catalogueError.isEmpty() && run.FolderErrors.empty();
    ShowMessageBox(ReportText(run, catalogueError), "Vocora", clean ? MB_ICONINFORMATION : MB_ICONEXCLAMATION, this);
    Button2->setEnabled(true);
}

} // namespace vocora
